#!/bin/bash
# The paths of the command line against the fastest ones, side by side: each
# ratio of two commands run in turn, A B A B ..., on the same files.
#
#   ratios.sh BUILD_DIR [PROGRAM]
#
# BUILD_DIR holds the benchmark tools (run_scripted and import_bench under
# bench/), as `make bench` builds them; PROGRAM is the program measured (by
# default BUILD_DIR/peloran).  COUNT generated analyses (default 1,000,000)
# are written in the program's own format and as a GEOROC-like export of the
# same rows (import_bench).  Each pair is run RUNS times (default 5), every
# run writing new files; the ratio A/B is taken pair by pair and its
# median, smallest and largest are printed with the median times of A and B
# and the figure the program aims at.  The load average is shown before and
# after: a busy machine widens the spread.
#
# The figures are reported, never judged by the exit status: machines are
# shared and noisy.

set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [PROGRAM]" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
program=$(realpath "${2:-$build_dir/peloran}")
runs=${RUNS:-5}
count=${COUNT:-1000000}

run_scripted=$build_dir/bench/run_scripted
work=$build_dir/bench-ratios-work

mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

# shellcheck source=bench/lib.sh
source "$source_dir/bench/lib.sh"

"$build_dir/bench/import_bench" "$count" "$work" 0
own=import_bench_own.txt
export_file=import_bench_georoc.csv

# The files that the commands write; each run starts without them.
outputs=(table_H.txt table.csv export_H.txt imported.txt diagram.svg
  diagram.png copy_in copy_out)

# One timed command; prints its wall seconds.  Its reports go to a file,
# shown when it fails.
timed() {
  rm -f "${outputs[@]}"
  sync
  local figures wall status
  # The shell gives way to the command, whose reports go to a file.
  # shellcheck disable=SC2016
  figures=$("$run_scripted" /dev/null console.txt bash -c \
    'exec "$0" "$@" 2>reports.txt' "$@")
  read -r wall _ _ _ status <<<"$figures"
  if [ "$status" != 0 ]; then
    echo "$* ended with status $status:" >&2
    tail -20 reports.txt >&2
    exit 1
  fi
  echo "$wall"
}

# The commands compared, by name.
name_h_1() { timed "$program" name -q --jobs 1 -o table_H.txt "$own"; }
name_csv_1() {
  timed "$program" name -q --jobs 1 --format csv -o table.csv "$own"
}
name_h() { timed "$program" name -q -o table_H.txt "$own"; }
name_export() { timed "$program" name -q -o export_H.txt "$export_file"; }
import_export_1() {
  timed "$program" import -q --jobs 1 -o imported.txt "$export_file"
}
import_export() { timed "$program" import -q -o imported.txt "$export_file"; }
plot_svg() { timed "$program" plot -q -o diagram.svg "$own"; }
plot_png() { timed "$program" plot -q -o diagram.png "$own"; }
# cat copying the input and the H table that the run before it wrote; the
# table is kept aside while the copy's outputs are cleared.
cat_of_h() {
  mv table_H.txt kept_H.txt
  local wall
  # shellcheck disable=SC2016
  wall=$(timed sh -c 'cat "$1" >copy_in && cat "$2" >copy_out' sh "$own" \
    kept_H.txt)
  rm -f kept_H.txt
  echo "$wall"
}

# One row: the pair A and B run in turn RUNS times, after one run of each
# that is not counted (it brings the files into the page cache).
pair() {
  local what=$1 a=$2 b=$3 target=$4
  local a_walls=() b_walls=() ratios=()
  "$a" >/dev/null
  "$b" >/dev/null
  for ((r = 0; r < runs; r++)); do
    a_walls+=("$("$a")")
    b_walls+=("$("$b")")
    ratios+=("$(awk -v a="${a_walls[-1]}" -v b="${b_walls[-1]}" \
      'BEGIN { printf "%.3f", a / b }')")
  done
  local a_median b_median spread
  a_median=$(printf '%s\n' "${a_walls[@]}" | median)
  b_median=$(printf '%s\n' "${b_walls[@]}" | median)
  spread=$(printf '%s\n' "${ratios[@]}" | sort -g |
    awk '{ v[NR] = $1 } END { printf "%s %s %s", v[1], v[int((NR + 1) / 2)], v[NR] }')
  read -r smallest middle largest <<<"$spread"
  printf '  %-52s %8.3f %8.3f %7.2f %7.2f %7.2f %7s\n' "$what" "$a_median" \
    "$b_median" "$middle" "$smallest" "$largest" "$target"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "Ratios of the paths, $count generated analyses" \
  "(own format $(awk -v b="$(wc -c <"$own")" 'BEGIN { printf "%.1f", b / 1e6 }') MB," \
  "GEOROC-like export $(awk -v b="$(wc -c <"$export_file")" 'BEGIN { printf "%.1f", b / 1e6 }') MB)," \
  "$runs pairs in turn each, on $(nproc) processors"
echo "  load average before: $(load)"
printf '  %-52s %8s %8s %7s %7s %7s %7s\n' "A / B" "A s" "B s" "A/B" \
  "least" "most" "aim"
pair "name --format csv / name (H), one thread" name_csv_1 name_h_1 "1.15"
pair "name (H), one thread / cat of input and table" name_h_1 cat_of_h "3"
pair "name (H), every core / cat of input and table" name_h cat_of_h "-"
pair "import of the export / name of own rows, one thread" import_export_1 \
  name_h_1 "1.3"
pair "import of the export / name of own rows, every core" import_export \
  name_h "1.5"
pair "name of the export / name of own rows, every core" name_export name_h \
  "1.5"
pair "plot (SVG) / name, every core" plot_svg name_h "2"
head -n 10 "$own" >probe.txt
if "$program" plot -q -o probe.png probe.txt 2>/dev/null; then
  pair "plot (PNG) / name, every core" plot_png name_h "2.5"
else
  echo "  plot (PNG): this program draws no PNG (built without librsvg)"
fi
echo "  load average after: $(load)"
