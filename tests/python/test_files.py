"""peloran.read: files read by the program's readers, with the importer's
counts; a real GEOROC export named as the program names its conversion."""

import errno
import os
import warnings

import pytest

import peloran
from conftest import EXAMPLES, result_lines


HEADER = "Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n"
BASALT_CELLS = "49.6\t2.73\t13.44\t11.15\t7.26\t11.4\t2.22\t0.51"


def test_own_file_by_the_menu_reader_with_latin1_names(tmp_path):
    path = tmp_path / "rocks.txt"
    path.write_bytes((HEADER + "Basalt \xe9 1\t" + BASALT_CELLS + "\n" +
                      "Lava \u00d6\t" + BASALT_CELLS + "\n").encode("latin-1")
                     .replace(b"\xd6", "\u00d6".encode("utf-8")))
    rocks = peloran.read(path, iron="measured")
    assert rocks.attrs["format"] == "peloran"
    assert rocks["name"].tolist() == ["Basalt \u00e9 1", "Lava \u00d6"]
    assert rocks["line"].tolist() == [2, 3]
    assert rocks.loc[0, "FeO"] == 11.15 and rocks.loc[0, "Fe2O3"] == 0
    assert rocks["iron"].tolist() == ["FeO", "FeO"]
    named = peloran.name(rocks, iron="measured")
    assert named["name"].tolist() == [
        "Basalt \u00e9 1 = Basalt (B) [Subalkali]",
        "Lava \u00d6 = Basalt (B) [Subalkali]"]
    # FeO alone is total iron: split by default, at reading or naming.
    split = peloran.read(path)
    assert split.attrs["iron"]["split"] == 2
    assert result_lines(peloran.name(split)) == result_lines(
        peloran.name(rocks))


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
    rocks = peloran.read(path, iron="measured", errors="coerce")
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
    with pytest.raises(ValueError, match="No such file or directory"):
        peloran.read("no such file.csv")
    with pytest.raises(ValueError):
        peloran.read(EXAMPLES / "georoc-zimbabwe.csv", input_format="excel")


