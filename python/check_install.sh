#!/bin/bash
# Installs the module as a user does, without network: a fresh virtual
# environment of Debian's Python with its system packages, then
# `pip install --no-build-isolation` from the repository; then runs the
# module's tests against the installed copy.
#
#   check_install.sh PYTHON PROGRAM
#
# PYTHON is Debian's interpreter (/usr/bin/python3), PROGRAM the built
# peloran, for the tests that compare with its tables.

set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 PYTHON PROGRAM" >&2
  exit 2
fi
python=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
repository=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-build-isolation "$repository"
cd "$work"
"$work/venv/bin/python" -c 'import peloran; print("installed", peloran.__file__)'
PELORAN_PROGRAM=$program "$work/venv/bin/python" -m pytest -q \
  -p no:cacheprovider "$repository/tests/python"
