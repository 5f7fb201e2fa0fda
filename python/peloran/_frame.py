"""The DataFrame side of the naming: columns in, columns out."""

import warnings
from collections.abc import Mapping

import numpy as np
import pandas as pd

from peloran import _engine

# The option texts of `peloran name` and the engine's numbers for them.
RECALCULATION = {"anhydrous": 1, "hydrous": 2, "none": 3}
CO2_USAGE = {"other": 1, "na-carbonate": 2, "carbonates": 3}
IRON_RULES = ("measured",)
ERRORS = ("raise", "coerce")

# Roles of an input column, as the extension numbers them.
_FIELD, _TOTAL_IRON_AS_FEO, _TOTAL_IRON_AS_FE2O3 = 0, 1, 2

OXIDE_LABELS = list(_engine.oxide_labels)
NORM_LABELS = list(_engine.norm_labels)


def _unique_labels(labels):
    """Labels made unique as pandas reads a table with repeated labels.

    The norm's H2O+, H2O-, Other and Total repeat labels of the analysis;
    the second of each becomes "H2O+.1" and so on, as ``pandas.read_csv``
    names the columns of the program's horizontal table.
    """
    seen = {}
    unique = []
    for label in labels:
        count = seen.get(label, 0)
        unique.append(label if count == 0 else f"{label}.{count}")
        seen[label] = count + 1
    return unique


RESULT_VALUE_LABELS = _unique_labels(OXIDE_LABELS + NORM_LABELS)


def _as_frame(data):
    """data as a DataFrame, without copying one."""
    if isinstance(data, pd.DataFrame):
        return data
    if isinstance(data, Mapping):
        return pd.DataFrame(dict(data))
    raise TypeError(
        "data must be a pandas DataFrame or a mapping of column names to "
        f"sequences, not {type(data).__name__}")


def _choice(option, value, choices):
    if value not in choices:
        listed = ", ".join(f'"{c}"' for c in choices)
        raise ValueError(f"{option} must be one of {listed}, not {value!r}")
    return value


class _Plan:
    """The input columns that fill the analysis, and the name column."""

    def __init__(self, frame):
        self.positions = []  # column positions in the frame
        self.roles = []
        self.fields = []
        self.factors = []
        self.in_ppm = []
        for position, label in enumerate(frame.columns):
            if not isinstance(label, str):
                continue
            field = _engine.field_of_own_label(label)
            if field < 0:
                continue
            self.positions.append(position)
            self.roles.append(_FIELD)
            self.fields.append(field)
            self.factors.append(1.0)
            self.in_ppm.append(False)
        self.name_position = None


class _CellErrors:
    """The cells that are no number, by row position and column."""

    def __init__(self):
        self.cells = []  # (row position, column position, text)

    def add(self, row, column, text):
        self.cells.append((row, column, text))

    def first(self):
        return min(self.cells) if self.cells else None

    def message(self, frame, cell):
        row, column, text = cell
        return (f"row {frame.index[row]}, column {frame.columns[column]}: "
                f'"{text}" is not a number')


def _column_values(series, position, errors):
    """The values of one column as float64: NaN for a missing value.

    Numbers in a text column are read as the program's importer reads
    cells; a cell that is no number is +inf, for the naming to set aside.
    """
    if (pd.api.types.is_numeric_dtype(series.dtype)
            and not pd.api.types.is_bool_dtype(series.dtype)):
        values = series.to_numpy(dtype=np.float64, na_value=np.nan)
        values = np.ascontiguousarray(values)
        for row in np.flatnonzero(np.isinf(values)):
            errors.add(int(row), position, repr(float(values[row])))
        return values
    cells = series.to_numpy(dtype=object)
    missing = np.ascontiguousarray(pd.isna(cells), dtype=bool)
    values, invalid = _engine.read_cells(cells, missing)
    for row, text in invalid:
        errors.add(row, position, text)
    return values


