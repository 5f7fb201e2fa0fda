#!/bin/bash
# Fuzzes the file reader and the table writers for a given time.
#
#   run.sh FUZZER SECONDS [INPUT_SECONDS]
#
# An input that keeps the fuzzer busy longer than INPUT_SECONDS (30 unless
# given) counts as a hang.
# The corpus lives beside the fuzzer, in corpus/, and grows from run to run;
# every run first adds the seeds: the sample and test files of the project
# and the seeds in tests/fuzz/corpus.  Inputs that crash the fuzzer are kept
# in crashes/ beside it.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 FUZZER SECONDS [INPUT_SECONDS]" >&2
  exit 2
fi
fuzzer=$(realpath "$1")
seconds=$2
input_seconds=${3:-30}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(dirname "$fuzzer")
corpus=$out/corpus
crashes=$out/crashes/

# Inputs up to this size cross the reader's 64 KiB block at least once.
max_len=70000

mkdir -p "$corpus" "$crashes"
cp -L "$root/examples/TestTAS" "$root/examples/lavas.txt" "$here"/corpus/* \
  "$corpus/"
# Test cases share file names, so each seed is named after its case.
for seed in "$root"/tests/e2e/input/*/*.txt; do
  cp "$seed" "$corpus/$(basename "$(dirname "$seed")")_$(basename "$seed")"
done

"$fuzzer" -max_total_time="$seconds" -timeout="$input_seconds" \
  -max_len="$max_len" \
  -dict="$here/reader.dict" -artifact_prefix="$crashes" \
  -print_final_stats=1 "$corpus"
