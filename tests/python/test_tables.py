"""peloran.name against the H table that the program writes for the same
analyses with the same options (`peloran name`, and the menu's batch
task), compared as the tables print them."""

import itertools

import csv
import io

import numpy as np
import pandas as pd
import pytest

import peloran
from conftest import EXAMPLES, OPTION_SETS, result_lines

# Every recalculation with every CO2 option, as `peloran name` takes them.
ALL_OPTIONS = list(itertools.product(["anhydrous", "hydrous", "none"],
                                     ["carbonates", "na-carbonate", "other"]))

TEST_TAS = EXAMPLES / "TestTAS"


def assert_same_as_table(result, table):
    """The named rows of result are the table's lines, in order, and they
    are all the table's lines but those of analyses without SiO2, which
    the program names from nothing and the module sets aside."""
    header, lines = table[0], table[1:]
    assert header.split("\t")[1:] == (peloran._frame.OXIDE_LABELS +
                                      peloran._frame.NORM_LABELS)
    with_sio2 = [line for line in lines if line.split("\t")[1] != "0.00"]
    assert result_lines(result[result["root"].notna()]) == with_sio2
    assert len(with_sio2) > len(lines) / 2


@pytest.mark.parametrize("recalc,co2", ALL_OPTIONS)
def test_regression_file_as_peloran_name_names_it(name_h_table, recalc,
                                                  co2):
    table = name_h_table(TEST_TAS, recalc, co2)
    result = peloran.name(peloran.read(TEST_TAS, iron="measured"), recalc=recalc, co2=co2,
                          iron="measured")
    assert_same_as_table(result, table)
    # pandas reads the table's columns in the result's order; the result
    # names the norm's repeated labels as the CSV table does ("norm H2O+"),
    # pandas numbers them ("H2O+.1").
    read_back = pd.read_csv(io.StringIO("\n".join(table)), sep="\t",
                            quoting=csv.QUOTE_NONE)
    assert [label.removesuffix(".1") for label in read_back.columns] == [
        "Specimen Name"] + [label.removeprefix("norm ")
                            for label in result.columns[
                                    4:result.columns.get_loc("balanced")]]


@pytest.mark.parametrize("recalc,co2", OPTION_SETS)
def test_regression_file_read_by_the_program_s_reader(h_table, recalc, co2):
    table = h_table(TEST_TAS, recalc, co2)
    rocks = peloran.read(TEST_TAS, iron="measured")
    result = peloran.name(rocks, recalc=recalc, co2=co2,
                          iron="measured")
    assert_same_as_table(result, table)
    assert result.attrs["without_SiO2"] == list(
        rocks.index[rocks["SiO2"] <= 0])


@pytest.mark.parametrize("recalc,co2", OPTION_SETS)
def test_regression_file_read_by_pandas(h_table, recalc, co2):
    table = h_table(TEST_TAS, recalc, co2)
    rocks = pd.read_csv(TEST_TAS, sep="\t", quoting=csv.QUOTE_NONE,
                        keep_default_na=False, na_values=[""],
                        dtype={"Specimen": str})
    result = peloran.name(rocks, recalc=recalc, co2=co2,
                          iron="measured")
    assert_same_as_table(result, table)
    assert result.index.equals(rocks.index)
    without = rocks.index[rocks["sio2"].fillna(0) <= 0].tolist()
    # The name without values is a row of its own kind.
    assert result.attrs["without_values"] == [without[-1]]
    assert result.attrs["without_SiO2"] + [without[-1]] == without
    assert result.loc[without, "name"].isna().all()


