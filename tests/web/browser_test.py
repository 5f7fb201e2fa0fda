"""The page in a real browser: headless Chromium driven through WebDriver.

    browser_test.py PAGE PROGRAM SOURCE_DIR [SCREENSHOT]

Opens PAGE (build-web/peloran.html) from file://, uploads files as a user
chooses them, changes options, and checks the page's downloads against the
outputs of PROGRAM (the native peloran) for the same files and options, byte
for byte: the CSV table of `peloran name --format csv`, the H table of
`peloran name -t H` and the diagram of `peloran plot`.  It checks the
summary against the command line's reports, the diagram's points and their
names on hover, the report of a bad cell with the rest of the file kept as
with --on-error skip, that a file's name is a label only, whatever it
holds, and that the page asks for nothing from the network.
Saves a screenshot in the temporary folder, or at SCREENSHOT when given.
"""

import base64
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import headless_chromium
from selenium.webdriver.common.by import By
from selenium.webdriver.support.select import Select
from selenium.webdriver.support.ui import WebDriverWait

PAGE, PROGRAM, SOURCE_DIR = (Path(a).resolve() for a in sys.argv[1:4])
SCREENSHOT = Path(sys.argv[4]).resolve() if len(sys.argv) > 4 else None
# Seconds that a run of the page's small files may take at most.
RUN_TIMEOUT = 60

# A file of the program's own format with a letter in a value cell: line 3,
# column 2 is a data error.
BAD_FILE = (
    "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\n"
    "good one\t49.2\t1.8\t15.1\t2.5\t8.4\t0.17\t7.8\t10.9\t2.8\t0.6\n"
    "bad one\t5o.1\t1.1\t16.0\t3.0\t6.0\t0.15\t5.0\t9.0\t3.5\t1.2\n"
    "good two\t72.5\t0.3\t13.8\t0.9\t1.1\t0.05\t0.4\t1.3\t4.1\t4.4\n")


def NativeOutputs(folder, name, options):
    """The command line's CSV table, H table, diagram and reports of one
    file in folder, named from inside it, as the page names its files."""
    def Run(*arguments):
        return subprocess.run([str(PROGRAM), *arguments, "--force", *options,
                               name],
                              cwd=folder, capture_output=True, check=False)
    stem = Path(name).stem
    reports = Run("name", "--format", "csv", "-o", stem + ".cli.csv").stderr
    Run("name", "-t", "H", "-o", stem + ".cli_H.txt")
    Run("plot", "-o", stem + ".cli.svg")
    return {
        "csv": (folder / (stem + ".cli.csv")).read_bytes(),
        "h": (folder / (stem + ".cli_H.txt")).read_bytes(),
        "svg": (folder / (stem + ".cli.svg")).read_bytes(),
        "reports": reports.decode(),
    }


class PageInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix="peloran-page-"))
        cls.driver, cls.service = headless_chromium.Start(cls.folder /
                                                          "profile")
        cls.driver.get(PAGE.as_uri())
        WebDriverWait(cls.driver, RUN_TIMEOUT).until(
            lambda d: d.find_elements(By.ID, "recalc"))
        cls.inputs = cls.folder / "inputs"
        cls.inputs.mkdir()
        shutil.copy(SOURCE_DIR / "examples" / "lavas.txt", cls.inputs)
        shutil.copy(SOURCE_DIR / "tests" / "import" / "fixtures" /
                    "semicolon.csv", cls.inputs)
        (cls.inputs / "bad.txt").write_text(BAD_FILE)

    @classmethod
    def tearDownClass(cls):
        headless_chromium.Stop(cls.driver, cls.service)
        shutil.rmtree(cls.folder, ignore_errors=True)

    def SetOptions(self, **words):
        """Chooses each option's word (keyword: the option's id with _ for
        -) without starting a run for each."""
        for option, word in words.items():
            self.driver.execute_script(
                "document.getElementById(arguments[0]).value = arguments[1];",
                option.replace("_", "-"), word)

    def Upload(self, *names):
        """Chooses the files as a user does, and waits for the run's end."""
        self.driver.execute_script(
            "document.getElementById('status').dataset.state = 'waiting';")
        chooser = self.driver.find_element(By.ID, "files")
        # WebDriver adds to the files of a multiple input; a user's new
        # choice replaces them.
        chooser.clear()
        chooser.send_keys(
            "\n".join(str(self.inputs / name) for name in names))
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_element(By.ID, "status").get_attribute(
                "data-state") in ("done", "failed"))
        self.assertEqual(
            self.driver.find_element(By.ID, "status").get_attribute(
                "data-state"), "done",
            self.driver.find_element(By.ID, "status").text)

    def Downloaded(self, link_id):
        """The bytes that the link downloads, once it is ready."""
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_element(By.ID, link_id).get_attribute(
                "data-ready") != "false")
        encoded = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(document.getElementById(arguments[0]).href)
              .then((r) => r.arrayBuffer())
              .then((b) => {
                let text = '';
                for (const byte of new Uint8Array(b)) {
                  text += String.fromCharCode(byte);
                }
                done(btoa(text));
              });""", link_id)
        return base64.b64decode(encoded)

    def AssertSameAsCommandLine(self, name, options):
        expected = NativeOutputs(self.inputs, name, options)
        self.assertEqual(self.Downloaded("download-csv"), expected["csv"])
        self.assertEqual(self.Downloaded("download-h"), expected["h"])
        self.assertEqual(self.Downloaded("download-svg"), expected["svg"])
        return expected

    def test_downloads_are_the_command_lines_outputs(self):
        cases = [
            ("lavas.txt", {}, []),
            ("lavas.txt", {"iron": "measured", "recalc": "hydrous"},
             ["--iron", "measured", "--recalc", "hydrous"]),
            ("semicolon.csv",
             {"iron": "le-maitre-plutonic", "co2": "other",
              "rock_type": "plutonic"},
             ["--iron", "le-maitre-plutonic", "--co2", "other",
              "--rock-type", "plutonic"]),
            ("lavas.txt", {"draws": "50"}, ["--draws", "50"]),
        ]
        for name, words, options in cases:
            with self.subTest(name=name, options=options):
                self.SetOptions(recalc="anhydrous", co2="carbonates",
                                iron="le-maitre-volcanic", on_error="stop",
                                rock_type="auto", draws="0")
                self.SetOptions(**words)
                self.Upload(name)
                expected = self.AssertSameAsCommandLine(name, options)
                summary = self.driver.find_element(By.ID, "summary").text
                # Every line the command line prints but the table's name.
                for line in expected["reports"].splitlines():
                    if ": wrote " not in line:
                        self.assertIn(line, summary)
                # The table of analyses has the columns of the draws only
                # with draws.
                def Headers(driver):
                    return driver.execute_script(
                        "return [...document.querySelectorAll("
                        "'#analyses th')].map((th) => th.textContent);")
                WebDriverWait(self.driver, RUN_TIMEOUT).until(
                    lambda d: ("p root" in Headers(d)) == ("draws" in words))

    def test_every_diagram_of_the_command_line_and_the_new_columns(self):
        # The diagram chosen is the one `peloran plot --diagram` draws, and
        # the table shows the normative names beside the TAS names.
        for kind in ("qapf", "shand", "frost", "k2o", "jensen", "tas"):
            with self.subTest(diagram=kind):
                self.SetOptions(recalc="anhydrous", co2="carbonates",
                                iron="le-maitre-volcanic", on_error="stop",
                                rock_type="auto", diagram_kind=kind)
                self.Upload("lavas.txt")
                drawn = subprocess.run(
                    [str(PROGRAM), "plot", "-q", "--diagram", kind, "-o", "-",
                     "lavas.txt"], cwd=self.inputs, capture_output=True,
                    check=True).stdout
                self.assertEqual(self.Downloaded("download-svg"), drawn)
        headers = self.driver.execute_script(
            "return [...document.querySelectorAll('#analyses th')]"
            ".map((t) => t.textContent);")
        for title in ("Normative name", "Alumina", "Granite type",
                      "K2O series"):
            self.assertTrue(any(h.startswith(title) for h in headers),
                            headers)
        cells = self.driver.execute_script(
            "return [...document.querySelectorAll('#analyses td')]"
            ".map((t) => t.textContent);")
        self.assertIn("monzogranite", cells)
        self.SetOptions(diagram_kind="tas")

    def test_a_bad_cell_is_reported_and_the_rest_kept(self):
        self.SetOptions(recalc="anhydrous", iron="le-maitre-volcanic",
                        on_error="skip")
        self.Upload("bad.txt")
        expected = self.AssertSameAsCommandLine("bad.txt",
                                                ["--on-error", "skip"])
        summary = self.driver.find_element(By.ID, "summary").text
        self.assertIn("bad.txt:3:2: ", summary)
        self.assertIn("2 analyses named", summary)
        self.assertIn(expected["reports"].splitlines()[0], summary)
        self.assertEqual(
            self.driver.find_element(By.ID, "status").get_attribute(
                "data-status"), "1")

    def test_diagram_table_and_a_new_choice_of_files(self):
        self.SetOptions(recalc="anhydrous", iron="le-maitre-volcanic",
                        on_error="stop")
        self.Upload("semicolon.csv")
        self.Upload("lavas.txt")
        # Choosing files again replaces the results.
        summary = self.driver.find_element(By.ID, "summary").text
        self.assertNotIn("semicolon.csv", summary)
        titles = self.driver.execute_script(
            "return [...document.querySelectorAll('#diagram svg title')]"
            ".map((t) => t.textContent);")
        self.assertTrue(any(t.startswith("G-2 granite") for t in titles),
                        titles)
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: len(d.find_elements(By.CSS_SELECTOR,
                                          "#analyses tbody tr")) == 6)
        # The filters are filled a moment after the table is shown.
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_elements(
                By.CSS_SELECTOR, "#filter-root option[value='Basalt']"))
        Select(self.driver.find_element(By.ID, "filter-root")) \
            .select_by_value("Basalt")
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: len(d.find_elements(By.CSS_SELECTOR,
                                          "#analyses tbody tr")) == 2)
        if SCREENSHOT is not None:
            SCREENSHOT.parent.mkdir(parents=True, exist_ok=True)
            self.driver.save_screenshot(str(SCREENSHOT))
        else:
            self.driver.save_screenshot(str(self.folder / "page.png"))

    def test_a_files_name_is_only_its_label(self):
        """Files dropped under names that would break a request of lines
        or be taken for standard input or a folder: each is named as
        lavas.txt is, under its own name, with the options chosen."""
        self.SetOptions(recalc="anhydrous", co2="carbonates",
                        iron="le-maitre-volcanic", on_error="stop",
                        rock_type="auto")
        names = ["lavas.txt", "b.txt\nrecalc=none", "-", ".", ".."]
        self.driver.execute_script(
            "document.getElementById('status').dataset.state = 'waiting';")
        self.driver.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[0]),
                                          (c) => c.charCodeAt(0));
            const dropped = new DataTransfer();
            for (const name of arguments[1]) {
              dropped.items.add(new File([bytes], name));
            }
            document.getElementById('drop-zone').dispatchEvent(
                new DragEvent('drop', {dataTransfer: dropped,
                                       cancelable: true}));""",
            base64.b64encode(
                (self.inputs / "lavas.txt").read_bytes()).decode(), names)
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_element(By.ID, "status").get_attribute(
                "data-state") in ("done", "failed"))
        status = self.driver.find_element(By.ID, "status")
        self.assertEqual(status.get_attribute("data-status"), "0",
                         status.text)
        expected = NativeOutputs(self.inputs, "lavas.txt", [])
        summary = self.driver.execute_script(
            "return document.getElementById('summary').textContent;")
        choice = Select(self.driver.find_element(By.ID, "table-file"))
        self.assertEqual([o.get_attribute("textContent")
                          for o in choice.options], names)
        for index, name in enumerate(names):
            # The reports write a line end of a name as its C escape.
            shown = name.replace("\n", "\\n")
            with self.subTest(name=name):
                choice.select_by_value(str(index))
                self.assertEqual(self.Downloaded("download-csv"),
                                 expected["csv"])
                self.assertEqual(self.Downloaded("download-h"),
                                 expected["h"])
                for line in expected["reports"].splitlines():
                    if ": wrote " not in line:
                        self.assertIn(line.replace("lavas.txt", shown),
                                      summary)
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: len(d.find_elements(By.CSS_SELECTOR,
                                          "#analyses tbody tr")) ==
            6 * len(names))

    def ColumnCells(self, column):
        """The cells of one column of the table of analyses, as shown."""
        return self.driver.execute_script("""
            const index = [...document.querySelectorAll('#analyses th')]
                .findIndex((th) => th.dataset.column === arguments[0]);
            return [...document.querySelectorAll('#analyses tbody tr')]
                .map((tr) => tr.children[index].textContent);""", column)

    def test_the_status_times_the_wait_from_the_choice(self):
        """On a freshly loaded page, the seconds in the status run from
        the choice of the file to the summary and the first rows of the
        table on the page, and cover the worker's reading and naming; the
        rest of the table's page of rows follows, and a filter goes
        through every row."""
        lines = (self.inputs / "lavas.txt").read_text().splitlines()
        count = 3000 * (len(lines) - 1)
        rows = [lines[0]] + [
            f"copy {i} of {line}" for i in range(3000) for line in lines[1:]]
        (self.inputs / "many.txt").write_text("\n".join(rows) + "\n")
        self.driver.get(PAGE.as_uri())
        self.driver.execute_script("""
            window.atDone = null;
            const status = document.getElementById('status');
            new MutationObserver(() => {
              if (status.dataset.state !== 'done' || window.atDone) return;
              window.atDone = {
                summary: document.getElementById('summary').textContent,
                rows: document.querySelectorAll('#analyses tbody tr').length,
              };
            }).observe(status, {attributes: true});""")
        chooser = self.driver.find_element(By.ID, "files")
        start = time.perf_counter()
        chooser.send_keys(str(self.inputs / "many.txt"))
        WebDriverWait(self.driver, RUN_TIMEOUT, poll_frequency=0.02).until(
            lambda d: d.execute_script("return window.atDone;"))
        waited = time.perf_counter() - start
        at_done = self.driver.execute_script("return window.atDone;")
        self.assertIn(f"many.txt: {count} analyses named",
                      at_done["summary"])
        self.assertGreater(at_done["rows"], 0)
        status = self.driver.find_element(By.ID, "status")
        seconds = float(status.get_attribute("data-seconds"))
        said = re.match(rf"{count:,} analyses named in (\d+\.\d\d) s",
                        status.text)
        self.assertIsNotNone(said, status.text)
        # The status rounds the page's time to hundredths and data-seconds
        # to thousandths: the two are at most 0.005 + 0.0005 s apart.
        self.assertAlmostEqual(float(said[1]), seconds, delta=0.0055 + 1e-9)
        worker = self.driver.execute_script("""
            return performance.getEntriesByType('measure')
                .filter((m) => ['peloran-engine-wait', 'peloran-read',
                                'peloran-engine-run'].includes(m.name))
                .reduce((sum, m) => sum + m.duration, 0);""")
        self.assertGreater(worker, 0)
        self.assertLessEqual(worker / 1000, seconds)
        self.assertLessEqual(seconds, waited)
        # The rest of the page of rows, then the rows of one root name.
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: len(d.find_elements(By.CSS_SELECTOR,
                                          "#analyses tbody tr")) == 500)
        self.assertEqual(
            self.driver.find_element(By.ID, "shown").text,
            f"500 of {count} shown ({count} analyses)")
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_elements(
                By.CSS_SELECTOR, "#filter-root option[value='Rhyolite']"))
        Select(self.driver.find_element(By.ID, "filter-root")) \
            .select_by_value("Rhyolite")
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_element(By.ID, "shown").text ==
            f"500 of 3000 shown ({count} analyses)" and len(
                self.ColumnCells("root")) == 500)
        self.assertEqual(set(self.ColumnCells("root")), {"Rhyolite"})
        # The page of the other tests.
        self.driver.get(PAGE.as_uri())
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_elements(By.ID, "recalc"))

    def test_the_order_chosen_holds_for_a_new_run(self):
        self.SetOptions(recalc="anhydrous", iron="le-maitre-volcanic",
                        on_error="stop")
        self.Upload("lavas.txt")
        self.driver.find_element(
            By.CSS_SELECTOR, "#analyses th[data-column='SiO2']").click()
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: (lambda cells: cells == sorted(cells, key=float))(
                self.ColumnCells("SiO2")))
        before = self.ColumnCells("specimen")
        # Another option names the file again; its table comes sorted.
        self.driver.execute_script("""
            const recalc = document.getElementById('recalc');
            recalc.value = 'hydrous';
            recalc.dispatchEvent(new Event('change', {bubbles: true}));""")
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_element(By.ID, "status").get_attribute(
                "data-state") == "done")
        cells = self.ColumnCells("SiO2")
        self.assertEqual(cells, sorted(cells, key=float))
        self.assertEqual(sorted(self.ColumnCells("specimen")), sorted(before))
        self.SetOptions(recalc="anhydrous")

    def test_nothing_is_asked_of_the_network(self):
        self.Upload("lavas.txt")
        requested = self.driver.execute_script(
            "return performance.getEntriesByType('resource')"
            ".map((e) => e.name);")
        self.assertEqual(
            [name for name in requested if not name.startswith("blob:")], [])


if __name__ == "__main__":
    if not PAGE.exists():
        print(f"{PAGE} is not there: build the page with make web.")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
