"""The time headless Chromium takes to show a concord-report page's first view:
from navigation start to the mark the page's script sets when it has drawn the
answer and the first pairing, by the browser's own clock (Navigation Timing and
User Timing). The best of RUNS loads, each in a fresh tab of one browser.

    load_time.py PAGE [RUNS]
"""
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def main(page, runs=3):
    profile = tempfile.mkdtemp()
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", f"--user-data-dir={profile}", "--window-size=1280,1000"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        times = []
        for _ in range(int(runs)):
            driver.get("file://" + os.path.abspath(page))
            times.append(driver.execute_script(
                "const m = performance.getEntriesByName('report-ready')[0]; return m ? m.startTime : null;"))
        if None in times:
            print("load_time: the page set no mark: did its script fail?", file=sys.stderr)
            return 1
        print(f"{min(times) / 1000:.2f}")
    finally:
        driver.quit()
        shutil.rmtree(profile)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
