"""Headless Chromium driven through WebDriver, for the page's test and its
benchmark: Debian's chromium and chromedriver from PATH, a fresh profile,
nothing fetched in the background, chromedriver listening on 127.0.0.1
alone and stopped by its PID."""

import os
import shutil
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def FindOnPath(*names):
    """The first of names found on PATH; skips the test when none is."""
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise unittest.SkipTest("no " + " or ".join(names) + " on PATH")


def Start(profile):
    """A browser with its profile in the folder profile: (driver, service)."""
    options = webdriver.ChromeOptions()
    options.binary_location = FindOnPath("chromium", "chromium-browser")
    for argument in ("--headless", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--window-size=1200,1600",
                     "--user-data-dir=" + str(profile)):
        options.add_argument(argument)
    # Chromium refuses its sandbox to root.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service(FindOnPath("chromedriver"),
                      service_args=["--allowed-ips=127.0.0.1"])
    return webdriver.Chrome(service=service, options=options), service


def Stop(driver, service):
    """Ends the browser, then chromedriver by its PID."""
    pid = service.process.pid if service.process else None
    driver.quit()
    if pid is not None:
        try:
            os.kill(pid, 15)
        except ProcessLookupError:
            pass
