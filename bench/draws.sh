#!/bin/bash
# `peloran name --draws 100 --format csv` against `peloran name --format
# csv` on the same 1,000,000 generated analyses and the same cores, in turn:
# the medians of RUNS runs (default 3) of each, their ratio (the target is
# at most 40; the ratio of their processor times, which a busy machine
# does not blur, beside it), and the draws named per second per core (by
# the processor time of the run, user and system).
#
#   draws.sh BUILD_DIR
#
# BUILD_DIR holds the program and the benchmark tools (make_analyses and
# run_scripted under bench/), as `make bench` builds them.  COUNT changes
# the number of analyses, DRAWS the draws of each.  The figures are
# reported, never judged by the exit status: machines are shared and noisy.

set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
runs=${RUNS:-3}
count=${COUNT:-1000000}
draws=${DRAWS:-100}
# The target of the ratio of the two runs' times.
most_ratio=40

make_analyses=$build_dir/bench/make_analyses
run_scripted=$build_dir/bench/run_scripted
program=$build_dir/peloran
work=$build_dir/bench-draws-work

mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

# shellcheck source=bench/lib.sh
source "$source_dir/bench/lib.sh"

# One run of `peloran name --format csv` with the further options; prints
# "wall cpu" (seconds; cpu is user and system together).
csv_run() {
  rm -f analyses_H.csv
  local figures
  figures=$("$run_scripted" /dev/null console.txt "$program" name -q \
    --format csv "$@" analyses.txt)
  read -r wall user system _ status <<<"$figures"
  if [ "$status" != 0 ] || [ ! -s analyses_H.csv ]; then
    echo "peloran name $* did not finish:" >&2
    tail -20 console.txt >&2
    exit 1
  fi
  awk -v w="$wall" -v u="$user" -v s="$system" \
    'BEGIN { printf "%.3f %.3f\n", w, u + s }'
}

"$make_analyses" "$count" >analyses.txt
plain_walls=() plain_cpus=() drawn_walls=() drawn_cpus=()
for ((r = 0; r < runs; r++)); do
  read -r wall cpu <<<"$(csv_run)"
  plain_walls+=("$wall")
  plain_cpus+=("$cpu")
  read -r wall cpu <<<"$(csv_run --draws "$draws")"
  drawn_walls+=("$wall")
  drawn_cpus+=("$cpu")
done
plain=$(printf '%s\n' "${plain_walls[@]}" | median)
plain_cpu=$(printf '%s\n' "${plain_cpus[@]}" | median)
drawn=$(printf '%s\n' "${drawn_walls[@]}" | median)
drawn_cpu=$(printf '%s\n' "${drawn_cpus[@]}" | median)

echo "Draws under analytical uncertainty, median of $runs runs in turn," \
  "$(nproc) processors"
awk -v n="$count" -v d="$draws" -v plain="$plain" -v drawn="$drawn" \
  -v plain_cpu="$plain_cpu" -v cpu="$drawn_cpu" -v most="$most_ratio" 'BEGIN {
    ratio = drawn / plain
    printf "  %d analyses: peloran name --format csv %.3f s (processor " \
      "time %.1f s); with --draws %d %.3f s (%.1f s), processor times " \
      "%.1f times\n", n, plain, plain_cpu, d, drawn, cpu, cpu / plain_cpu
    printf "  %.0f draws per second per core\n", n * d / cpu
    printf "  %-52s %10.1f <= %-8d %s\n", "--draws " d " against none, times",
      ratio, most, ratio <= most ? "met" : "NOT MET"
  }'
