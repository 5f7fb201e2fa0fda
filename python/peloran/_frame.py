"""The DataFrame side of the naming: columns in, columns out."""

from collections.abc import Mapping

import numpy as np
import pandas as pd

from peloran import _engine, _traces
from peloran._draws import (DEFAULT_CONFIDENCE, DEFAULT_SEED, draw_arguments,
                            draw_attrs, draw_columns)
from peloran._cells import (ABOVE_100, MOST_WEIGHT_PERCENT, _CellErrors,
                            _column_values)
from peloran._errors import engine_text, warn_at_the_call
from peloran._results import (FLAG_BITS, SCHEMES, _balanced, _coded, _flags,
                               _schemes)

# The option words of `peloran name` and the engine's numbers for them, and
# their defaults, from the engine's one table of them.
WORDS = _engine.option_words
DEFAULTS = _engine.option_defaults
RECALCULATION = WORDS["recalc"]
CO2_USAGE = WORDS["co2"]
ROCK_TYPES = tuple(WORDS["rock_type"])
# pandas' words for --on-error stop and skip.
ERRORS = ("raise", "coerce")

# Roles of an input column, as the extension numbers them.
_FIELD, _TOTAL_IRON_AS_FEO, _TOTAL_IRON_AS_FE2O3, _VOLATILES = 0, 1, 2, 3


OXIDE_LABELS = list(_engine.oxide_labels)
_SIO2 = OXIDE_LABELS.index("SiO2")
NORM_LABELS = list(_engine.norm_labels)


# The labels of the result's values, as the CSV table of `peloran name`
# gives them: the norm's H2O+, H2O-, Other and Total as "norm H2O+" ...
RESULT_VALUE_LABELS = list(_engine.result_value_labels)
# The classifications beside TAS, after every other column as in the CSV
# table of `peloran name`: Jensen's cation class and the AFM series.
CLASSIFICATION_LABELS = ["jensen", "afm"]
# After them, as in the CSV table: the normative plutonic name, the alumina
# saturation with its molar ratios, the granite type and the K2O series.
ROCK_SCHEME_LABELS = ["qapf", "alumina", "A/CNK", "A/NK", "frost",
                      "k2o_series"]
_RATIO_LABELS = ("A/CNK", "A/NK")


def _as_frame(data):
    """data as a DataFrame, without copying one; a Series is one analysis,
    its index the labels, its name the row's index label (0 without)."""
    if isinstance(data, pd.DataFrame):
        return data
    if isinstance(data, pd.Series):
        return data.to_frame(0 if data.name is None else data.name).T
    if isinstance(data, Mapping):
        return pd.DataFrame(dict(data))
    raise TypeError(
        "data must be a pandas DataFrame, a Series (one analysis) or a "
        f"mapping of column names to sequences, not {type(data).__name__}")


def _choice(option, value, choices):
    if value not in choices:
        listed = ", ".join(f'"{c}"' for c in choices)
        raise ValueError(f"{option} must be one of {listed}, not {value!r}")
    return value


class _Plan:
    """The input columns that fill the analysis, and the name column.

    Labels are judged by the importer's label rules, as a header of a
    database export is: any letter case, units and methods taken off,
    synonyms, total iron, traces in ppm.
    """

    _ROLES = {"field": _FIELD, "total_FeO": _TOTAL_IRON_AS_FEO,
              "total_Fe2O3": _TOTAL_IRON_AS_FE2O3}

    def __init__(self, frame):
        self.positions = []  # column positions in the frame
        self.roles = []
        self.fields = []
        self.factors = []
        self.in_ppm = []
        # A loss on ignition or total water beside the fields, which only
        # the total flag reads: (position, factor) each.
        self.volatiles = []
        plan = _engine.plan_header(
            [label if isinstance(label, str) else None
             for label in frame.columns])
        self.name_position = plan["name"]
        self.rock_type_position = plan["rock_type"]
        for position, use, field, factor, in_ppm in plan["columns"]:
            if use == "volatiles":
                self.volatiles.append((position, factor))
                continue
            self.positions.append(position)
            self.roles.append(self._ROLES[use])
            self.fields.append(field)
            self.factors.append(factor)
            self.in_ppm.append(in_ppm)

    def has_SiO2(self):
        """Whether a column gives SiO2, without which nothing is named."""
        return any(role == _FIELD and field == _SIO2
                   for role, field in zip(self.roles, self.fields))


