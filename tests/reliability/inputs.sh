#!/bin/bash
# Hostile and unusual input files given to the batch task, one case a run:
# the real program in a fresh folder with a scripted console.
#
#   inputs.sh PROGRAM CASE
#
# In every case the program ends by itself with exit status 1 (as every run
# does), writes nothing to the error output, reports what it met on the
# console as the reader's rules say, writes whole tables only, and changes
# no file in its folder that the user did not name as an output table: every
# file there is checksummed before and after the run.
#
# Cases:
#   nul_in_value           a NUL byte in a value cell: a data error naming
#                          the cell, the NUL shown as a space
#   nul_in_name            a NUL byte in a name cell: kept as a space, the
#                          tables keep their shape
#   long_name_cell         a name cell of 10 MB: cut to 255 characters, the
#                          line read on
#   long_value_cell        a value cell of 10 MB: a data error, too long
#   random_bytes           random bytes: a data error
#   executable             a copy of a program: a data error
#   utf16                  UTF-16 with a byte-order mark: no header cell is
#                          an oxide label, then a data error
#   directory              a directory as the input name: asked again
#   removed_while_read     the file is removed after the task opened it: read
#                          to its end all the same
#   odd_file_name          spaces and non-ASCII bytes in the name: read like
#                          any other, table names proposed from it
#   fifo                   a named pipe fed by cat: the tables of the file
#   fifo_gzip              a named pipe fed by gzip -dc: the same
#   fifo_without_header    a file without header through a named pipe: the
#                          tables of the file
#   data_error_in_row_k    a data error in row k, for k = 2 to 24: every
#                          analysis before it is in the tables on disk
#   full_disk              each table in turn written to /dev/full: the write
#                          error is reported and the task goes on to its end

# The cases are called by their names, which the checker cannot follow.
# shellcheck disable=SC2317
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 PROGRAM CASE" >&2
  exit 2
fi
program=$1
case_name=$2
# shellcheck source=tests/reliability/lib.sh
source "$(dirname "$0")/lib.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
lavas=$project_dir/examples/lavas.txt
answers_svh='1\n1\n%s\nsvh\n\n\n\n\n'  # printf format: the input file name

