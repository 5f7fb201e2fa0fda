#!/bin/bash
# `peloran name --jobs N`: for 1,000,000 and 4,000,000 generated analyses,
# the tables H and then S, V and H, named with --jobs 1 (one thread), 2, 4
# and 8 and with every processor the process may use.
#
#   jobs.sh BUILD_DIR
#
# BUILD_DIR holds the program and the benchmark tools (make_analyses and
# run_scripted under bench/), as `make bench` builds them.  Each figure is
# the median of RUNS runs (default 3) on each file of COUNTS analyses
# (default "1000000 4000000"); right after each run cat copies the same
# input and output bytes to new files, and the ratio of the two medians is
# reported, with the speed-up over one thread and the largest peak resident
# memory of the runs.  The tables of every run are removed once cat
# has copied them (all three tables of 4,000,000 analyses take some 8 GB).
# The summary of every run must be that of the run on one thread.
#
# The figures are reported, never judged by the exit status: machines are
# shared and noisy.

set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
runs=${RUNS:-3}
read -r -a counts <<<"${COUNTS:-1000000 4000000}"
cores=$(nproc)
jobs_list=(1 2 4 8)
case " ${jobs_list[*]} " in
  *" $cores "*) ;;
  *) jobs_list+=("$cores") ;;
esac

make_analyses=$build_dir/bench/make_analyses
run_scripted=$build_dir/bench/run_scripted
program=$build_dir/peloran
work=$build_dir/bench-jobs-work

mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

# shellcheck source=bench/lib.sh
source "$source_dir/bench/lib.sh"

# The summary of a run: its reports on standard error.
summary_of() { grep -E 'analyses named' "$1"; }

# One run on jobs threads, then cat of the same bytes; prints
# "wall peak_kb cat_s out_bytes" and removes the tables.
jobs_run() {
  local file=$1 tables=$2 jobs=$3
  local stem=${file%.txt}
  # shellcheck disable=SC2046
  rm -f $(output_files "$stem" "$tables")
  sync
  local figures wall peak status
  # The shell gives way to the program, whose reports go to a file.
  # shellcheck disable=SC2016
  figures=$("$run_scripted" /dev/null console.txt bash -c \
    'exec "$0" "$@" 2>reports.txt' "$program" name -t "$tables" \
    --jobs "$jobs" "$file")
  read -r wall _ _ peak status <<<"$figures"
  if [ "$status" != 0 ] || ! summary_of reports.txt >summary.txt; then
    echo "peloran name did not finish on $file ($tables, --jobs $jobs):" >&2
    tail -20 reports.txt >&2
    exit 1
  fi
  if [ -f "summary_$tables.txt" ]; then
    if ! cmp -s summary.txt "summary_$tables.txt"; then
      echo "the summary of --jobs $jobs differs from that of --jobs 1:" >&2
      diff "summary_$tables.txt" summary.txt >&2 || true
      exit 1
    fi
  else
    cp summary.txt "summary_$tables.txt"
  fi
  local out_bytes start end
  # shellcheck disable=SC2046
  out_bytes=$(cat $(output_files "$stem" "$tables") | wc -c)
  rm -f copy_in copy_out
  sync
  start=$(now)
  cat "$file" >copy_in
  # shellcheck disable=SC2046
  cat $(output_files "$stem" "$tables") >copy_out
  end=$(now)
  # shellcheck disable=SC2046
  rm -f copy_in copy_out $(output_files "$stem" "$tables")
  echo "$wall $peak $(elapsed "$start" "$end") $out_bytes"
}

echo "peloran name --jobs on a machine with $cores processors (nproc);" \
  "median of $runs runs"
printf '%9s %-4s %5s %9s %10s %8s %8s %7s %9s %9s\n' N tables jobs \
  "input MB" "output MB" "time s" "cat s" "x cat" "speed-up" "peak MB"
for n in "${counts[@]}"; do
  file=analyses_$n.txt
  "$make_analyses" "$n" >"$file"
  in_mb=$(awk -v b="$(wc -c <"$file")" 'BEGIN { printf "%.1f", b / 1e6 }')
  for tables in H SVH; do
    rm -f "summary_$tables.txt"
    declare -A walls=() peaks=() cats=()
    out_bytes=0
    # Round after round over every thread count, so that a busy spell of a
    # shared machine falls on a run of each, not on all runs of one.
    for ((r = 0; r < runs; r++)); do
      for jobs in "${jobs_list[@]}"; do
        read -r wall peak cat_s out_bytes <<<"$(jobs_run "$file" "$tables" "$jobs")"
        walls[$jobs]+=" $wall"
        peaks[$jobs]+=" $peak"
        cats[$jobs]+=" $cat_s"
      done
    done
    one_thread=$(one_a_line "${walls[1]}" | median)
    for jobs in "${jobs_list[@]}"; do
      wall=$(one_a_line "${walls[$jobs]}" | median)
      cat_s=$(one_a_line "${cats[$jobs]}" | median)
      peak=$(one_a_line "${peaks[$jobs]}" | sort -g | tail -1)
      awk -v n="$n" -v t="$tables" -v j="$jobs" -v in_mb="$in_mb" \
        -v out_b="$out_bytes" -v wall="$wall" -v cat_s="$cat_s" \
        -v one="$one_thread" -v peak="$peak" 'BEGIN {
          printf "%9d %-4s %5d %9s %10.1f %8.3f %8.3f %7.2f %9.2f %9.1f\n",
            n, t, j, in_mb, out_b / 1e6, wall, cat_s, wall / cat_s,
            one / wall, peak / 1024
        }'
    done
    unset walls peaks cats
  done
  rm -f "$file"
done