def _check_SiO2(frame, plan):
    """The ValueError of `peloran name` for a table without SiO2, which
    holds no analysis to name: a frame of other labels, or a result."""
    if plan.has_SiO2():
        return
    labels = ", ".join(f'"{label}"' for label in frame.columns)
    raise ValueError("data has no SiO2 column: " + (
        f"the labels are {labels}" if labels else "it has no columns"))


# The most naming threads the engine takes (its int).
MOST_JOBS = 2**31 - 1


def _cell_errors(column, position, field, factor, errors):
    """Adds the cells of one column (values, texts, invalid: see
    _column_values) that set their rows aside to errors: each that is no
    number, then each above 100 wt % after the conversion of ppm by
    factor."""
    values, texts, invalid = column
    if texts is None:
        not_numbers = np.flatnonzero(np.isinf(values))
        for row in not_numbers:
            errors.add(int(row), position, repr(float(values[row])))
    else:
        not_numbers = [row for row, _ in invalid]
        for row, text in invalid:
            errors.add(row, position, text)
    # A number too large for a double is infinite: above 100 % as well.
    with np.errstate(over="ignore", invalid="ignore"):
        above = values * factor > MOST_WEIGHT_PERCENT
    above[not_numbers] = False
    reason = ABOVE_100 if factor == 1 else (
        f"{ABOVE_100} of {OXIDE_LABELS[field]}")
    for row in np.flatnonzero(above):
        text = repr(float(values[row])) if texts is None else str(texts[row])
        errors.add(int(row), position, text, reason)


def _iron_errors(raw, columns, plan, errors):
    """Adds the rows whose iron the rule made above 100 wt % to errors, each
    at the first column that gives its iron (a total, FeO or Fe2O3); the
    text is that of the whole analysis, no one cell's."""
    iron = [i for i, (role, field) in enumerate(zip(plan.roles, plan.fields))
            if role != _FIELD or OXIDE_LABELS[field] in ("FeO", "Fe2O3")]
    for row, reason in raw["iron_errors"]:
        column = next((i for i in iron if columns[i][0][row] > 0), iron[0])
        errors.add(row, plan.positions[column], None, reason)


def _specimen_names(frame, plan):
    """The specimen names of the rows and where they are missing: the
    name column's values, else the index's; an integer index as it is,
    for the extension writes its numbers."""
    if plan.name_position is None:
        values = frame.index.to_numpy()
    else:
        values = frame.iloc[:, plan.name_position].to_numpy()
    if values.dtype.kind in "iu":
        return np.ascontiguousarray(values, dtype=np.int64)
    # The extension asks pandas which of the names that are no str are
    # missing: a frame's names nearly all are str.
    return np.ascontiguousarray(values, dtype=object)


def _metamorphic_rows(frame, plan, rock_type):
    """Whether each row is a metamorphic rock, named by the volcanic rules
    as its protolith, or None for none: by rock_type, and for "auto" by the
    rock-type column (GEOROC's MET, EarthChem's METAMORPHIC) where there is
    one; a row that the column calls plutonic is not."""
    if rock_type == "metamorphic":
        return np.ones(len(frame), dtype=bool)
    if rock_type != "auto" or plan.rock_type_position is None:
        return None
    cells = frame.iloc[:, plan.rock_type_position].astype(object)
    says = {cell: (_engine.says_metamorphic(engine_text(str(cell))) and
                   not _engine.says_plutonic(engine_text(str(cell))))
            for cell in pd.unique(cells.dropna())}
    return np.ascontiguousarray(cells.map(says).eq(True).to_numpy())


