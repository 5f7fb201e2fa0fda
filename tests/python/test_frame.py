"""peloran.name and peloran.norm on DataFrames: labels, values, iron rules,
errors, and what a pandas user counts on (index, no change in place)."""

import concurrent.futures
import math
import subprocess

import numpy as np
import pandas as pd
import pytest

import peloran
from conftest import result_lines

# A basalt in weight %, under the program's own labels.
BASALT = {"SiO2": 49.6, "TiO2": 2.73, "Al2O3": 13.44, "Fe2O3": 1.5,
          "FeO": 9.9, "MnO": 0.17, "MgO": 7.26, "CaO": 11.4, "Na2O": 2.22,
          "K2O": 0.51, "P2O5": 0.27, "H2O+": 0.4, "H2O-": 0.2,
          "Cr2O3": 0.04}

# Atomic and formula weights of the engine (g/mol), for the worked values.
AT_FE, AT_CR, AT_O = 55.847, 51.996, 15.9994
FEO = AT_FE + AT_O
FEO15 = AT_FE + 1.5 * AT_O  # Fe2O3 per iron atom
CR_PER_CR2O3 = AT_CR / (AT_CR + 1.5 * AT_O)


def one_row(columns, name="Basalt 1"):
    return pd.DataFrame({k: [v] for k, v in columns.items()}, index=[name])


def relabelled(labels, values=BASALT):
    return {labels.get(k, k): v for k, v in values.items()}


LOWER = {k: k.lower() for k in BASALT}
GEOROC = {k: f"{k.upper()}(WT%)" for k in BASALT} | {
    "H2O+": "H2OP(WT%)", "H2O-": "H2OM(WT%)"}
WITH_METHODS = {k: f"{k} [XRF]" for k in BASALT}
UNIT_FORMS = {"SiO2": "SiO2_wt%", "TiO2": "TiO2 wt%", "Al2O3": "Al2O3 [wt%]",
              "FeO": "FeO (wt. %)", "H2O+": "H2O_P", "H2O-": "H2O_M"}


@pytest.mark.parametrize("labels", [LOWER, GEOROC, WITH_METHODS, UNIT_FORMS],
                         ids=["lower", "georoc", "methods", "units"])
def test_label_variants_name_as_the_program_s_labels(labels):
    expected = result_lines(peloran.name(one_row(BASALT)))
    got = peloran.name(one_row(relabelled(labels)))
    assert result_lines(got) == expected


def test_trace_in_ppm_fills_its_field_where_no_weight_percent_does():
    expected = result_lines(peloran.name(one_row(BASALT)))
    ppm = dict(BASALT)
    ppm["CR(PPM)"] = ppm.pop("Cr2O3") * CR_PER_CR2O3 * 1e4
    assert result_lines(peloran.name(one_row(ppm))) == expected
    # A weight % value beside the ppm column wins, whichever comes first.
    both = {"CR(PPM)": 5000.0} | BASALT
    assert result_lines(peloran.name(one_row(both))) == expected


def test_first_value_of_several_columns_for_one_field():
    expected = result_lines(peloran.name(one_row(BASALT)))
    columns = {"SIO2(WT%)[XRF]": [np.nan, "n.d."],
               "SIO2(WT%)[ICP-MS]": [49.6, 49.6]}
    frame = pd.DataFrame(columns | {k: [v, v] for k, v in BASALT.items()
                                    if k != "SiO2"}, index=["Basalt 1"] * 2)
    assert result_lines(peloran.name(frame)) == expected * 2


@pytest.mark.parametrize("label", ["SAMPLE NAME", "Sample ID", "sample",
                                   "Name", "SPECIMEN"])
def test_specimen_name_from_the_name_column(label):
    frame = one_row(BASALT, name=7)
    frame[label] = "BHVO-2"
    frame["Location"] = "Kilauea"
    assert peloran.name(frame)["name"].tolist() == [
        "BHVO-2 = Basalt (B) [Subalkali]"]
    assert peloran.name(frame).index.tolist() == [7]


def test_best_name_column_wins_and_else_the_index():
    frame = one_row(BASALT, name="index name")
    assert peloran.name(frame).loc["index name", "name"].startswith(
        "index name = ")
    frame["SAMPLE"] = "second best"
    frame["SAMPLE NAME"] = "best"
    assert peloran.name(frame)["name"].iloc[0].startswith("best = ")


