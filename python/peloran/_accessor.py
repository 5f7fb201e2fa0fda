"""The functions of the package as methods of every DataFrame:
``df.peloran.name()``, ``df.peloran.norm()``, ``df.peloran.tas_svg()``."""

import functools
import inspect

import pandas as pd

from peloran._diagram import diagram_svg, tas_svg
from peloran._frame import name, norm


def _method_of(function):
    """function as a method on the accessor's frame, which it takes as its
    first argument: the same keywords and defaults, read from the function
    itself, and its docstring."""

    @functools.wraps(function)
    def method(self, *args, **kwargs):
        return function(self._frame, *args, **kwargs)

    method.__doc__ = (f"``peloran.{function.__name__}`` of this frame, "
                      "which it takes as its first argument.\n\n    "
                      + function.__doc__)

    parameters = list(inspect.signature(function).parameters.values())
    self_parameter = inspect.Parameter(
        "self", inspect.Parameter.POSITIONAL_OR_KEYWORD)
    method.__signature__ = inspect.signature(function).replace(
        parameters=[self_parameter] + parameters[1:])
    return method


@pd.api.extensions.register_dataframe_accessor("peloran")
class PeloranAccessor:
    """PELORAN on this DataFrame: ``df.peloran.name(...)`` is
    ``peloran.name(df, ...)``, ``df.peloran.norm(...)`` is
    ``peloran.norm(df, ...)``, and ``named.peloran.tas_svg(...)`` is
    ``peloran.tas_svg(named, ...)``, with the same keywords and defaults.

    Examples
    --------
    >>> import pandas as pd
    >>> import peloran
    >>> rocks = pd.DataFrame({"SiO2": [49.6], "Al2O3": [13.44],
    ...                       "FeO": [11.15], "MgO": [7.26], "CaO": [11.4],
    ...                       "Na2O": [2.22], "K2O": [0.51]},
    ...                      index=["BHVO-2"])
    >>> named = rocks.peloran.name()
    >>> named["name"].tolist()
    ['BHVO-2 = Basalt (B) [Subalkali]']
    >>> named.peloran.tas_svg(title="One lava").startswith("<?xml")
    True
    """

    def __init__(self, frame):
        self._frame = frame

    name = _method_of(name)
    norm = _method_of(norm)
    tas_svg = _method_of(tas_svg)
    diagram_svg = _method_of(diagram_svg)
