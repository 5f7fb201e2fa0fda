"""The errors and warnings of the package."""

import os
import sys
import warnings

from peloran import _engine

# A file that cannot be read, or a data error that ends its reading; the
# message names the file, the line and the column.  A ValueError.
ReadError = _engine.ReadError


class PeloranWarning(UserWarning):
    """Rows set aside without an error: summary rows, names without values,
    rows without SiO2, rows with a bad cell under ``errors="coerce"``, or a
    file without analyses."""


def warn_at_the_call(message):
    """A PeloranWarning with message, said at the line that called into the
    package (a function of it or the DataFrame accessor), which is where a
    notebook shows it."""
    package = os.path.dirname(os.path.abspath(__file__))
    frame, level = sys._getframe(), 1
    while frame is not None and os.path.dirname(
            os.path.abspath(frame.f_code.co_filename)) == package:
        frame, level = frame.f_back, level + 1
    warnings.warn(message, PeloranWarning, stacklevel=level)


class FileNotFoundReadError(FileNotFoundError, ReadError):
    """A file to read that does not exist."""


class IsADirectoryReadError(IsADirectoryError, ReadError):
    """A folder named as a file to read."""


class PermissionReadError(PermissionError, ReadError):
    """A file that may not be read."""


class UnreadableFileError(OSError, ReadError):
    """A file that cannot be opened for another reason of the system."""


# The error of each kind of OSError, the most particular first.
_FILE_ERRORS = ((FileNotFoundError, FileNotFoundReadError),
                (IsADirectoryError, IsADirectoryReadError),
                (PermissionError, PermissionReadError),
                (OSError, UnreadableFileError))


def file_error(error):
    """The ReadError of an OSError of the engine, of the same kind."""
    ours = next(o for kind, o in _FILE_ERRORS if isinstance(error, kind))
    return ours(error.errno, error.strerror, error.filename)


def file_name_bytes(path):
    """The file's name as bytes for the system; a ValueError for a name that
    no file can have: one with a NUL (the system would read the name up to
    it, and ``open`` refuses it so) or with a character that the system's
    encoding of file names cannot hold (a lone surrogate)."""
    try:
        name = os.fsencode(os.fspath(path))
    except UnicodeEncodeError as error:
        raise ValueError(
            f"the file name {path!r} holds {error.object[error.start:error.end]!r}, "
            "which no file name can hold") from None
    if b"\0" in name:
        raise ValueError("embedded null byte in the file name")
    return name


def engine_text(text):
    """text as the engine takes it: a str whose lone surrogates, which no
    UTF-8 holds, are written as their escapes ("\\ud800"), so that nothing
    of a title, a name or a label is lost to an encoding error."""
    try:
        text.encode("utf-8")
        return text
    except UnicodeEncodeError:
        return text.encode("utf-8", "backslashreplace").decode("utf-8")


def engine_texts(texts):
    """The list texts with engine_text applied to each, the list itself
    when every text is UTF-8 already (asked of them all at once)."""
    try:
        "".join(texts).encode("utf-8")
        return texts
    except UnicodeEncodeError:
        return [engine_text(t) for t in texts]
