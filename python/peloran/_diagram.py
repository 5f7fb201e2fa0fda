"""The TAS diagram: the boundaries that name the rocks, as data."""

import pandas as pd

from peloran import _engine


def tas_lines():
    """The boundaries of the TAS diagram that the naming rules use.

    Returns
    -------
    lines : pandas.DataFrame
        One row per sloping boundary: ``kind`` ("TAS" for a boundary of
        the total alkali-silica diagram, with x = SiO2 and y = Na2O + K2O;
        "K2O" for a potassium line, with y = K2O), the line
        ``y = m x + c`` that the rules test against (``m``, ``c``) and the
        corners between which it bounds the fields (``x0``, ``y0``,
        ``x1``, ``y1``), all in weight % of the recalculated analysis.
    limits : dict of str to float
        The SiO2 and total-alkali limits of the fields (weight %).

    Examples
    --------
    >>> import peloran
    >>> lines, limits = peloran.tas_lines()
    >>> lines.loc[0, ["x0", "y0", "x1", "y1"]].tolist()
    [52.0, 5.0, 69.0, 8.0]
    >>> limits["rhyolite_min_SiO2"]
    69.0
    """
    data = _engine.tas_boundaries()
    lines = pd.DataFrame(data["lines"],
                         columns=["kind", "m", "c", "x0", "y0", "x1", "y1"])
    return lines, dict(data["limits"])
