"""peloran.read: files read by the program's readers, with the importer's
counts; a real GEOROC export named as the program names its conversion."""

import pytest

import peloran
from conftest import SHARED_DATA, result_lines

GEOROC = SHARED_DATA / "georoc"

HEADER = "Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n"
BASALT_CELLS = "49.6\t2.73\t13.44\t11.15\t7.26\t11.4\t2.22\t0.51"


def test_own_file_by_the_menu_reader_with_latin1_names(tmp_path):
    path = tmp_path / "rocks.txt"
    path.write_bytes((HEADER + "Basalt \xe9 1\t" + BASALT_CELLS + "\n" +
                      "Lava \u00d6\t" + BASALT_CELLS + "\n").encode("latin-1")
                     .replace(b"\xd6", "\u00d6".encode("utf-8")))
    rocks = peloran.read(path)
    assert rocks.attrs["format"] == "peloran"
    assert rocks["name"].tolist() == ["Basalt \u00e9 1", "Lava \u00d6"]
    assert rocks["line"].tolist() == [2, 3]
    assert rocks.loc[0, "FeO"] == 11.15 and rocks.loc[0, "Fe2O3"] == 0
    assert rocks["iron"].tolist() == ["FeO", "FeO"]
    named = peloran.name(rocks)
    assert named["name"].tolist() == [
        "Basalt \u00e9 1 = Basalt (B) [Subalkali]",
        "Lava \u00d6 = Basalt (B) [Subalkali]"]
    # FeO alone is total iron: split when asked for, at reading or naming.
    split = peloran.read(path, iron="le-maitre-volcanic")
    assert split.attrs["iron"]["split"] == 2
    assert result_lines(peloran.name(split)) == result_lines(
        peloran.name(rocks, iron="le-maitre-volcanic"))


def test_data_error_in_own_file_names_file_line_and_column(tmp_path):
    path = tmp_path / "rocks.txt"
    path.write_text(HEADER + "A\t" + BASALT_CELLS + "\nB\t49.6\t1,5\n")
    with pytest.raises(ValueError) as raised:
        peloran.read(path)
    assert str(raised.value) == (
        f'{path}:3:3: "1,5" is not a number (column TiO2)')


def test_spreadsheet_csv_with_quotes_and_a_bad_row(tmp_path):
    path = tmp_path / "rocks.csv"
    path.write_bytes(
        b'SAMPLE NAME,SIO2(WT%),AL2O3(WT%),FEOT(WT%),MGO(WT%),CAO(WT%),'
        b'NA2O(WT%),K2O(WT%),CR(PPM),\r\n'
        b'"Lava 1, rim\r\nsecond line",49.6,13.4,11.2,7.3,11.4,2.2,<0.01,300,\r\n'
        b'"Lava 2",abc,13.4,11.2,7.3,11.4,2.2,0.5,,\r\n'
        b'"Dyke ""D""",50.1,14,10,7,11,2.5,0.4,n.d.,\r\n'
        b'"Traces only",,,,,,,,250,\r\n')
    with pytest.raises(ValueError) as raised:
        peloran.read(path)
    assert str(raised.value) == (
        f'{path}:4:2: "abc" is not a number (column SIO2(WT%))')
    rocks = peloran.read(path, errors="coerce")
    # The line break in the quoted name becomes a space.
    assert rocks["name"].tolist() == ["Lava 1, rim second line", 'Dyke "D"']
    assert rocks["line"].tolist() == [2, 5]
    assert rocks.loc[0, "Cr2O3"] == pytest.approx(
        300e-4 * (51.996 + 1.5 * 15.9994) / 51.996)
    assert rocks.loc[0, "flags"] == "total below-detection"
    assert rocks.attrs["format"] == "delimited"
    assert rocks.attrs["delimiter"] == ","
    counts = rocks.attrs["counts"]
    assert (counts["rows"], counts["analyses"], counts["no_major_oxide"],
            counts["data_errors"]) == (4, 2, 1, 1)
    errors = rocks.attrs["errors"]
    assert errors[["line", "column", "cell"]].values.tolist() == [
        [4, 2, "abc"]]
    columns = rocks.attrs["columns"].set_index("label")
    assert columns.loc["K2O(WT%)", "below_detection"] == 1
    assert columns.loc["CR(PPM)", "not_determined"] == 1


def test_semicolon_file_with_decimal_commas(tmp_path):
    path = tmp_path / "rocks.csv"
    path.write_text("Sample;SiO2;Al2O3;FeO;MgO;CaO;Na2O;K2O\n"
                    "S1;49,6;13,44;11,15;7,26;11,4;2,22;0,51\n")
    expected = peloran.name({"Sample": ["S1"], "SiO2": [49.6],
                             "Al2O3": [13.44], "FeO": [11.15], "MgO": [7.26],
                             "CaO": [11.4], "Na2O": [2.22], "K2O": [0.51]})
    rocks = peloran.read(path)
    assert rocks.attrs["columns"]["decimal_comma"].sum() == 7
    assert result_lines(peloran.name(rocks)) == result_lines(expected)


def test_unreadable_file_and_options():
    with pytest.raises(ValueError, match="cannot be opened"):
        peloran.read("no such file.csv")
    with pytest.raises(ValueError):
        peloran.read(GEOROC / "georoc-zimbabwe.csv", input_format="excel")


@pytest.fixture
def georoc():
    if not GEOROC.is_dir():
        pytest.skip(f"the GEOROC export is not at {GEOROC}")
    return GEOROC


def test_georoc_export_counts(georoc):
    rocks = peloran.read(georoc / "georoc-zimbabwe.csv",
                         iron="le-maitre-volcanic")
    counts = rocks.attrs["counts"]
    assert (counts["rows"], counts["analyses"], counts["no_major_oxide"],
            counts["majors_without_SiO2"], counts["footer_line"]) == (
                426, 303, 96, 27, 429)
    assert rocks.attrs["iron"]["split"] + rocks.attrs["iron"][
        "as_given"] == 303
    assert len(rocks) == 303
    result = peloran.name(rocks)
    assert result["root"].notna().all()
    assert result.attrs["without_SiO2"] == []


@pytest.mark.parametrize("recalc,co2", [("anhydrous", "carbonates"),
                                        ("hydrous", "na-carbonate")])
def test_georoc_conversion_named_as_the_program_names_it(georoc, h_table,
                                                         recalc, co2):
    path = georoc / "georoc-zimbabwe.tsv"
    table = h_table(path, recalc, co2)
    result = peloran.name(peloran.read(path), recalc=recalc, co2=co2)
    assert result_lines(result) == table[1:]
    assert len(result) == 303


def test_georoc_export_reads_as_its_conversion(georoc):
    """The export read by the importer, iron as measured, holds the major
    fields of its conversion to the program's format (total iron put in
    FeO, values to six decimals), but for the nine analyses whose long
    values the conversion rewrote; the traces come from its ppm columns,
    which the conversion left out."""
    export = peloran.read(georoc / "georoc-zimbabwe.csv")
    conversion = peloran.read(georoc / "georoc-zimbabwe.tsv")
    majors = ["SiO2", "TiO2", "Al2O3", "Fe2O3", "FeO", "MnO", "MgO", "CaO",
              "Na2O", "K2O", "P2O5", "H2O+", "H2O-", "CO2", "F", "Cl", "S"]
    differ = (export[majors] - conversion[majors]).abs().max(axis=1) > 0
    assert differ.sum() == 9
    assert ((export[majors] - conversion[majors]).abs().max().max()
            < 1e-6)
    assert (export["ZrO2"] > 0).sum() > 100
