"""The faces held against each other: for the same file and the same
(default) options, `peloran name --format csv` and `peloran.read` followed
by `peloran.name` give the same names, the same values to the digit, the
same labels, the same flags and counts, and the same message for the same
bad cell."""

import csv
import io
import subprocess
import warnings

import numpy as np
import pandas as pd
import pytest

import peloran
from conftest import EXAMPLES, HANG_LIMIT_SECONDS, REPOSITORY, SHARED_DATA
from test_tables import generated_analyses, write_own_file

FIXTURES = REPOSITORY / "tests" / "import" / "fixtures"
GEOROC = EXAMPLES / "georoc-zimbabwe.csv"

# The program's own files, the importer's fixtures and the GEOROC export.
FILES = ([EXAMPLES / "lavas.txt", EXAMPLES / "TestTAS"] +
         sorted(p for p in FIXTURES.iterdir() if not p.name.startswith(".")) +
         [GEOROC])

# The columns of the CSV table that the DataFrame gives under the same
# labels: the names, the scheme that gave them, Jensen's cation class and
# the AFM series, and every value.
NAME_COLUMNS = ["root", "field", "qualifier", "flags", "scheme", "jensen",
                "afm", "qapf", "alumina", "frost", "k2o_series"]
# The molar ratios of the alumina saturation, to three decimals.
RATIO_COLUMNS = ["A/CNK", "A/NK"]

# The trace columns of the CSV table of a file that gives trace elements,
# after all others; the names among them are the DataFrame's too.
IMMOBILE_COLUMNS = ["immobile", "immobile_flags", "winchester_floyd",
                    "winchester_floyd_flags"]
TRACE_COLUMNS = IMMOBILE_COLUMNS + [
    "normalised_to", "Eu/Eu*", "(La/Yb)N", "(La/Sm)N", "(Gd/Yb)N", "Nb/Nb*"]


def csv_table(program, path, *options):
    """The rows of the CSV table of `peloran name` for path, and its
    report."""
    run = subprocess.run(
        [str(program), "name", "-q", "--format", "csv", "-o", "-", *options,
         str(path)],
        capture_output=True, timeout=HANG_LIMIT_SECONDS)
    text = run.stdout.decode("utf-8", errors="surrogateescape")
    return list(csv.DictReader(io.StringIO(text, newline=""))), run


def fixed2(value):
    """A value as the tables print it: two decimals, never "-0.00"."""
    text = f"{value:.2f}"
    return "0.00" if text == "-0.00" else text


