"""The comma-separated H table as a data-frame library reads it.

    csv_in_pandas.py PROGRAM

Names a file whose specimen names hold commas, quotes and non-ASCII letters
with `peloran name --format csv`, reads the table with pandas.read_csv and
checks it against the tab-separated H table of the same file: the same
specimens in the same order, the name split into its columns, every column
named once, and the 75 values equal.
"""

import io
import subprocess
import sys
import tempfile
from pathlib import Path

import pandas

SPECIMENS = [
    'Etna, "flank" 2002',
    "Hekla 1991; tephra",
    "Ol Doinyo Lengai — natrocarbonatite host",
    "plain",
]
ANALYSES = [
    "47.5\t1.7\t17.2\t3.0\t7.0\t0.2\t6.0\t10.5\t3.5\t1.8",
    "56.0\t1.9\t15.5\t3.0\t8.0\t0.3\t2.5\t6.5\t4.5\t1.2",
    "40.0\t1.0\t14.0\t4.0\t5.0\t0.3\t2.0\t12.0\t9.0\t6.0",
    "73.0\t0.2\t13.5\t1.0\t1.0\t0.05\t0.3\t1.2\t4.0\t4.5",
]
HEADER = "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\n"


def name(program, folder, *args):
    run = subprocess.run(
        [program, "name", "-q", "-o", "-", *args, "rocks.txt"],
        cwd=folder, capture_output=True, check=True)
    return run.stdout.decode("utf-8")


def main():
    program = str(Path(sys.argv[1]).resolve())
    with tempfile.TemporaryDirectory() as folder:
        lines = [f"{s}\t{a}\n" for s, a in zip(SPECIMENS, ANALYSES)]
        Path(folder, "rocks.txt").write_text(HEADER + "".join(lines),
                                             encoding="utf-8")
        csv = pandas.read_csv(io.StringIO(name(program, folder, "--format",
                                               "csv")),
                              keep_default_na=False)
        tsv = pandas.read_csv(io.StringIO(name(program, folder)), sep="\t",
                              keep_default_na=False)

    assert csv.columns.is_unique, list(csv.columns)
    assert list(csv.columns[:4]) == ["specimen", "root", "field", "qualifier"]
    # The 75 values follow the name; columns after them are the importer's.
    values = csv.iloc[:, 4:4 + 75]
    assert list(values.columns[:2]) == ["SiO2", "TiO2"], list(values.columns)
    assert values.columns[-1] == "SiUnd", list(values.columns)
    assert list(csv["specimen"]) == SPECIMENS, list(csv["specimen"])
    for row, amended in zip(csv.itertuples(index=False),
                            tsv["Specimen Name"]):
        expected = f"{row.specimen} = {row.root}"
        if row.field:
            expected += f" ({row.field})"
        if row.qualifier:
            expected += f" [{row.qualifier}]"
        assert amended == expected, (amended, expected)
    assert (values.to_numpy() == tsv.iloc[:, 1:].to_numpy()).all()
    print("the comma-separated table reads as the tab-separated one")


if __name__ == "__main__":
    main()