def _plutonic_rows(frame, plan, rock_type):
    """Whether each row gets the plutonic names, or None for none: by the
    engine's rule for rock_type and the rock-type cell of each row (GEOROC's
    ROCK TYPE, EarthChem's TYPE, the rock_type of :func:`read`), empty where
    the frame has no such column."""
    if plan.rock_type_position is None:
        if not _engine.row_is_plutonic(rock_type, ""):
            return None
        return np.ones(len(frame), dtype=bool)
    cells = frame.iloc[:, plan.rock_type_position].astype(object)
    # A column holds a few rock types: each is judged once, and a missing
    # cell (code -1) as an empty one.
    codes, kinds = pd.factorize(cells)
    judged = np.array([_engine.row_is_plutonic(rock_type,
                                                engine_text(str(kind)))
                       for kind in kinds] +
                      [_engine.row_is_plutonic(rock_type, "")], dtype=bool)
    rows = np.ascontiguousarray(judged[codes])
    return rows if rows.any() else None


def _check_iron(iron, adjust_all_iron):
    """Checks the iron options (the extension reads the rule)."""
    if not isinstance(iron, str):
        raise TypeError(f"iron must be a string, not {type(iron).__name__}")
    if engine_text(iron) != iron:
        raise ValueError(f"iron must be a rule of --iron, not {iron!r}")
    if not isinstance(adjust_all_iron, (bool, np.bool_)):
        raise TypeError("adjust_all_iron must be True or False")


def _jobs(jobs):
    """The number of naming threads: jobs, or every processor the process
    may run on, as ``peloran name --jobs`` counts them."""
    if jobs is None:
        return _engine.usable_processors()
    if isinstance(jobs, (bool, np.bool_)) or not isinstance(
            jobs, (int, np.integer)):
        raise TypeError(
            f"jobs must be a whole number or None, not {type(jobs).__name__}")
    if jobs < 1:
        raise ValueError(f"jobs must be at least 1, not {jobs}")
    if jobs > MOST_JOBS:
        raise ValueError(f"jobs must be at most {MOST_JOBS}, not {jobs}")
    return int(jobs)


def _run(data, recalc, co2, iron, adjust_all_iron, errors, with_names,
         rock_type=DEFAULTS["rock_type"], jobs=None, draws=None):
    """Names data; returns the frame, the extension's results and the
    report of the rows set aside."""
    frame = _as_frame(data)
    jobs = _jobs(jobs)
    recalc_mode = RECALCULATION[_choice(
        "recalc", recalc, tuple(RECALCULATION))]
    co2_usage = CO2_USAGE[_choice("co2", co2, tuple(CO2_USAGE))]
    _check_iron(iron, adjust_all_iron)
    _choice("errors", errors, ERRORS)
    _choice("rock_type", rock_type, ROCK_TYPES)

    plan = _Plan(frame)
    _check_SiO2(frame, plan)
    columns = [_column_values(frame.iloc[:, p]) for p in plan.positions]
    # The names tell the summary rows, which are skipped, even for the norm.
    names = _specimen_names(frame, plan)
    plutonic = _plutonic_rows(frame, plan, rock_type)
    metamorphic = _metamorphic_rows(frame, plan, rock_type)
    # The volatiles columns come after the others, whose cells alone can
    # set a row aside (the report lists the cells of those).
    volatiles = [_column_values(frame.iloc[:, p])[0]
                 for p, _ in plan.volatiles]
    count = len(volatiles)
    raw = _engine.name_columns([c[0] for c in columns] + volatiles,
                               plan.roles + [_VOLATILES] * count,
                               plan.fields + [-1] * count,
                               plan.factors + [f for _, f in plan.volatiles],
                               plan.in_ppm + [False] * count,
                               len(frame), names, with_names,
                               recalc_mode, co2_usage, iron,
                               bool(adjust_all_iron), jobs, plutonic,
                               metamorphic, **(draws or {}))
    raw["plutonic"] = plutonic
    raw["metamorphic"] = metamorphic
    cell_errors = _CellErrors()
    # The naming found the rows with such cells; the report lists every
    # cell of them.
    if raw["errors"]:
        for column, p, field, factor in zip(columns, plan.positions,
                                            plan.fields, plan.factors):
            _cell_errors(column, p, field, factor, cell_errors)
    _iron_errors(raw, columns, plan, cell_errors)
    # The totals and means of a spreadsheet may well pass 100 %.
    cell_errors.drop_rows(raw["summary_rows"])
    first = cell_errors.first()
    if first is not None and errors == "raise":
        raise ValueError(cell_errors.message(frame, first))
    report = _report(frame, cell_errors)
    _warn_of_rows_set_aside(frame, raw, report, names)
    return frame, raw, report