# ---------------------------------------------------------------------------
# Total iron under each iron rule.

# The basalt with total iron only, 10 % as FeO, and the SiO2 and alkalis of
# its anhydrous analysis with iron as FeO (H2O+ and H2O- left out).
TOTAL_IRON = {"SiO2": 48.0, "TiO2": 1.5, "Al2O3": 15.0, "FeOT": 10.0,
              "MgO": 8.0, "CaO": 11.0, "Na2O": 2.5, "K2O": 0.8,
              "H2O+": 1.2, "H2O-": 0.3}
ANHYDROUS_TOTAL = 48.0 + 1.5 + 15.0 + 10.0 + 8.0 + 11.0 + 2.5 + 0.8
SIO2 = 100 * 48.0 / ANHYDROUS_TOTAL  # 49.59
ALKALIS = 100 * 3.3 / ANHYDROUS_TOTAL  # 3.41


def split(feo_mass_ratio, total_feo=10.0):
    """FeO and Fe2O3 in the mass ratio FeO/(FeO + Fe2O3), holding the iron
    atoms of total_feo (weight % FeO)."""
    r = feo_mass_ratio
    feo = total_feo / (1 + (FEO / FEO15) * (1 - r) / r)
    return feo, feo * (1 - r) / r


IRON_CASES = {
    "measured": (10.0, 0.0),
    "le-maitre-volcanic": split(0.93 - 0.0042 * SIO2 - 0.022 * ALKALIS),
    "le-maitre-plutonic": split(0.88 - 0.0016 * SIO2 - 0.027 * ALKALIS),
    # A basalt by SiO2 and alkalis: Fe2O3/FeO = 0.2.
    "middlemost": split(1 / 1.2),
    # A quarter of the iron atoms ferric.
    "fe3-fraction=0.25": (7.5, 2.5 * FEO15 / FEO),
}


@pytest.mark.parametrize("rule", IRON_CASES)
@pytest.mark.parametrize("total", ["FeOT", "FE2O3T(WT%)", "FeO"])
def test_total_iron_under_each_rule(rule, total):
    feo, fe2o3 = IRON_CASES[rule]
    columns = dict(TOTAL_IRON)
    value = columns.pop("FeOT")
    if total.upper().startswith("FE2O3"):
        value = value * FEO15 / FEO
        if rule == "measured":
            feo, fe2o3 = 0.0, value
    columns[total] = value
    result = peloran.name(one_row(columns), recalc="none", iron=rule)
    # As analysed (recalc "none"), rounded to hundredths as in the tables.
    assert result["FeO"].iloc[0] == pytest.approx(feo, abs=0.0051)
    assert result["Fe2O3"].iloc[0] == pytest.approx(fe2o3, abs=0.0051)
    counts = result.attrs["iron"]
    assert counts["split" if rule != "measured" else "kept_as_given"] == 1


def test_iron_given_as_feo_and_fe2o3_is_kept_unless_all_is_adjusted():
    frame = one_row(BASALT)
    kept = peloran.name(frame, recalc="none", iron="le-maitre-volcanic")
    assert kept[["FeO", "Fe2O3"]].values.tolist() == [[9.9, 1.5]]
    assert kept.attrs["iron"]["as_given"] == 1
    adjusted = peloran.name(frame, recalc="none", iron="le-maitre-volcanic",
                            adjust_all_iron=True)
    feo, fe2o3 = adjusted[["FeO", "Fe2O3"]].values[0]
    assert feo != 9.9
    # The iron atoms stay: FeO + Fe2O3 as FeO.
    assert feo + fe2o3 * FEO / FEO15 == pytest.approx(
        9.9 + 1.5 * FEO / FEO15, abs=0.01)


def test_measured_iron_gives_the_tables_of_the_given_fields():
    frame = one_row(BASALT)
    assert result_lines(peloran.name(frame, iron="measured")) == result_lines(
        peloran.name(frame, iron="middlemost"))  # a pair is used as given


# ---------------------------------------------------------------------------
# Values and errors.

