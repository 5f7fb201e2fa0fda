#!/bin/bash
# Closed console input: a full session (the batch task writing all three
# tables of the sample lavas, the interactive task with a whole analysis
# typed in, the regression task, the end) is cut short at many points, and
# the program is given only the part before the cut, as when its input is a
# file or a pipe that ends early.
#
#   closed_input.sh PROGRAM
#
# Every run must end by itself with exit status 1, leave the sample files
# unchanged and write no table but whole ones: each table it writes is the
# one the full session writes, byte for byte, and holds whole analyses only
# (check_table.awk says what whole means for each kind of table).  The cut
# points are the end of every line, the empty input, and the middle of every
# line, a one-character answer without its line break included.

set -u
case_name=closed_input
# shellcheck source=tests/reliability/lib.sh
source "$(dirname "$0")/lib.sh"

if [ $# -ne 1 ]; then
  echo "usage: $0 PROGRAM" >&2
  exit 2
fi
program=$1
session=$reliability_dir/closed_input/session
fixtures=("$project_dir/examples/lavas.txt" "$project_dir/examples/TestTAS")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The kind of table that the session writes to each file.
table_kind() {
  case $1 in
    lavas_S.txt | Table1) echo S ;;
    lavas_V.txt | Table2) echo V ;;
    lavas_H.txt | Table3) echo H ;;
    *) echo none ;;
  esac
}

# Runs the first BYTES bytes of the session in a fresh folder RUN (under
# the scratch folder) and checks how it ended.
run_cut() {
  local bytes=$1 run=$scratch/$2
  mkdir -p "$run/work"
  cp "${fixtures[@]}" "$run/work/"
  head -c "$bytes" "$session" >"$run/stdin"
  local status=0
  run_program "$program" "$run/work" "$run/stdin" || status=$?
  expect_status_one "$status" "$run/work"
}

# The full session is the reference: it must write all six tables.
run_cut "$(stat -c %s "$session")" full
for name in lavas_S.txt lavas_V.txt lavas_H.txt Table1 Table2 Table3; do
  if [ ! -s "$scratch/full/work/$name" ]; then
    fail "the full session wrote no $name"
  fi
done

cut_points() {
  local offset=0 line
  echo 0
  while IFS= read -r line; do
    [ ${#line} -gt 0 ] && echo $((offset + (${#line} + 1) / 2))
    offset=$((offset + ${#line} + 1))
    echo "$offset"
  done <"$session"
}

runs=0
tables=0
for cut in $(cut_points | sort -nu); do
  case_name="closed_input after $cut bytes"
  run_cut "$cut" "cut$cut"
  work=$scratch/cut$cut/work
  for file in "$work"/*; do
    name=$(basename "$file")
    kind=$(table_kind "$name")
    if [ "$name" = lavas.txt ] || [ "$name" = TestTAS ]; then
      cmp -s "$file" "$project_dir/examples/$name" || fail "$name was changed"
    elif [ "$kind" = none ]; then
      fail "unexpected file $name"
    elif whole_table "$kind" "$file"; then
      tables=$((tables + 1))
      cmp -s "$file" "$scratch/full/work/$name" ||
        fail "$name differs from the one the full session writes"
    fi
  done
  runs=$((runs + 1))
  # The folder of a run that passed is of no more use.
  [ "$failed" -eq 0 ] && rm -rf "$scratch/cut$cut"
done

echo "$runs cut sessions ended with status 1, writing $tables whole tables"
exit "$failed"
