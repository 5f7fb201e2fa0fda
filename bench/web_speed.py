"""The page's speed against the command line's on one thread.

    web_speed.py PAGE PROGRAM FILE [RUNS]

Names FILE RUNS times (5 by default) in the page (PAGE, peloran.html, from
file:// in headless Chromium: from the choice of the file to the summary,
the CSV table and the diagram shown; the H table and the table of analyses,
which follow, are waited for before the next run) and with `PROGRAM name --format csv --jobs 1`, and prints the median
of each, in seconds, and the page's speed as a share of the command line's.
It reports figures and never fails on time.
"""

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


def PageSeconds(driver, file):
    """One run of the page: the seconds it measured itself."""
    driver.execute_script(
        "document.getElementById('status').dataset.state = 'waiting';")
    chooser = driver.find_element(By.ID, "files")
    chooser.clear()
    chooser.send_keys(str(file))
    WebDriverWait(driver, RUN_TIMEOUT, poll_frequency=0.05).until(
        lambda d: d.find_element(By.ID, "status").get_attribute(
            "data-state") == "done")
    seconds = float(driver.find_element(By.ID, "status").get_attribute(
        "data-seconds"))
    # The H table and the table of analyses follow; the next run waits.
    WebDriverWait(driver, RUN_TIMEOUT, poll_frequency=0.05).until(
        lambda d: d.find_element(By.ID, "download-h").get_attribute(
            "data-ready") == "true" and d.find_elements(
                By.CSS_SELECTOR, "#analyses tbody tr"))
    return seconds


def CommandLineSeconds(program, file, folder):
    start = time.perf_counter()
    subprocess.run([str(program), "name", "--format", "csv", "--jobs", "1",
                    "--force", "-q", "-o", str(folder / "table.csv"),
                    str(file)], check=False)
    return time.perf_counter() - start


def main():
    page, program, file = (Path(a).resolve() for a in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    with tempfile.TemporaryDirectory(prefix="peloran-web-speed-") as folder:
        folder = Path(folder)
        driver, service = headless_chromium.Start(folder / "profile")
        try:
            driver.get(page.as_uri())
            WebDriverWait(driver, RUN_TIMEOUT).until(
                lambda d: d.find_elements(By.ID, "recalc"))
            page_times = [PageSeconds(driver, file) for _ in range(runs)]
        finally:
            headless_chromium.Stop(driver, service)
        line_times = [CommandLineSeconds(program, file, folder)
                      for _ in range(runs)]
    page_median = statistics.median(page_times)
    line_median = statistics.median(line_times)
    print("page runs:", " ".join(f"{t:.3f}" for t in page_times))
    print("command line runs:", " ".join(f"{t:.3f}" for t in line_times))
    print(f"{file.name}: page {page_median:.3f} s, command line --jobs 1 "
          f"{line_median:.3f} s (medians of {runs} runs): the page at "
          f"{line_median / page_median:.0%} of the command line's speed")


if __name__ == "__main__":
    main()
