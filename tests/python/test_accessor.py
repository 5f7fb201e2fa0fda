"""pandas' habits: the DataFrame accessor beside the functions, missing
results as missing values, one analysis as a Series, the version, and the
errors of a frame that is not what a function needs."""

import inspect
import io
import subprocess

import numpy as np
import pandas as pd
import pytest

import peloran
from conftest import EXAMPLES, HANG_LIMIT_SECONDS

TEST_TAS = EXAMPLES / "TestTAS"

# A basalt and a picrite (named outside the TAS fields) in weight %.
LAVAS = pd.DataFrame(
    {"SiO2": [49.6, 46.0], "TiO2": [2.73, 0.8], "Al2O3": [13.44, 9.0],
     "FeO": [11.15, 10.5], "MgO": [7.26, 22.0], "CaO": [11.4, 8.0],
     "Na2O": [2.22, 1.0], "K2O": [0.51, 0.3]},
    index=["BHVO-2", "Picrite 1"])


@pytest.mark.parametrize("function,options", [
    (peloran.name, {}),
    (peloran.name, {"recalc": "hydrous", "co2": "other", "iron": "measured"}),
    (peloran.norm, {"recalc": "none", "adjust_all_iron": True}),
])
def test_accessor_gives_what_the_function_gives(function, options):
    method = getattr(LAVAS.peloran, function.__name__)
    pd.testing.assert_frame_equal(method(**options), function(LAVAS,
                                                              **options))
    # The keywords and defaults are the function's.
    assert list(inspect.signature(method).parameters.values()) == list(
        inspect.signature(function).parameters.values())[1:]


def test_accessor_draws_a_named_frame_and_warns_at_the_call():
    named = LAVAS.peloran.name()
    assert named.peloran.tas_svg(title="Lavas", by="root") == peloran.tas_svg(
        named, title="Lavas", by="root")
    without_sio2 = LAVAS.assign(SiO2=[49.6, 0.0])
    with pytest.warns(peloran.PeloranWarning,
                      match="^1 of 2 analyses not named: 1 row without SiO2"
                      ) as caught:
        without_sio2.peloran.norm()
    assert caught[0].filename == __file__


def test_names_outside_the_fields_are_missing_as_in_the_csv_read_by_pandas(
        program):
    run = subprocess.run(
        [str(program), "name", "-q", "--format", "csv", "-o", "-",
         str(TEST_TAS)], capture_output=True, timeout=HANG_LIMIT_SECONDS)
    assert run.returncode == 0, run.stderr[-2000:]
    table = pd.read_csv(io.BytesIO(run.stdout))
    with pytest.warns(peloran.PeloranWarning, match="no values skipped"):
        rocks = peloran.read(TEST_TAS)
    result = peloran.name(rocks)
    named = result[result["root"].notna()]
    assert len(named) == len(table)
    for column in ("root", "field", "qualifier"):
        pd.testing.assert_series_equal(
            named[column].astype(object).reset_index(drop=True),
            table[column].astype(object), check_names=False)
    assert named["field"].isna().sum() == 4  # the high-magnesium names
    assert named["qualifier"].isna().sum() > 4
    # The categories hold no empty text that stands for "none".
    assert "" not in result["field"].cat.categories
    assert "" not in result["qualifier"].cat.categories


def test_balanced_is_missing_for_rows_not_named():
    frame = LAVAS.assign(SiO2=[49.6, np.nan])
    for function in (peloran.name, peloran.norm):
        with pytest.warns(peloran.PeloranWarning):
            balanced = function(frame)["balanced"]
        assert balanced.dtype == "boolean"
        assert balanced.isna().tolist() == [False, True]
        assert balanced.iloc[0]


@pytest.mark.parametrize("series,index", [
    (LAVAS.loc["BHVO-2"], "BHVO-2"),
    # A row of a frame with a name column, as object values.
    (LAVAS.reset_index(names="SAMPLE").astype(object).iloc[0], 0),
    (pd.Series(LAVAS.loc["BHVO-2"].to_dict()), 0),
])
def test_series_is_one_analysis(series, index):
    for function in (peloran.name, peloran.norm):
        result = function(series)
        assert result.index.tolist() == [index]
        expected = function(LAVAS.iloc[:1])
        np.testing.assert_array_equal(
            result.drop(columns="balanced").select_dtypes("number").to_numpy(),
            expected.drop(columns="balanced").select_dtypes(
                "number").to_numpy())
    assert peloran.name(series)["name"].iloc[0].endswith(
        " = Basalt (B) [Subalkali]")


def test_version_is_the_program_s(program):
    run = subprocess.run([str(program), "--version"], capture_output=True,
                         text=True, timeout=HANG_LIMIT_SECONDS)
    assert run.stdout.split() == ["peloran", peloran.__version__]


@pytest.mark.parametrize("call,error,message", [
    (lambda: peloran.tas_svg(LAVAS), ValueError,
     "^result lacks the columns TAlk, root, field, name of peloran.name: "
     "run peloran.name on the analyses first"),
    (lambda: LAVAS.peloran.norm().peloran.tas_svg(), ValueError,
     "^result lacks the columns SiO2, TAlk, root, field, name"),
    (lambda: peloran.tas_svg(LAVAS.peloran.name().iloc[0]), TypeError,
     "^result must be the DataFrame of peloran.name, not Series$"),
    (lambda: peloran.name(pd.DataFrame({"Silica": [49.6], "MgO": [7.3]})),
     ValueError, '^data has no SiO2 column: the labels are "Silica", "MgO"$'),
    (lambda: peloran.norm(pd.DataFrame()), ValueError,
     "^data has no SiO2 column: it has no columns$"),
    (lambda: peloran.name([[49.6, 7.3]]), TypeError,
     "^data must be a pandas DataFrame, a Series"),
])
def test_frame_that_is_not_what_the_function_needs(call, error, message):
    with pytest.raises(error, match=message):
        call()
