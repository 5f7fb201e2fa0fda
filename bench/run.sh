#!/bin/bash
# The whole-program benchmark of the batch task, and the engine benchmarks.
#
#   run.sh BUILD_DIR
#
# BUILD_DIR holds the benchmark tools (make_analyses and run_scripted under
# bench/), as `make bench` builds them.  The program is
# measured as users run it: built as `make build` builds it (RelWithDebInfo),
# in BUILD_DIR/shipped.  For N = 10,000, 100,000 and 1,000,000 analyses of a
# generated file (fixed seed) the batch task runs through a scripted console
# writing the H table only, and then S, V and H; each figure is the median of
# RUNS runs (default 5), next to the time that cat needs to copy the same
# input and output bytes on the same disk.  The 1,000,000 H run is repeated
# on a pseudo-terminal, where the keyboard is polled for real, in turn with
# runs on a file, and the poll is timed on its own there (keyboard_bench).
# Peak resident memory and times come from the kernel's accounting of the
# program (run_scripted), so no time(1) is needed.  The generated files,
# gigabytes of tables, are removed at the end.  Then jobs.sh times `peloran
# name --jobs N`, ratios.sh each path of the command line against the
# fastest ones, in pairs run in turn, and web_speed.py the page's first run
# against the command line on one thread.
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
runs=${RUNS:-5}
counts=(10000 100000 1000000)

make_analyses=$build_dir/bench/make_analyses
run_scripted=$build_dir/bench/run_scripted
shipped_dir=$build_dir/shipped
work=$build_dir/bench-work

# ---------------------------------------------------------------------------
# The program and the engine benchmarks as `make build` builds them.

echo "Building the program as make build does (RelWithDebInfo) in $shipped_dir"
cmake -S "$source_dir" -B "$shipped_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELORAN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$shipped_dir" --parallel "$(nproc)" --target peloran \
  engine_bench keyboard_bench import_bench >/dev/null
program=$shipped_dir/peloran

mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

# shellcheck source=bench/lib.sh
source "$source_dir/bench/lib.sh"

# The console answers: task 1, recalculation without water and CO2, the
# file, the tables, RETURN to take each proposed file name, then RETURN at
# the options to leave the task and at the menu to leave the program.
script_of() { echo "script_${1%.txt}_$2"; }

