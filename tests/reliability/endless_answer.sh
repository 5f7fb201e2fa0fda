#!/bin/bash
# An answer without end: the session of closed_input.sh is cut after each
# of its lines, and the program is given that part followed by zero bytes
# without end (a binary stream given as the console input), from a
# generator of this script's own into a pipe.
#
#   endless_answer.sh PROGRAM
#
# Every run must end by itself, having read no more than a few kB of the
# zeros, with the console output, exit status and files of the same cut
# session given alone: the endless line ends the console input as its end
# would.

set -u
case_name=endless_answer
# shellcheck source=tests/reliability/lib.sh
source "$(dirname "$0")/lib.sh"

if [ $# -ne 1 ]; then
  echo "usage: $0 PROGRAM" >&2
  exit 2
fi
program=$1
session=$reliability_dir/closed_input/session
fixtures=("$project_dir/examples/lavas.txt" "$project_dir/examples/TestTAS")

# Blocks of zeros written into the pipe, 4 KiB each, beyond which the
# program has read more than an answer's bound (4 KiB) and the pipe's
# buffer (64 KiB) hold: it reads the endless line on.
block_bytes=4096
most_blocks=64

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Writes file PREFIX, then blocks of zero bytes until the reader has gone,
# counting them in file COUNT.
feed_zeros() {
  local prefix=$1 count=$2 blocks=0
  cat "$prefix"
  while printf "%${block_bytes}s" '' | tr ' ' '\0'; do
    blocks=$((blocks + 1))
    echo "$blocks" >"$count"
  done
}

runs=0
lines=$(wc -l <"$session")
for cut in $(seq 0 "$lines"); do
  case_name="endless_answer after $cut lines"
  run=$scratch/cut$cut
  mkdir -p "$run/alone/work" "$run/endless/work"
  cp "${fixtures[@]}" "$run/alone/work/"
  cp "${fixtures[@]}" "$run/endless/work/"
  head -n "$cut" "$session" >"$run/stdin"
  echo 0 >"$run/blocks"

  alone=0
  run_program "$program" "$run/alone/work" "$run/stdin" || alone=$?
  endless=0
  feed_zeros "$run/stdin" "$run/blocks" | (cd "$run/endless/work" && timeout "$hang_limit_seconds" "$program" \
    >"$run/endless/stdout" 2>"$run/endless/stderr") || endless=$?

  if [ "$endless" -eq 124 ]; then
    fail "no end after $hang_limit_seconds s: the program reads the zeros on"
  elif [ "$endless" -ne "$alone" ]; then
    fail "exit status $endless, $alone when the input ends"
  fi
  if [ "$(cat "$run/blocks")" -gt "$most_blocks" ]; then
    fail "$(cat "$run/blocks") blocks of $block_bytes zero bytes were read"
  fi
  cmp -s "$run/alone/stdout" "$run/endless/stdout" ||
    fail "the console output differs from the one at the end of input"
  [ -s "$run/endless/stderr" ] && fail "error output: $(head -5 "$run/endless/stderr")"
  [ "$(checksums "$run/alone/work")" = "$(checksums "$run/endless/work")" ] ||
    fail "the files differ from those written at the end of input"
  runs=$((runs + 1))
  [ "$failed" -eq 0 ] && rm -rf "$run"
done

echo "$runs sessions ended by an endless line as by the end of input"
exit "$failed"
