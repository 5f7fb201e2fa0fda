"""Runs every example of a page of the manual (README.md, docs/*.md) and
compares what the page shows with what the program writes, byte for byte,
so that the examples cannot drift from the program.

    readme_examples.py PROGRAM SOURCE_DIR PAGE [--python PYTHON]

Each ``` block whose first line starts with `$ peloran` is one example: its
lines that start with `$ ` are commands, run one after the other by bash in
a fresh temporary folder, and the lines after each command are what it
writes, standard output and standard error together as a terminal shows
them.  Each ```python block that holds `>>> ` lines is one example too, run
by PYTHON (the interpreter the module was built for, the module on its
PYTHONPATH) as a doctest in a fresh folder; without --python (a build
without the module) they are not run.  The folder holds copies of the
files of examples/, both at its top and under examples/, and an empty
docs/; a file an example writes into docs/ (the diagram of the manual)
must show the picture the repository holds.  The program is the one given,
first on PATH.

An example whose tool or Python module is not installed is skipped with
the reason, and the status is then 77, which CTest reports as a skip.
"""

import difflib
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIPPED = 77
# The largest difference of a colour channel that a renderer's rounding
# makes between two drawings of one picture.
CHANNEL_TOLERANCE = 3


class Example:
    """One ``` block of a page: its commands, each with the lines shown
    after it, and the page's line where the block starts."""

    def __init__(self, line_number, lines):
        self.line_number = line_number
        self.steps = []
        for line in lines:
            if line.startswith("$ "):
                self.steps.append((line[2:], []))
            else:
                self.steps[-1][1].append(line)

    def commands(self):
        return [command for command, _ in self.steps]

    def shown(self):
        """The block as the page shows it."""
        return "".join(f"$ {command}\n" + "".join(f"{line}\n" for line in lines)
                       for command, lines in self.steps)


class PythonExample:
    """One ```python block of a page with `>>> ` lines: a doctest, and the
    page's line where the block starts."""

    def __init__(self, line_number, lines):
        self.line_number = line_number
        self.text = "".join(f"{line}\n" for line in lines)

    def modules(self):
        """The top-level modules the block imports."""
        names = []
        for line in self.text.splitlines():
            words = line.removeprefix(">>> ").split()
            if len(words) > 1 and words[0] in ("import", "from"):
                names.append(words[1].split(".")[0])
        return names


def examples_of(page):
    """The blocks of a page whose first line is a `$ peloran` command, and
    its ```python blocks that hold `>>> ` lines."""
    examples, block, start, kind = [], None, 0, ""
    for number, line in enumerate(page.splitlines(), start=1):
        if not line.startswith("```"):
            if block is not None:
                block.append(line)
        elif block is None:
            block, start, kind = [], number + 1, line[3:].strip()
        else:
            if block and block[0].startswith("$ peloran"):
                examples.append(Example(start, block))
            elif kind == "python" and any(l.startswith(">>> ") for l in block):
                examples.append(PythonExample(start, block))
            block = None
    return examples


def png_pixels(path):
    """The width, height and RGBA pixels of an 8-bit, non-interlaced RGB or
    RGBA PNG (what rsvg-convert writes); None for any other."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        return None
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0, left),
                              (abs(guess - up), 1, up),
                              (abs(guess - corner), 2, corner))[2]
                row[x] = (row[x] + nearest) & 255
        rows.append(bytes(row))
        previous = row
    pixels = []
    for row in rows:
        for x in range(0, stride, channels):
            pixel = tuple(row[x:x + channels])
            pixels.append(pixel if channels == 4 else pixel + (255,))
    return width, height, pixels


def picture_difference(drawn, kept):
    """Why the picture drawn by an example is not the one the repository
    keeps, or None when they show the same picture."""
    if drawn.read_bytes() == kept.read_bytes():
        return None
    new, old = png_pixels(drawn), png_pixels(kept)
    if new is None or old is None:
        return "the files differ and are not both 8-bit PNGs to compare"
    if new[:2] != old[:2]:
        return f"{new[0]} x {new[1]} pixels drawn, {old[0]} x {old[1]} kept"
    width = new[0]
    differing = [i for i, (a, b) in enumerate(zip(new[2], old[2]))
                 if max(abs(p - q) for p, q in zip(a, b)) > CHANNEL_TOLERANCE]
    if not differing:
        return None
    xs = [i % width for i in differing]
    ys = [i // width for i in differing]
    return (f"{len(differing)} pixels differ, within x {min(xs)} to {max(xs)}"
            f" and y {min(ys)} to {max(ys)}")


def folder_for_examples(source_dir):
    """A fresh temporary folder with the files the examples use."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="peloran_readme_"))
    (folder / "examples").mkdir()
    (folder / "docs").mkdir()
    for sample in (source_dir / "examples").iterdir():
        shutil.copy(sample, folder / sample.name)
        shutil.copy(sample, folder / "examples" / sample.name)
    return folder