@pytest.mark.parametrize("cell,value", [
    ("", 0.0), (None, 0.0), (np.nan, 0.0), (pd.NA, 0.0), ("n.d.", 0.0),
    ("NA", 0.0), ("bdl", 0.0), ("<0.01", 0.0), ("< 0.01", 0.0), ("-", 0.0),
    (-0.5, 0.0), ("-0.5", 0.0), ("0.51", 0.51), (" 0.51 ", 0.51),
    ("5.1e-1", 0.51), ("0.51\\0.6", 0.51), (1, 1.0),
])
def test_cells_that_count_as_zero_or_as_numbers(cell, value):
    columns = dict(BASALT)
    columns["K2O"] = value
    expected = result_lines(peloran.name(one_row(columns), recalc="none"))
    text = pd.DataFrame({k: [v] for k, v in BASALT.items()}, dtype=object,
                        index=["Basalt 1"])
    text.loc["Basalt 1", "K2O"] = cell
    assert result_lines(peloran.name(text, recalc="none")) == expected


def rows_with_a_bad_cell(bad, at=17, rows=20):
    frame = pd.DataFrame({k: [v] * rows for k, v in BASALT.items()},
                         dtype=object)
    frame.loc[at, "Al2O3"] = bad
    return frame


@pytest.mark.parametrize("bad,text", [
    ("1,5", "1,5"), ("abc", "abc"), ("1.5.2", "1.5.2"), (True, "True"),
    (math.inf, "inf"), ("inf", "inf"), ("nan", "nan"),
])
def test_bad_cell_raises_with_row_and_column(bad, text):
    with pytest.raises(ValueError) as raised:
        peloran.name(rows_with_a_bad_cell(bad))
    assert str(raised.value) == (
        f'row 17, column Al2O3: "{text}" is not a number')


def test_infinite_number_in_a_numeric_column_raises():
    frame = pd.DataFrame({k: [v] * 3 for k, v in BASALT.items()},
                         index=["a", "b", "c"])
    frame.loc["b", "MgO"] = -np.inf
    with pytest.raises(ValueError, match='^row b, column MgO: "-inf" is not'):
        peloran.name(frame)


def test_coerce_sets_the_rows_aside_and_reports_them():
    frame = rows_with_a_bad_cell("1,5", at=3)
    frame.loc[11, "SiO2"] = "x"
    with pytest.warns(UserWarning, match="2 of 20 analyses not named"):
        result = peloran.name(frame, errors="coerce")
    bad = result.index.isin([3, 11])
    assert result.loc[bad, "name"].isna().all()
    assert result.loc[bad, "root"].isna().all()
    assert result.loc[bad, "SiO2":"SiUnd"].isna().all().all()
    assert result.loc[bad, "balanced"].isna().all()
    good = peloran.name(frame.drop(index=[3, 11]))
    assert result_lines(result[~bad]) == result_lines(good)
    report = result.attrs["errors"]
    assert report[["row", "column", "cell"]].values.tolist() == [
        [3, "Al2O3", "1,5"], [11, "SiO2", "x"]]
    assert report["message"].iloc[0] == (
        'row 3, column Al2O3: "1,5" is not a number')


def test_rows_without_sio2_are_not_named():
    frame = pd.DataFrame({"SiO2": [49.6, 0, np.nan], "MgO": [7, 8, 9],
                          "Zr": [1, 2, 3]}, index=["a", "b", "c"])
    with pytest.warns(peloran.PeloranWarning, match="2 rows without SiO2"):
        result = peloran.name(frame)
    assert result["name"].notna().tolist() == [True, False, False]
    assert result.attrs["without_SiO2"] == ["b", "c"]


@pytest.mark.parametrize("option,value", [
    ("recalc", "dry"), ("co2", "calcite"), ("iron", "le-maitre"),
    ("iron", "fe3-fraction=1.5"), ("errors", "ignore"),
    ("rock_type", "lava")])
def test_unknown_options_raise(option, value):
    with pytest.raises(ValueError):
        peloran.name(one_row(BASALT), **{option: value})