def _run(data, recalc, co2, iron, adjust_all_iron, errors, with_names):
    """Names data; returns the frame, the extension's results and the
    report of the rows set aside."""
    frame = _as_frame(data)
    recalc_mode = RECALCULATION[_choice(
        "recalc", recalc, tuple(RECALCULATION))]
    co2_usage = CO2_USAGE[_choice("co2", co2, tuple(CO2_USAGE))]
    _choice("iron", iron, IRON_RULES)
    if not isinstance(adjust_all_iron, (bool, np.bool_)):
        raise TypeError("adjust_all_iron must be True or False")
    _choice("errors", errors, ERRORS)

    plan = _Plan(frame)
    cell_errors = _CellErrors()
    values = [
        _column_values(frame.iloc[:, p], p, cell_errors)
        for p in plan.positions
    ]
    first = cell_errors.first()
    if first is not None and errors == "raise":
        raise ValueError(cell_errors.message(frame, first))

    names = None
    if with_names:
        if plan.name_position is None:
            names = frame.index.astype(str).tolist()
        else:
            column = frame.iloc[:, plan.name_position]
            names = column.fillna("").astype(str).tolist()
    raw = _engine.name_columns(values, plan.roles, plan.fields, plan.factors,
                               plan.in_ppm, len(frame), names, recalc_mode,
                               co2_usage)
    report = _report(frame, cell_errors)
    return frame, raw, report


def _report(frame, cell_errors):
    """The cells that set their rows aside, as a DataFrame; warns when
    there are any."""
    cells = sorted(cell_errors.cells)
    report = pd.DataFrame({
        "row": [frame.index[r] for r, _, _ in cells],
        "column": [frame.columns[c] for _, c, _ in cells],
        "cell": [t for _, _, t in cells],
        "message": [cell_errors.message(frame, cell) for cell in cells],
    })
    if cells:
        rows = len({r for r, _, _ in cells})
        warnings.warn(
            f"{rows} of {len(frame)} analyses not named, for cells that are "
            f"no number (first: {report['message'].iloc[0]}); see "
            'the result\'s attrs["errors"]',
            stacklevel=3)
    return report


def _coded(pair):
    codes, texts = pair
    return pd.Categorical.from_codes(codes, categories=texts)


