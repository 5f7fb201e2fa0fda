"""The trace elements of a frame: the immobile-element names of a named
frame, and the frame normalised to a reference composition."""

import numpy as np
import pandas as pd

from peloran import _engine

# The reference compositions with their sources, the default first.
NORMALISERS = {n["key"]: n for n in _engine.normalisers()}
DEFAULT_NORMALISER = next(iter(NORMALISERS))

# The labels of the trace columns of read: "Nb_ppm" ...
_SUFFIX = "_ppm"


def _ppm(frame, symbol):
    """The column of the element in ppm, NaN where it is not given."""
    label = symbol + _SUFFIX
    if label not in frame.columns:
        return np.full(len(frame), np.nan)
    return pd.to_numeric(frame[label], errors="coerce").to_numpy(dtype=float)


def has_immobile_elements(frame):
    """True when the frame has the columns the immobile names read."""
    return all(s + _SUFFIX in frame.columns for s in ("Nb", "Y", "Zr"))


def immobile_columns(frame, index):
    """The columns immobile, immobile_flags, winchester_floyd and
    winchester_floyd_flags, as the CSV table of ``peloran name`` writes
    them: a name, or missing outside the figure or without the elements;
    the flag "near-boundary" within the vertex margin of a boundary."""
    TiO2 = (pd.to_numeric(frame["TiO2"], errors="coerce").fillna(0)
            .to_numpy(dtype=float) if "TiO2" in frame.columns
            else np.zeros(len(frame)))
    raw = _engine.immobile_names(_ppm(frame, "Nb"), _ppm(frame, "Y"),
                                 _ppm(frame, "Zr"), _ppm(frame, "Ti"), TiO2)
    flag = _engine.near_boundary_flag
    columns = {}
    for label in ("immobile", "winchester_floyd"):
        names = pd.Series(raw[label], index=index, dtype=object)
        columns[label] = pd.Categorical(names.where(names != "", None))
        near = raw[label + "_near_boundary"]
        columns[label + "_flags"] = pd.Categorical(
            np.where(near, flag, None), categories=[flag])
    return pd.DataFrame(columns, index=index)


def normalise(frame, to=DEFAULT_NORMALISER):
    """The trace elements of frame normalised to a reference composition.

    Parameters
    ----------
    frame : pandas.DataFrame
        A frame of :func:`peloran.read` (or one with columns ``La_ppm``,
        ``Yb_ppm`` ..., in ppm).
    to : str, default "ci-sun-mcdonough-1989"
        The reference composition, as ``--normalise`` of ``peloran name``
        names it: "ci-sun-mcdonough-1989" (CI chondrite of Sun and
        McDonough 1989), "primitive-mantle-sun-mcdonough-1989",
        "n-morb-sun-mcdonough-1989", "chondrite-boynton-1984" (the REE
        only) or "ci-mcdonough-sun-1995".

    Returns
    -------
    pandas.DataFrame
        With the index of `frame`: one column per element that both the
        frame and the composition give, labelled by its symbol ("La",
        "Ce" ...), the sample over the reference value (NaN where the
        frame gives none), then the ratios of the pattern ``Eu/Eu*`` (EuN
        over the geometric mean of SmN and GdN), ``(La/Yb)N``,
        ``(La/Sm)N``, ``(Gd/Yb)N`` and ``Nb/Nb*`` (NbN over the geometric
        mean of ThN and LaN).  ``attrs["normaliser"]`` holds the key, the
        legend, the citation (table and page) and the reference values.

    Examples
    --------
    >>> import pandas as pd, peloran
    >>> rocks = pd.DataFrame({"La_ppm": [23.7], "Yb_ppm": [1.7]})
    >>> peloran.normalise(rocks)[["La", "Yb", "(La/Yb)N"]].round(3).values
    array([[100.,  10.,  10.]])
    """
    if to not in NORMALISERS:
        raise ValueError(f"to must be one of {', '.join(NORMALISERS)}, "
                         f"not {to!r}")
    reference = NORMALISERS[to]
    given = {symbol: _ppm(frame, symbol) for symbol in reference["values"]
             if symbol + _SUFFIX in frame.columns}
    normalised = pd.DataFrame(
        {symbol: np.where(values > 0, values / reference["values"][symbol],
                          np.nan)
         for symbol, values in given.items()},
        index=frame.index)
    ratios = _engine.pattern_ratios(to, given, len(frame))
    result = pd.concat(
        [normalised, pd.DataFrame(dict(ratios), index=frame.index)], axis=1)
    result.attrs["normaliser"] = dict(reference)
    return result
