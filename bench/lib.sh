# What the whole-program benchmarks share: medians, the clock and the
# names of the tables of a run.  Sourced by run.sh and jobs.sh.

# The median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# The words of a list, one a line.
one_a_line() { tr -s ' ' '\n' <<<"$1" | grep .; }

# The time now, in seconds, and the seconds from $1 to $2.
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# The tables that a run on STEM.txt writes for TABLES (any of S, V and H).
output_files() {
  local stem=$1 tables=$2
  for ((i = 0; i < ${#tables}; i++)); do
    printf '%s_%s.txt ' "$stem" "${tables:i:1}"
  done
}
