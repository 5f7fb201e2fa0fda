"""jobs=: the naming of a frame and the reading of a file shared among
threads, with the same results for every number of them, and the
interpreter free while the rows are named."""

import threading
import time
import warnings

import numpy as np
import pandas as pd
import pytest

import peloran

# Compositions around which the analyses scatter (weight %): a basalt, a
# basanite, a trachyandesite, a rhyolite, a phonolite and a picrite.
BASES = {
    "SiO2": [49.6, 43.0, 59.1, 72.0, 56.0, 44.0],
    "TiO2": [2.7, 2.5, 1.0, 0.3, 0.6, 1.0],
    "Al2O3": [13.4, 12.0, 17.0, 13.5, 20.0, 8.0],
    "Fe2O3": [1.5, 3.0, 2.5, 0.9, 2.0, 1.5],
    "FeO": [9.9, 9.0, 3.7, 1.1, 2.5, 10.0],
    "MnO": [0.17, 0.18, 0.1, 0.05, 0.2, 0.17],
    "MgO": [7.3, 12.5, 1.8, 0.4, 0.6, 26.0],
    "CaO": [11.4, 11.0, 5.2, 1.3, 2.0, 7.0],
    "Na2O": [2.2, 3.2, 4.2, 4.0, 8.5, 0.8],
    "K2O": [0.5, 1.2, 2.9, 4.6, 5.5, 0.2],
    "P2O5": [0.27, 0.6, 0.48, 0.05, 0.1, 0.1],
    "H2O+": [0.5, 1.0, 0.8, 0.6, 1.2, 2.0],
    "CO2": [0.1, 0.3, 0.0, 0.0, 0.2, 0.1],
}

# More rows than the naming takes in one run, and not a whole number of
# runs, so that every thread names several runs and the last is short.
ROWS = 30_011


def scattered_analyses(rows, seed=7):
    """rows analyses scattered around BASES, with the rows that a database
    export holds besides analyses: a summary row, a row without SiO2, a row
    without values, a cell above 100 wt % and one that is no number, names
    that are missing, not ASCII or not text."""
    rng = np.random.default_rng(seed)
    pick = rng.integers(len(BASES["SiO2"]), size=rows)
    frame = pd.DataFrame({
        label: np.round(np.array(values)[pick]
                        * rng.uniform(0.85, 1.15, size=rows), 3)
        for label, values in BASES.items()})
    # Undetermined fields, as laboratories leave them.
    for label in ("CO2", "P2O5", "Fe2O3"):
        frame.loc[rng.random(rows) < 0.3, label] = np.nan
    names = np.array([f"Lava {i}" for i in range(rows)], dtype=object)
    names[5] = "Basalte à olivine"
    names[9000] = None
    names[17000] = np.nan
    names[25000] = 42
    names[8192] = "Total"
    names[16383] = "Mean"
    frame.insert(0, "SAMPLE", names)
    # Plutonic rows get other names: each row must keep its own rock type.
    frame.insert(1, "ROCK TYPE", np.where(rng.random(rows) < 0.3, "PLU",
                                          "VOL"))
    frame.loc[100, "SiO2"] = np.nan
    frame.loc[8191, list(BASES)] = np.nan
    frame.loc[12345, "Al2O3"] = 170.0
    frame.loc[20000, "MgO"] = np.inf
    return frame


@pytest.fixture(scope="module")
def analyses():
    return scattered_analyses(ROWS)