@pytest.mark.parametrize("label,cells,schemes", [
    # GEOROC's column, a spreadsheet's, EarthChem's, and that of
    # peloran.read; an empty cell and other words are volcanic, a
    # metamorphic rock is named as its volcanic protolith.
    ("ROCK TYPE", ["PLU", "VOL", "MET"],
     ["plutonic", "volcanic", "metamorphic"]),
    ("Rock type", ["intrusive", None, "dyke"],
     ["plutonic", "volcanic", "volcanic"]),
    ("TYPE", ["IGNEOUS:PLUTONIC:MAFIC", "VOLCANIC", ""],
     ["plutonic", "volcanic", "volcanic"]),
    ("rock_type", pd.Categorical(["plutonic", None, "plutonic"]),
     ["plutonic", "volcanic", "plutonic"]),
])
def test_a_rock_type_column_chooses_the_names_of_each_row(label, cells,
                                                          schemes):
    frame = pd.DataFrame({k: [v] * 3 for k, v in BASALT.items()},
                         index=["a", "b", "c"])
    frame[label] = cells
    result = peloran.name(frame)
    assert result["scheme"].tolist() == schemes
    assert result["root"].tolist() == [
        "Gabbro" if s == "plutonic" else "Basalt" for s in schemes]
    assert result["name"].tolist()[schemes.index("plutonic")] == (
        f"{frame.index[schemes.index('plutonic')]} = Gabbro (B) [Subalkali]")
    # The choice given overrides the column; the norm is the same either way.
    for choice in ("volcanic", "plutonic"):
        assert (peloran.name(frame, rock_type=choice)["scheme"] == choice).all()
    pd.testing.assert_frame_equal(peloran.norm(frame, rock_type="plutonic"),
                                  peloran.norm(frame))


def test_plutonic_names_of_a_frame_are_those_of_the_program(tmp_path,
                                                            program):
    # Every field, a komatiite and a picrite, through both faces.
    rows = {"Pc": (43, 1.5, 0.5), "O2": (60, 3.5, 1.5), "S3": (56, 4, 4.5),
            "Ph": (57, 8, 6), "U2": (47, 6, 3), "F": (40, 4, 2)}
    frame = pd.DataFrame(
        {"SiO2": [r[0] for r in rows.values()] + [45, 44],
         "Al2O3": [15, 17, 17, 21, 17, 14, 6, 10],
         "FeO": [12, 6, 7, 3, 9, 12, 10, 12],
         "MgO": [8, 3, 3, 0.5, 4, 8, 30, 15],
         "CaO": [10, 6, 5, 1.5, 9, 13, 7, 10],
         "Na2O": [r[1] for r in rows.values()] + [0.5, 1.5],
         "K2O": [r[2] for r in rows.values()] + [0.1, 0.5]},
        index=list(rows) + ["komatiitic", "picritic"])
    result = peloran.name(frame, recalc="none", rock_type="plutonic")
    path = tmp_path / "rocks.txt"
    frame.to_csv(path, sep="\t", index_label="Name")
    table = subprocess.run(
        [str(program), "name", "-q", "--recalc", "none", "--rock-type",
         "plutonic", "-o", "-", str(path)], capture_output=True, check=True)
    amended = [line.split("\t")[0] for line in
               table.stdout.decode().splitlines()[1:]]
    assert result["name"].tolist() == amended
    assert result["root"].tolist() == [
        "Peridotgabbro", "Diorite", "Monzonite", "Foid syenite",
        "Foid monzodiorite", "Foidolite", "Peridotite", "Peridotgabbro"]


def test_data_that_is_no_table_raises():
    with pytest.raises(TypeError):
        peloran.name([[49.6, 2.7]])


# ---------------------------------------------------------------------------
# What a pandas user counts on.

def test_result_columns_index_and_dtypes():
    frame = pd.DataFrame({k: [v, v] for k, v in BASALT.items()},
                         index=pd.Index(["x", "x"], name="sample"))
    result = peloran.name(frame)
    assert result.index.equals(frame.index)
    assert list(result.columns[:4]) == ["root", "field", "qualifier", "name"]
    assert list(result.columns[4:33]) == peloran._frame.OXIDE_LABELS
    assert list(result.columns[-12:]) == [
        "balanced", "flags", "scheme", "jensen", "afm", "qapf", "alumina",
        "A/CNK", "A/NK", "frost", "k2o_series", "naming_flags"]
    assert result.columns.is_unique
    assert result["root"].dtype == "category"
    assert result["balanced"].dtype == "boolean"
    assert result["jensen"].dtype == "category"
    assert result["afm"].dtype == "category"
    for label in ("qapf", "alumina", "frost", "k2o_series", "naming_flags"):
        assert result[label].dtype == "category"
    assert result["A/CNK"].dtype == np.float64
    assert result["A/NK"].dtype == np.float64
    assert result["SiO2"].dtype == np.float64


