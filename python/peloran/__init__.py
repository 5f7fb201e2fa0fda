"""Recalculation, CIPW norm and TAS names of volcanic rock analyses.

The whole PELORAN engine for pandas: every analysis of a DataFrame is
recalculated to 100 %, given its CIPW norm and named in the total
alkali-silica (TAS) classification with its qualifiers, by the program's
own code and with the same values as its tables.

Functions
---------
name
    The recalculated analyses, norms and TAS names of a batch.
norm
    The CIPW norms alone.
normalise
    Trace elements normalised to a cited reference composition, with the
    ratios of the pattern (Eu/Eu*, (La/Yb)N ...).
read
    Analyses from a file, by the program's readers (its own files,
    database exports and spreadsheets).
tas_lines
    The TAS boundaries and fields that the names are given by.
tas_svg
    The TAS diagram of named analyses as SVG.
diagram_svg
    The same, for any diagram of ``peloran plot --diagram``.

The same on every DataFrame, once the package is imported:
``df.peloran.name(...)``, ``df.peloran.norm(...)`` and
``named.peloran.tas_svg(...)``, with the keywords and defaults of the
functions.  ``peloran.__version__`` is the version of the program whose
engine the module holds (``peloran --version``).

Errors and warnings
-------------------
ReadError
    A file that cannot be read, or a data error that ends its reading (a
    ValueError); a file that cannot be opened raises a subclass that is
    also the OSError of its kind (FileNotFoundError, IsADirectoryError,
    PermissionError), with errno, strerror and filename.
PeloranWarning
    Rows set aside without an error, counted by reason.
"""

from peloran import _accessor, _engine
from peloran._diagram import diagram_svg, tas_lines, tas_svg
from peloran._errors import (FileNotFoundReadError, IsADirectoryReadError,
                             PeloranWarning, PermissionReadError, ReadError,
                             UnreadableFileError)
from peloran._frame import name, norm
from peloran._read import read
from peloran._traces import normalise

# The program's version, as `peloran --version` gives it.
__version__ = _engine.version

__all__ = ["name", "norm", "normalise", "read", "tas_lines", "tas_svg",
           "diagram_svg", "ReadError",
           "FileNotFoundReadError", "IsADirectoryReadError",
           "PermissionReadError", "UnreadableFileError", "PeloranWarning"]
