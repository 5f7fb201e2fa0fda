"""The result's columns of texts and truth values, from the extension's
codes: the names, whether each norm balanced, the scheme and the flags."""

import numpy as np
import pandas as pd

from peloran import _engine

# The words of the scheme column: volcanic, plutonic, metamorphic.
SCHEMES = list(_engine.scheme_words)

# The quality flags: the engine's bit of each word of the flags column.
FLAG_BITS = dict(_engine.flag_bits)


def _coded(pair):
    """A categorical from the extension's codes and texts; the empty text
    (no TAS field, no qualifier) is a missing value, as the empty cell of
    the CSV table is to pandas: the extension codes it so (-1) in every
    column but the root name."""
    codes, texts = pair
    if "" in texts:
        empty = texts.index("")
        codes = np.where(codes > empty, codes - 1,
                         np.where(codes == empty, -1, codes))
        texts = texts[:empty] + texts[empty + 1:]
    return pd.Categorical.from_codes(codes, categories=texts)


def _balanced(raw):
    """Whether each norm balanced: a nullable boolean, missing for the rows
    not named (their root code is -1)."""
    root_codes = raw["root"][0]
    return pd.arrays.BooleanArray(np.asarray(raw["balanced"], dtype=bool),
                                  np.asarray(root_codes < 0))


def _schemes(raw):
    """The scheme that named each row, volcanic, plutonic or metamorphic: a
    categorical, missing for the rows not named (their root code is -1)."""
    root_codes = raw["root"][0]
    codes = (np.zeros(len(root_codes), dtype=np.int8)
             if raw["plutonic"] is None else raw["plutonic"].astype(np.int8))
    if raw["metamorphic"] is not None:
        codes[raw["metamorphic"] & (codes == 0)] = SCHEMES.index(
            "metamorphic")
    codes[root_codes < 0] = -1
    return pd.Categorical.from_codes(codes, categories=SCHEMES)


def _flag_bits_of_texts(texts):
    """The bits of flags columns' texts ("hydrous total" ...), 0 for a
    missing one."""
    bits = {}
    for text in pd.unique(texts):
        words = "" if pd.isna(text) else str(text)
        bits[text] = sum(FLAG_BITS.get(word, 0) for word in words.split())
    return np.array([bits[text] for text in texts], dtype=np.uint8)


def _flags(frame, raw):
    """The flags of each row as the flags column of the CSV table of
    `peloran name` writes them, those of the analysis and then those of its
    naming, missing for the rows not named.  A frame
    that has a flags column of its own (as :func:`read` gives: the flags
    found on the file's analyses as the file gave them, before their iron
    was resolved) keeps those, with iron-split where the naming split the
    iron itself; for any other frame the naming finds them on its values."""
    bits = raw["flags"]
    if "flags" in frame.columns:
        given = _flag_bits_of_texts(frame["flags"].to_numpy(dtype=object))
        bits = given | (bits & FLAG_BITS["iron-split"])
    texts = {int(b): _engine.flags_text(int(b)) for b in np.unique(bits)}
    flags = np.array([texts[int(b)] for b in bits], dtype=object)
    # The flags of the naming follow, as the CSV table writes them.
    codes, words = raw["naming_flags"]
    for code in np.unique(codes[codes >= 0]):
        rows = codes == code
        naming = words[int(code)]
        if naming:
            flags[rows] = [f"{text} {naming}" if text else naming
                           for text in flags[rows]]
    flags[raw["root"][0] < 0] = None
    return flags