def module_result(path):
    """The file read and named by the module, its warnings of rows set
    aside let pass: the counts are compared where they matter."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", peloran.PeloranWarning)
        rocks = peloran.read(path)
        return rocks, peloran.name(rocks)


@pytest.fixture(params=FILES + ["generated"],
                ids=lambda p: p if isinstance(p, str) else p.name)
def analysis_file(request, tmp_path):
    """Each file of FILES, and a generated file of the program's own
    format (a third of its analyses give one iron oxide only)."""
    if request.param != "generated":
        return request.param
    names, cells = generated_analyses(3000, seed=7)
    path = tmp_path / "generated.txt"
    write_own_file(path, names, cells)
    return path


def test_both_faces_name_a_file_alike(program, analysis_file):
    path = analysis_file
    rows, run = csv_table(program, path)
    assert run.returncode == 0, run.stderr[-2000:]
    rocks, result = module_result(path)
    named = result[result["root"].notna()]
    # The same analyses, in the same order, with the same names; an empty
    # cell of the table (no TAS field, no qualifier) is a missing value.
    assert len(named) == len(rows)
    for column in NAME_COLUMNS:
        assert named[column].astype(object).fillna("").tolist() == [
            r[column] for r in rows]
    # The same labels for the values, and the same values to the digit.
    value_labels = [label for label in rows[0] if label not in
                    ["specimen", *NAME_COLUMNS, *RATIO_COLUMNS, "flags",
                     *TRACE_COLUMNS]
                    and not label.endswith("_ppm")] if rows else []
    assert value_labels == list(peloran._frame.RESULT_VALUE_LABELS)
    for label in value_labels:
        assert [fixed2(v) for v in named[label]] == [r[label] for r in rows], \
            label
    for label in RATIO_COLUMNS:
        assert [("" if pd.isna(v) else f"{v:.3f}") for v in named[label]] == [
            r[label] for r in rows], label
    # The same flags: those of the reading, then those of the naming.
    flags = [" ".join(word for word in (read, "" if pd.isna(naming)
                                        else naming) if word)
             for read, naming in zip(rocks.loc[named.index, "flags"],
                                     named["naming_flags"])]
    assert flags == [r["flags"] for r in rows]
    # The same names from the immobile elements, where the file gives
    # them; the same trace elements in ppm.
    if rows and "immobile" in rows[0]:
        for column in IMMOBILE_COLUMNS:
            assert named[column].astype(object).fillna("").tolist() == [
                r[column] for r in rows], column
        for label in (label for label in rows[0] if label.endswith("_ppm")):
            assert [("" if np.isnan(v) else repr(float(v)))
                    for v in rocks.loc[named.index, label]] == [
                        (repr(float(r[label])) if r[label] else "")
                        for r in rows], label


# Database exports and spreadsheets that pandas reads as they are.
DELIMITED_FILES = ([FIXTURES / name for name in (
    "georoc_precompiled.csv", "earthchem.txt", "georoc2.csv")] +
    [SHARED_DATA / "exports-hawaii" / "earthchem-hawaii.csv",
     SHARED_DATA / "exports-hawaii" / "georoc-2.0-hawaii.csv", GEOROC,
     EXAMPLES / "georoc-zimbabwe.tsv"])

# A spreadsheet whose rows carry each flag: water and CO2 beyond the TAS
# limits, totals outside 97 to 103 % with and without the loss on ignition,
# total iron alone, values below detection (a field left at 0 by them, one
# that a ppm column fills all the same, total iron below detection, a
# negative value), and clean rows.
FLAGGED_SHEET = """\
Sample,SiO2,TiO2,Al2O3,FeOT,Fe2O3,FeO,MnO,MgO,CaO,Na2O,K2O,P2O5,H2O+,CO2,LOI,BaO,Ba (ppm)
clean,49.9,2.7,13.5,,3.9,7.6,0.17,7.3,11.4,2.2,0.5,0.27,,,,,
split,49.9,2.7,13.5,11.2,,,0.17,7.3,11.4,2.2,0.5,0.27,,,,,
hydrous,48.0,2.6,13.0,,3.8,7.3,0.17,7.0,11.0,2.1,0.5,0.26,2.6,,,,
carbonated,49.0,2.6,13.2,,3.8,7.4,0.17,7.1,11.2,2.2,0.5,0.27,,0.8,,,
low total,45.0,2.5,12.0,,3.5,6.8,0.15,6.6,10.2,2.0,0.5,0.25,,,,,
low with LOI,47.0,2.6,12.8,,3.7,7.2,0.16,6.9,10.9,2.1,0.5,0.26,,,3.1,,
high with LOI,49.9,2.7,13.5,,3.9,7.6,0.17,7.3,11.4,2.2,0.5,0.27,,,4.0,,
below,49.9,2.7,13.5,,3.9,7.6,0.17,7.3,11.4,2.2,<0.01,0.27,,,,,
below but ppm,49.9,2.7,13.5,,3.9,7.6,0.17,7.3,11.4,2.2,0.5,0.27,,,,<0.01,250
iron below,52.0,2.7,14.0,<0.05,,,0.17,7.6,11.9,2.3,0.5,0.28,,,,,
not determined,49.9,2.7,13.5,,3.9,7.6,n.d.,7.3,11.4,2.2,0.5,0.27,,,,,
negative,49.9,2.7,13.5,,3.9,7.6,0.17,7.3,11.4,2.2,0.5,-0.1,,,,,
"""


def delimited_file(request, tmp_path):
    """The file of request.param, skipped where it is not there, or the
    flagged spreadsheet written to tmp_path."""
    if request.param == "flagged":
        path = tmp_path / "flagged.csv"
        path.write_text(FLAGGED_SHEET)
        return path
    if not request.param.exists():
        pytest.skip(f"{request.param} is not there")
    return request.param


@pytest.fixture(params=DELIMITED_FILES + ["flagged"],
                ids=lambda p: p if isinstance(p, str) else p.name)
def table_file(request, tmp_path):
    return delimited_file(request, tmp_path)


def test_a_frame_of_pandas_gets_the_flags_of_the_command_line(program,
                                                               table_file):
    """A frame that pandas read from the file, which has no flags column,
    and the frame that peloran.read gives, which has one, are named with
    the flags of the command line's CSV table, row for row."""
    rows, run = csv_table(program, table_file)
    assert run.returncode == 0, run.stderr[-2000:]
    expected = [r["flags"] for r in rows]
    separator = "\t" if table_file.suffix in (".txt", ".tsv") else ","
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", peloran.PeloranWarning)
        frames = [pd.read_csv(table_file, sep=separator, encoding="latin-1"),
                  peloran.read(table_file)]
        results = [peloran.name(frame) for frame in frames]
    for result in results:
        named = result[result["root"].notna()]
        assert named["flags"].tolist() == expected
        assert result.loc[result["root"].isna(), "flags"].isna().all()
    if table_file.name == "flagged.csv":
        words = set(" ".join(expected).split())
        assert words == set(peloran._frame.FLAG_BITS)


