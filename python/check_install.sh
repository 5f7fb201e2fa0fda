#!/bin/bash
# Installs the module as a user does, without network: into a virtual
# environment of Debian's Python with its system packages (made when it is
# not there yet), by `pip install --no-index --no-build-isolation` from the
# repository; then runs the module's tests against the installed copy,
# which stays installed.
#
#   check_install.sh PYTHON PROGRAM VENV
#
# PYTHON is Debian's interpreter (/usr/bin/python3), PROGRAM the built
# peloran, for the tests that compare with its tables, VENV the folder of
# the virtual environment.

set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 PYTHON PROGRAM VENV" >&2
  exit 2
fi
python=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
repository=$(cd "$(dirname "$0")/.." && pwd)
venv=$3
mkdir -p "$venv"
venv=$(cd "$venv" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x "$venv/bin/python" ] || "$python" -m venv --system-site-packages "$venv"
"$venv/bin/pip" install --quiet --no-index --no-build-isolation "$repository"
# From a folder away from the repository, so that the installed copy is
# the one imported.
cd "$work"
"$venv/bin/python" -c 'import peloran; print("installed", peloran.__file__)'
PELORAN_PROGRAM=$program "$venv/bin/python" -m pytest -q -rs \
  -p no:cacheprovider "$repository/tests/python"
echo "The module stays installed: $venv/bin/python, or . $venv/bin/activate"
