"""The page's first run against the command line's run on one thread.

    web_speed.py PAGE PROGRAM FILE [RUNS] [OTHER_PAGE]

Names FILE RUNS times (5 by default) in the page (PAGE, peloran.html, from
file:// in headless Chromium) and with `PROGRAM name --format csv --jobs 1`,
in turn, A B A B ...: each run of the page on a freshly loaded page, the file
chosen as soon as the page has loaded, and timed from the outside (the time
a person waits): from the moment before WebDriver chooses the file to the
first frame painted with the summary and the first rows of the table of
analyses, which a watcher of the page's elements notes on the machine's
clock, not the page's. OTHER_PAGE, when given, is run in its turn in the
same way, for a page before and after a change.

Prints for each page the median, smallest and largest of its times, the
median of the page's own clock (the seconds in its status), the medians of
the phases it measures itself (the browser's performance measures named
peloran-*), and the page's speed as a share of the command line's, pair by
pair; and the load average before and after. It reports figures and never
fails on time.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))
import headless_chromium  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

# Seconds that one run of the page may take at most.
RUN_TIMEOUT = 600
# Seconds between two looks at the page while it runs.
POLL_SECONDS = 0.05

# Watches the page for the moment its run has ended with the summary and
# the first rows of the table on it, and notes in window.resultsPainted
# when the browser has painted them (the first task after the next frame),
# in ms since the epoch: the clock of the outside world, not the page's.
WATCH_RESULTS = """
    window.resultsPainted = null;
    const shown = () =>
        document.getElementById('status').dataset.state === 'done' &&
        document.getElementById('summary').textContent !== '' &&
        document.querySelector('#analyses tbody tr') !== null;
    const watcher = new MutationObserver(() => {
      if (!shown()) return;
      watcher.disconnect();
      requestAnimationFrame(() => setTimeout(() => {
        window.resultsPainted = performance.timeOrigin + performance.now();
      }, 0));
    });
    watcher.observe(document.body,
                    {subtree: true, childList: true, attributes: true});"""

# The page's own measures of its last run, by name (ms).
MEASURES = """
    const measures = {};
    for (const entry of performance.getEntriesByType('measure')) {
      if (entry.name.startsWith('peloran-')) {
        measures[entry.name] = entry.duration;
      }
    }
    return measures;"""


def PageRun(driver, page, file):
    """One first run on a freshly loaded page: (seconds from the choice to
    the results painted, seconds of the page's own clock, its measures in
    ms)."""
    driver.get(page.as_uri())
    driver.execute_script(WATCH_RESULTS)
    chooser = driver.find_element(By.ID, "files")
    start = time.time()
    chooser.send_keys(str(file))
    painted = WebDriverWait(driver, RUN_TIMEOUT,
                            poll_frequency=POLL_SECONDS).until(
        lambda d: d.execute_script("return window.resultsPainted;"))
    seconds = painted / 1000 - start
    status = driver.find_element(By.ID, "status")
    own = float(status.get_attribute("data-seconds"))
    measures = driver.execute_script(MEASURES)
    # The H table follows; the browser is left idle before the next run.
    WebDriverWait(driver, RUN_TIMEOUT, poll_frequency=0.05).until(
        lambda d: d.find_element(By.ID, "download-h").get_attribute(
            "data-ready") == "true")
    driver.get("about:blank")
    return seconds, own, measures


def CommandLineSeconds(program, file, folder):
    start = time.perf_counter()
    subprocess.run([str(program), "name", "--format", "csv", "--jobs", "1",
                    "--force", "-q", "-o", str(folder / "table.csv"),
                    str(file)], check=False)
    return time.perf_counter() - start


def Spread(times):
    return (f"median {statistics.median(times):.3f} s "
            f"(smallest {min(times):.3f}, largest {max(times):.3f})")


def Load():
    return " ".join(f"{figure:.2f}" for figure in os.getloadavg())


def main():
    page, program, file = (Path(a).resolve() for a in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    pages = [page] + [Path(a).resolve() for a in sys.argv[5:6]]
    print(f"load average before: {Load()}")
    line_times = []
    page_runs = {p: [] for p in pages}
    with tempfile.TemporaryDirectory(prefix="peloran-web-speed-") as folder:
        folder = Path(folder)
        driver, service = headless_chromium.Start(folder / "profile")
        try:
            for _ in range(runs):
                line_times.append(CommandLineSeconds(program, file, folder))
                for p in pages:
                    page_runs[p].append(PageRun(driver, p, file))
        finally:
            headless_chromium.Stop(driver, service)
    print(f"load average after: {Load()}")
    print(f"{file.name}, {runs} runs each, in turn")
    print(f"  command line --jobs 1: {Spread(line_times)}")
    for p in pages:
        outside = [run[0] for run in page_runs[p]]
        shares = [line / seconds for line, seconds in zip(line_times, outside)]
        print(f"  page {p}:")
        print(f"    choice to results painted: {Spread(outside)}")
        print(f"    its own clock: median "
              f"{statistics.median(run[1] for run in page_runs[p]):.3f} s")
        names = sorted({name for run in page_runs[p] for name in run[2]})
        for name in names:
            figures = [run[2][name] for run in page_runs[p] if name in run[2]]
            print(f"    {name}: median {statistics.median(figures):.0f} ms")
        print(f"    the page at {statistics.median(shares):.0%} of the "
              f"command line's speed (pair by pair: smallest "
              f"{min(shares):.0%}, largest {max(shares):.0%})")


if __name__ == "__main__":
    main()