def name(data, recalc="anhydrous", co2="carbonates", iron="measured",
         adjust_all_iron=False, errors="raise"):
    """Recalculate, compute the CIPW norm of and name every analysis.

    Each row of `data` is one analysis in weight %.  It goes through the
    program's own engine, exactly as a row of a file goes through
    ``peloran name``: the values are the ones that the program's horizontal
    (H) table prints, to the last bit.

    Parameters
    ----------
    data : pandas.DataFrame or mapping of str to sequence
        The analyses, one per row.  Columns are matched by label in any
        letter case: SiO2, TiO2, Al2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O,
        K2O, P2O5, H2O+, H2O-, CO2, Other, ZrO2, Cr2O3, V2O3, NiO, CoO,
        BaO, SrO, Rb2O, F, Cl, S.  Other columns are ignored.  Missing
        values (NaN, None, empty strings) count as 0, as empty cells do;
        a negative value counts as below detection, so as 0.  Text columns
        are read as numbers.
    recalc : {"anhydrous", "hydrous", "none"}, default "anhydrous"
        "anhydrous" removes H2O+, H2O- and CO2 and recalculates the rest
        to 100 % (the recommended basis for TAS names); "hydrous"
        recalculates to 100 % with water and CO2 kept; "none" takes the
        analysis as given.
    co2 : {"carbonates", "na-carbonate", "other"}, default "carbonates"
        Where CO2 goes in the norm: calcite, magnesite and siderite;
        sodium carbonate first, then those; or the norm's Other.
    iron : {"measured"}, default "measured"
        FeO and Fe2O3 as given.
    adjust_all_iron : bool, default False
        Reserved for the iron rules.
    errors : {"raise", "coerce"}, default "raise"
        What a cell that is no number does: raise a ValueError, or set its
        row aside (not named: NaN values, missing names) and report it in
        ``result.attrs["errors"]`` with a warning.

    Returns
    -------
    pandas.DataFrame
        With the index of `data`, one row per analysis: ``root``,
        ``field`` and ``qualifier`` (categorical; "" where the rock has no
        TAS field or no qualifier), ``name`` (the specimen name with the
        TAS names appended, as in the tables: the value of the name column
        or else of the index), the recalculated analysis under the labels
        SiO2 ... S, Total, Ox.Eq, TAlk, the 46 norm values under Q ... SiUnd
        (the norm's H2O+, H2O-, Other and Total as H2O+.1, H2O-.1, Other.1
        and Total.1, as ``pandas.read_csv`` reads the H table), and
        ``balanced``: whether the norm added up to the analysis (when it
        does not, its values are not rounded, as in the tables).

    Raises
    ------
    ValueError
        For a cell that is no number, naming its row (index label) and
        column, unless ``errors="coerce"``; for an unknown option.
    TypeError
        When `data` is neither a DataFrame nor a mapping.

    See Also
    --------
    norm : The CIPW norm alone.

    Examples
    --------
    >>> import pandas as pd
    >>> import peloran
    >>> rocks = pd.DataFrame(
    ...     {"SiO2": [49.6], "TiO2": [2.73], "Al2O3": [13.44],
    ...      "Fe2O3": [12.39], "MnO": [0.169], "MgO": [7.257],
    ...      "CaO": [11.4], "Na2O": [2.219], "K2O": [0.513],
    ...      "P2O5": [0.2685]}, index=["BHVO-2"])
    >>> result = peloran.name(rocks)
    >>> result.loc["BHVO-2", "name"]
    'BHVO-2 = Basalt (B) [Subalkali]'
    >>> float(result.loc["BHVO-2", "Q"])
    6.63
    """
    frame, raw, report = _run(data, recalc, co2, iron, adjust_all_iron,
                              errors, with_names=True)
    index = frame.index
    texts = pd.DataFrame(
        {
            "root": _coded(raw["root"]),
            "field": _coded(raw["field"]),
            "qualifier": _coded(raw["qualifier"]),
            "name": raw["names"],
        },
        index=index)
    numbers = pd.DataFrame(raw["values"].T, index=index,
                           columns=RESULT_VALUE_LABELS, copy=False)
    balanced = pd.DataFrame({"balanced": raw["balanced"]}, index=index)
    result = pd.concat([texts, numbers, balanced], axis=1, copy=False)
    result.attrs["errors"] = report
    return result


def norm(data, recalc="anhydrous", co2="carbonates", iron="measured",
         adjust_all_iron=False, errors="raise"):
    """Compute the CIPW norm of every analysis.

    The norm of :func:`name`, without the names: the same engine, the same
    values.

    Parameters
    ----------
    data, recalc, co2, iron, adjust_all_iron, errors
        As for :func:`name`.

    Returns
    -------
    pandas.DataFrame
        With the index of `data`: the 46 norm values under the program's
        labels (Q, C, Z, or, ab, an, ..., Total, MgFe, SiUnd) in weight %,
        and ``balanced``.

    Raises
    ------
    ValueError, TypeError
        As for :func:`name`.

    Examples
    --------
    >>> import peloran
    >>> cipw = peloran.norm({"SiO2": [49.6], "Al2O3": [13.44],
    ...                      "FeO": [11.15], "MgO": [7.26], "CaO": [11.4],
    ...                      "Na2O": [2.22], "K2O": [0.51]})
    >>> cipw[["or", "ab", "an"]].round(2).values.tolist()
    [[3.07, 19.09, 25.28]]
    """
    frame, raw, _ = _run(data, recalc, co2, iron, adjust_all_iron, errors,
                         with_names=False)
    numbers = pd.DataFrame(raw["values"][len(OXIDE_LABELS):].T,
                           index=frame.index, columns=NORM_LABELS, copy=False)
    numbers["balanced"] = raw["balanced"]
    return numbers
