"""The Python module's benchmark: analyses per second from a DataFrame to the
result DataFrame, and from a file through peloran.read.

    PYTHONPATH=build-bench/python/site /usr/bin/python3 python/bench/name_bench.py [N]

N analyses (default 1,000,000) are generated around ten volcanic rock
compositions, with volatiles, traces and specimen names, always the same
for the same N.  First, as a notebook meets it: the frame is written to a
CSV file, and each of RUNS fresh processes (default 5) reads it with
pandas.read_csv and names it twice, the first call and a warm one, with
jobs=1 and with the default jobs (every processor the process may use);
beside it pyrolite's CIPW norm and TAS classification of the same frame,
where pyrolite can be imported.  Then, in this process, each way of naming
and reading with the default jobs.  Each figure is the median of RUNS runs,
wall time (and the process's CPU time in this process); the files written
(the CSV file, the program's own tab-delimited format, and a
comma-separated export with database labels and total iron) are removed at
the end.  Figures are reported, never judged by the exit status: machines
are shared and noisy.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

import peloran
from peloran import _engine, _frame

# Compositions around which the analyses scatter (weight %): SiO2 TiO2
# Al2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O P2O5.
BASES = np.array([
    [49.6, 2.7, 13.4, 1.5, 9.9, 0.17, 7.3, 11.4, 2.2, 0.5, 0.27],
    [43.0, 2.5, 12.0, 3.0, 9.0, 0.18, 12.5, 11.0, 3.2, 1.2, 0.6],
    [59.1, 1.0, 17.0, 2.5, 3.7, 0.10, 1.8, 5.2, 4.2, 2.9, 0.48],
    [72.0, 0.3, 13.5, 0.9, 1.1, 0.05, 0.4, 1.3, 4.0, 4.6, 0.05],
    [56.0, 0.6, 20.0, 2.0, 2.5, 0.20, 0.6, 2.0, 8.5, 5.5, 0.10],
    [38.5, 3.0, 11.0, 5.0, 8.0, 0.20, 12.0, 14.0, 4.0, 1.5, 1.0],
    [50.0, 0.8, 9.0, 1.5, 8.5, 0.18, 20.0, 8.0, 1.0, 0.4, 0.1],
    [57.0, 0.3, 12.0, 1.5, 7.0, 0.15, 12.0, 8.0, 1.8, 0.7, 0.05],
    [47.0, 2.0, 16.0, 3.0, 8.0, 0.15, 6.0, 9.0, 4.0, 2.8, 0.6],
    [64.0, 0.5, 16.5, 2.0, 1.5, 0.10, 0.5, 1.5, 6.5, 5.8, 0.10],
])
MAJORS = ["SiO2", "TiO2", "Al2O3", "Fe2O3", "FeO", "MnO", "MgO", "CaO",
          "Na2O", "K2O", "P2O5"]
MINORS = {"H2O+": 2.0, "H2O-": 0.5, "CO2": 0.5, "ZrO2": 0.05,
          "Cr2O3": 0.1, "NiO": 0.05, "BaO": 0.1, "SrO": 0.1, "F": 0.1,
          "Cl": 0.05}
# The first call in a fresh process: analyses per second on one thread, and
# by default on 8 processors or more.
TARGET_PER_SECOND = 1_000_000
TARGET_PER_SECOND_EVERY_CORE = 4_000_000
MANY_PROCESSORS = 8

# One fresh process: reads the CSV file argv[1] with pandas, names it with
# jobs argv[2] ("None" for the default), and prints the seconds of the
# first call and of a warm one, the first result dropped before it.
FRESH_PROCESS = """
import json, sys, time
import pandas as pd
import peloran
frame = pd.read_csv(sys.argv[1])
jobs = None if sys.argv[2] == "None" else int(sys.argv[2])
start = time.perf_counter()
result = peloran.name(frame, jobs=jobs)
first = time.perf_counter() - start
del result
start = time.perf_counter()
result = peloran.name(frame, jobs=jobs)
warm = time.perf_counter() - start
print(json.dumps({"first": first, "warm": warm}))
"""

# pyrolite's CIPW norm and TAS classification of the CSV file argv[1], in a
# fresh process; prints the seconds, or the reason it cannot run.
PYROLITE_PROCESS = """
import json, sys, time
import pandas as pd
try:
    from pyrolite.mineral.normative import CIPW_norm
    from pyrolite.util.classification import TAS
except Exception as error:
    print(json.dumps({"missing": f"{type(error).__name__}: {error}"}))
    sys.exit(0)