def test_georoc_export_counts():
    rocks = peloran.read(EXAMPLES / "georoc-zimbabwe.csv",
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


def test_georoc_rock_types_carry_into_the_names():
    # The PLU rows of the export are plutonic rocks by default.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", peloran.PeloranWarning)
        rocks = peloran.read(EXAMPLES / "georoc-zimbabwe.csv")
        volcanic = peloran.read(EXAMPLES / "georoc-zimbabwe.csv",
                                rock_type="volcanic")
    assert rocks["rock_type"].value_counts().to_dict() == {
        "volcanic": 281, "plutonic": 12, "metamorphic": 10}
    assert (volcanic["rock_type"] == "volcanic").all()
    named = peloran.name(rocks)
    assert (named["scheme"] == rocks["rock_type"]).all()
    plutonic = named[named["scheme"] == "plutonic"]
    assert plutonic["root"].astype(str).value_counts().to_dict() == {
        "Gabbroic diorite": 5, "Peridotite": 3, "Gabbro": 2, "Granite": 2}
    # The program's own files hold no rock type: no column, volcanic names.
    own = peloran.read(EXAMPLES / "georoc-zimbabwe.tsv")
    assert "rock_type" not in own.columns
    assert (peloran.name(own)["scheme"] == "volcanic").all()


@pytest.mark.parametrize("recalc,co2", [("anhydrous", "carbonates"),
                                        ("hydrous", "na-carbonate")])
def test_georoc_conversion_named_as_the_program_names_it(h_table,
                                                         recalc, co2):
    path = EXAMPLES / "georoc-zimbabwe.tsv"
    table = h_table(path, recalc, co2)
    result = peloran.name(peloran.read(path, iron="measured"), recalc=recalc,
                          co2=co2, iron="measured")
    assert result_lines(result) == table[1:]
    assert len(result) == 303


def test_georoc_export_reads_as_its_conversion():
    """The export read by the importer, iron as measured, holds the major
    fields of its conversion to the program's format (total iron put in
    FeO, values to six decimals), but for the nine analyses whose long
    values the conversion rewrote; the traces come from its ppm columns,
    which the conversion left out."""
    export = peloran.read(EXAMPLES / "georoc-zimbabwe.csv", iron="measured")
    conversion = peloran.read(EXAMPLES / "georoc-zimbabwe.tsv", iron="measured")
    majors = ["SiO2", "TiO2", "Al2O3", "Fe2O3", "FeO", "MnO", "MgO", "CaO",
              "Na2O", "K2O", "P2O5", "H2O+", "H2O-", "CO2", "F", "Cl", "S"]
    differ = (export[majors] - conversion[majors]).abs().max(axis=1) > 0
    assert differ.sum() == 9
    assert ((export[majors] - conversion[majors]).abs().max().max()
            < 1e-6)
    assert (export["ZrO2"] > 0).sum() > 100


# A spreadsheet's CSV of one basalt, and its lines as the module reads them.
CSV_BASALT = ("Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O\n"
              "S1," + BASALT_CELLS.replace("\t", ",") + "\n")


@pytest.mark.parametrize("missing,kind,code", [
    ("absent.csv", FileNotFoundError, errno.ENOENT),
    ("", IsADirectoryError, errno.EISDIR),
])
def test_unreadable_file_is_the_oserror_of_its_kind(tmp_path, missing, kind,
                                                    code):
    path = tmp_path / missing
    with pytest.raises(kind) as raised:
        peloran.read(path)
    error = raised.value
    assert isinstance(error, peloran.ReadError)
    assert isinstance(error, ValueError)
    assert (error.errno, error.strerror, error.filename) == (
        code, os.strerror(code), str(path))


@pytest.mark.parametrize("text", [
    "Name\tSiO2\tAl2O3\tNa2O\n" "a\t50\t15\t3\n" "b\t50\t15",
    "Name,SiO2,Al2O3,Na2O\n" "a,50,15,3\n" "b,50,15",
])
@pytest.mark.parametrize("jobs", [1, 4])
def test_a_last_line_cut_short_is_warned_of(tmp_path, text, jobs):
    # A file still being written: its last analysis may lack values.
    path = tmp_path / "rocks.txt"
    path.write_text(text)
    with pytest.warns(peloran.PeloranWarning,
                      match="^line 3: the last line has no line end and "
                            "fewer cells than the header: is the file "
                            "complete\\?$"):
        rocks = peloran.read(path, jobs=jobs)
    assert len(rocks) == 2
    # Ended, or whole, it is no file cut short.
    delimiter = "\t" if "\t" in text else ","
    for whole in (text + "\n", text + delimiter + "3"):
        path.write_text(whole)
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            peloran.read(path, jobs=jobs)


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads any file")
def test_file_that_may_not_be_read_is_a_permission_error(tmp_path):
    path = tmp_path / "locked.csv"
    path.write_text(CSV_BASALT)
    path.chmod(0)
    with pytest.raises(PermissionError) as raised:
        peloran.read(path)
    assert isinstance(raised.value, peloran.ReadError)


def test_nul_in_a_file_name_is_refused(tmp_path):
    path = tmp_path / "lavas.txt"
    path.write_text(CSV_BASALT)
    for name in (str(path) + "\x00x", os.fsencode(path) + b"\x00"):
        with pytest.raises(ValueError, match="null byte"):
            peloran.read(name)
    # A name in bytes is read as the system reads it.
    assert peloran.read(os.fsencode(path))["name"].tolist() == ["S1"]


@pytest.mark.parametrize("codec,bom", [
    ("utf-16-le", b"\xff\xfe"), ("utf-16-be", b"\xfe\xff"),
    ("utf-16-le", b""), ("utf-16-be", b""),
    ("utf-32-le", b"\xff\xfe\x00\x00"), ("utf-32-be", b"\x00\x00\xfe\xff"),
    ("utf-32-le", b""), ("utf-32-be", b""),
])
@pytest.mark.parametrize("text", [CSV_BASALT, HEADER + "S1\t" + BASALT_CELLS
                                  + "\n"])
def test_utf16_file_reads_as_its_utf8_twin(tmp_path, codec, bom, text):
    text = text.replace("S1", "Lava \u00e9")
    twin = tmp_path / "utf8.csv"
    twin.write_text(text, encoding="utf-8")
    path = tmp_path / "unicode.csv"
    path.write_bytes(bom + text.encode(codec))
    rocks = peloran.read(path)
    expected = peloran.read(twin)
    assert rocks.attrs["encoding"] == codec.upper().replace("-", " ", 1)[
        :6].replace(" ", "-") + " " + codec[-2:].upper()
    assert expected.attrs["encoding"] == "UTF-8"
    assert rocks.attrs["format"] == expected.attrs["format"]
    assert rocks.drop(columns="line").equals(expected.drop(columns="line"))
    assert rocks["name"].tolist() == ["Lava \u00e9"]


@pytest.mark.parametrize("bom,codec,reason", [
    (b"\xff\xfe", "utf-8", "says UTF-16 LE, but the text after it is not "
                           "UTF-16 LE"),
    (b"\xef\xbb\xbf", "utf-16-le", "says UTF-8, but the text after it is "
                                  "UTF-16 LE"),
])
def test_a_byte_order_mark_that_is_not_the_text_s_is_refused(tmp_path, bom,
                                                             codec, reason):
    path = tmp_path / "marked.csv"
    path.write_bytes(bom + CSV_BASALT.encode(codec))
    with pytest.raises(peloran.ReadError,
                       match=f"marked.csv: cannot be read: the byte-order "
                             f"mark at its start {reason}"):
        peloran.read(path)


def read_warning(path, **options):
    """The frame of path and the one PeloranWarning of its reading."""
    with pytest.warns(peloran.PeloranWarning) as caught:
        rocks = peloran.read(path, **options)
    assert len(caught) == 1
    # Said at the line that called peloran.read, where a notebook shows it.
    assert caught[0].filename == __file__
    return rocks, str(caught[0].message)


@pytest.mark.parametrize("text,reason", [
    ("", "the file is empty"),
    ("\n\r\n  \n", "the file is empty"),
    ("Sample,SiO2,Al2O3\n", "the file has no rows of data below its header"),
    (HEADER, "the file has no rows of data below its header"),
    ("Sample,SiO2,MgO\nTotal,100,20\n",
     "1 summary row skipped: Total"),
    (HEADER + "Name only\n", "1 row with a name and no values skipped"),
])
def test_file_without_analyses_gives_an_empty_frame_and_says_why(
        tmp_path, text, reason):
    path = tmp_path / "rocks.txt"
    path.write_text(text)
    rocks, message = read_warning(path)
    assert message == "no analyses: " + reason
    assert len(rocks) == 0
    assert list(rocks.columns) == (["name"] + peloran._frame.OXIDE_LABELS[
        :26] + ["line", "flags", "iron"])
    # An empty frame is still one to name.
    assert len(peloran.name(rocks)) == 0


@pytest.mark.parametrize("header,cells,without", [
    # The program's own file: names without values are rows of their own.
    (HEADER, lambda name, values: name + values,
     "2 rows with a name and no values skipped"),
    # The importer counts them among the rows without a major oxide.
    (HEADER.replace("\t", ","), lambda name, values: (
        name + values).replace("\t", ","), "2 rows without SiO2 skipped"),
])
def test_summary_rows_and_names_without_values_are_skipped_and_counted(
        tmp_path, header, cells, without):
    lines = [cells("S1\t", BASALT_CELLS), cells("Total\t", BASALT_CELLS),
             cells(" average \t", BASALT_CELLS), "Bare name",
             cells("Followed by empties\t", "\t\t"),
             cells("S2\t", BASALT_CELLS)]
    path = tmp_path / "rocks.txt"
    path.write_text(header + "\n".join(lines) + "\n")
    rocks, message = read_warning(path)
    assert rocks["name"].tolist() == ["S1", "S2"]
    assert rocks["line"].tolist() == [2, 7]
    assert message.startswith("2 summary rows skipped: Total, average; "
                              + without)
    assert rocks.attrs["summary_rows"] == ["Total", "average"]
    counts = rocks.attrs["counts"]
    assert (counts["rows"], counts["analyses"], counts["summary_rows"],
            counts["rows_without_values"] + counts["no_major_oxide"]) == (
                6, 2, 2, 2)


def test_value_above_100_percent_in_own_file_is_a_data_error(tmp_path):
    path = tmp_path / "rocks.txt"
    path.write_text(HEADER + "A\t" + BASALT_CELLS + "\n"
                    "B\t49.6\t2.73\t1344\n"
                    "C\t" + BASALT_CELLS + "\n")
    with pytest.raises(peloran.ReadError) as raised:
        peloran.read(path)
    assert str(raised.value) == (
        f'{path}:3:4: "1344" is above 100 wt % (column Al2O3)')
    rocks, message = read_warning(path, errors="coerce")
    assert rocks["name"].tolist() == ["A", "C"]
    assert message.startswith("1 row with a data error set aside (first: "
                              f'{path}:3:4: "1344" is above 100 wt %')
    assert rocks.attrs["errors"][["line", "column", "cell"]].values.tolist(
    ) == [[3, 4, "1344"]]
    assert rocks.attrs["counts"]["data_errors"] == 1


@pytest.mark.parametrize("bad_line,message", [
    ("B\t49.6\t1,5\t13.44\n", '3:3: "1,5" is not a number (column TiO2)'),
    ("B\t49.6\t2.73\r13.44\n",
     '3:3: carriage return without a line feed after "2.73" (column TiO2)'),
])
def test_own_file_reads_as_the_command_line_reads_it(tmp_path, bad_line,
                                                    message):
    # The quality flags of each analysis, and the command line's words for
    # a refused line, which errors="coerce" sets aside as --on-error skip
    # passes it over.
    path = tmp_path / "rocks.txt"
    path.write_text(HEADER.replace("\n", "\tH2O+\n") + "A\t" + BASALT_CELLS
                    + "\t3.1\n" + bad_line + "C\t" + BASALT_CELLS + "\t0.2\n")
    with pytest.raises(peloran.ReadError) as raised:
        peloran.read(path)
    assert str(raised.value) == f"{path}:{message}"
    rocks, warning = read_warning(path, errors="coerce", iron="measured")
    assert rocks["name"].tolist() == ["A", "C"]
    assert rocks["line"].tolist() == [2, 4]
    assert rocks["flags"].tolist() == ["hydrous", ""]
    assert rocks.attrs["counts"]["data_errors"] == 1


def test_rows_without_sio2_are_counted_in_a_warning(tmp_path):
    path = tmp_path / "rocks.csv"
    path.write_text(CSV_BASALT + "Traces,,,,,,,,\nMajors,,1,15,,,,,\n")
    rocks, message = read_warning(path)
    assert message.startswith("2 rows without SiO2 skipped")
    assert len(rocks) == 1


def test_clean_file_reads_without_a_warning(tmp_path):
    path = tmp_path / "rocks.csv"
    path.write_text(CSV_BASALT)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert len(peloran.read(path)) == 1


@pytest.mark.parametrize("fill", [b"\0", b"x", b"\t"])
def test_line_that_never_ends_stops_the_reading(tmp_path, fill):
    # A FIFO fed without end, as /dev/zero is, by a writer of our own.
    fifo = tmp_path / "endless"
    os.mkfifo(fifo)
    pid = os.fork()
    if pid == 0:  # the writer
        try:
            with open(fifo, "wb") as out:
                while True:
                    out.write(fill * 65536)
        finally:
            os._exit(0)
    try:
        with pytest.raises(peloran.ReadError) as raised:
            peloran.read(fifo)
        assert str(raised.value) == (
            f"{fifo}:1: the line is longer than 1048576 bytes: this is no "
            "text of analyses")
    finally:
        os.kill(pid, 9)
        os.waitpid(pid, 0)


def test_dev_zero_ends_with_a_read_error():
    if not os.path.exists("/dev/zero"):
        pytest.skip("no /dev/zero on this system")
    with pytest.raises(peloran.ReadError, match="^/dev/zero:1: the line is "):
        peloran.read("/dev/zero")


def test_data_error_quotes_a_latin1_cell_as_text(tmp_path):
    path = tmp_path / "rocks.csv"
    path.write_bytes(b"Sample,SiO2,MgO\nS1,4\xe9,7\n")
    with pytest.raises(peloran.ReadError) as raised:
        peloran.read(path)
    assert str(raised.value) == (
        f'{path}:2:2: "4\u00e9" is not a number (column SiO2)')


@pytest.mark.parametrize("row,error", [
    ('"S1,50,1,15', '2:1: the quote that opens this cell is never closed'),
    ("S1,1e308,1,15", '2:2: "1e308" is above 100 wt % (column SiO2)'),
])
def test_row_the_importer_refuses_is_a_data_error_or_set_aside(
        tmp_path, row, error):
    path = tmp_path / "rocks.csv"
    path.write_text("Sample,SiO2,TiO2,Al2O3\n" + row + "\nS2,51,1,15\n")
    with pytest.raises(peloran.ReadError, match="^" + str(path) + ":" +
                       error.replace("(", r"\(").replace(")", r"\)")):
        peloran.read(path)
    rocks, message = read_warning(path, errors="coerce")
    assert rocks["name"].tolist() == ["S2"]
    assert message.startswith(
        "1 row with a data error set aside (first: " + str(path) + ":" + error)
    assert rocks.attrs["counts"]["data_errors"] == 1


def test_missing_file_with_a_name_that_is_no_utf8(tmp_path):
    name = os.fsencode(tmp_path) + b"/lave \xe9.csv"
    with pytest.raises(FileNotFoundError) as raised:
        peloran.read(name)
    assert raised.value.filename == os.fsdecode(name)


def test_georoc_rocks_get_their_normative_names_and_granite_types():
    # The two tonalites that the TAS rules call Granite, the
    # clinopyroxenite they call Peridotite, and the MET rows named as their
    # volcanic protoliths; an empty class is a missing value.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", peloran.PeloranWarning)
        rocks = peloran.read(EXAMPLES / "georoc-zimbabwe.csv")
    named = peloran.name(rocks)
    specimens = rocks["name"].astype(str)
    tonalites = named[specimens.isin(["s_RH-73-174 [5417]",
                                      "s_RH-73-178 [5417]"])]
    assert sorted(tonalites["qapf"].astype(str)) == ["tonalite",
                                                     "trondhjemite"]
    assert (tonalites["root"] == "Granite").all()
    assert (tonalites["naming_flags"] == "qapf-differs").all()
    assert (tonalites["alumina"] == "peraluminous").all()
    assert (tonalites["A/CNK"] > 1).all()
    clinopyroxenite = named[specimens == "s_NG179 [7283]"]
    assert clinopyroxenite["qapf"].tolist() == ["olivine clinopyroxenite"]
    metamorphic = named[named["scheme"] == "metamorphic"]
    assert len(metamorphic) == 10
    assert (metamorphic["naming_flags"] == "metamorphic").all()
    # Basalts below 50 % SiO2 have no granite type.
    assert named.loc[named["SiO2"] < 50, "frost"].isna().all()


@pytest.mark.parametrize("diagram", ["jensen", "afm", "qapf", "shand", "frost",
                                     "k2o"])
def test_every_diagram_of_the_command_line_draws_from_a_result(diagram,
                                                               tmp_path):
    # The same choice as peloran plot --diagram, under either name; the
    # legend counts what the result's own columns say.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", peloran.PeloranWarning)
        named = peloran.name(peloran.read(EXAMPLES / "lavas.txt"))
    svg = peloran.diagram_svg(named, diagram=diagram)
    assert svg.startswith("<?xml")
    assert svg == named.peloran.tas_svg(diagram=diagram)
    if diagram == "qapf":
        assert ">monzogranite (1)</text>" in svg
    path = tmp_path / f"{diagram}.png"
    assert peloran.diagram_svg(named, diagram=diagram, path=path) is None
    assert path.read_bytes()[:4] == b"\x89PNG"
    with pytest.raises(ValueError):
        peloran.diagram_svg(named, diagram="qap")


@pytest.mark.parametrize("policy, p2o5", [
    ("zero", 0.0), ("half", 0.1), ("sqrt2", 0.2 / 2 ** 0.5), ("missing", 0.0)])
def test_below_detection_policies_as_the_command_line(tmp_path, policy, p2o5):
    path = tmp_path / "bdl.csv"
    path.write_text("SAMPLE,SIO2,AL2O3,FEOT,MGO,CAO,NA2O,K2O,P2O5\n"
                    "S1,49.6,13.4,11.1,7.3,11.4,2.2,0.5,<0.2\n"
                    "S2,49.9,13.5,11.0,7.2,11.3,2.3,0.5,0.27\n")
    rocks = peloran.read(path, below_detection=policy)
    assert rocks.loc[0, "P2O5"] == pytest.approx(p2o5, abs=1e-12)
    assert "below-detection" in rocks.loc[0, "flags"]
    assert "below-detection" not in rocks.loc[1, "flags"]
    with pytest.raises(ValueError, match="below_detection"):
        peloran.read(path, below_detection="quarter")


def test_rows_of_one_sample_by_method_are_one_analysis(tmp_path):
    path = tmp_path / "earthchem.csv"
    path.write_text(
        "sample_id,method,sio2,al2o3,feot,mgo,cao,na2o,k2o,h2o,f,cl\n"
        "A,EMP (EPMA),48.69,13.44,11.82,6.81,11.68,2.54,0.54,,,\n"
        "A,MS,,,,,,,,0.588,0.006,0.095\n")
    rocks = peloran.read(path)
    assert len(rocks) == 1
    assert rocks.loc[0, "F"] == 0.006 and rocks.loc[0, "Cl"] == 0.095
    assert rocks.attrs["counts"]["merged_samples"] == 1
    assert len(peloran.read(path, merge_rows="none")) == 1
    assert peloran.read(path, merge_rows="none").loc[0, "F"] == 0