# Compositions around which the generated analyses scatter (weight %):
# SiO2 TiO2 Al2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O P2O5.
BASES = np.array([
    [49.6, 2.7, 13.4, 1.5, 9.9, 0.17, 7.3, 11.4, 2.2, 0.5, 0.27],  # basalt
    [43.0, 2.5, 12.0, 3.0, 9.0, 0.18, 12.5, 11.0, 3.2, 1.2, 0.6],  # basanite
    [59.1, 1.0, 17.0, 2.5, 3.7, 0.10, 1.8, 5.2, 4.2, 2.9, 0.48],  # andesite
    [72.0, 0.3, 13.5, 0.9, 1.1, 0.05, 0.4, 1.3, 4.0, 4.6, 0.05],  # rhyolite
    [56.0, 0.6, 20.0, 2.0, 2.5, 0.20, 0.6, 2.0, 8.5, 5.5, 0.10],  # phonolite
    [38.5, 3.0, 11.0, 5.0, 8.0, 0.20, 12.0, 14.0, 4.0, 1.5, 1.0],  # foidite
    [50.0, 0.8, 9.0, 1.5, 8.5, 0.18, 20.0, 8.0, 1.0, 0.4, 0.1],  # picrite
    [57.0, 0.3, 12.0, 1.5, 7.0, 0.15, 12.0, 8.0, 1.8, 0.7, 0.05],  # boninite
    [47.0, 2.0, 16.0, 3.0, 8.0, 0.15, 6.0, 9.0, 4.0, 2.8, 0.6],  # hawaiite
    [64.0, 0.5, 16.5, 2.0, 1.5, 0.10, 0.5, 1.5, 6.5, 5.8, 0.10],  # trachyte
])
LABELS = peloran._frame.OXIDE_LABELS[:26]


def generated_analyses(count, seed):
    """count analyses as the text cells of a file: scattered around the
    bases, with volatiles, traces, halogens and sulphur in some, values
    with one to four decimals, empty cells for fields not determined."""
    rng = np.random.default_rng(seed)
    values = np.zeros((count, 26))
    base = BASES[rng.integers(len(BASES), size=count)]
    values[:, :11] = base * rng.uniform(0.7, 1.3, size=base.shape)
    # Some give only FeO or only Fe2O3.
    only = rng.integers(3, size=count)
    values[only == 1, 3] = 0
    values[only == 2, 4] = 0
    # H2O+, H2O-, CO2 and Other in some.
    for field, top in ((11, 3.0), (12, 1.0), (13, 2.5), (14, 0.5)):
        present = rng.random(count) < 0.5
        values[present, field] = rng.uniform(0, top, size=present.sum())
    # Traces (ZrO2 .. Rb2O) and F, Cl, S in some.
    for field in range(15, 26):
        present = rng.random(count) < 0.3
        values[present, field] = rng.uniform(0, 0.15, size=present.sum())
    decimals = rng.integers(1, 5, size=values.shape)
    cells = np.empty(values.shape, dtype=object)
    for (r, c), value in np.ndenumerate(values):
        cells[r, c] = f"{value:.{decimals[r, c]}f}" if value > 0 else ""
    names = [f"Sample {r} " + "x" * int(rng.integers(0, 3)) for r in
             range(count)]
    names[1] = "Ásbyrgi lava, Öxarfjörður"
    names[2] = "Long name " + "y" * 260
    return names, cells


def write_own_file(path, names, cells):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(["Name"] + LABELS) + "\n")
        for name, row in zip(names, cells):
            f.write("\t".join([name] + list(row)) + "\n")


@pytest.mark.parametrize("recalc,co2", ALL_OPTIONS)
@pytest.mark.parametrize("iron", ["measured", "le-maitre-volcanic"])
def test_generated_file_as_peloran_name_names_it(name_h_table, tmp_path,
                                                 recalc, co2, iron):
    names, cells = generated_analyses(1000, seed=len(recalc) * len(co2))
    path = tmp_path / "generated.txt"
    write_own_file(path, names, cells)
    table = name_h_table(path, recalc, co2, iron)
    rocks = pd.DataFrame(cells, columns=LABELS)
    rocks.insert(0, "Name", names)
    result = peloran.name(rocks, recalc=recalc, co2=co2, iron=iron)
    assert_same_as_table(result, table)
    if iron != "measured":
        # A third of the analyses give only FeO or only Fe2O3.
        assert result.attrs["iron"]["split"] > 200


@pytest.mark.parametrize("recalc,co2", OPTION_SETS)
def test_generated_file(h_table, tmp_path, recalc, co2):
    names, cells = generated_analyses(1500, seed=len(recalc) + len(co2))
    path = tmp_path / "generated.txt"
    write_own_file(path, names, cells)
    table = h_table(path, recalc, co2)
    # The same cells as a DataFrame: text columns, empty for undetermined.
    rocks = pd.DataFrame(cells, columns=LABELS)
    rocks.insert(0, "Name", names)
    result = peloran.name(rocks, recalc=recalc, co2=co2,
                          iron="measured")
    assert_same_as_table(result, table)
    # And as numbers, read by the program's reader.
    read_back = peloran.name(peloran.read(path, iron="measured"), recalc=recalc, co2=co2,
                          iron="measured")
    assert result_lines(read_back) == result_lines(result)
