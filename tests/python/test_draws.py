"""peloran.name(..., draws=N): the columns of the draws, as a user reads
them, against those of `peloran name --format csv --draws N` for the same
file, seed and 1 sigma; the same for any number of jobs; the sigma keyword
in its forms and its faults."""

import io
import subprocess

import numpy as np
import pandas as pd
import pytest

import peloran
from conftest import EXAMPLES, HANG_LIMIT_SECONDS

GEOROC = EXAMPLES / "georoc-zimbabwe.tsv"
SHARES = ["p_root", "p_qualifier", "p_jensen", "p_afm"]
TEXTS = ["alt_root", "iron_roots"]


def cli_table(program, path, *options):
    run = subprocess.run(
        [str(program), "name", "-q", "--format", "csv", "-o", "-", *options,
         str(path)],
        capture_output=True, timeout=HANG_LIMIT_SECONDS, check=True)
    return pd.read_csv(io.BytesIO(run.stdout), keep_default_na=False,
                       na_values=[""])


def as_cells(frame):
    """The columns of the draws as the CSV table writes them: shares to two
    decimals, empty texts as missing."""
    cells = pd.DataFrame(index=range(len(frame)))
    for label in SHARES:
        cells[label] = [np.nan if x != x else round(float(f"{x:.2f}"), 2)
                        for x in frame[label]]
    for label in TEXTS:
        cells[label] = frame[label].astype(object).where(
            frame[label].notna(), "").to_numpy()
    return cells


@pytest.mark.parametrize("options", [
    {"draws": 100},
    {"draws": 60, "seed": 7, "iron": "middlemost", "rock_type": "plutonic"},
    {"draws": 60, "recalc": "none", "sigma": {"SiO2": "1%", "Na2O": 0.2}},
])
def test_module_and_command_line_give_equal_columns(program, tmp_path,
                                                    options):
    frame = pd.read_csv(GEOROC, sep="\t")
    named = peloran.name(frame, **options)
    arguments = ["--draws", str(options["draws"])]
    for keyword, flag in [("seed", "--seed"), ("iron", "--iron"),
                          ("rock_type", "--rock-type"),
                          ("recalc", "--recalc")]:
        if keyword in options:
            arguments += [flag, str(options[keyword])]
    if "sigma" in options:
        sigma = tmp_path / "lab.sig"
        sigma.write_text("".join(f"{label}\t{value}\n"
                                 for label, value in options["sigma"].items()))
        arguments += ["--sigma", str(sigma)]
    table = cli_table(program, GEOROC, *arguments)
    assert list(table.columns[-6:]) == peloran._draws.DRAW_LABELS
    assert list(named.columns[-6:]) == peloran._draws.DRAW_LABELS
    cells = as_cells(named)
    for label in SHARES:
        np.testing.assert_array_equal(cells[label].to_numpy(dtype=float),
                                      table[label].to_numpy(dtype=float),
                                      err_msg=label)
    for label in TEXTS:
        assert cells[label].tolist() == table[label].fillna("").tolist()
    flagged = table["flags"].fillna("").str.contains("uncertain-name")
    assert named.attrs["draws"]["uncertain_names"] == int(flagged.sum())
    assert (named.attrs["draws"]["uncertain_name"] == flagged.to_numpy()).all()


def test_draws_are_the_same_for_any_jobs_and_zero_draws_change_nothing():
    frame = pd.read_csv(GEOROC, sep="\t")
    one = peloran.name(frame, draws=30, jobs=1)
    many = peloran.name(frame, draws=30, jobs=4)
    pd.testing.assert_frame_equal(one, many)
    plain = peloran.name(frame)
    pd.testing.assert_frame_equal(peloran.name(frame, draws=0), plain)
    pd.testing.assert_frame_equal(one[plain.columns], plain)


def test_sigma_as_mapping_or_file_and_its_faults(tmp_path):
    frame = pd.read_csv(GEOROC, sep="\t").head(40)
    path = tmp_path / "lab.sig"
    path.write_text("SiO2\t2%\nNa2O\t0.3\n")
    by_file = peloran.name(frame, draws=50, sigma=path)
    by_mapping = peloran.name(frame, draws=50,
                              sigma={"SiO2": "2%", "Na2O": 0.3})
    pd.testing.assert_frame_equal(by_file, by_mapping)
    assert not by_file["p_root"].equals(
        peloran.name(frame, draws=50)["p_root"])
    with pytest.raises(ValueError, match='"Si02" names no value'):
        peloran.name(frame, draws=5, sigma={"Si02": "1%"})
    with pytest.raises(ValueError, match="SiO2 is negative"):
        peloran.name(frame, draws=5, sigma={"SiO2": -0.1})
    with pytest.raises(ValueError, match="draws must be"):
        peloran.name(frame, draws=-1)
    with pytest.raises(ValueError, match="confidence must be"):
        peloran.name(frame, draws=5, confidence=1.5)
    with pytest.raises(TypeError, match="sigma"):
        peloran.name(frame, draws=5, sigma=[("SiO2", 1)])


def test_uncertainty_columns_of_a_frame_as_of_its_file(program, tmp_path):
    """A frame's uncertainty columns give the 1 sigma of their value on
    their row, as `peloran name` reads them from the file the frame was
    read from: the same shares, row by row."""
    path = tmp_path / "lab.csv"
    rows = ["SAMPLE,SIO2(WT%),SIO2_SD(WT%),TIO2,AL2O3,FEOT,FEOT 2SD,MGO,CAO,"
            "NA2O,NA2O ERR,K2O"]
    for i in range(30):
        silica = 52 + 0.4 * i
        rows.append(f"s{i},{silica:.2f},{0.1 + 0.02 * i:.2f},1.1,16.5,9.1,"
                    f"{'' if i % 3 else '0.4'},5.2,8.9,3.4,"
                    f"{'n.a.' if i % 4 == 0 else '0.15'},1.2")
    path.write_text("\n".join(rows) + "\n")
    named = peloran.name(pd.read_csv(path), draws=200)
    table = cli_table(program, path, "--draws", "200")
    cells = as_cells(named)
    for label in SHARES:
        np.testing.assert_array_equal(cells[label].to_numpy(dtype=float),
                                      table[label].to_numpy(dtype=float),
                                      err_msg=label)
    # The columns matter: without them the shares differ.
    plain = peloran.name(pd.read_csv(path)[[
        c for c in pd.read_csv(path).columns
        if not c.endswith(("SD(WT%)", "2SD", "ERR"))]], draws=200)
    assert not np.array_equal(plain["p_root"], named["p_root"])
