"""The draws of peloran.name: each analysis named again under its
analytical uncertainty, and the columns that say how often its names held."""

import numbers
import os

import numpy as np
import pandas as pd

from peloran import _engine

# The columns of the draws, after every other column as in the CSV table
# of `peloran name --draws`.
DRAW_LABELS = ["p_root", "p_qualifier", "alt_root", "p_jensen", "p_afm",
               "iron_roots"]
# The values drawn: the 26 fields, then total iron as FeO and as Fe2O3;
# a 1 sigma above the most weight % of any value is none.
_DRAWN_VALUES = _engine.num_analysed_fields + 2
MOST_SIGMA = _engine.most_weight_percent
# The defaults of `peloran name --seed` and `--confidence`.
DEFAULT_SEED = 1
DEFAULT_CONFIDENCE = 0.9


def _sigma_text(sigma):
    """The lines of a sigma file from sigma: None (the built-in table), a
    mapping of labels to 1 sigma ("1.5%" relative, 0.05 absolute weight %)
    or the path of a sigma file."""
    if sigma is None:
        return ""
    if isinstance(sigma, (str, bytes, os.PathLike)):
        with open(sigma, encoding="utf-8", errors="replace") as f:
            return f.read()
    if hasattr(sigma, "items"):
        lines = []
        for label, value in sigma.items():
            if isinstance(value, bool) or not isinstance(
                    value, (str, numbers.Real)):
                raise TypeError(
                    f"sigma[{label!r}] must be a number (weight %) or a "
                    f"text such as \"1.5%\", not {type(value).__name__}")
            lines.append(f"{label}\t{value}\n")
        return "".join(lines)
    raise TypeError("sigma must be None, a mapping of labels to 1 sigma or "
                    f"the path of a sigma file, not {type(sigma).__name__}")


def draw_arguments(frame, draws, sigma, seed, confidence):
    """The keywords of the extension's naming for the draws asked for: none
    for draws=0.  A frame with a ``line`` column (that of :func:`read`)
    draws each row as the analysis of that line; another, row r as the
    analysis at line r + 2 of a file, its header on line 1."""
    if isinstance(draws, bool) or not isinstance(draws, numbers.Integral) \
            or draws < 0:
        raise ValueError(f"draws must be a whole number, 0 or more, not "
                         f"{draws!r}")
    if isinstance(seed, bool) or not isinstance(seed, numbers.Integral) \
            or not 0 <= seed < 2**64:
        raise ValueError(f"seed must be a whole number from 0 to 2**64 - 1, "
                         f"not {seed!r}")
    if isinstance(confidence, bool) or not isinstance(
            confidence, numbers.Real) or not 0 <= confidence <= 1:
        raise ValueError(f"confidence must be from 0 to 1, not "
                         f"{confidence!r}")
    text = _sigma_text(sigma)
    _engine.check_sigma(text)
    if draws == 0:
        return {}
    lines = None
    if "line" in frame.columns:
        lines = np.ascontiguousarray(frame["line"].to_numpy(), dtype=np.int64)
    return {"draws": int(draws), "seed": int(seed),
            "confidence": float(confidence), "sigma": text, "lines": lines,
            "sigmas": _row_sigmas(frame)}


def _row_sigmas(frame):
    """The absolute 1 sigma of each value of each row that the frame's
    uncertainty columns give ("SIO2_SD", "SiO2 1s", "SiO2 2SD" halved), as
    the importer reads them from a file: the first above 0 for each value,
    0 where none (an empty cell, or one that is no number, gives none).
    None without such columns."""
    sigmas = None
    for label in frame.columns:
        if not isinstance(label, str):
            continue
        use, slot, factor, _, _ = _engine.meaning_of_label(label)
        if use != "uncertainty":
            continue
        if sigmas is None:
            sigmas = np.zeros((len(frame), _DRAWN_VALUES))
        cells = pd.to_numeric(frame[label], errors="coerce").to_numpy(
            dtype=float) * factor
        usable = np.isfinite(cells) & (cells > 0) & (cells <= MOST_SIGMA) & (
            sigmas[:, slot] == 0)
        sigmas[usable, slot] = cells[usable]
    return sigmas


def draw_columns(raw, index, draws):
    """The columns of the draws, or None without draws."""
    if not draws:
        return None
    return pd.DataFrame(
        {
            "p_root": raw["p_root"],
            "p_qualifier": raw["p_qualifier"],
            "alt_root": pd.Categorical(
                [text if text else np.nan for text in raw["alt_root"]]),
            "p_jensen": raw["p_jensen"],
            "p_afm": raw["p_afm"],
            "iron_roots": pd.Categorical(
                [text if text else np.nan for text in raw["iron_roots"]]),
        },
        index=index)


def draw_attrs(raw, arguments):
    """The summary of the draws for the result's attrs."""
    uncertain = int(np.count_nonzero(raw["uncertain_name"]))
    sensitive = int(np.count_nonzero(raw["iron_sensitive"]))
    return {"draws": arguments["draws"], "seed": arguments["seed"],
            "confidence": arguments["confidence"],
            "uncertain_names": uncertain, "iron_sensitive": sensitive,
            "uncertain_name": raw["uncertain_name"],
            "iron_sensitive_rows": raw["iron_sensitive"]}