write_script() {
  local file=$1 tables=$2
  {
    printf '1\n1\n%s\n%s\n' "$file" "$tables"
    for ((i = 0; i < ${#tables}; i++)); do printf '\n'; done
    printf '\n\n'
  } >"$(script_of "$file" "$tables")"
}

# One scripted run of the batch task; prints "wall peak_kb".  The tables of
# an earlier run are removed first, so every run writes new files, as a user
# does, and every run, like every copy by cat, starts with nothing left to
# write back to the disk.
batch_run() {
  local file=$1 tables=$2 mode=$3
  local stem=${file%.txt}
  # shellcheck disable=SC2046
  rm -f $(output_files "$stem" "$tables")
  sync
  local figures
  figures=$("$run_scripted" ${mode:+"$mode"} "$(script_of "$file" "$tables")" \
    console.txt "$program")
  read -r wall _ _ peak status <<<"$figures"
  if [ "$status" != 1 ] || ! grep -q "records read from file" console.txt; then
    echo "the batch task did not finish on $file ($tables):" >&2
    tail -20 console.txt >&2
    exit 1
  fi
  echo "$wall $peak"
}

# One run of the command line, `peloran name -t H` with the further
# options given, on the file, with the iron as given, as the batch task
# takes it; prints "wall peak_kb".  As in batch_run, the table of an earlier
# run is removed first.
cli_run() {
  local file=$1
  shift
  local table=${file%.txt}_H.txt
  rm -f "$table"
  sync
  local figures
  figures=$("$run_scripted" /dev/null cli_console.txt "$program" name -q -t H \
    --iron measured "$@" "$file")
  read -r wall _ _ peak status <<<"$figures"
  if [ "$status" != 0 ] || [ ! -s "$table" ]; then
    echo "peloran name did not finish on $file:" >&2
    tail -20 cli_console.txt >&2
    exit 1
  fi
  echo "$wall $peak"
}

# Time of cat copying the input file and the tables to new files.
cat_run() {
  local file=$1 tables=$2
  local stem=${file%.txt}
  rm -f copy_in copy_out
  sync
  local start end
  start=$(now)
  cat "$file" >copy_in
  # shellcheck disable=SC2046
  cat $(output_files "$stem" "$tables") >copy_out
  end=$(now)
  rm -f copy_in copy_out
  elapsed "$start" "$end"
}

megabytes() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }

bytes_of() {
  # shellcheck disable=SC2068
  cat $@ | wc -c
}

declare -A wall_of peak_of cat_of in_bytes out_bytes walls peaks cats
echo "Generating the analysis files and running the batch task $runs times each"
for n in "${counts[@]}"; do
  "$make_analyses" "$n" >"analyses_$n.txt"
  for tables in H SVH; do write_script "analyses_$n.txt" "$tables"; done
done
# For each size, round after round over both kinds of run, so that a busy
# spell of a shared machine falls on a run of each, not on all runs of one.
for n in "${counts[@]}"; do
  for ((r = 0; r < runs; r++)); do
    for tables in H SVH; do
      read -r wall peak <<<"$(batch_run "analyses_$n.txt" "$tables" "")"
      walls[$n,$tables]+=" $wall"
      peaks[$n,$tables]+=" $peak"
      cats[$n,$tables]+=" $(cat_run "analyses_$n.txt" "$tables")"
    done
  done
done
for n in "${counts[@]}"; do
  in_bytes[$n]=$(wc -c <"analyses_$n.txt")
  for tables in H SVH; do
    wall_of[$n,$tables]=$(one_a_line "${walls[$n,$tables]}" | median)
    peak_of[$n,$tables]=$(one_a_line "${peaks[$n,$tables]}" | sort -g | tail -1)
    cat_of[$n,$tables]=$(one_a_line "${cats[$n,$tables]}" | median)
    # shellcheck disable=SC2046
    out_bytes[$n,$tables]=$(bytes_of $(output_files "analyses_$n" "$tables"))
  done
done

# The keyboard poll on a terminal, against the same run with a file as the
# console, where the poll returns at once.  The two runs alternate, so that
# a machine that grows busier or quieter meanwhile weighs on both alike.
largest=${counts[-1]}
terminal_walls=() file_walls=()
for ((r = 0; r < runs; r++)); do
  read -r wall _ <<<"$(batch_run "analyses_$largest.txt" H "")"
  file_walls+=("$wall")
  read -r wall _ <<<"$(batch_run "analyses_$largest.txt" H --terminal)"
  terminal_walls+=("$wall")
done
terminal_wall=$(printf '%s\n' "${terminal_walls[@]}" | median)
file_wall=$(printf '%s\n' "${file_walls[@]}" | median)

# The command line against the batch task on the same file, in turn, with
# the tables compared byte for byte: as users run it (on every processor the
# run may use), and on one thread, as the batch task names.
cli_walls=() cli1_walls=() menu_walls=() cli_peaks=()
same_table() {
  if ! cmp -s menu_H.txt "analyses_${largest}_H.txt"; then
    echo "peloran name and the batch task wrote different tables" >&2
    exit 1
  fi
}
for ((r = 0; r < runs; r++)); do
  read -r wall _ <<<"$(batch_run "analyses_$largest.txt" H "")"
  menu_walls+=("$wall")
  mv "analyses_${largest}_H.txt" menu_H.txt
  read -r wall peak <<<"$(cli_run "analyses_$largest.txt")"
  cli_walls+=("$wall")
  cli_peaks+=("$peak")
  same_table
  read -r wall _ <<<"$(cli_run "analyses_$largest.txt" --jobs 1)"
  cli1_walls+=("$wall")
  same_table
  rm -f menu_H.txt
done
cli_wall=$(printf '%s\n' "${cli_walls[@]}" | median)
cli1_wall=$(printf '%s\n' "${cli1_walls[@]}" | median)
menu_wall=$(printf '%s\n' "${menu_walls[@]}" | median)
cli_peak=$(printf '%s\n' "${cli_peaks[@]}" | sort -g | tail -1)

# The same poll measured on its own, per call, on a pseudo-terminal: a batch
# calls it once per analysis.  The whole runs above differ by less than the
# noise of a shared machine; this figure does not.
"$run_scripted" --terminal /dev/null keyboard.txt \
  "$shipped_dir/bench/keyboard_bench" --benchmark_format=csv >/dev/null
poll_ns=$(tr -d '\r' <keyboard.txt |
  awk -F, '$1 ~ /BM_UserAbort/ { print $3 }')
poll_share=$(awk -v ns="$poll_ns" -v wall="${wall_of[$largest,H]}" \
  -v n="$largest" 'BEGIN { printf "%.2f", 100 * ns / (1e9 * wall / n) }')

# ---------------------------------------------------------------------------
# The engine benchmarks.

# The library reports a median from two repetitions on.
engine_figures=$("$shipped_dir/bench/engine_bench" \
  --benchmark_repetitions="$((runs > 1 ? runs : 2))" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | grep '_median"')

# The items_per_second column of a benchmark's median.
per_second() {
  echo "$engine_figures" | awk -F, -v name="\"$1_median\"" \
    '$1 == name { printf "%.0f", $7 }'
}

# ---------------------------------------------------------------------------
# The table.

echo
echo "Batch task, median of $runs runs (peak memory: largest of the runs)"
printf '%9s %-6s %9s %10s %8s %12s %8s %8s %9s\n' N tables "input MB" \
  "output MB" "time s" "analyses/s" "cat s" "x cat" "peak MB"
for n in "${counts[@]}"; do
  for tables in H SVH; do
    wall=${wall_of[$n,$tables]}
    cat_s=${cat_of[$n,$tables]}
    awk -v n="$n" -v t="$tables" -v in_b="${in_bytes[$n]}" \
      -v out_b="${out_bytes[$n,$tables]}" -v wall="$wall" -v cat_s="$cat_s" \
      -v peak="${peak_of[$n,$tables]}" 'BEGIN {
        ratio = cat_s > 0 ? sprintf("%.1f", wall / cat_s) : "-"
        printf "%9d %-6s %9.1f %10.1f %8.3f %12.0f %8.3f %8s %9.1f\n",
          n, t, in_b / 1e6, out_b / 1e6, wall, n / wall, cat_s, ratio,
          peak / 1024
      }'
  done
done

echo
echo "Growth (time for 10 times the analyses)"
for tables in H SVH; do
  for ((i = 1; i < ${#counts[@]}; i++)); do
    small=${counts[i - 1]} large=${counts[i]}
    awk -v t="$tables" -v s="$small" -v l="$large" \
      -v a="${wall_of[$small,$tables]}" -v b="${wall_of[$large,$tables]}" \
      'BEGIN { printf "  %-4s %8d -> %8d: %5.1f times\n", t, s, l, b / a }'
  done
done

echo
echo "Keyboard poll on a terminal"
awk -v n="$largest" -v term="$terminal_wall" -v file="$file_wall" \
  'BEGIN { printf "  batch of %d analyses (H), median of runs in turn: " \
    "%.3f s on a terminal, %.3f s with a file as console\n", n, term, file }'
awk -v ns="$poll_ns" -v share="$poll_share" 'BEGIN {
  printf "  UserAbort on a pseudo-terminal: %.1f ns per call, " \
    "%.2f %% of the time per analysis of that batch\n", ns, share }'

echo
echo "Command line against the batch task (H), median of $runs runs in turn"
awk -v n="$largest" -v cli="$cli_wall" -v cli1="$cli1_wall" \
  -v menu="$menu_wall" -v peak="$cli_peak" 'BEGIN {
    printf "  %d analyses: batch task %.3f s; peloran name -t H %.3f s " \
      "(ratio %.2f, peak %.1f MB), with --jobs 1 %.3f s (ratio %.2f); " \
      "tables identical\n", n, menu, cli, cli / menu, peak / 1024, cli1,
      cli1 / menu }'

echo
echo "Engine, per analysis, median of $((runs > 1 ? runs : 2)) repetitions"
for name in BM_NameAnalysis BM_CalcCIPW BM_ReadTabDelimitedRow BM_WriteTable \
  BM_WriteAsVertTable BM_WriteAsHorzTable; do
  printf '  %-24s %12s analyses/s\n' "$name" "$(per_second "$name")"
done
printf '  %-24s %12s values/s\n' BM_FormatFixed2 \
  "$(per_second BM_FormatFixed2)"

echo
echo "Targets"
naming=$(per_second BM_NameAnalysis)
check() {
  awk -v what="$1" -v got="$2" -v limit="$3" -v above="$4" 'BEGIN {
    met = above ? got >= limit : got <= limit
    relation = above ? ">=" : "<="
    verdict = met ? "met" : "NOT MET"
    printf("  %-52s %10s %-2s %-8s %s\n", what, got, relation, limit, verdict)
  }'
}
check "naming, analyses per second" "$naming" 3000000 1
check "1,000,000 analyses to H, seconds" "${wall_of[$largest,H]}" 1.5 0
check "S V H against cat, times" "$(awk -v a="${wall_of[$largest,SVH]}" \
  -v b="${cat_of[$largest,SVH]}" 'BEGIN { printf "%.1f", a / b }')" 6 0
for tables in H SVH; do
  worst=0
  for ((i = 1; i < ${#counts[@]}; i++)); do
    worst=$(awk -v w="$worst" -v a="${wall_of[${counts[i - 1]},$tables]}" \
      -v b="${wall_of[${counts[i]},$tables]}" \
      'BEGIN { g = b / a; printf("%.1f", g > w ? g : w) }')
  done
  check "growth for 10 times the analyses ($tables), times" "$worst" 11 0
done
peak_max=0
for key in "${!peak_of[@]}"; do
  peak_max=$(awk -v a="$peak_max" -v b="${peak_of[$key]}" \
    'BEGIN { print (b > a ? b : a) }')
done
check "peak resident memory, MB" "$(awk -v p="$peak_max" \
  'BEGIN { printf "%.1f", p / 1024 }')" 16 0
check "keyboard poll on a terminal, % of the batch" "$poll_share" 2 0

# ---------------------------------------------------------------------------
# The importer of delimited files against the own reader, on the same
# 1,000,000 analyses, in turn (its own table; the target is at least half the
# speed of the own reader).

echo
"$shipped_dir/bench/import_bench" "$largest" "$work" "$runs"
echo
bash "$source_dir/bench/jobs.sh" "$build_dir"
echo
bash "$source_dir/bench/draws.sh" "$build_dir"
echo
bash "$source_dir/bench/ratios.sh" "$build_dir" "$program"

# ---------------------------------------------------------------------------
# The page's first run on a freshly loaded page against the command line on
# one thread, on 200,000 generated analyses, where the page is built (make
# web, WEB_DIR) and a headless Chromium is at hand; PYTHON is the Python
# that has Selenium (the Makefile's).

page=${WEB_DIR:-$source_dir/build-web}/peloran.html
if [ -f "$page" ] && command -v chromium >/dev/null; then
  echo
  "$make_analyses" 200000 >"$work/page_analyses.txt"
  "${PYTHON:-python3}" "$source_dir/bench/web_speed.py" "$page" "$program" \
    "$work/page_analyses.txt" "$runs"
else
  echo
  echo "The page's first run: not measured (no $page, or no chromium)"
fi
