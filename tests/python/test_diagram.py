"""peloran.tas_lines and peloran.tas_svg: the diagram's fields against the
names that the module gives, and the SVG read by a real renderer."""

import shutil
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import peloran

# Grid points closer than this to a boundary (weight %) are left out: the
# rounding of the analysis to hundredths may move them across.
MARGIN = 0.05


def inside(rings, x, y):
    """True when (x, y) is inside an odd number of the rings."""
    count = 0
    for ring in rings:
        for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
            if (y0 > y) != (y1 > y):
                if x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                    count += 1
    return count % 2 == 1


def distance_to_segments(segments, x, y):
    p = np.array([x, y])
    a = segments[["x0", "y0"]].to_numpy()
    b = segments[["x1", "y1"]].to_numpy()
    ab = b - a
    t = np.clip(((p - a) * ab).sum(axis=1) / (ab * ab).sum(axis=1), 0, 1)
    return np.sqrt((((a + t[:, None] * ab) - p) ** 2).sum(axis=1)).min()


def analyses_at(points):
    """Analyses summing to 100 % with the given SiO2 and Na2O + K2O, far
    from the high-magnesium rules (MgO 3 %, TiO2 1 %)."""
    sio2 = np.array([x for x, _ in points])
    alkalis = np.array([y for _, y in points])
    rest = 100 - sio2 - alkalis - 4  # MgO and TiO2
    return pd.DataFrame({"SiO2": sio2, "Na2O": alkalis / 2,
                         "K2O": alkalis / 2, "MgO": 3.0, "TiO2": 1.0,
                         "Al2O3": rest * 0.6, "CaO": rest * 0.25,
                         "FeO": rest * 0.15})


def test_fields_hold_the_points_named_in_them():
    segments, fields = peloran.tas_lines()
    points = [(x, y) for x in np.arange(35.5, 80, 0.75)
              for y in np.arange(0.25, 16, 0.5)
              if distance_to_segments(segments, x, y) > MARGIN]
    result = peloran.name(analyses_at(points), recalc="none")
    assert result["field"].notna().all()
    for (x, y), symbol in zip(points, result["field"]):
        holding = [f.symbol for f in fields.itertuples()
                   if inside(f.outline, x, y)]
        assert holding == [symbol], (x, y)
    # Every field is met by the grid, and its label lies inside it.
    assert set(result["field"]) == set(fields["symbol"])
    for f in fields.itertuples():
        assert inside(f.outline, f.x, f.y), f.symbol


def named_batch():
    frame = analyses_at([(49, 2), (55, 9), (72, 8), (44, 12)])
    frame["SAMPLE"] = ["A & B <rim>", "caf\u00e9", "R-1", "F-1"]
    frame.loc[0, "MgO"] = 20  # a picrite, named outside the TAS fields
    return frame, peloran.name(frame, recalc="none")


def check_svg(svg, tmp_path):
    """The SVG is well-formed XML and renders to a PNG."""
    path = tmp_path / "tas.svg"
    path.write_text(svg, encoding="utf-8")
    for tool in ("xmllint", "rsvg-convert"):
        if shutil.which(tool) is None:
            pytest.skip(f"{tool} is not installed")
    subprocess.run(["xmllint", "--noout", str(path)], check=True)
    png = tmp_path / "tas.png"
    subprocess.run(["rsvg-convert", "-o", str(png), str(path)], check=True)
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_svg_of_a_batch(tmp_path):
    frame, result = named_batch()
    suite = pd.Series(["north", "north", "south", "south"], index=frame.index)
    svg = peloran.tas_svg(result, title="Two suites & more", by=suite)
    check_svg(svg, tmp_path)
    assert "<title>A &amp; B &lt;rim&gt; = Picrite</title>" in svg
    assert "caf\u00e9 = " in svg
    for layer in ("fields", "labels", "axes", "points", "legend"):
        assert f'<g id="{layer}"' in svg
    assert "north" in svg and "south" in svg


def test_svg_leaves_out_rows_not_named_and_draws_density(tmp_path):
    _, result = named_batch()
    result.loc[1, "root"] = np.nan
    assert "caf\u00e9" not in peloran.tas_svg(result)
    many = peloran.name(analyses_at(
        [(x, y) for x in np.linspace(42, 75, 100)
         for y in np.linspace(1, 12, 60)]), recalc="none")
    dense = peloran.tas_svg(many, labels="names", width=1200, height=800)
    check_svg(dense, tmp_path)
    assert "<title>" not in dense.split('<g id="points"')[1].split("</g>")[0]


