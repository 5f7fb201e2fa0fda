#!/bin/bash
# Runs the regression task on TestTAS and checks the name of every analysis
# in the horizontal table against the names worked out by hand.
#
#   check_names.sh PROGRAM
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/../../examples/TestTAS" "$work/"
(cd "$work" && printf '3\n' | timeout 120 "$1" >/dev/null)
# The first column of Table3, header line left out.
if diff <(grep -v '^#' "$here/TestTAS.names") <(tail -n +2 "$work/Table3" | cut -f1); then
  echo "all $(grep -vc '^#' "$here/TestTAS.names") names as worked out by hand"
else
  echo "FAIL: names differ from tests/regression/TestTAS.names (< expected, > program)"
  exit 1
fi