# Starts a fresh folder $work (under $scratch/NAME) holding copies of the
# given files.
prepare() {
  local name=$1
  shift
  run_dir=$scratch/$name
  work=$run_dir/work
  mkdir -p "$work"
  [ $# -eq 0 ] || cp "$@" "$work/"
}

# Runs the program in $work with the console answers of printf FORMAT ARGS
# and checks the ending and the files that were there before.
run_batch() {
  local format=$1
  shift
  # shellcheck disable=SC2059  # the answers are a format by design
  printf "$format" "$@" >"$run_dir/stdin"
  before=$(checksums "$work")
  local status=0
  run_program "$program" "$work" "$run_dir/stdin" || status=$?
  after_run "$status"
}

# Checks the exit status, the error output and that every file that was in
# $work before the run is unchanged, except those named as arguments.
after_run() {
  local status=$1
  shift
  expect_status_one "$status" "$work"
  local line name kept
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    name=${line#*  ./}
    kept=yes
    for output in "$@"; do [ "$name" = "$output" ] && kept=no; done
    [ "$kept" = no ] && continue
    if [ ! -e "$work/$name" ]; then
      fail "$name was removed"
    elif [ "$(cd "$work" && sha256sum "./$name")" != "$line" ]; then
      fail "$name was changed"
    fi
  done <<<"$before"
}

expect_console() {
  grep -qF -- "$1" "$run_dir/stdout" || fail "the console shows no \"$1\""
}

# Fails unless the new files in $work are exactly the tables named, each
# of the kind its suffix _S, _V or _H says and holding whole analyses only.
expect_tables() {
  local file name kind
  for name in "$@"; do
    [ -e "$work/$name" ] || fail "no table $name"
  done
  for file in "$work"/*; do
    name=$(basename "$file")
    # Files that were there, and the pipes and folders given as input.
    grep -qF "./$name" <<<"$before" && continue
    [ -f "$file" ] || continue
    case " $* " in
      *" $name "*) ;;
      *) fail "unexpected file $name" && continue ;;
    esac
    kind=${name##*_}
    whole_table "${kind:0:1}" "$file"
  done
}

# Fails unless table NAME in $work has the bytes of table REFERENCE_NAME
# written by the run in folder REFERENCE.
expect_same_table() {
  local name=$1 reference=$2 reference_name=${3:-$1}
  cmp -s "$work/$name" "$scratch/$reference/work/$reference_name" ||
    fail "$name differs from $reference_name of the plain file"
}

# The tables of the sample lavas read from the plain file, in folder plain.
reference_run() {
  prepare plain "$lavas"
  run_batch "$answers_svh" lavas.txt
  expect_tables lavas_S.txt lavas_V.txt lavas_H.txt
}

# Fails unless file NAME in $work has COUNT lines.
expect_line_count() {
  local lines
  lines=$(wc -l <"$work/$1")
  [ "$lines" -eq "$2" ] || fail "$1 has $lines lines, expected $2"
}

# A header, two analyses and the given last line.
small_file() {
  printf 'Name\tSiO2\tAl2O3\tNa2O\tK2O\n'
  printf 'A1\t50\t15\t3\t1\n'
  printf 'A2\t70\t13\t4\t4\n'
  printf '%b' "$1"
}

case_nul_in_value() {
  prepare run
  small_file 'B1\t60\t1\x005\t3\t2\n' >"$work/nul.txt"
  run_batch "$answers_svh" nul.txt
  expect_console 'DATA ERROR with string "1 5" in row 4, column 3.'
  expect_console 'Oxide values must be positive numbers.'
  expect_tables nul_S.txt nul_V.txt nul_H.txt
  expect_line_count nul_H.txt 3
}

case_nul_in_name() {
  prepare run
  small_file 'Bas\x00alt\t49.6\t13.4\t2.2\t0.5\n' >"$work/nul.txt"
  run_batch "$answers_svh" nul.txt
  expect_console '3 records written to file "nul_H.txt".'
  expect_tables nul_S.txt nul_V.txt nul_H.txt
  grep -q '^Bas alt = ' "$work/nul_H.txt" ||
    fail "the name cell with a NUL byte is not Bas alt in nul_H.txt"
}

ten_megabytes() { head -c 10485760 /dev/zero | tr '\0' "$1"; }

case_long_name_cell() {
  prepare run
  {
    small_file ''
    ten_megabytes n
    printf '\t49.6\t13.4\t2.2\t0.5\nA3\t60\t16\t4\t2\n'
  } >"$work/long.txt"
  run_batch "$answers_svh" long.txt
  expect_console '4 records read from file "long.txt".'
  expect_console 'specimem name with appended TAS names truncated'
  expect_tables long_S.txt long_V.txt long_H.txt
  # The cut name fills all 255 characters; the line after it is read.
  expect_line_count long_H.txt 5
  [ "$(sed -n 4p "$work/long_H.txt" | cut -f 1)" = "$(printf 'n%.0s' $(seq 255))" ] ||
    fail "the long name is not cut to its first 255 characters"
}

case_long_value_cell() {
  prepare run
  {
    small_file 'B1\t'
    ten_megabytes 5
    printf '\t13.4\t2.2\t0.5\n'
  } >"$work/long.txt"
  run_batch "$answers_svh" long.txt
  expect_console 'DATA ERROR with string "555555555555555" in row 4, column 2.'
  expect_console 'Oxide values may have at most 15 characters.'
  expect_tables long_S.txt long_V.txt long_H.txt
}

case_random_bytes() {
  prepare run "$reliability_dir/fixtures/random.bin"
  run_batch "$answers_svh" random.bin
  expect_console 'String terminated with Carriage Return not followed by Line Feed.'
  expect_console 'Execution aborted.'
  expect_tables random_S.bin random_V.bin random_H.bin
}

case_executable() {
  prepare run
  cp "$(type -P true)" "$work/program"
  run_batch "$answers_svh" program
  expect_console '******  DATA ERROR with string "'
  expect_console 'Execution aborted.'
  expect_tables program_S program_V program_H
}

case_utf16() {
  prepare run
  { printf '\xff\xfe' && iconv -f UTF-8 -t UTF-16LE "$lavas"; } >"$work/utf16.txt"
  run_batch "$answers_svh" utf16.txt
  # Every character of a label is followed by a NUL, which reads as a space.
  expect_console 'WARNING - unrecognized oxide named " S i O 2 " will be ignored.'
  expect_console 'DATA ERROR with string " 4 9 . 6 " in row 2, column 2.'
  expect_console 'Oxide values must be positive numbers.'
  expect_tables utf16_S.txt utf16_V.txt utf16_H.txt
}

case_directory() {
  reference_run
  prepare run "$lavas"
  mkdir "$work/folder"
  run_batch '1\n1\nfolder\nlavas.txt\nsvh\n\n\n\n\n'
  expect_console 'WARNING - File "folder" cannot be opened for input. '
  expect_console '6 records read from file "lavas.txt".'
  expect_tables lavas_S.txt lavas_V.txt lavas_H.txt
  for table in lavas_S.txt lavas_V.txt lavas_H.txt; do
    expect_same_table "$table" plain
  done
}

# The sample lavas repeated to a file of many read blocks.
many_lavas() {
  head -n 1 "$lavas"
  for _ in $(seq 200); do tail -n +2 "$lavas"; done
}

# True when process PID has FILE open.
holds_open() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [ "$(readlink "$fd")" = "$2" ] && return 0
  done
  return 1
}

# The console is a named pipe, so that the file can be removed once the
# task holds it open: while the task asks for the tables, before it reads.
case_removed_while_read() {
  prepare plain
  many_lavas >"$work/big.txt"
  run_batch '1\n1\nbig.txt\nh\n\n\n'
  expect_console '1200 records read from file "big.txt".'
  prepare run
  many_lavas >"$work/big.txt"
  mkfifo "$run_dir/console"
  before=$(checksums "$work")
  (cd "$work" && exec timeout "$hang_limit_seconds" "$program" \
    <"$run_dir/console" >"$run_dir/stdout" 2>"$run_dir/stderr") &
  local timeout_pid=$!
  exec 3>"$run_dir/console"
  printf '1\n1\nbig.txt\n' >&3
  local tries=0 program_pid=""
  until holds_open "$program_pid" "$work/big.txt"; do
    if [ $((tries += 1)) -gt $((hang_limit_seconds * 10)) ]; then
      fail "the task never opened big.txt"
      break
    fi
    sleep 0.1
    program_pid=$(cat "/proc/$timeout_pid/task/$timeout_pid/children" 2>/dev/null)
    program_pid=${program_pid%% *}
  done
  rm "$work/big.txt"
  printf 'h\n\n\n' >&3
  exec 3>&-
  local status=0
  wait "$timeout_pid" || status=$?
  after_run "$status" big.txt
  expect_console '1200 records read from file "big.txt".'
  expect_tables big_H.txt
  expect_same_table big_H.txt plain
}

case_odd_file_name() {
  reference_run
  local name=$'Laves d\'\xc3\xa9t\xc3\xa9 n\xb01.txt'
  local stem=${name%.txt}
  prepare run
  cp "$lavas" "$work/$name"
  run_batch "$answers_svh" "$name"
  expect_console "6 records read from file \"$name\"."
  expect_tables "${stem}_S.txt" "${stem}_V.txt" "${stem}_H.txt"
  for kind in S V H; do
    expect_same_table "${stem}_$kind.txt" plain "lavas_$kind.txt"
  done
}

# Once the program has ended, a writer that is still blocked opening the
# pipe waits for a reader that never came: the program did not read it.
# Opening the pipe here for reading tells the two apart without a race: a
# waiting writer hands over its bytes at once, while a writer that is done
# (or just ending) leaves the open waiting for nobody until the timeout.
stop_writer() {
  local writer=$1 pipe=$2 unread
  unread=$(timeout 2 cat "$pipe" 2>/dev/null | wc -c)
  if [ "$unread" -gt 0 ]; then
    fail "the program left the named pipe unread"
  fi
  wait "$writer" 2>/dev/null
}

# Gives the file through a named pipe called lavas.txt, fed by the writer
# command, so that the table names are those of the plain file.
fifo_case() {
  local writer=$1
  reference_run
  prepare run
  mkfifo "$work/lavas.txt"
  # The writer's open blocks until the program opens the pipe for reading.
  (cd "$run_dir" && eval "$writer" >"$work/lavas.txt") &
  run_batch "$answers_svh" lavas.txt
  stop_writer $! "$work/lavas.txt"
  expect_console '6 records read from file "lavas.txt".'
  expect_tables lavas_S.txt lavas_V.txt lavas_H.txt
  for table in lavas_S.txt lavas_V.txt lavas_H.txt; do
    expect_same_table "$table" plain
  done
}

case_fifo() {
  cp "$lavas" "$scratch/lavas"
  fifo_case 'cat ../lavas'
}

case_fifo_gzip() {
  gzip -c "$lavas" >"$scratch/lavas.gz"
  fifo_case 'gzip -dc ../lavas.gz'
}

# Without a header the first line is data: the reader must give it back
# without seeking, which a pipe cannot do.
case_fifo_without_header() {
  tail -n +2 "$lavas" >"$scratch/lavas"
  prepare plain
  cp "$scratch/lavas" "$work/lavas.txt"
  run_batch "$answers_svh" lavas.txt
  expect_console '6 records read from file "lavas.txt".'
  prepare run
  mkfifo "$work/lavas.txt"
  (cat "$scratch/lavas" >"$work/lavas.txt") &
  run_batch "$answers_svh" lavas.txt
  stop_writer $! "$work/lavas.txt"
  expect_console '6 records read from file "lavas.txt".'
  expect_tables lavas_S.txt lavas_V.txt lavas_H.txt
  for table in lavas_S.txt lavas_V.txt lavas_H.txt; do
    expect_same_table "$table" plain
  done
}

# Lines 2 to LAST of a file of analyses: the sample lavas over and over,
# each with a name of its own.
numbered_lavas() {
  local last=$1
  head -n 1 "$lavas"
  for line in $(seq 2 "$last"); do
    sed -n "$(((line - 2) % 6 + 2))p" "$lavas" | sed "s/^/$line /"
  done
}

# A data error in row k stops the program; the k - 2 analyses before it
# stay whole in the single and horizontal tables, as a run over the file
# without row k writes them.  The vertical table keeps its full blocks of
# ten: the analyses held back for the next block are not written, since a
# data error writes nothing more to any table.
case_data_error_in_row_k() {
  for k in $(seq 2 24); do
    local analyses=$((k - 2))
    prepare "clean$k"
    numbered_lavas $((k - 1)) >"$work/rows.txt"
    run_batch "$answers_svh" rows.txt
    prepare "error$k"
    { numbered_lavas $((k - 1)) && printf 'bad\t12,5\n'; } >"$work/rows.txt"
    run_batch "$answers_svh" rows.txt
    expect_console "DATA ERROR with string \"12,5\" in row $k, column 2."
    expect_tables rows_S.txt rows_V.txt rows_H.txt
    if whole_table S "$work/rows_S.txt" && [ "$table_count" -ne "$analyses" ]
    then
      fail "row $k: $table_count single tables, expected $analyses"
    fi
    expect_same_table rows_S.txt "clean$k"
    expect_same_table rows_H.txt "clean$k"
    local blocks=$((analyses / 10 * 10))
    if whole_table V "$work/rows_V.txt" && [ "$table_count" -ne "$blocks" ]; then
      fail "row $k: $table_count analyses in full blocks, expected $blocks"
    fi
    local size
    size=$(stat -c %s "$work/rows_V.txt")
    cmp -s -n "$size" "$work/rows_V.txt" "$scratch/clean$k/work/rows_V.txt" ||
      fail "row $k: the blocks differ from those of the file without row $k"
    rm -rf "$scratch/clean$k" "$scratch/error$k"
  done
}

# A full disk: the write error is reported, and the task reads its file to
# the end, writes the other tables whole and asks for the next file.
case_full_disk() {
  reference_run
  local kind answers
  for kind in S V H; do
    case $kind in
      S) answers='1\n1\nlavas.txt\nsvh\n/dev/full\n\n\n\n' ;;
      V) answers='1\n1\nlavas.txt\nsvh\n\n/dev/full\n\n\n' ;;
      H) answers='1\n1\nlavas.txt\nsvh\n\n\n/dev/full\n\n' ;;
    esac
    prepare "full$kind" "$lavas"
    run_batch "$answers"
    expect_console 'UNEXPECTED WRITE ERROR in routine "'
    expect_console '6 records written to file "/dev/full".'
    expect_console '*** Exiting task TASNames().'
    expect_console '*** User terminated execution of PELORAN package ***'
    local others=()
    for other in S V H; do
      [ "$other" = "$kind" ] || others+=("lavas_$other.txt")
    done
    expect_tables "${others[@]}"
    for table in "${others[@]}"; do expect_same_table "$table" plain; done
  done
}

if ! declare -F "case_$case_name" >/dev/null; then
  echo "unknown case $case_name" >&2
  exit 2
fi
"case_$case_name"
exit "$failed"
