"""The page on a phone, a tablet and a desktop: headless Chromium at 390 by
844, 768 by 1024 and 1400 by 900 CSS px.

    screens_test.py PAGE SOURCE_DIR [SCREENSHOT_DIR]

Opens PAGE from file://, names the GEOROC export of examples/ and a file
with a bad cell, and checks at each width that nothing but the table of
analyses scrolls sideways, and that in a box of its own; that the diagram
fits the width with its legend's text at least 7 pt on the screen; that
every option has a label, a help text that its control points at with
aria-describedby, and the command line's word beside it; that the status
says in words what was named and how long it took, and that a data error
is one item of the error list, told apart by more than its colour; that the
diagram chooser offers the words of --diagram and the grouping the file's
columns; that a PNG of the diagram can be downloaded beside the SVG; and
that the page has a dark scheme.  Saves a screenshot of each width in
SCREENSHOT_DIR (docs/ when run by hand for the manual), else in a
temporary folder.
"""

import re
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

import headless_chromium
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

PAGE, SOURCE_DIR = (Path(a).resolve() for a in sys.argv[1:3])
SCREENSHOTS = Path(sys.argv[3]).resolve() if len(sys.argv) > 3 else None
# Seconds that a run of the page's small files may take at most.
RUN_TIMEOUT = 60
# The screens: CSS px wide and high.
SCREENS = ((390, 844), (768, 1024), (1400, 900))
# 7 pt in CSS px.
SEVEN_POINTS = 7 * 96 / 72

BAD_FILE = (
    "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\n"
    "good one\t49.2\t1.8\t15.1\t2.5\t8.4\t0.17\t7.8\t10.9\t2.8\t0.6\n"
    "bad one\t5o.1\t1.1\t16.0\t3.0\t6.0\t0.15\t5.0\t9.0\t3.5\t1.2\n")


