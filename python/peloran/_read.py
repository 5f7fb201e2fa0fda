"""Analysis files read by the program's own readers into a DataFrame."""

import os

import numpy as np
import pandas as pd

from peloran import _engine
from peloran._errors import file_error, file_name_bytes, warn_at_the_call
from peloran._frame import (DEFAULTS, ERRORS, OXIDE_LABELS, ROCK_TYPES,
                            SCHEMES, WORDS, _check_iron, _choice, _counted,
                            _jobs, _summary_rows_text)

INPUT_FORMATS = tuple(WORDS["input_format"])


def _texts(pair):
    """A text column from its codes and distinct texts, as object array."""
    codes, texts = pair
    return np.array(texts, dtype=object)[codes] if texts else np.array(
        [], dtype=object)


def read(path, input_format=DEFAULTS["input_format"], iron=DEFAULTS["iron"],
         adjust_all_iron=False,
         errors="raise", rock_type=DEFAULTS["rock_type"], jobs=None,
         below_detection=DEFAULTS["below_detection"],
         merge_rows=DEFAULTS["merge_rows"]):
    """Read an analysis file as ``peloran name`` reads it.

    The program's own tab-delimited files are read by the menu's reader,
    unchanged; database exports (GEOROC, EarthChem, PetDB) and
    spreadsheets saved as text (tab, comma or semicolon delimited, quoted
    cells, any line ends) by the importer, with its label rules, its
    values for "below detection" and its iron rules.  The first line tells
    which (or `input_format`).

    Parameters
    ----------
    path : str or os.PathLike
        The file.
    input_format : {"auto", "peloran", "delimited"}, default "auto"
        The reader, as ``--input-format``.
    iron : str, default "le-maitre-volcanic"
        The iron rule applied as the file is read, as for :func:`name` and
        ``peloran name --iron``: "le-maitre-volcanic", "le-maitre-plutonic",
        "middlemost", "fe3-fraction=X" or "measured".
    adjust_all_iron : bool, default False
        Split the total iron of every analysis by the rule.
    errors : {"raise", "coerce"}, default "raise"
        What a cell that is no number does in a delimited file: raise, or
        skip its row and list it in ``attrs["errors"]`` (as ``--on-error
        skip``).  In the program's own files a data error always raises,
        as it stops the menu's reader.
    rock_type : {"auto", "volcanic", "plutonic", "metamorphic"}, default "auto"
        The names the analyses are to get from :func:`name`, as
        ``--rock-type``: the column ``rock_type`` ("volcanic", "plutonic"
        or "metamorphic" for each row) holds them, by the file's rock-type
        column (GEOROC's ROCK TYPE, EarthChem's TYPE) for "auto"; it is
        left out for "auto" on a file without such a column (the
        program's own files have none), whose rows are volcanic.
    jobs : int or None, default None
        The threads that read a file of the program's own format, as
        ``peloran name --jobs`` reads it: None for every processor the
        process may run on.  Each reads a part of the file's lines; the
        frame, its attrs and the errors are those of one thread.  Database
        exports and spreadsheets are read on one thread, as the command
        line reads them.
    below_detection : {"zero", "half", "sqrt2", "missing"}, default "zero"
        What a value below its detection limit ("<0.05", a negative value)
        becomes, as ``--below-detection``: 0, half the limit, the limit
        over the square root of 2, or left out; a text without a limit
        ("bdl") is always left out.  Such rows carry the flag
        "below-detection".
    merge_rows : {"consecutive", "any", "none"}, default "consecutive"
        Rows of one sample that a method column tells apart (EarthChem's
        METHOD) become one analysis, as ``--merge-rows``: rows that follow
        one another, rows anywhere in the file, or none.

    Returns
    -------
    pandas.DataFrame
        One row per analysis, in the order of the file: ``name`` (the
        specimen name, UTF-8 where valid, else read as Latin-1), the 26
        fields SiO2 ... S in weight % (0 where the file gives none; iron
        after the rule), ``line`` (where the row starts in the file, from
        1), ``flags`` (the quality flags: "hydrous", "total", "iron-split",
        "below-detection", separated by spaces) and ``iron`` (the iron the
        analysis gave: "FeO+Fe2O3", "FeOT", ...).  Rows that the importer
        does not take as analyses (no SiO2) are not in it.  :func:`name`
        takes the frame as it is.  ``attrs`` holds the importer's report:
        ``"format"`` ("peloran" or "delimited"), ``"delimiter"``,
        ``"counts"`` (rows, analyses, no_major_oxide,
        majors_without_SiO2, data_errors, footer_line, merged_samples,
        merged_rows), ``"flags"`` (the
        analyses with each flag), ``"iron"`` (the analyses by their iron),
        ``"columns"`` (a DataFrame: each column's label, use and its cells
        by kind) and ``"errors"`` (the rows skipped).

    Raises
    ------
    ValueError
        For a file that cannot be read and for a data error, with the file,
        line and column (``rocks.csv:17:5: "1,5" is not a number (column
        Al2O3)``), unless ``errors="coerce"``; for an unknown option.

    See Also
    --------
    name : Names the analyses read.

    Examples
    --------
    >>> import os, tempfile
    >>> import peloran
    >>> with tempfile.TemporaryDirectory() as folder:
    ...     path = os.path.join(folder, "rocks.csv")
    ...     with open(path, "w") as f:
    ...         _ = f.write('SAMPLE NAME,SIO2(WT%),AL2O3(WT%),FEOT(WT%),'
    ...                     'MGO(WT%),CAO(WT%),NA2O(WT%),K2O(WT%)\\n'
    ...                     '"Lava 1, rim",49.6,13.4,11.2,7.3,11.4,2.2,<0.01\\n')
    ...     rocks = peloran.read(path, iron="le-maitre-volcanic")
    >>> rocks[["name", "SiO2", "FeO", "Fe2O3"]].round(2).values.tolist()
    [['Lava 1, rim', 49.6, 7.65, 3.94]]
    >>> rocks.loc[0, "flags"]
    'total iron-split below-detection'
    >>> peloran.name(rocks)["name"].tolist()
    ['Lava 1, rim = Basalt (B) [Subalkali]']
    """
    _choice("input_format", input_format, INPUT_FORMATS)
    _choice("rock_type", rock_type, ROCK_TYPES)
    _check_iron(iron, adjust_all_iron)
    _choice("errors", errors, ERRORS)
    _choice("below_detection", below_detection, tuple(WORDS["below_detection"]))
    _choice("merge_rows", merge_rows, tuple(WORDS["merge_rows"]))
    jobs = _jobs(jobs)
    try:
        raw = _engine.read_file(file_name_bytes(path), input_format, iron,
                                bool(adjust_all_iron), errors == "coerce",
                                rock_type, jobs, 0, below_detection,
                                merge_rows)
    except OSError as error:
        raise file_error(error) from None
    index = pd.RangeIndex(len(raw["names"]))
    fields = OXIDE_LABELS[:_engine.num_analysed_fields]
    frame = pd.concat(
        [
            pd.DataFrame({"name": raw["names"]}, index=index),
            pd.DataFrame(raw["values"].T, index=index, columns=fields,
                         copy=False),
            pd.DataFrame(
                {
                    "line": raw["lines"],
                    "flags": _texts(raw["flags"]),
                    "iron": _texts(raw["iron_given"]),
                },
                index=index),
        ],
        axis=1, copy=False)
    if raw["plutonic"] is not None:
        codes = raw["plutonic"].astype(np.int8)
        codes[raw["metamorphic"]] = SCHEMES.index("metamorphic")
        frame["rock_type"] = pd.Categorical.from_codes(codes,
                                                       categories=SCHEMES)
    trace_values, trace_labels = raw["traces"]
    if trace_labels:
        frame = pd.concat(
            [frame, pd.DataFrame(trace_values.T, index=index,
                                 columns=list(trace_labels), copy=False)],
            axis=1, copy=False)
    frame.attrs["format"] = raw["format"]
    frame.attrs["encoding"] = raw["encoding"]
    frame.attrs["delimiter"] = raw["delimiter"]
    frame.attrs["counts"] = dict(raw["counts"])
    frame.attrs["counts"]["summary_rows"] = len(raw["summary_rows"])
    frame.attrs["counts"]["rows_without_values"] = raw["rows_without_values"]
    frame.attrs["summary_rows"] = list(raw["summary_rows"])
    frame.attrs["flags"] = dict(raw["flag_counts"])
    frame.attrs["iron"] = dict(raw["iron"])
    frame.attrs["columns"] = pd.DataFrame(raw["columns"])
    frame.attrs["errors"] = pd.DataFrame(
        raw["skipped"], columns=["line", "column", "label", "cell", "message"])
    _warn_of_rows_set_aside(raw)
    if raw["cut_short_line"]:
        warn_at_the_call(f"line {raw['cut_short_line']}: "
                         f"{raw['cut_short_text']}")
    return frame


def _warn_of_rows_set_aside(raw):
    """One PeloranWarning that counts the rows skipped, by reason, and
    says why a file gave no analyses."""
    counts = raw["counts"]
    parts = []
    if raw["summary_rows"]:
        parts.append(_summary_rows_text(raw["summary_rows"]))
    if raw["rows_without_values"]:
        parts.append(_counted(raw["rows_without_values"], "row", "rows")
                     + " with a name and no values skipped")
    without_sio2 = counts["no_major_oxide"] + counts["majors_without_SiO2"]
    if without_sio2:
        parts.append(_counted(without_sio2, "row", "rows")
                     + " without SiO2 skipped")
    if len(raw["skipped"]):
        parts.append(_counted(len(raw["skipped"]), "row", "rows")
                     + " with a data error set aside (first: "
                     + raw["skipped"][0][4] + ")")
    if counts["analyses"] == 0:
        reason = raw["no_analyses"] or (
            "; ".join(parts) if parts else
            "the file has no rows of data below its header")
        warn_at_the_call("no analyses: " + reason)
    elif parts:
        warn_at_the_call("; ".join(parts) + '; see the attrs "counts" and '
                         '"errors"')
