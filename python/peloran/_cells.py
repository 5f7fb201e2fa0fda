"""The cells of a DataFrame's columns as the naming takes them: numbers
read as the importer reads a file's cells, and the cells that set their
rows aside."""

import numpy as np
import pandas as pd

from peloran import _engine

# What is wrong with a cell that sets its row aside.
NOT_A_NUMBER = _engine.not_a_number
ABOVE_100 = _engine.above_most_weight_percent

# The largest value of an analysis, weight %.
MOST_WEIGHT_PERCENT = _engine.most_weight_percent

class _CellErrors:
    """The cells that set their rows aside (no number, above 100 wt %),
    by row position and column."""

    def __init__(self):
        self.cells = []  # (row position, column position, text, reason)

    def add(self, row, column, text, reason=NOT_A_NUMBER):
        self.cells.append((row, column, text, reason))

    def drop_rows(self, rows):
        """Forgets the cells of rows (positions), which are no analyses."""
        rows = set(rows)
        self.cells = [c for c in self.cells if c[0] not in rows]

    def first(self):
        return min(self.cells) if self.cells else None

    def message(self, frame, cell):
        row, column, text, reason = cell
        place = f"row {frame.index[row]}, column {frame.columns[column]}: "
        return place + (reason if text is None else f'"{text}" {reason}')


def _column_values(series):
    """The values of one column as float64 for the naming, without a copy
    where the column is float64 already: NaN for a missing value; numbers
    in a text column read as the program's importer reads cells, a cell
    that is no number as +inf; the cells that set their rows aside (no
    number, above 100 wt %) are left for the naming to find.  Also the
    column's texts (None for a numeric column) and the rows of the texts
    that are no number."""
    if series.dtype == np.float64:
        return np.ascontiguousarray(series.to_numpy()), None, []
    # A complex number is no weight %: its column is read cell by cell, as
    # an object column of the same values is, and each is no number.
    if (pd.api.types.is_numeric_dtype(series.dtype)
            and not pd.api.types.is_bool_dtype(series.dtype)
            and not pd.api.types.is_complex_dtype(series.dtype)):
        values = series.to_numpy(dtype=np.float64, na_value=np.nan)
        return np.ascontiguousarray(values), None, []
    texts = np.ascontiguousarray(series.to_numpy(dtype=object))
    missing = np.ascontiguousarray(pd.isna(texts), dtype=bool)
    values, invalid, _ = _engine.read_cells(texts, missing)
    return values, texts, invalid
