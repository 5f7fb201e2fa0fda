"""The TAS diagram: the boundaries that name the rocks, and the drawing."""

import numbers
import os

import numpy as np
import pandas as pd

from peloran import _engine
from peloran._errors import engine_text, engine_texts, file_name_bytes
from peloran._frame import DEFAULTS, RESULT_VALUE_LABELS, WORDS, _choice

# The columns of a result of peloran.name that the diagram draws from.
DRAWN_COLUMNS = ("SiO2", "TAlk", "root", "field", "name")
# The diagrams of ``peloran plot --diagram``, the TAS diagram first.
DIAGRAMS = tuple(_engine.diagram_words)

# Sizes are passed to the engine as C ints.
_INT_LIMIT = 2**31

# The picture formats, as a file's extension (any letter case) names them.
FORMATS = ("svg", "png", "pdf")


def tas_lines():
    """The boundaries and fields of the TAS diagram, as the rules name.

    The segments are the ones that the program's diagram draws, derived
    from the very lines and limits with which the rocks are named, so a
    diagram drawn from them puts every point in the field whose name it
    carries.  x is SiO2 and y Na2O + K2O, in weight % of the recalculated
    analysis (the ``SiO2`` and ``TAlk`` columns of :func:`name`), to the
    hundredth, on the standard axes (SiO2 35 to 80, Na2O + K2O 0 to 16).
    A segment that ends at a corner of the fields ends at its published
    coordinates (63.0, 7.0), also where the rules' lines, given to six
    decimals, cross up to 0.06 wt % away from it; the field outlines keep
    the crossings, so that they hold exactly the points named in them.

    Returns
    -------
    segments : pandas.DataFrame
        One row per straight piece of boundary: ``x0``, ``y0``, ``x1``,
        ``y1``.
    fields : pandas.DataFrame
        One row per field: ``symbol`` (as the ``field`` column of
        :func:`name` gives it: "B", "O1", ... "F"), ``name`` (the root
        names given in the field), ``x`` and ``y`` (where the diagram puts
        its label, inside the field) and ``outline`` (a list of closed
        rings of (x, y) points; a point is in the field when it is inside
        an odd number of them).

    See Also
    --------
    tas_svg : The diagram drawn by the program.

    Examples
    --------
    >>> import peloran
    >>> segments, fields = peloran.tas_lines()
    >>> fields.set_index("symbol").loc["B", "name"]
    'Basalt'

    With matplotlib:

    >>> import matplotlib.pyplot as plt                  # doctest: +SKIP
    >>> ax = plt.gca()                                   # doctest: +SKIP
    >>> for s in segments.itertuples():                  # doctest: +SKIP
    ...     ax.plot([s.x0, s.x1], [s.y0, s.y1], "k-", lw=0.8)
    >>> for f in fields.itertuples():                    # doctest: +SKIP
    ...     ax.annotate(f.symbol, (f.x, f.y), ha="center")
    """
    data = _engine.tas_geometry()
    segments = pd.DataFrame(data["boundaries"],
                            columns=["x0", "y0", "x1", "y1"])
    fields = pd.DataFrame(
        [(symbol, name, x, y, [list(ring) for ring in outline])
         for symbol, name, x, y, outline in data["fields"]],
        columns=["symbol", "name", "x", "y", "outline"])
    return segments, fields


def _codes(column):
    """Codes and texts of a text column for the engine, a missing value
    (the field of a high-magnesium name) as the empty text."""
    categorical = pd.Categorical(column)
    texts = engine_texts([str(t) for t in categorical.categories])
    codes = np.ascontiguousarray(categorical.codes, dtype=np.int16)
    missing = codes < 0
    if missing.any():
        codes[missing] = len(texts)
        texts.append("")
    return codes, texts


def _is_whole_number(value):
    """Whether value is an integer of any type, True and False excepted:
    a size or resolution of True is a slip."""
    return (isinstance(value, numbers.Integral)
            and not isinstance(value, (bool, np.bool_)))