def _report(frame, cell_errors):
    """The cells that set their rows aside, as a DataFrame."""
    cells = sorted(cell_errors.cells)
    return pd.DataFrame({
        "row": [frame.index[c[0]] for c in cells],
        "column": [frame.columns[c[1]] for c in cells],
        "cell": [c[2] for c in cells],
        "message": [cell_errors.message(frame, cell) for cell in cells],
    })


def _counted(count, one, many):
    return f"{count} {one if count == 1 else many}"


def _summary_rows_text(labels):
    """ "2 summary rows skipped: Total, Average", from their labels."""
    return (_counted(len(labels), "summary row", "summary rows")
            + " skipped: " + ", ".join(str(label) for label in labels))


def _warn_of_rows_set_aside(frame, raw, report, names):
    """One PeloranWarning that counts the rows not named, by reason."""
    parts = []
    if len(report):
        rows = report["row"].nunique()
        parts.append(
            _counted(rows, "row", "rows") + " with a cell that is no number "
            f"or above 100 wt % (first: {report['message'].iloc[0]})")
    if raw["summary_rows"]:
        parts.append(_summary_rows_text(
            [str(names[r]).strip() for r in raw["summary_rows"]]))
    if raw["without_values"]:
        parts.append(_counted(len(raw["without_values"]), "row", "rows")
                     + " without values")
    if raw["without_SiO2"]:
        parts.append(_counted(len(raw["without_SiO2"]), "row", "rows")
                     + " without SiO2")
    if not parts:
        return
    set_aside = (report["row"].nunique() + len(raw["summary_rows"])
                 + len(raw["without_values"]) + len(raw["without_SiO2"]))
    warn_at_the_call(
        f"{set_aside} of {len(frame)} analyses not named: "
        + "; ".join(parts) + "; see the result's attrs")


def _set_attrs(result, frame, raw, report):
    """The report of the naming, as attributes of the result."""
    result.attrs["errors"] = report
    for key in ("without_SiO2", "summary_rows", "without_values"):
        result.attrs[key] = [frame.index[r] for r in raw[key]]
    result.attrs["iron"] = dict(raw["iron"])