def named(function, frame, jobs):
    """function (name or norm) of frame on jobs threads, with its warnings."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = function(frame, errors="coerce", jobs=jobs)
    return result, [str(w.message) for w in caught]


def assert_same_result(result, expected):
    """The same values, texts, codes, categories and report, to the bit."""
    pd.testing.assert_frame_equal(result, expected, check_exact=True)
    for column in result.select_dtypes("category"):
        assert (list(result[column].cat.categories)
                == list(expected[column].cat.categories)), column
    assert result.attrs.keys() == expected.attrs.keys()
    for key, value in expected.attrs.items():
        if isinstance(value, pd.DataFrame):
            pd.testing.assert_frame_equal(result.attrs[key], value)
        else:
            assert result.attrs[key] == value, key


@pytest.mark.parametrize("function", [peloran.name, peloran.norm])
def test_every_number_of_jobs_gives_the_results_of_one(analyses, function):
    expected, expected_warnings = named(function, analyses, 1)
    # The rows set aside are where the fixture put them, for every jobs.
    assert expected.attrs["summary_rows"] == [8192, 16383]
    assert expected.attrs["without_SiO2"] == [100]
    assert expected.attrs["without_values"] == [8191]
    assert list(expected.attrs["errors"]["row"]) == [12345, 20000]
    assert len(expected_warnings) == 1
    for jobs in (2, 3, 8, None):
        result, result_warnings = named(function, analyses, jobs)
        assert_same_result(result, expected)
        assert result_warnings == expected_warnings


def test_names_of_every_run_stay_with_their_rows(analyses):
    result = peloran.name(analyses, errors="coerce", jobs=4)
    names = result["name"]
    assert names[5].startswith("Basalte à olivine = ")
    assert names[25000].startswith("42 = ")
    # A missing name is an empty one, whatever pandas' missing value.
    assert names[9000].startswith(" = ") and names[17000].startswith(" = ")
    for row in (8191, 8192, 8193, 16384, ROWS - 1):
        if result["root"].notna()[row]:
            assert names[row].startswith(f"Lava {row} = "), row
    assert names[[100, 8191, 8192, 12345]].isna().all()


@pytest.mark.parametrize("jobs, error", [
    (0, ValueError), (-2, ValueError), (1.5, TypeError), ("4", TypeError),
    (True, TypeError),
])
def test_jobs_must_be_a_whole_number_from_1(analyses, jobs, error):
    frame = analyses.head(3)
    with pytest.raises(error, match="jobs"):
        peloran.name(frame, jobs=jobs)
    with pytest.raises(error, match="jobs"):
        peloran.norm(frame, jobs=jobs)


def test_the_interpreter_runs_on_while_rows_are_named():
    """Another thread of Python goes on while the C++ pass names the rows:
    the longest pause it sees is a small part of the naming."""
    frame = scattered_analyses(300_000).drop(columns="SAMPLE")
    pauses = []
    done = threading.Event()

    def tick():
        last = time.perf_counter()
        while not done.is_set():
            now = time.perf_counter()
            pauses.append(now - last)
            last = now

    ticker = threading.Thread(target=tick)
    ticker.start()
    start = time.perf_counter()
    try:
        peloran.norm(frame, errors="coerce", jobs=1)
    finally:
        naming = time.perf_counter() - start
        done.set()
        ticker.join()
    assert max(pauses) < naming / 2, (max(pauses), naming)


# A file of the program's own format with every kind of line its reader
# meets: analyses, a name without values, a line of zeros, an empty line,
# a spreadsheet's summary row, a line of values without a name, and a last
# line without a line end.
OWN_FORMAT_LINES = [
    "Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O",
    "Lava 1\t49.6\t2.7\t13.4\t11.2\t7.3\t11.4\t2.2\t0.5",
    "Lava 2\t59.1\t1.0\t17.0\t6.1\t1.8\t5.2\t4.2\t2.9",
    "Only a name",
    "Zeros\t0\t0\t0\t0\t0\t0\t0\t0",
    "",
    "Lava 3, Latin-1 \xe9\t72.0\t0.3\t13.5\t2.0\t0.4\t1.3\t4.0\t4.6",
    "Total\t180.7\t4.0\t43.9\t19.3\t9.5\t17.9\t10.4\t8.0",
    "\t56.0\t0.6\t20.0\t4.5\t0.6\t2.0\t8.5\t5.5",
    "Lava 5\t44.0\t1.0\t8.0\t11.5\t26.0\t7.0\t0.8\t0.2",
]


def own_format_file(folder, lines, name="lavas.txt", end="",
                    encoding="latin-1"):
    path = folder / name
    path.write_bytes(("\n".join(lines) + end).encode(encoding))
    return path


def read_raw(path, jobs, part_bytes=0):
    """What the extension reads of path: its frame's columns and report."""
    return peloran._engine.read_file(str(path).encode(), "auto",
                                     "le-maitre-volcanic", False, False,
                                     "auto", jobs, part_bytes)