@pytest.mark.parametrize("options", [{"width": 100}, {"labels": "roots"},
                                     {"density": "yes"}])
def test_svg_options_that_cannot_be_drawn(options):
    with pytest.raises(ValueError):
        peloran.tas_svg(named_batch()[1], **options)


@pytest.mark.parametrize("arguments,error,message", [
    (([[49.6, 3.0]],), TypeError, "^result must be the DataFrame of "
     "peloran.name, not list$"),
    (("result-SiO2",), ValueError, "^result lacks the columns TAlk, root, "
     "field, name of peloran.name: run peloran.name on the analyses first"),
    (("result", 5), TypeError, "^title must be a string, not int$"),
    (("result", "", None), ValueError, "^labels must be one of"),
    (("result", "", "symbols", True), ValueError, "^density must be one of"),
    (("result", "", "symbols", "auto", 900.0), TypeError,
     "^width must be a whole number of px, not 900.0$"),
    (("result", "", "symbols", "auto", 900, True), TypeError,
     "^height must be a whole number of px, not True$"),
    (("result", "", "symbols", "auto", 10**40), ValueError,
     "^width of 1(0)+ px is beyond any drawing$"),
    (("result", "", "symbols", "auto", 900, 600, "suite"), ValueError,
     "^by names no column of result: 'suite'$"),
    (("result", "", "symbols", "auto", 900, 600, ["a", "b"]), TypeError,
     "^by must be a column label or a pandas Series, not list$"),
])
def test_svg_arguments_of_the_wrong_kind_are_named(arguments, error,
                                                   message):
    result = named_batch()[1]
    given = {"result": result, "result-SiO2": result[["SiO2"]]}
    arguments = tuple(given.get(a, a) if isinstance(a, str) and i == 0
                      else a for i, a in enumerate(arguments))
    with pytest.raises(error, match=message):
        peloran.tas_svg(*arguments)


def test_svg_takes_numpy_sizes_and_a_series_of_groups():
    result = named_batch()[1]
    svg = peloran.tas_svg(result, width=np.int64(1000), height=np.int32(700),
                          by=pd.Series("suite", index=result.index))
    assert 'width="1000"' in svg
    # The groups are titled by the column, or the Series' name.
    assert ">Group</text>" in svg and ">suite (" in svg
    assert ">Files</text>" not in svg
    result["unit"] = "lower"
    assert ">unit</text>" in peloran.tas_svg(result, by="unit")
    named = pd.Series("upper", index=result.index, name="flow")
    assert ">flow</text>" in peloran.tas_svg(result, by=named)
    with pytest.raises(ValueError, match="^by must hold a value for every"):
        peloran.tas_svg(result, by=pd.Series("suite", index=[-1]))


def legend_of_groups(svg, title):
    """The legend's entries under the groups' title, as XML text."""
    legend = svg.split('<g id="legend"')[1]
    section = legend.split(f">{title}</text>")[1]
    section = section.split('font-weight="bold"')[0]
    return [entry.split(">")[-1] for entry in section.split("</text>")[:-1]]


@pytest.mark.parametrize("values", [
    ["north", None, np.nan, ""],
    ["north", pd.NA, pd.NaT, None],
    pd.array(["north", pd.NA, "", pd.NA], dtype="string"),
    [1.5, np.nan, np.nan, np.nan],
    pd.to_datetime(["2021-05-01", None, None, None]),
], ids=["object", "na-and-nat", "string", "float", "datetime"])
def test_svg_gives_every_missing_value_one_group(values):
    """NaN, None, pd.NA, NaT and the empty text are the one group of no
    value, as an empty cell of --group-by's column is."""
    result = named_batch()[1]
    by = pd.Series(values, index=result.index, name="suite")
    entries = legend_of_groups(peloran.tas_svg(result, by=by), "suite")
    assert len(entries) == 2, entries
    assert "(no value) (3)" in entries


def test_svg_of_200000_values_of_by_within_a_bound_of_time(tmp_path):
    """Each value of by its own (a column of sample numbers): drawn in
    about a second, not by pairs of values; past the legend's room the
    last values are counted in one line."""
    script = tmp_path / "many.py"
    script.write_text(
        "import numpy as np, pandas as pd, peloran\n"
        "n = 200000\n"
        "frame = pd.DataFrame({'SiO2': 45 + np.arange(n) % 25, 'Al2O3': 15.0,"
        " 'FeO': 9.0, 'MgO': 6.0, 'CaO': 9.0, 'Na2O': 3.0, 'K2O': 1.5})\n"
        "result = peloran.name(frame)\n"
        "result['no'] = [f'no. {i}' for i in range(n)]\n"
        "print(peloran.tas_svg(result, by='no').split('<g id=\"legend\"')[1])\n")
    legend = subprocess.run([sys.executable, str(script)], check=True,
                            capture_output=True, text=True,
                            timeout=60).stdout
    assert ">no</text>" in legend
    assert " more (" in legend