_SHARED_PARAMETERS = """data : DataFrame, Series or mapping of str to sequence
        The analyses in weight %, one per row; a Series is one analysis,
        its index the labels, its name the result's index label (0 when it
        has none).  Columns are matched by
        label as the importer matches the header of a database export:
        the labels SiO2, TiO2, Al2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O, K2O,
        P2O5, H2O+, H2O-, CO2, Other, ZrO2, Cr2O3, V2O3, NiO, CoO, BaO,
        SrO, Rb2O, F, Cl and S in any letter case, with a unit or method
        ("SIO2(WT%)", "SiO2 [XRF]") taken off, the synonyms H2OP and H2OM,
        total iron (FeOT, FeO*, Fe2O3T ...) and traces in ppm ("CR(PPM)",
        converted to the field's oxide; used where no weight % value is
        given).  When several columns fill one field, the first value
        above zero in the row counts.  Other columns are ignored.  Missing
        values (NaN, None, empty strings, "n.d.", "bdl", "<0.01" and the
        importer's other texts for "not determined" and "below detection")
        count as 0, as empty cells do, and so do negative values (below
        detection, by the convention of the databases).  Text columns are
        read as numbers with a decimal point.
    recalc : {"anhydrous", "hydrous", "none"}, default "anhydrous"
        "anhydrous" removes H2O+, H2O- and CO2 and recalculates the rest
        to 100 % (the basis recommended for TAS names); "hydrous"
        recalculates to 100 % with water and CO2 kept; "none" takes the
        analysis as given.  As ``peloran name --recalc``.
    co2 : {"carbonates", "na-carbonate", "other"}, default "carbonates"
        Where CO2 goes in the norm: calcite, magnesite and siderite;
        sodium carbonate first (its sodium then lost to albite), then
        those; or the norm's Other.  As ``peloran name --co2``.
    iron : str, default "le-maitre-volcanic"
        How FeO and Fe2O3 are found when an analysis gives total iron only
        (a total column, or one of FeO and Fe2O3), as ``peloran name``
        finds them by default: "le-maitre-volcanic" and
        "le-maitre-plutonic" split it by Le Maitre (1976); "measured" uses
        the iron as given (a total stays FeO or Fe2O3, as the menu's
        tables take it); "middlemost" by
        Middlemost (1989) by TAS field, "fe3-fraction=X" with the atomic
        ratio Fe3+/(Fe2+ + Fe3+) = X.  The split keeps the iron atoms of
        the total.  FeO and Fe2O3 given together are used as given.  As
        ``peloran name --iron``.
    adjust_all_iron : bool, default False
        Split the total iron of every analysis by the rule, also of one
        that gives FeO and Fe2O3 together.
    rock_type : {"auto", "volcanic", "plutonic", "metamorphic"}, default "auto"
        The names the analyses get: the TAS names of volcanic rocks, or the
        plutonic names of the TAS fields (gabbro, diorite, granite ...;
        komatiite and meimechite become peridotite); "metamorphic" gives
        the volcanic names, as the protoliths of metamorphic rocks, with
        the scheme metamorphic; "auto" gives the
        plutonic names to the rows whose rock-type column ("ROCK TYPE",
        "TYPE", the ``rock_type`` of :func:`read`) says PLU, plutonic or
        intrusive, the metamorphic scheme to those that say MET or
        metamorphic, and the volcanic names to the others and to every row
        of data without such a column.  As ``peloran name --rock-type``.
    errors : {"raise", "coerce"}, default "raise"
        What a cell that is no number does, or a value above 100 wt % (after
        the conversion of ppm; an overflow such as 1e308 included): raise a
        ValueError that names its row (index label) and column, or set the
        row aside (not named: NaN values and names) and report it in
        ``result.attrs["errors"]``, with a warning.  Real numbers of any
        type count (NumPy's, Fraction, Decimal); True and False are no
        numbers.  A value below the smallest normal number (1e-320) is
        below any detection: 0.
    jobs : int or None, default None
        The threads that name the rows, as ``peloran name --jobs``: None
        for every processor the process may run on.  The work runs without
        the interpreter's lock, and the results are the same for every
        number of jobs."""


def name(data, recalc=DEFAULTS["recalc"], co2=DEFAULTS["co2"],
         iron=DEFAULTS["iron"],
         adjust_all_iron=False, errors="raise",
         rock_type=DEFAULTS["rock_type"], jobs=None, draws=0, sigma=None,
         seed=DEFAULT_SEED, confidence=DEFAULT_CONFIDENCE):
    drawn = draw_arguments(_as_frame(data), draws, sigma, seed, confidence)
    frame, raw, report = _run(data, recalc, co2, iron, adjust_all_iron,
                              errors, with_names=True, rock_type=rock_type,
                              jobs=jobs, draws=drawn)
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
    balanced = pd.DataFrame(
        {"balanced": _balanced(raw), "flags": _flags(frame, raw),
         "scheme": _schemes(raw)}, index=index)
    classes = pd.DataFrame(
        {label: _coded(raw[label]) for label in CLASSIFICATION_LABELS},
        index=index)
    rock_schemes = pd.DataFrame(
        {label: (raw[label] if label in _RATIO_LABELS else _coded(raw[label]))
         for label in ROCK_SCHEME_LABELS + ["naming_flags"]},
        index=index)
    parts = [texts, numbers, balanced, classes, rock_schemes]
    confidence_columns = draw_columns(raw, index, drawn)
    if confidence_columns is not None:
        parts.append(confidence_columns)
    if _traces.has_immobile_elements(frame):
        parts.append(_traces.immobile_columns(frame, index))
    result = pd.concat(parts, axis=1, copy=False)
    _set_attrs(result, frame, raw, report)
    if drawn:
        result.attrs["draws"] = draw_attrs(raw, drawn)
    return result