def _check_drawing(result, title, labels, density, width, height, by):
    """TypeError or ValueError for an argument the diagram cannot take."""
    if not isinstance(result, pd.DataFrame):
        raise TypeError("result must be the DataFrame of peloran.name, not "
                        f"{type(result).__name__}")
    missing = [c for c in DRAWN_COLUMNS if c not in result.columns]
    if missing:
        raise ValueError("result lacks the columns " + ", ".join(missing)
                         + " of peloran.name: run peloran.name on the "
                         "analyses first and draw its result")
    if not isinstance(title, str):
        raise TypeError(f"title must be a string, not {type(title).__name__}")
    _choice("labels", labels, tuple(WORDS["labels"]))
    _choice("density", density, tuple(WORDS["density"]))
    for option, size in (("width", width), ("height", height)):
        if not _is_whole_number(size):
            raise TypeError(f"{option} must be a whole number of px, not "
                            f"{size!r}")
        if not -_INT_LIMIT <= size < _INT_LIMIT:
            raise ValueError(f"{option} of {size} px is beyond any drawing")
    if isinstance(by, str):
        if by not in result.columns:
            raise ValueError(f"by names no column of result: {by!r}")
    elif by is not None and not isinstance(by, pd.Series):
        raise TypeError("by must be a column label or a pandas Series, not "
                        f"{type(by).__name__}")
    elif by is not None and not result.index.isin(by.index).all():
        raise ValueError("by must hold a value for every row of result")


def _format_of(path, format):
    """The picture format of a path (by its extension, SVG for any other)
    or the one named."""
    if format is None:
        if path is None:
            return "svg"
        extension = os.path.splitext(os.fsdecode(path))[1].lower()[1:]
        return extension if extension in FORMATS else "svg"
    _choice("format", format, FORMATS)
    return format


def _check_picture(path, dpi):
    """TypeError or ValueError for a path or dpi the picture cannot take."""
    if path is not None and not isinstance(path, (str, bytes, os.PathLike)):
        raise TypeError("path must be a file name, not "
                        f"{type(path).__name__}")
    if not _is_whole_number(dpi):
        raise TypeError(f"dpi must be a whole number, not {dpi!r}")
    low, high = _engine.dpi_limits
    if not low <= dpi <= high:
        raise ValueError(f"dpi must be from {low} to {high}, not {dpi}")