def test_argument_is_not_changed():
    frame = rows_with_a_bad_cell("n.d.")
    before = frame.copy()
    peloran.name(frame, iron="le-maitre-volcanic")
    pd.testing.assert_frame_equal(frame, before)


def test_mapping_and_empty_frame():
    result = peloran.name({k: [v] for k, v in BASALT.items()})
    assert result["name"].tolist() == ["0 = Basalt (B) [Subalkali]"]
    empty = peloran.name(pd.DataFrame({"SiO2": []}))
    assert len(empty) == 0
    assert list(empty.columns) == list(result.columns)


def test_norm_is_the_norm_of_name():
    frame = pd.DataFrame({k: [v, v * 1.1] for k, v in BASALT.items()})
    for options in ({}, {"recalc": "hydrous", "co2": "na-carbonate"}):
        named = peloran.name(frame, **options)
        cipw = peloran.norm(frame, **options)
        np.testing.assert_array_equal(
            named.loc[:, "Q":"SiUnd"].to_numpy(),
            cipw.drop(columns="balanced").to_numpy())
        assert list(cipw.columns[:-1]) == peloran._frame.NORM_LABELS


def test_threads_name_alike():
    frame = pd.DataFrame(
        {k: np.linspace(0.5, 1.5, 2000) * v for k, v in BASALT.items()})
    expected = result_lines(peloran.name(frame))
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda _: peloran.name(frame), range(8)))
    assert all(result_lines(r) == expected for r in results)


@pytest.mark.parametrize("number", [
    np.int64(50), np.int32(50), np.uint8(50), np.float32(49.5),
    np.float16(49.5), 49.5, 50, __import__("fractions").Fraction(99, 2),
    __import__("decimal").Decimal("49.5"),
])
def test_every_real_number_type_is_a_value_in_an_object_column(number):
    frame = pd.DataFrame({k: [v] for k, v in BASALT.items()}, dtype=object)
    frame.loc[0, "SiO2"] = number
    expected = one_row(BASALT | {"SiO2": float(number)}, name=0)
    assert result_lines(peloran.name(frame)) == result_lines(
        peloran.name(expected))


@pytest.mark.parametrize("dtype", [complex, object])
def test_a_complex_number_is_no_number_in_any_column(dtype):
    # Its real part alone would be a value the analysis never gave.
    frame = pd.DataFrame({k: [v] for k, v in BASALT.items()}).astype(
        {"SiO2": dtype})
    frame.loc[0, "SiO2"] = 49.6 + 2j
    with pytest.raises(ValueError,
                       match=r'^row 0, column SiO2: "\(49.6\+2j\)" is not '
                             r'a number$'):
        peloran.name(frame)


# Calls whose arguments the engine cannot take as they stand: each raises
# the ValueError of the package with its own words, never an error of the
# binding, an OverflowError or a UnicodeEncodeError.
BEYOND_THE_ENGINE = [
    (lambda: peloran.name(one_row(BASALT), jobs=2**63),
     r"^jobs must be at most 2147483647, not 9223372036854775808$"),
    (lambda: peloran.norm(one_row(BASALT), jobs=2**31),
     r"^jobs must be at most 2147483647"),
    (lambda: peloran.read("rocks.txt", jobs=2**63), r"^jobs must be at most"),
    (lambda: peloran.name(one_row(BASALT), iron="\ud800"),
     r"^iron must be a rule of --iron, not '\\ud800'$"),
    (lambda: peloran.read("\ud800rocks.txt"),
     r"^the file name '\\ud800rocks.txt' holds '\\ud800', which no file "
     r"name can hold$"),
    (lambda: peloran.tas_svg(peloran.name(one_row(BASALT)),
                             path="\ud800.svg"),
     r"^the file name '\\ud800.svg' holds"),
    (lambda: peloran.name(pd.DataFrame({"SiO2": pd.Series([2**1100],
                                                          dtype=object)})),
     r'^row 0, column SiO2: "\d+" is above 100 wt %$'),
    (lambda: peloran.name(pd.DataFrame({"SiO2": ["5\ud8000"]})),
     r'^row 0, column SiO2: "5\ud8000" is not a number$'),
]


