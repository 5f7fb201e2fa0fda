"""Says, after `make test`, which tests were skipped and why: CTest's own
summary names a skipped test but not its reason, which only the test's
output holds.

    skip_reasons.py RESULTS.xml

RESULTS.xml is the JUnit file of `ctest --output-junit`.  A test skipped
whole (status 77, or a GoogleTest case that called GTEST_SKIP) is listed
with the lines of its output that give the reason; a pytest file that
passed with some cases skipped is listed with pytest's own skip lines, so
that no skip passes unseen.
"""

import sys
import xml.etree.ElementTree as ElementTree


def reason_lines(output):
    """The lines of a skipped test's output that say why."""
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    reasons = []
    for number, line in enumerate(lines):
        if line.endswith(": Skipped") and number + 1 < len(lines):
            # GoogleTest: the message follows the line of the GTEST_SKIP.
            reasons.append(lines[number + 1])
        elif "skip" in line.lower() and not line.startswith("[  SKIPPED"):
            reasons.append(line)
    return reasons or lines[-2:]


def main():
    suite = ElementTree.parse(sys.argv[1]).getroot()
    said = []
    for case in suite.iter("testcase"):
        output = case.findtext("system-out") or ""
        if case.find("skipped") is not None:
            said.append((case.get("name"), reason_lines(output)))
        else:
            partly = [line.strip() for line in output.splitlines()
                      if line.startswith("SKIPPED [")]
            if partly:
                said.append((case.get("name") + " (some cases)", partly))
    if not said:
        return 0
    print(f"Skipped, and why ({len(said)}):")
    for name, reasons in said:
        print(f"  {name}: " + "; ".join(reasons[:3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