def run_python_example(example, python, source_dir):
    """The doctest's report of the block where it fails, or None; the
    reason when it cannot run."""
    for module in example.modules():
        found = subprocess.run(
            [python, "-c", "import importlib.util, sys; "
             f"sys.exit(importlib.util.find_spec({module!r}) is None)"],
            capture_output=True)
        if found.returncode != 0:
            return None, f"the Python module {module} is not installed"
    folder = folder_for_examples(source_dir)
    try:
        (folder / "example.doctest").write_text(example.text)
        run = subprocess.run([python, "-m", "doctest", "example.doctest"],
                             cwd=folder, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=300)
    finally:
        shutil.rmtree(folder)
    if run.returncode == 0:
        return None, None
    return (run.stdout + run.stderr).decode(errors="replace"), None


def run_example(example, program, source_dir):
    """What the example's commands write, and the failures of the files
    they draw, in a folder of its own; the reason when it cannot run."""
    folder = folder_for_examples(source_dir)
    environment = dict(os.environ, PATH=f"{program.parent}{os.pathsep}"
                       f"{os.environ.get('PATH', '')}")
    written, problems = "", []
    try:
        for command in example.commands():
            tool = command.split()[0]
            if shutil.which(tool, path=environment["PATH"]) is None:
                return written, problems, f"`{command}` not run: {tool} is not installed"
            run = subprocess.run(["bash", "-c", command], cwd=folder,
                                 env=environment, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, timeout=120)
            written += f"$ {command}\n" + run.stdout.decode(errors="replace")
        for drawn in sorted((folder / "docs").iterdir()):
            kept = source_dir / "docs" / drawn.name
            if not kept.exists():
                problems.append(f"docs/{drawn.name} is not in the repository")
            elif (why := picture_difference(drawn, kept)) is not None:
                problems.append(
                    f"docs/{drawn.name} is not the picture these commands "
                    f"draw ({why}); run them from the project's root to "
                    f"draw it again")
    finally:
        shutil.rmtree(folder)
    return written, problems, None


def main():
    program = pathlib.Path(sys.argv[1]).resolve()
    source_dir = pathlib.Path(sys.argv[2]).resolve()
    page = sys.argv[3]
    python = (sys.argv[sys.argv.index("--python") + 1]
              if "--python" in sys.argv[4:] else None)
    examples = examples_of((source_dir / page).read_text())
    if not examples:
        # The README's first commands are examples; a page of the manual
        # may have none.
        if page == "README.md":
            print("FAIL: no example in README.md")
            return 1
        print(f"{page}: no example to run")
        return 0
    failures, skips = 0, 0
    for example in examples:
        failures_before = failures
        where = f"{page}:{example.line_number}"
        if isinstance(example, PythonExample) and python is None:
            # A build without the module (the sanitizers' build) runs no
            # Python test at all.
            print(f"{where}: the Python example: not run, this build has "
                  f"no Python module")
            continue
        if isinstance(example, PythonExample):
            report, skipped = run_python_example(example, python, source_dir)
            if skipped is not None:
                skips += 1
                print(f"skipped: {where}: the Python example: {skipped}")
            elif report is not None:
                failures += 1
                print(f"FAIL: {where}: the Python example differs from what "
                      f"the module gives:")
                sys.stdout.write(report)
            else:
                print(f"{where}: the Python example: as shown")
            continue
        written, problems, skipped = run_example(example, program, source_dir)
        if skipped is not None:
            skips += 1
            print(f"skipped: {where}: {skipped}")
        elif written != example.shown():
            failures += 1
            print(f"FAIL: {where}: the example differs from what the program"
                  f" writes (- {page}, + program):")
            sys.stdout.writelines(difflib.unified_diff(
                example.shown().splitlines(True), written.splitlines(True),
                page, "program", n=1))
            print(f"The example as the program writes it, for {where}:")
            print("```")
            sys.stdout.write(written)
            print("```")
        for problem in problems:
            failures += 1
            print(f"FAIL: {where}: {problem}")
        if failures == failures_before and skipped is None:
            print(f"{where}: {example.commands()[0]}: as shown")
    if failures:
        return 1
    return SKIPPED if skips else 0


if __name__ == "__main__":
    sys.exit(main())