frame = pd.read_csv(sys.argv[1]).drop(columns="SAMPLE")
start = time.perf_counter()
CIPW_norm(frame)
frame["Na2O + K2O"] = frame["Na2O"] + frame["K2O"]
TAS().predict(frame)
print(json.dumps({"first": time.perf_counter() - start}))
"""


def fresh_runs(script, path, runs, *arguments):
    """The figures that script prints in each of runs fresh processes, with
    the environment of this one (its PYTHONPATH names the module)."""
    results = []
    for _ in range(runs):
        run = subprocess.run([sys.executable, "-c", script, path, *arguments],
                             capture_output=True, text=True, check=True)
        results.append(json.loads(run.stdout))
    return results


def report_fresh_processes(frame, count, runs, folder):
    """The first call and the warm one in fresh processes, for jobs=1 and
    the default, and pyrolite beside them."""
    path = os.path.join(folder, "analyses.csv")
    frame.to_csv(path, index=False)
    processors = len(os.sched_getaffinity(0))
    print(f"Fresh processes, a frame read by pandas.read_csv from {count} "
          f"rows of CSV, median of {runs}; {processors} processors usable:")
    for jobs, label, target in (
            ("1", "jobs=1", TARGET_PER_SECOND),
            ("None", f"default jobs ({processors})",
             TARGET_PER_SECOND_EVERY_CORE)):
        results = fresh_runs(FRESH_PROCESS, path, runs, jobs)
        first = statistics.median(r["first"] for r in results)
        warm = statistics.median(r["warm"] for r in results)
        print(f"  name, {label:<24} first call {first:7.3f} s "
              f"{count / first:12.0f} /s   warm {warm:7.3f} s "
              f"{count / warm:12.0f} /s", flush=True)
        if jobs == "None" and processors < MANY_PROCESSORS:
            continue
        verdict = "met" if count / first >= target else "NOT MET"
        print(f"    target for the first call: {target} /s ({verdict})")
    results = fresh_runs(PYROLITE_PROCESS, path, 1)
    if "missing" in results[0]:
        print(f"  pyrolite: not importable ({results[0]['missing']})")
        return
    results += fresh_runs(PYROLITE_PROCESS, path, runs - 1)
    seconds = statistics.median(r["first"] for r in results)
    print(f"  pyrolite CIPW_norm + TAS, first call {seconds:7.3f} s "
          f"{count / seconds:12.0f} /s")


def analyses(count, seed=20240611):
    """count analyses as a DataFrame with a name column; fields that a
    laboratory did not determine are NaN."""
    rng = np.random.default_rng(seed)
    base = BASES[rng.integers(len(BASES), size=count)]
    values = np.round(base * rng.uniform(0.8, 1.2, size=base.shape), 3)
    frame = pd.DataFrame(values, columns=MAJORS)
    for label, top in MINORS.items():
        column = np.round(rng.uniform(0, top, size=count), 4)
        column[rng.random(count) < 0.5] = np.nan
        frame[label] = column
    frame.insert(0, "SAMPLE", [f"S-{i:07d}" for i in range(count)])
    return frame


def timed(runs, call):
    """Median wall and CPU seconds of runs calls; each result is dropped
    before the next call."""
    walls, cpus = [], []
    for _ in range(runs):
        wall, cpu = time.perf_counter(), time.process_time()
        result = call()
        walls.append(time.perf_counter() - wall)
        cpus.append(time.process_time() - cpu)
        del result
    return statistics.median(walls), statistics.median(cpus)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    runs = int(os.environ.get("RUNS", "5"))
    print(f"peloran {peloran.__version__} {peloran.__file__}")
    print("load average %.1f on %d cores" % (os.getloadavg()[0],
                                            os.cpu_count()))

    frame = analyses(count)
    with tempfile.TemporaryDirectory() as folder:
        report_fresh_processes(frame, count, runs, folder)
    print(f"In this process, default jobs, {count} analyses, median of "
          f"{runs} runs:")
    numbers_only = frame.drop(columns="SAMPLE")

    def measure(what, call):
        wall, cpu = timed(runs, call)
        print(f"  {what:<46} {wall:7.3f} s {count / wall:12.0f} /s "
              f"(CPU {cpu:.3f} s, {count / cpu:.0f} /s)", flush=True)

    measure("name: DataFrame -> DataFrame",
            lambda: peloran.name(frame))
    measure("name: the same without a name column",
            lambda: peloran.name(numbers_only))
    measure("name, Le Maitre iron split of every analysis",
            lambda: peloran.name(frame, iron="le-maitre-volcanic",
                                 adjust_all_iron=True))
    measure("norm: DataFrame -> DataFrame", lambda: peloran.norm(frame))
    # The C++ pass alone, from the columns as arrays to the result's arrays,
    # without names: what the DataFrames around it cost is the rest.
    plan = _frame._Plan(numbers_only)
    arrays = [_frame._column_values(numbers_only.iloc[:, p])[0]
              for p in plan.positions]
    measure("the C++ pass alone, arrays -> arrays", lambda: (
        _engine.name_columns(arrays, plan.roles, plan.fields, plan.factors,
                             plan.in_ppm, count, None, False, 1, 3,
                             "measured", False, _frame._jobs(None))))

    with tempfile.TemporaryDirectory() as folder:
        own = os.path.join(folder, "analyses.txt")
        frame.rename(columns={"SAMPLE": "Name"}).to_csv(
            own, sep="\t", index=False, na_rep="", float_format="%.4f")
        export = os.path.join(folder, "analyses.csv")
        georoc = frame.rename(columns=lambda c: f"{c.upper()}(WT%)"
                              if c != "SAMPLE" else "SAMPLE NAME")
        georoc["FEOT(WT%)"] = georoc.pop("FEO(WT%)") + 0.8998 * georoc.pop(
            "FE2O3(WT%)")
        georoc.to_csv(export, index=False, na_rep="", float_format="%.4f")
        for label, path in (("own format", own), ("CSV export", export)):
            measure(f"read: {label} file -> DataFrame",
                    lambda: peloran.read(path))
            read = peloran.read(path)
            measure(f"name of the DataFrame read ({label})",
                    lambda: peloran.name(read))
            measure(f"read + name ({label})",
                    lambda: peloran.name(peloran.read(path)))
            del read


if __name__ == "__main__":
    main()