class PageOnEveryScreen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix="peloran-screens-"))
        cls.driver, cls.service = headless_chromium.Start(cls.folder /
                                                          "profile")
        cls.inputs = cls.folder / "inputs"
        cls.inputs.mkdir()
        shutil.copy(SOURCE_DIR / "examples" / "georoc-zimbabwe.csv",
                    cls.inputs)
        (cls.inputs / "bad.txt").write_text(BAD_FILE)

    @classmethod
    def tearDownClass(cls):
        headless_chromium.Stop(cls.driver, cls.service)
        shutil.rmtree(cls.folder, ignore_errors=True)

    def Open(self, width, height, dark=False):
        driver = self.driver
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1,
            "mobile": width < 600})
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme",
                          "value": "dark" if dark else "light"}]})
        driver.get(PAGE.as_uri())
        WebDriverWait(driver, RUN_TIMEOUT).until(
            lambda d: d.find_elements(By.ID, "recalc"))

    def Name(self, *names):
        files = self.driver.find_element(By.ID, "files")
        files.send_keys("\n".join(str(self.inputs / n) for n in names))
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_element(By.ID, "status")
            .get_attribute("data-state") == "done")
        # The table's rows come after the run.
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: d.find_elements(By.CSS_SELECTOR, "#analyses tbody tr"))

    def Script(self, text):
        return self.driver.execute_script(text)

    def test_every_screen_scrolls_only_the_table(self):
        for width, height in SCREENS:
            with self.subTest(width=width):
                self.Open(width, height)
                self.Name("georoc-zimbabwe.csv")
                page = self.Script(
                    "return document.documentElement.scrollWidth")
                self.assertLessEqual(page, width)
                # Nothing reaches past the screen's right edge but what the
                # table's box holds.
                wide = self.Script("""
                    const box = document.getElementById('analyses-box');
                    return [...document.body.querySelectorAll('*')]
                      .filter((e) => !box.contains(e) &&
                                     e.getBoundingClientRect().right >
                                         window.innerWidth + 0.5)
                      .map((e) => e.tagName + '#' + e.id);""")
                self.assertEqual(wide, [])
                box = self.Script("""
                    const b = document.getElementById('analyses-box');
                    return [b.scrollWidth, b.clientWidth,
                            getComputedStyle(b).overflowX];""")
                self.assertIn(box[2], ("auto", "scroll"))
                if width == 390:
                    self.assertGreater(box[0], box[1])
                # The diagram fits the width, its legend's text at least
                # 7 pt as drawn on the screen, below the plot on a phone.
                sizes = self.Script("""
                    const svg = document.querySelector('#diagram svg');
                    const box = svg.getBoundingClientRect();
                    const scale = box.width / svg.viewBox.baseVal.width;
                    const legend = svg.querySelector('#legend');
                    const text = legend.querySelector('text');
                    const frame = svg.querySelector('#axes rect[fill="none"]');
                    return [box.right, window.innerWidth,
                            parseFloat(legend.getAttribute('font-size')) * scale,
                            text.getBoundingClientRect().top,
                            frame.getBoundingClientRect().bottom];""")
                self.assertLessEqual(sizes[0], sizes[1] + 0.5)
                self.assertGreaterEqual(sizes[2], SEVEN_POINTS - 0.01)
                if width == 390:
                    self.assertGreater(sizes[3], sizes[4])
                self.Script("document.getElementById('diagram-title')"
                            ".scrollIntoView();")
                shot = (SCREENSHOTS or self.folder) / f"page-{width}.png"
                self.driver.get_screenshot_as_file(str(shot))

    def test_every_option_is_explained(self):
        self.Open(1400, 900)
        options = self.Script("""
            return [...document.querySelectorAll('#options select,' +
                                                 '#options input')]
              .filter((c) => !c.hidden)
              .map((c) => {
                const help = document.getElementById(
                    c.getAttribute('aria-describedby') || '');
                const label = document.querySelector(
                    'label[for="' + c.id + '"]');
                return [c.dataset.option || c.id,
                        label ? label.textContent : '',
                        help ? help.textContent : ''];
              });""")
        self.assertGreater(len(options), 8)
        for option, label, help_text in options:
            with self.subTest(option=option):
                self.assertTrue(label.strip(), option)
                # The command line's word beside the plain label.
                self.assertIn("--" + option, label)
                self.assertGreater(len(help_text), 20)
                self.assertIn("Default", help_text)
        # The diagram chooser has the words of --diagram.
        kinds = self.Script("""
            return [...document.querySelectorAll('#diagram-kind option')]
              .map((o) => o.value);""")
        for kind in ("tas", "jensen", "afm"):
            self.assertIn(kind, kinds)

    def test_status_errors_group_and_png(self):
        self.Open(1400, 900)
        self.Name("georoc-zimbabwe.csv")
        status = self.driver.find_element(By.ID, "status").text
        self.assertRegex(status, r"^303 analyses named in \d+\.\d\d s")
        columns = self.Script("""
            return [...document.querySelectorAll('#group-by option')]
              .map((o) => o.value);""")
        self.assertIn("ROCK TYPE", columns)
        self.Script("""
            const group = document.getElementById('group-by');
            group.value = 'ROCK TYPE';
            group.dispatchEvent(new Event('change', {bubbles: true}));""")
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: "ROCK TYPE" in d.find_element(By.ID, "diagram").text)
        png = self.driver.find_element(By.ID, "download-png")
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: (png.get_attribute("href") or "").startswith("blob:"))
        self.assertTrue(png.get_attribute("download").endswith(".png"))
        self.Script("""
            const kind = document.getElementById('diagram-kind');
            kind.value = 'jensen';
            kind.dispatchEvent(new Event('change', {bubbles: true}));""")
        WebDriverWait(self.driver, RUN_TIMEOUT).until(
            lambda d: "Jensen" in d.find_element(By.ID, "diagram").text)

        self.Open(1400, 900)
        self.Name("bad.txt")
        status = self.driver.find_element(By.ID, "status").text
        self.assertIn("1 bad cell: see below", status)
        items = self.driver.find_elements(By.CSS_SELECTOR, "#errors li")
        self.assertEqual(len(items), 1)
        self.assertIn("line 3", items[0].text)
        self.assertIn("error", items[0].get_attribute("class"))
        # Told apart by a mark and a word as well as by its colour.
        mark = self.Script("""
            return getComputedStyle(document.querySelector('#errors li'),
                                    '::before').content;""")
        self.assertNotIn(mark, ("none", "normal", '""'))
        self.assertTrue(re.search(r"[Ee]rror", items[0].text))

    def test_dark_scheme(self):
        self.Open(768, 1024, dark=True)
        background = self.Script(
            "return getComputedStyle(document.body).backgroundColor")
        channels = [int(c) for c in re.findall(r"\d+", background)[:3]]
        self.assertLess(sum(channels), 3 * 80)


if __name__ == "__main__":
    if not PAGE.exists():
        print(f"{PAGE} is not there: build the page with make web.")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