def assert_same_read(raw, expected):
    assert raw.keys() == expected.keys()
    for key, value in expected.items():
        if isinstance(value, np.ndarray):
            np.testing.assert_array_equal(raw[key], value, err_msg=key)
        elif isinstance(value, tuple):
            np.testing.assert_array_equal(raw[key][0], value[0], err_msg=key)
            assert raw[key][1] == value[1], key
        else:
            assert raw[key] == value, key


@pytest.mark.parametrize("end, encoding", [
    ("", "latin-1"), ("\n", "latin-1"), ("\r\n", "latin-1"),
    ("\n", "utf-16"),
])
def test_a_file_read_in_parts_of_one_line_reads_as_on_one_thread(
        tmp_path, end, encoding):
    """Parts of a single line each put every kind of line at the edge of a
    part: the analyses, their lines in the file, the counts and the summary
    rows are those of one reader."""
    path = own_format_file(tmp_path, OWN_FORMAT_LINES, end=end,
                           encoding=encoding)
    expected = read_raw(path, 1)
    assert len(expected["names"]) >= 4
    for jobs, part_bytes in ((2, 1), (3, 1), (4, 40)):
        assert_same_read(read_raw(path, jobs, part_bytes), expected)


@pytest.mark.parametrize("bad_line", [2, 5, 8])
def test_a_data_error_in_a_part_raises_the_error_of_one_thread(
        tmp_path, bad_line):
    """The first bad line in the order of the file is the one reported,
    whichever part a thread read first."""
    lines = list(OWN_FORMAT_LINES)
    lines[bad_line] = "Bad lava\t49,6\t2.7\t13.4\t11.2\t7.3\t11.4\t2.2\t0.5"
    lines[bad_line + 1] = "Worse lava\tx\t2.7\t13.4\t11.2\t7.3\t11.4\t2.2\t0"
    path = own_format_file(tmp_path, lines)
    with pytest.raises(peloran.ReadError) as one_thread:
        read_raw(path, 1)
    for jobs in (2, 4):
        with pytest.raises(peloran.ReadError) as in_parts:
            read_raw(path, jobs, 1)
        assert str(in_parts.value) == str(one_thread.value)
    assert f":{bad_line + 1}:" in str(one_thread.value)


def test_read_gives_the_frame_of_one_thread_for_every_jobs(tmp_path,
                                                            analyses):
    """A file of many parts through peloran.read: the same frame and attrs
    for every jobs, and the same names after it."""
    lines = OWN_FORMAT_LINES[:1] + [
        "\t".join([f"Lava {i}"] + [f"{v:.3f}" for v in row])
        for i, row in enumerate(analyses.drop(index=[12345, 20000])[
            ["SiO2", "TiO2", "Al2O3", "FeO", "MgO", "CaO", "Na2O", "K2O"]]
            .fillna(0).to_numpy())]
    lines[7000:7000] = OWN_FORMAT_LINES[3:9]
    path = own_format_file(tmp_path, lines[:1] + lines[1:] * 3, end="\n")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        expected = peloran.read(path, jobs=1)
        assert len(expected) > 80_000
        for jobs in (3, None):
            result = peloran.read(path, jobs=jobs)
            pd.testing.assert_frame_equal(result, expected)
            assert_same_result(result, expected)


@pytest.mark.parametrize("jobs, error", [(0, ValueError), (2.0, TypeError)])
def test_read_jobs_must_be_a_whole_number_from_1(tmp_path, jobs, error):
    path = own_format_file(tmp_path, OWN_FORMAT_LINES)
    with pytest.raises(error, match="jobs"):
        peloran.read(path, jobs=jobs)
