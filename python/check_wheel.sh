#!/bin/bash
# Builds the module's wheel as a packager does, without network
# (`pip wheel --no-build-isolation`), installs it into a fresh virtual
# environment of Debian's Python with its system packages (NumPy, pandas),
# offline, and names a file with it from a folder away from the
# repository; the wheel, the environment and the folder are removed.
#
#   check_wheel.sh PYTHON
#
# PYTHON is Debian's interpreter (/usr/bin/python3).

set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 PYTHON" >&2
  exit 2
fi
python=$1
repository=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pip of a virtual environment: Debian's Python has none of its own.
"$python" -m venv --system-site-packages "$work/build-venv"
"$work/build-venv/bin/pip" wheel --quiet --no-index --no-deps \
  --no-build-isolation --wheel-dir "$work/wheels" "$repository"
wheel=$(ls "$work"/wheels/peloran-*.whl)
echo "built $(basename "$wheel")"
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index --no-deps "$wheel"
version=$(sed -n 's/^project(peloran VERSION \([0-9.]*\).*/\1/p' \
  "$repository/CMakeLists.txt")
cp "$repository/examples/lavas.txt" "$work/lavas.txt"
cd "$work"
"$work/venv/bin/python" - "$version" <<'PYTHON'
import sys

import peloran

assert "venv" in peloran.__file__, peloran.__file__
assert peloran.__version__ == sys.argv[1], (peloran.__version__, sys.argv[1])
named = peloran.name(peloran.read("lavas.txt"))
assert len(named) > 0 and named["root"].notna().all(), named
print(f"installed peloran {peloran.__version__} names "
      f"{len(named)} lavas of lavas.txt: {named['name'].iloc[0]}")
PYTHON