def tas_svg(result, title="", labels=DEFAULTS["labels"],
            density=DEFAULTS["density"], width=900,
            height=600, by=None, path=None, format=None,
            dpi=_engine.default_dpi, diagram="tas"):
    """Draw the TAS diagram (or another of ``peloran plot --diagram``) of
    named analyses as SVG.

    The diagram of ``peloran plot``: the fields drawn from the lines that
    name the rocks, each point at the SiO2 and total alkalis with which it
    was named, each root name with a marker of its own (the same in every
    diagram; stars for the high-magnesium names) and a legend, the amended
    specimen name as each point's hover title; once the markers would
    cover three tenths of the plot (``density="auto"``: 1,471 analyses on
    the default drawing) the number of analyses per cell on a logarithmic
    colour scale instead.

    Parameters
    ----------
    result : pandas.DataFrame
        The result of :func:`name` (its ``SiO2``, ``TAlk``, ``root``,
        ``field`` and ``name`` columns).  Rows that were not named are
        left out.
    title : str, default ""
        A title above the diagram.
    labels : {"symbols", "names", "none"}, default "symbols"
        What the fields are labelled with: their symbols (B, O1, ...), the
        root names, or nothing.
    density : {"auto", "on", "off"}, default "auto"
        Whether to draw the number of analyses per cell rather than the
        points.
    width, height : int, default 900 and 600
        The size in px.
    by : str or pandas.Series, optional
        A column (or its label in `result`) that groups the analyses, as
        ``peloran plot --group-by`` does: each value gets its own colour
        and a legend entry with its count, under the column's label (a
        Series' name, or "Group"), and the shape is the root name's.  The
        missing values (NaN, None, ``pd.NA``, ``NaT``) and the empty text
        are one group, "(no value)".

    path : str or os.PathLike, optional
        A file to write the diagram to, as SVG, or PNG or PDF when its
        name ends in ``.png`` or ``.pdf`` (any letter case).
    format : {"svg", "png", "pdf"}, optional
        The format, whatever the extension of `path`; without `path`,
        "png" or "pdf" returns the picture's bytes.
    dpi : int, default 300
        The resolution of a PNG: the drawing's px are 96 to the inch, so
        900 px at 300 dpi are 2813 pixels.  PNG and PDF are rendered from
        the SVG document by librsvg with cairo, as ``peloran plot -o
        tas.png`` renders them.
    diagram : {"tas", "jensen", "afm", "qapf", "shand", "frost", "k2o"}, \
default "tas"
        The diagram, as ``peloran plot --diagram``: the TAS diagram,
        Jensen's cation plot, the AFM diagram, the Q'-ANOR diagram of the
        norm (Streckeisen and Le Maitre 1979), A/NK against A/CNK (Shand
        1943), the Fe-index and MALI against SiO2 (Frost et al. 2001) or
        K2O against SiO2 (Peccerillo and Taylor 1976); each is drawn from
        the analysis and norm values of `result`.  :func:`diagram_svg` is
        the same function.

    Returns
    -------
    str, bytes or None
        A self-contained SVG 1.1 document (``IPython.display.SVG(svg)``
        shows it inline in a notebook); the bytes of the PNG or PDF when
        `format` asks for one without `path`; None when the diagram was
        written to `path`.

    Raises
    ------
    ValueError
        For an unknown option, a size outside 480 to 20000 by 320 to
        20000 px, a dpi outside 10 to 2400 or a PNG too large to draw, a `result` without the columns of :func:`name` (a frame
        of analyses never named: run :func:`name` first) or a `by` that
        names no column or lacks rows of `result`.
    TypeError
        For an argument of the wrong type: a `result` that is no
        DataFrame, a `title` that is no string, a size that is no whole
        number.

    Examples
    --------
    >>> import peloran
    >>> result = peloran.name({"SiO2": [49.6, 72.0], "Al2O3": [13.4, 13.5],
    ...                        "FeO": [11.2, 2.0], "MgO": [7.3, 0.4],
    ...                        "CaO": [11.4, 1.5], "Na2O": [2.2, 4.0],
    ...                        "K2O": [0.5, 4.5]})
    >>> svg = peloran.tas_svg(result, title="Two lavas")
    >>> svg.startswith("<?xml")
    True
    >>> peloran.tas_svg(result, format="png")[:4]
    b'\\x89PNG'
    """
    _check_drawing(result, title, labels, density, width, height, by)
    _check_picture(path, dpi)
    _choice("diagram", diagram, DIAGRAMS)
    picture = _format_of(path, format)
    named = result[result["root"].notna()]
    root, root_texts = _codes(named["root"])
    field, field_texts = _codes(named["field"])
    if by is None:
        group = np.zeros(len(named), dtype=np.int32)
        group_labels = [""]
        group_title = ""
    else:
        column = named[by] if isinstance(by, str) else by.loc[named.index]
        # The legend's title: the column's label, as --group-by gives it.
        group_title = engine_text(str(
            by if isinstance(by, str) else
            by.name if by.name is not None else "Group"))
        # Every kind of missing value (NaN, None, pd.NA, NaT) and the empty
        # text are one group, of no value, as an empty cell of the column
        # of --group-by is.
        texts = column.astype(str).to_numpy(dtype=object)
        texts[column.isna().to_numpy()] = ""
        categorical = pd.Categorical(texts)
        group = np.ascontiguousarray(categorical.codes, dtype=np.int32)
        group_labels = engine_texts([str(t) for t in categorical.categories])
    names = engine_texts(named["name"].astype(str).tolist())
    def draw(density):
        """The SVG of the diagram under this density."""
        if diagram == "tas":
            return _engine.tas_svg(
                np.ascontiguousarray(named["SiO2"], dtype=np.float64),
                np.ascontiguousarray(named["TAlk"], dtype=np.float64),
                root, root_texts, field, field_texts, names, group,
                group_labels, group_title, engine_text(title), labels, density,
                int(width), int(height))
        else:
            missing = [c for c in RESULT_VALUE_LABELS + ["qualifier"]
                       if c not in named.columns]
            if missing:
                raise ValueError("result lacks the columns " +
                                 ", ".join(missing[:5]) + " of peloran.name")
            qualifier, qualifier_texts = _codes(named["qualifier"])
            values = np.ascontiguousarray(
                named[RESULT_VALUE_LABELS].to_numpy(dtype=np.float64))
            return _engine.scheme_svg(
                diagram, values, root, root_texts, field, field_texts,
                qualifier, qualifier_texts, names, group, group_labels,
                group_title, engine_text(title), labels, density, int(width),
                int(height))

    svg = draw(density)
    # A PNG or PDF whose markers are more elements than librsvg loads is
    # drawn per cell under density="auto", as `peloran plot` draws it.
    if (picture != "svg" and density == "auto" and
            _engine.count_elements(svg) > _engine.max_rendered_elements):
        svg = draw("on")
    drawn = (svg if picture == "svg"
             else _engine.render_picture(svg, picture, int(dpi)))
    if path is None:
        return drawn
    with open(file_name_bytes(path), "wb") as out:
        out.write(drawn.encode("utf-8") if isinstance(drawn, str) else drawn)
    return None


# The diagram of any kind: the same function under a name that fits them
# all.
diagram_svg = tas_svg