name.__doc__ = f"""Recalculate, compute the CIPW norm of and name every analysis.

    Each row of `data` is one analysis.  It goes through the program's own
    engine exactly as a row of a file goes through ``peloran name``: the
    values are the ones that the program's horizontal (H) table prints, to
    the last bit, and the names are the table's names.  The work runs in
    C++ in one pass, without the interpreter's lock.

    Parameters
    ----------
    {_SHARED_PARAMETERS}
    draws : int, default 0
        Also name each analysis this many more times, each time with
        every value above zero replaced by a draw about it by its
        analytical 1 sigma (x (1 + s z) for a relative 1 sigma s, x + s z
        for an absolute one, z a standard normal deviate; a draw below 0
        is 0), through the same iron rule, recalculation and naming, and
        give the share of the draws that keep each name.  0 draws none.
        As ``peloran name --draws``.
    sigma : mapping, path or None, default None
        The 1 sigma of the values: a mapping of labels to a 1 sigma
        (``{{"SiO2": "0.3%", "Na2O": 0.05}}``: "1.5%" is relative, a number
        absolute weight %) or the path of a sigma file (``peloran name
        --sigma``); the values not named keep the built-in 1 sigma (SiO2
        0.5 %; Al2O3, Fe2O3, FeO, total iron, CaO 1 %; TiO2, MgO, K2O 2 %;
        Na2O 3 %; MnO, P2O5 5 %; every other field 10 %, relative).  A
        column of a value's uncertainty ("SIO2_SD", "SiO2 1s", "FeOT err",
        "SiO2 2SD" halved) gives the absolute 1 sigma of its value on each
        row where it holds a number above 0, as in a file.
    seed : int, default 1
        The seed of the draws.  The draws of a row depend only on it, the
        row's line (the ``line`` column of :func:`read`, else the row's
        position + 2, as in a file of one header line) and the draw's
        number: the same for any number of jobs and as ``peloran name
        --seed`` draws the same file.
    confidence : float, default 0.9
        The share of the draws below which a name counts as uncertain
        (``attrs["draws"]``), as ``peloran name --confidence``.

    Returns
    -------
    pandas.DataFrame
        With the index of `data`, one row per analysis:

        - ``root``, ``field``, ``qualifier`` (categorical): the root name,
          the TAS field symbol and the qualifier; missing (NaN) where the
          rock has no TAS field (the high-magnesium names) or no
          qualifier, as the empty cells of the CSV table of ``peloran
          name`` read by ``pandas.read_csv``;
        - ``name``: the specimen name with the TAS names appended, as in
          the tables (``"BHVO-2 = Basalt (B) [Subalkali]"``); the specimen
          name comes from the name column that the importer would choose
          ("SAMPLE NAME", "SAMPLE ID", "SAMPLE", "NAME", "SPECIMEN", any
          case), else from the index; like the program, it keeps at most
          255 bytes;
        - the recalculated analysis under the labels SiO2 ... S, Total,
          Ox.Eq, TAlk (weight %);
        - the 46 norm values under the labels Q ... SiUnd (weight %; MgFe
          is 100 Mg/(Mg + Fe2+) in atoms), the norm's H2O+, H2O-, Other
          and Total as "norm H2O+", "norm H2O-", "norm Other" and "norm
          Total", the labels of the CSV table of ``peloran name``;
        - ``balanced`` (nullable boolean, "boolean"): whether the norm
          added up to the analysis.  The values are those the tables print,
          to the digit; when the norm does not balance, they are not
          rounded, as the tables leave them;
        - ``flags`` (str): the quality flags of the analysis as the
          ``flags`` column of the CSV table writes them ("hydrous",
          "total", "iron-split", "below-detection", separated by spaces;
          empty for none; missing for a row not named; see ``peloran help
          flags``): found on the row's values as the importer finds them
          on a file's row, a loss on ignition or total water column read
          for the total; a frame with a ``flags`` column of its own (as
          :func:`read` gives) keeps those, adding iron-split where the
          naming split the iron;
        - ``scheme`` (categorical, "volcanic", "plutonic" or
          "metamorphic"): the names the row was given, as the ``scheme``
          column of the CSV table;
        - ``jensen`` (categorical): the class of Jensen's cation plot
          (Al, Fe + Ti, Mg in cation %): "Komatiite", "Komatiitic
          basalt", "High-Mg tholeiite basalt", "High-Fe tholeiite
          basalt", "Tholeiitic andesite" ... "Calc-alkaline rhyolite";
          missing where the point lies in no field;
        - ``afm`` (categorical): "tholeiitic" or "calc-alkaline" by
          Irvine and Baragar's (1971) boundary on the AFM diagram, for
          the subalkaline rocks (qualifier Subalkali, low-K, medium-K or
          high-K); missing for the others;
        - ``qapf`` (categorical): the normative plutonic name, by the
          Q'-ANOR diagram of Streckeisen and Le Maitre (1979) ("tonalite",
          "monzogranite" ...; "trondhjemite" by Barker's feldspars) or,
          for an ultramafic norm, by its ol, opx and cpx ("harzburgite",
          "olivine clinopyroxenite" ...); missing where it has none;
        - ``alumina`` (categorical): "peraluminous", "metaluminous" or
          "peralkaline" (Shand 1943), and ``A/CNK``, ``A/NK`` (float):
          the molar ratios, CaO less 10/3 P2O5 for apatite; NaN where a
          ratio has no denominator;
        - ``frost`` (categorical): the granite type of Frost et al. (2001),
          "magnesian calc-alkalic peraluminous", for SiO2 from 50 to 80 %;
        - ``k2o_series`` (categorical): the series of Peccerillo and
          Taylor (1976), "tholeiite series" ... "shoshonite series", for
          SiO2 from 48 to 70 %;
        - ``naming_flags`` (categorical): "metamorphic" for a metamorphic
          rock named as its volcanic protolith, "qapf-differs" for a
          plutonic rock whose normative name is of another kind than its
          TAS name; the CSV table's ``flags`` end with them;
        - with ``draws=N``, after these: ``p_root`` (the share of the N
          draws whose root name is the row's own), ``p_qualifier`` (root
          name and qualifier both kept), ``alt_root`` (categorical: the
          most frequent other root name, missing for none), ``p_jensen``
          and ``p_afm`` (missing where the row has no class or series) and
          ``iron_roots`` (categorical: the distinct root names under
          le-maitre-volcanic, le-maitre-plutonic, middlemost and, where
          FeO and Fe2O3 are given, measured, ";" between them), as the CSV
          table of ``peloran name --draws`` gives them (there to two
          decimals).

        Rows that are not named (a data error, with
        ``errors="coerce"``; a spreadsheet's summary row, Total, Mean,
        Std. dev. ..., told by its specimen name; a row without any value;
        no SiO2, which is no analysis to name) have missing values, names
        and ``balanced``, and a :class:`PeloranWarning`, said at the line
        of the call, counts them by reason.
        ``result.attrs`` holds the report: ``"errors"`` (a DataFrame of
        row, column, cell and message), ``"summary_rows"``,
        ``"without_values"`` and ``"without_SiO2"`` (the index labels of
        those rows) and
        ``"iron"`` (the analyses by the iron they had: none, as_given,
        derived, split, kept_as_given); with draws, ``"draws"``: the
        draws, seed and confidence, ``uncertain_names`` (the rows whose
        ``p_root`` is below the confidence: the flag uncertain-name of the
        command line), ``iron_sensitive`` (the rows whose root name changes
        with the iron rule) and, per row, ``uncertain_name`` and
        ``iron_sensitive_rows`` (truth values).

    Raises
    ------
    ValueError
        For a cell that is no number (``row 17, column Al2O3: "1,5" is not
        a number``) or above 100 wt % unless ``errors="coerce"``; for
        `data` without a SiO2 column (``data has no SiO2 column: the
        labels are ...``), as ``peloran name`` refuses such a file; for an
        unknown option.
    TypeError
        When `data` is neither a DataFrame, a Series nor a mapping.

    See Also
    --------
    norm : The CIPW norm alone.
    read : Analyses from a file, by the program's readers.
    tas_svg : The TAS diagram of the result.

    Examples
    --------
    >>> import pandas as pd
    >>> import peloran
    >>> rocks = pd.DataFrame(
    ...     {{"SiO2": [49.6, 59.14], "TiO2": [2.731, 1.051],
    ...      "Al2O3": [13.44, 17.03], "FeOT": [11.15, 6.1],
    ...      "MnO": [0.169, 0.1], "MgO": [7.257, 1.8], "CaO": [11.4, 5.15],
    ...      "Na2O": [2.219, 4.204], "K2O": [0.513, 2.898],
    ...      "P2O5": [0.2685, 0.483]}}, index=["BHVO-2", "AGV-2"])
    >>> result = peloran.name(rocks, iron="le-maitre-volcanic")
    >>> result["name"].tolist()
    ['BHVO-2 = Basalt (B) [Subalkali]', 'AGV-2 = Trachyandesite (S3) [Latite]']
    >>> result.loc["AGV-2", ["SiO2", "TAlk", "Q", "or", "ab"]].tolist()
    [60.18, 7.23, 11.26, 17.43, 36.2]
    """


