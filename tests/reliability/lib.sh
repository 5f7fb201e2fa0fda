# shellcheck shell=bash disable=SC2034,SC2154
# Functions shared by the reliability scripts; sourced, not run.  The scripts
# set case_name and read the variables set here.

reliability_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project_dir=$(cd "$reliability_dir/../.." && pwd)

# A run that takes this long has hung on its input: a hang detector only.
hang_limit_seconds=60

failed=0
fail() {
  echo "FAIL [$case_name]: $*"
  failed=1
}

# Sets table_count to the number of analyses in table FILE of KIND (S, V
# or H) when it holds whole analyses only and ends with a line break;
# otherwise reports the fault and returns 1.
table_count=0
whole_table() {
  local kind=$1 file=$2 result
  if [ -s "$file" ] && [ "$(tail -c 1 "$file" | od -An -tx1)" != " 0a" ]; then
    fail "$file does not end with a line break"
    return 1
  fi
  if ! result=$(awk -v kind="$kind" -f "$reliability_dir/check_table.awk" \
    "$file"); then
    fail "$result"
    return 1
  fi
  table_count=$result
}

# The checksum of every file below DIR, one per line, with its name.
checksums() {
  (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

# Runs PROGRAM in folder WORK with the console input from file INPUT; the
# console output goes to WORK/../stdout and the error output to
# WORK/../stderr.  Returns the exit status, 124 for a hang.
run_program() {
  local program=$1 work=$2 input=$3
  (cd "$work" && timeout "$hang_limit_seconds" "$program" <"$input" \
    >"$work/../stdout" 2>"$work/../stderr")
}

# Fails unless the last run ended by itself with exit status 1, quietly on
# the error output (where the memory checkers report).
expect_status_one() {
  local status=$1 work=$2
  if [ "$status" -eq 124 ]; then
    fail "no end after $hang_limit_seconds s: the program waits on its input"
  elif [ "$status" -ne 1 ]; then
    fail "exit status $status, expected 1"
  fi
  if [ -s "$work/../stderr" ]; then
    fail "unexpected error output:"
    head -20 "$work/../stderr"
  fi
}