def test_markers_beyond_the_renderers_elements_give_way_to_cells(tmp_path):
    """550,000 markers on a drawing too large for density="auto" to switch
    by crowding are more elements than librsvg loads: the PDF is drawn per
    cell, as `peloran plot` draws it; with density="off" it is refused
    before it is rendered."""
    script = tmp_path / "big.py"
    script.write_text(
        "import numpy as np, pandas as pd, peloran\n"
        "n = 550000\n"
        "frame = pd.DataFrame({'SiO2': 40 + np.arange(n) % 997 / 28.0,"
        " 'Al2O3': 15.0, 'FeO': 9.0, 'MgO': 6.0, 'CaO': 9.0,"
        " 'Na2O': 1 + np.arange(n) % 89 / 11.0, 'K2O': 1.5})\n"
        "result = peloran.name(frame)\n"
        "pdf = peloran.tas_svg(result, width=20000, height=20000,"
        " format='pdf')\n"
        "print(pdf[:5].decode())\n"
        "try:\n"
        "    peloran.tas_svg(result, width=20000, height=20000,"
        " density='off', format='pdf')\n"
        "except ValueError as error:\n"
        "    print(error)\n")
    out = subprocess.run([sys.executable, str(script)], check=True,
                         capture_output=True, text=True,
                         timeout=120).stdout.splitlines()
    assert out[0] == "%PDF-"
    assert "more than the 1000000 that librsvg loads" in out[1]


# Corners of the fields as published, also those that the rules' lines
# miss by up to 0.06 wt % (T above S3 crosses at 63.06, 6.95).
PUBLISHED_CORNERS = [(52, 5), (69, 8), (77, 0), (45, 5), (57.6, 11.7),
                     (41, 7), (52.5, 14), (48.4, 11.5), (63, 7), (53, 9.3),
                     (57, 5.9), (49.4, 7.3), (45, 9.4), (41, 3), (45, 3)]


def test_corners_are_given_as_published():
    segments, fields = peloran.tas_lines()
    ends = set(zip(segments["x0"], segments["y0"])) | set(
        zip(segments["x1"], segments["y1"]))
    for corner in PUBLISHED_CORNERS:
        assert corner in ends, corner
    # Every coordinate is a hundredth of a weight %, not a crossing of the
    # rules' six-decimal lines such as 45.000002.
    values = list(segments.to_numpy().ravel()) + list(fields["x"]) + list(
        fields["y"]) + [v for rings in fields["outline"] for ring in rings
                        for point in ring for v in point]
    for value in values:
        assert value == round(value, 2), value


def test_picture_by_extension_or_as_bytes(tmp_path):
    """PNG and PDF by the extension of the path, or as bytes by format, at
    the resolution asked; SVG for any other name."""
    result = peloran.name(analyses_at([(49, 3), (72, 8)]), recalc="none")
    png = peloran.tas_svg(result, format="png", dpi=96)
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    # The width and height of the PNG's header, big-endian.
    assert (int.from_bytes(png[16:20], "big"),
            int.from_bytes(png[20:24], "big")) == (900, 600)
    assert peloran.tas_svg(result, format="pdf")[:5] == b"%PDF-"
    assert peloran.tas_svg(result, path=tmp_path / "t.Pdf") is None
    assert (tmp_path / "t.Pdf").read_bytes()[:5] == b"%PDF-"
    result.peloran.tas_svg(path=str(tmp_path / "t.png"))
    header = (tmp_path / "t.png").read_bytes()[:24]
    assert int.from_bytes(header[16:20], "big") == 2813
    peloran.tas_svg(result, path=tmp_path / "t.txt")
    assert (tmp_path / "t.txt").read_text().startswith("<?xml")
    for wrong, error in (({"dpi": 0}, ValueError), ({"dpi": 2.5}, TypeError),
                         ({"format": "gif"}, ValueError),
                         ({"path": 3}, TypeError)):
        with pytest.raises(error):
            peloran.tas_svg(result, **wrong)