@pytest.mark.parametrize("call,message", BEYOND_THE_ENGINE)
def test_arguments_beyond_the_engine_raise_the_package_s_errors(call,
                                                                message):
    with pytest.raises(ValueError, match=message) as raised:
        call()
    assert not isinstance(raised.value, (OverflowError, UnicodeError))


def test_names_and_labels_that_no_utf8_holds_are_kept_as_escapes():
    # A lone surrogate, as a file name read with surrogateescape gives.
    frame = pd.DataFrame({k: [v] * 2 for k, v in BASALT.items()},
                         index=["Lava \udce9", "Lava 2"])
    frame["Rock type"] = ["plutonic \ud800", "\ud800"]
    result = peloran.name(frame)
    assert result["name"].tolist() == [
        "Lava \\udce9 = Gabbro (B) [Subalkali]",
        "Lava 2 = Basalt (B) [Subalkali]"]
    result["group"] = ["\ud800", "b"]
    svg = peloran.tas_svg(result, title="Title \ud800", by="group")
    assert "Lava \\udce9" in svg and "Title \\ud800" in svg


@pytest.mark.parametrize("truth", [True, np.bool_(True)])
def test_truth_values_are_no_numbers(truth):
    frame = pd.DataFrame({k: [v] for k, v in BASALT.items()}, dtype=object)
    frame.loc[0, "MgO"] = truth
    with pytest.raises(ValueError,
                       match='^row 0, column MgO: "True" is not a number$'):
        peloran.name(frame)


@pytest.mark.parametrize("column,value,dtype,message", [
    ("SiO2", 1e308, float, 'column SiO2: "1e+308" is above 100 wt %'),
    ("SiO2", "1e308", object, 'column SiO2: "1e308" is above 100 wt %'),
    ("FeO", 100.5, float, 'column FeO: "100.5" is above 100 wt %'),
    ("SiO2", 1e400, float, 'column SiO2: "inf" is not a number'),
    ("Cr", 1.5e6, float, 'column Cr: "1500000.0" is above 100 wt % of Cr2O3'),
    ("SiO2", "1e400", object, 'column SiO2: "1e400" is above 100 wt %'),
])
def test_value_above_100_percent_is_a_data_error(column, value, dtype,
                                                 message):
    frame = pd.DataFrame({k: [v] * 3 for k, v in BASALT.items()} | {
        "Cr": [300.0] * 3}, index=["a", "b", "c"]).astype({column: dtype})
    frame.loc["b", column] = value
    for function in (peloran.name, peloran.norm):
        with pytest.raises(ValueError) as raised:
            function(frame)
        assert str(raised.value) == "row b, " + message
    with pytest.warns(peloran.PeloranWarning,
                      match="^1 of 3 analyses not named: 1 row with a cell"):
        result = peloran.name(frame, errors="coerce")
    assert result["name"].notna().tolist() == [True, False, True]
    assert result.attrs["errors"]["message"].tolist() == ["row b, " + message]


@pytest.mark.parametrize("columns,options,message", [
    ({"FeO": 95.0, "Fe2O3": 95.0}, {"adjust_all_iron": True},
     "column FeO: the iron gives 168.65 wt % FeO when split by the rule: "
     "above 100 wt %"),
    ({"FeOT": 95.0}, {"iron": "fe3-fraction=1"},
     "column FeOT: the iron gives 105.58 wt % Fe2O3 when split by the rule: "
     "above 100 wt %"),
])
def test_iron_split_above_100_percent_is_a_data_error(columns, options,
                                                      message):
    # Every value is within 100 wt %; the split would not be.
    frame = pd.DataFrame({"SiO2": [1.0, 50.0], "MgO": [1.0, 7.0]} | {
        k: [v, 10.0] for k, v in columns.items()}, index=["a", "b"])
    with pytest.raises(ValueError) as raised:
        peloran.name(frame, **options)
    assert str(raised.value) == "row a, " + message
    with pytest.warns(peloran.PeloranWarning, match="^1 of 2 analyses"):
        result = peloran.name(frame, errors="coerce", **options)
    assert result["name"].notna().tolist() == [False, True]
    assert result.attrs["errors"]["message"].tolist() == ["row a, " + message]


