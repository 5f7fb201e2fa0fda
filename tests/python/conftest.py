"""Shared fixtures: the program's own horizontal (H) table of a file, written
by the batch task of the real program driven through its menu, as a user
types the answers; and the H table's text of a result of peloran.name."""

import math
import os
import pathlib
import subprocess

import pytest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = REPOSITORY / "examples"
# The real data beside the repository whose licences keep it out of it (the
# Hawaiian exports, the reference materials); a test that reads it skips,
# saying so, where it is absent.
SHARED_DATA = REPOSITORY.parent / "shared" / "data"

# The menu's answers for each recalculation and CO2 option: the
# recalculation choice, and for "hydrous" the CO2 choice that follows.
MENU_RECALCULATION = {"anhydrous": "1", "hydrous": "2", "none": "3"}
MENU_CO2 = {"na-carbonate": "1", "carbonates": "2", "other": "3"}

# The option sets the menu can give: the CO2 question is asked only with
# "hydrous"; before it is asked, CO2 goes to the carbonates.
OPTION_SETS = [
    ("anhydrous", "carbonates"),
    ("hydrous", "na-carbonate"),
    ("hydrous", "carbonates"),
    ("hydrous", "other"),
    ("none", "carbonates"),
]

# A run of the program that takes this long has hung on its input.
HANG_LIMIT_SECONDS = 120


@pytest.fixture(scope="session")
def program():
    path = os.environ.get("PELORAN_PROGRAM")
    if not path:
        pytest.skip("PELORAN_PROGRAM names no program")
    return pathlib.Path(path).resolve()


def menu_h_table(program, folder, file_name, recalc, co2):
    """The lines of the H table that the batch task writes for the file
    file_name in folder, named with the given options."""
    answers = ["1", MENU_RECALCULATION[recalc]]
    if recalc == "hydrous":
        answers.append(MENU_CO2[co2])
    # The file, the table, RETURN to take the proposed table name, then
    # RETURN to leave the task and the menu.
    answers += [file_name, "H", "", "", ""]
    for old in folder.glob("*_H*"):
        old.unlink()
    run = subprocess.run([str(program)], cwd=folder,
                         input="\n".join(answers) + "\n", text=True,
                         capture_output=True, timeout=HANG_LIMIT_SECONDS)
    # Leaving the menu ends the program with status 1.
    assert run.returncode == 1, run.stdout[-2000:]
    tables = list(folder.glob("*_H*"))
    assert len(tables) == 1, run.stdout[-2000:]
    return [_text_of(line) for line in tables[0].read_bytes().splitlines()]


def _text_of(line):
    """A line of a table as text, as the module gives names: UTF-8 where
    it is valid, else Latin-1."""
    try:
        return line.decode("utf-8")
    except UnicodeDecodeError:
        return line.decode("latin-1")


def cli_h_table(program, folder, path, recalc, co2, iron):
    """The lines of the H table that `peloran name` writes for the file at
    path with the given options."""
    table = folder / "cli_H.txt"
    run = subprocess.run(
        [str(program), "name", "--quiet", "--recalc", recalc, "--co2", co2,
         "--iron", iron, "--tables", "H", "--force", "-o", str(table),
         str(path)],
        capture_output=True, text=True, timeout=HANG_LIMIT_SECONDS)
    assert run.returncode == 0, run.stderr[-2000:]
    return [_text_of(line) for line in table.read_bytes().splitlines()]


@pytest.fixture
def name_h_table(program, tmp_path):
    """Returns the H table lines that `peloran name` writes for a file."""

    def write(source, recalc, co2, iron="measured"):
        return cli_h_table(program, tmp_path, source, recalc, co2, iron)

    return write


@pytest.fixture
def h_table(program, tmp_path):
    """Returns the H table lines of a file copied into a fresh folder."""

    def write(source, recalc, co2):
        target = tmp_path / source.name
        if not target.exists():
            target.write_bytes(source.read_bytes())
        return menu_h_table(program, tmp_path, source.name, recalc, co2)

    return write


def fixed2(value):
    """A value as the tables print it: two decimals, rounded as printf's
    "%.2f", and "0.00" for every value that rounds to zero."""
    assert math.isfinite(value)
    text = f"{value:.2f}"
    return "0.00" if text == "-0.00" else text


def result_lines(result):
    """The rows of a result of peloran.name as the H table's lines: the
    amended name, the 29 fields and the 46 norm values."""
    values = result.drop(columns=["root", "field", "qualifier", "name",
                                  "flags", "balanced", "scheme", "jensen",
                                  "afm", "qapf", "alumina", "A/CNK", "A/NK",
                                  "frost", "k2o_series", "naming_flags"])
    assert values.shape[1] == 29 + 46
    lines = []
    for name, row in zip(result["name"], values.itertuples(index=False)):
        lines.append("\t".join([name] + [fixed2(v) for v in row]))
    return lines