def bad_cell_file(folder, kind):
    """A file of the program's own format or a CSV with a value that is no
    number."""
    if kind == "own":
        path = folder / "bad.txt"
        path.write_text("Name\tSiO2\tTiO2\tAl2O3\nS1\t50\t1\t15\n"
                        "S2\t49.6\t1,5\t13.4\n")
    elif kind == "escape":
        # A cell that would retitle the terminal: shown as escapes by both.
        path = folder / "escape.txt"
        path.write_text("Name\tSiO2\tTiO2\tAl2O3\nS1\t50\t1\t15\n"
                        "S2\t49.6\t1\x1b]0;owned\x07\t13.4\n")
    else:
        path = folder / "bad.csv"
        path.write_text("Sample;SiO2;TiO2;Al2O3\nS1;50;1;15\nS2;49.6;x;13.4\n")
    return path


@pytest.mark.parametrize("kind", ["own", "delimited", "escape"])
def test_the_same_bad_cell_gives_the_same_message(program, tmp_path, kind):
    path = bad_cell_file(tmp_path, kind)
    _, run = csv_table(program, path)
    assert run.returncode == 1
    command_line = run.stderr.decode().splitlines()[0]
    with pytest.raises(ValueError) as raised:
        peloran.read(path)
    assert str(raised.value) == command_line
    assert "\x1b" not in command_line


def test_counts_of_rows_set_aside_agree(program, tmp_path):
    path = tmp_path / "sheet.csv"
    path.write_text("Sample,SiO2,TiO2,Al2O3,FeOT,Na2O,K2O\n"
                    "S1,50,1,15,10,3,1\nS2,,0.5,,,,\nS3\nTotal,100,2,30,20,6,2\n"
                    "Mean,50,1,15,10,3,1\n")
    rows, run = csv_table(program, path)
    rocks, result = module_result(path)
    assert len(rows) == result["root"].notna().sum() == 1
    assert rocks.attrs["counts"]["summary_rows"] == 2
    report = subprocess.run([str(program), "check", str(path)],
                            capture_output=True, text=True,
                            timeout=HANG_LIMIT_SECONDS).stdout
    assert "2 summary rows skipped: Total, Mean" in report


def test_trace_elements_read_named_and_normalised(tmp_path):
    """The units of the columns converted to ppm, the names from the
    immobile elements, and the frame normalised to a cited composition."""
    path = tmp_path / "traces.csv"
    path.write_text(
        "SAMPLE,SIO2(WT%),TIO2(WT%),AL2O3(WT%),FEOT(WT%),MGO(WT%),CAO(WT%),"
        "NA2O(WT%),K2O(WT%),NB(PPM),Y(PPM),ZR(PPM),LA(PPM),SM(PPM),EU(PPM),"
        "GD(PPM),YB(PPB),AU(PPB),NIO(WT%)\n"
        "a,49,1.5,15,10,8,10,2.5,0.5,5,25,100,3.1,0.975,0.3675,1.295,2090,"
        "12,0.1\n")
    rocks = peloran.read(path)
    assert rocks.loc[0, "Yb_ppm"] == pytest.approx(2.09)
    assert rocks.loc[0, "Au_ppm"] == pytest.approx(0.012)
    assert rocks.loc[0, "Ni_ppm"] == pytest.approx(1000 * 58.71 / 74.7094)
    named = peloran.name(rocks)
    assert named.loc[0, "immobile"] == "Basalt"
    assert named.loc[0, "winchester_floyd"] == "Andesite/basalt"
    boynton = peloran.normalise(rocks, to="chondrite-boynton-1984")
    assert boynton.loc[0, "La"] == pytest.approx(10)
    assert boynton.loc[0, "Yb"] == pytest.approx(10)
    assert boynton.loc[0, "(La/Yb)N"] == pytest.approx(1)
    # Sm, Eu and Gd all five times Boynton's chondrite: no anomaly.
    assert boynton.loc[0, "Eu/Eu*"] == pytest.approx(1)
    assert "Nb" not in boynton.columns
    assert boynton.attrs["normaliser"]["citation"].startswith("Boynton")
    default = peloran.normalise(rocks)
    assert default.loc[0, "La"] == pytest.approx(3.1 / 0.237)
    assert default.attrs["normaliser"]["key"] == "ci-sun-mcdonough-1989"
    with pytest.raises(ValueError, match="chondrite-1900"):
        peloran.normalise(rocks, to="chondrite-1900")
    # A file without trace elements gets no trace columns.
    plain = tmp_path / "plain.csv"
    plain.write_text("SAMPLE,SIO2(WT%),AL2O3(WT%),ZR(PPM)\nb,70,14,100\n")
    assert not any(c.endswith("_ppm") for c in peloran.read(plain).columns)
    assert "immobile" not in peloran.name(peloran.read(plain)).columns