def test_value_at_100_percent_is_named():
    result = peloran.name({"SiO2": [100.0]}, recalc="none")
    assert result["name"].notna().all()


def test_subnormal_sio2_counts_as_none():
    frame = one_row(BASALT | {"SiO2": 1e-320})
    with pytest.warns(peloran.PeloranWarning, match="1 row without SiO2"):
        result = peloran.name(frame)
    assert result.attrs["without_SiO2"] == ["Basalt 1"]
    assert result["balanced"].isna().all()


def test_summary_rows_and_rows_without_values_are_skipped_with_a_warning():
    names = ["A", "Total", "B", " Std. dev. ", "Name only", "Traces", "C"]
    frame = pd.DataFrame({k: [v] * 7 for k, v in BASALT.items()} | {
        "Sample": names, "Zr": [200.0] * 7})
    # A spreadsheet's total passes 100 %; it is no data error.
    frame.loc[1, BASALT.keys()] = [v * 3 for v in BASALT.values()]
    frame.loc[4, list(BASALT) + ["Zr"]] = np.nan
    frame.loc[5, list(BASALT)] = np.nan
    for function in (peloran.name, peloran.norm):
        with pytest.warns(peloran.PeloranWarning) as caught:
            result = function(frame)
        assert [str(w.message) for w in caught] == [
            "4 of 7 analyses not named: 2 summary rows skipped: Total, "
            "Std. dev.; 1 row without values; 1 row without SiO2; see the "
            "result's attrs"]
        assert result.attrs["summary_rows"] == [1, 3]
        assert result.attrs["without_values"] == [4]
        assert result.attrs["without_SiO2"] == [5]
        # Whether a norm balanced is missing where there is no norm.
        assert result["balanced"].isna().tolist() == [False, True, False,
                                                      True, True, True, False]
        assert result["balanced"].dropna().all()
    named = peloran.name(frame.iloc[[0, 2, 6]])
    with pytest.warns(peloran.PeloranWarning):
        coerced = peloran.name(frame, errors="coerce")
    assert result_lines(coerced.dropna(subset=["name"])) == result_lines(named)


# Each kind of row that is set aside: how it is made from a basalt, and how
# the warning counts it.
SET_ASIDE = {
    "summary row": (lambda row: row.update(Sample="Mean"),
                    "1 summary row skipped: Mean"),
    "without values": (lambda row: row.update(dict.fromkeys(BASALT)),
                       "1 row without values"),
    "without SiO2": (lambda row: row.update(SiO2="n.d."),
                     "1 row without SiO2"),
    "coerced error": (lambda row: row.update(Al2O3="1,5"),
                      "1 row with a cell that is no number or above 100 wt % "
                      '(first: row 1, column Al2O3: "1,5" is not a number)'),
}


@pytest.mark.parametrize("function", [peloran.name, peloran.norm])
@pytest.mark.parametrize("kind", SET_ASIDE)
def test_every_row_set_aside_is_counted_in_a_warning_at_the_call(function,
                                                                kind):
    make, counted = SET_ASIDE[kind]
    rows = [dict(BASALT, Sample=name) for name in ("A", "B", "C")]
    make(rows[1])
    frame = pd.DataFrame(rows, dtype=object)
    with pytest.warns(peloran.PeloranWarning) as caught:
        result = function(frame, errors="coerce")
    assert [str(w.message) for w in caught] == [
        f"1 of 3 analyses not named: {counted}; see the result's attrs"]
    # Said where the user called, not inside the package.
    assert caught[0].filename == __file__
    assert result["balanced"].isna().tolist() == [False, True, False]


def test_clean_frame_is_named_without_a_warning():
    with __import__("warnings").catch_warnings():
        __import__("warnings").simplefilter("error")
        peloran.name(one_row(BASALT))
