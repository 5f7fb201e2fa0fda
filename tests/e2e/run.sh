#!/bin/bash
# Runs the real program once, in a fresh folder, with a scripted console, and
# compares all it leaves behind with what is expected.
#
#   run.sh PROGRAM CASE
#
# input/CASE/stdin       the lines typed at the console, read to their end
# input/CASE/*           files copied into the folder before the run; they
#                        must be unchanged after it
# expected/CASE/stdout   the console output, byte for byte
# expected/CASE/status   the exit status
# expected/CASE/files/*  every file the run creates, byte for byte; the
#                        folder may hold nothing else

set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 PROGRAM CASE" >&2
  exit 2
fi
program=$1
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
input=$here/input/$case_name
expected=$here/expected/$case_name

# A run that takes this long has hung on its input.
hang_limit_seconds=120

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
work=$scratch/work
mkdir "$work"

failed=0
fail() {
  echo "FAIL [$case_name]: $*"
  failed=1
}

# Shows where two files part, with control characters made visible.
show_difference() {
  diff -u <(cat -A "$1") <(cat -A "$2") | head -40
}

for fixture in "$input"/*; do
  [ "$(basename "$fixture")" = stdin ] || cp "$fixture" "$work/"
done

(cd "$work" && timeout "$hang_limit_seconds" "$program" \
  <"$input/stdin" >"$scratch/stdout" 2>"$scratch/stderr")
status=$?

if [ "$status" -eq 124 ]; then
  fail "no end after $hang_limit_seconds s: the program waits on its input"
fi
if [ "$status" != "$(cat "$expected/status")" ]; then
  fail "exit status $status, expected $(cat "$expected/status")"
fi
if [ -s "$scratch/stderr" ]; then
  fail "unexpected error output:"
  head -20 "$scratch/stderr"
fi
if ! cmp -s "$expected/stdout" "$scratch/stdout"; then
  fail "console output differs from expected/$case_name/stdout:"
  show_difference "$expected/stdout" "$scratch/stdout"
fi

# Every file in the folder is either an unchanged fixture or an expected
# product, and every expected product is there.
for file in "$work"/*; do
  [ -e "$file" ] || continue
  name=$(basename "$file")
  if [ -e "$input/$name" ]; then
    cmp -s "$input/$name" "$file" || fail "input file $name was changed"
  elif [ -e "$expected/files/$name" ]; then
    if ! cmp -s "$expected/files/$name" "$file"; then
      fail "file $name differs from expected/$case_name/files/$name:"
      show_difference "$expected/files/$name" "$file"
    fi
  else
    fail "unexpected file $name"
  fi
done
for file in "$expected/files"/*; do
  [ -e "$file" ] || continue
  [ -e "$work/$(basename "$file")" ] || fail "missing file $(basename "$file")"
done

exit "$failed"
