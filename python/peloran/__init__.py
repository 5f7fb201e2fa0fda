"""Recalculation, CIPW norm and TAS names of volcanic rock analyses.

The whole PELORAN engine for pandas: every analysis of a DataFrame is
recalculated to 100 %, given its CIPW norm and named in the total
alkali-silica (TAS) classification with its qualifier, by the same code and
with the same results as the program's tables.

Functions
---------
name
    The recalculated analyses, norms and TAS names of a batch.
norm
    The CIPW norms alone.
tas_lines
    The TAS boundaries the names are given by, for drawing the diagram.
"""

from peloran._frame import name, norm
from peloran._diagram import tas_lines

__all__ = ["name", "norm", "tas_lines"]