def norm(data, recalc=DEFAULTS["recalc"], co2=DEFAULTS["co2"],
         iron=DEFAULTS["iron"],
         adjust_all_iron=False, errors="raise",
         rock_type=DEFAULTS["rock_type"], jobs=None):
    # The norm is the same by either names: rock_type is checked only.
    frame, raw, report = _run(data, recalc, co2, iron, adjust_all_iron,
                              errors, with_names=False, rock_type=rock_type,
                              jobs=jobs)
    numbers = pd.DataFrame(raw["values"][len(OXIDE_LABELS):].T,
                           index=frame.index, columns=NORM_LABELS, copy=False)
    numbers["balanced"] = _balanced(raw)
    _set_attrs(numbers, frame, raw, report)
    return numbers


norm.__doc__ = f"""Compute the CIPW norm of every analysis.

    The norm of :func:`name` without the names: the same engine and the
    same values.

    Parameters
    ----------
    {_SHARED_PARAMETERS}

    Returns
    -------
    pandas.DataFrame
        With the index of `data`: the 46 norm values under the program's
        labels (Q, C, Z, or, ab, an, ..., Total, MgFe, SiUnd) in weight %,
        and ``balanced`` (missing for the rows not named); ``attrs`` as for
        :func:`name`.

    Raises
    ------
    ValueError, TypeError
        As for :func:`name`.

    See Also
    --------
    name : The norm with the recalculated analysis and the TAS names.

    Examples
    --------
    >>> import peloran
    >>> cipw = peloran.norm({{"SiO2": [49.6], "Al2O3": [13.44],
    ...                      "FeO": [11.15], "MgO": [7.26], "CaO": [11.4],
    ...                      "Na2O": [2.22], "K2O": [0.51]}})
    >>> cipw[["or", "ab", "an", "balanced"]].values.tolist()
    [[3.14, 19.57, 26.25, True]]
    """
