#!/bin/bash
# The menu program on a real terminal, as a user meets it: started in a
# tmux pane, answered key by key, its screen read back.  On a terminal the
# batch tasks poll the keyboard, which no scripted console reaches:
#   1. the batch task names the sample file and writes S, V and H tables
#      byte for byte the tables of the same answers typed into a pipe;
#   2. the random norm test runs until a key is pressed, then sums up and
#      returns to the menu;
#   3. any other character at the menu ends the program.
#
#   terminal_session.sh PROGRAM SAMPLE_FILE
set -euo pipefail

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sample=$2
work=$(mktemp -d /tmp/peloran_terminal_XXXXXX)
socket=peloran_test_$$
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# The screen as the user sees it now.
screen() { tmux_ capture-pane -p -J -S - 2>/dev/null || true; }

# Waits until the screen shows text; a program that never shows it fails
# the test after a generous limit, rather than hanging it.
wait_for() {
  local text=$1
  for ((i = 0; i < 600; i++)); do
    if screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: the screen never showed \"$text\"; it shows:" >&2
  screen | grep -v '^$' | tail -20 >&2
  exit 1
}

# Types a line at the program's prompt.
type_line() { tmux_ send-keys -l -- "$1" && tmux_ send-keys Enter; }

mkdir "$work/terminal" "$work/pipe"
cp "$sample" "$work/terminal/lavas.txt"
cp "$sample" "$work/pipe/lavas.txt"

# The same answers typed into a pipe, for the tables to compare with.
(cd "$work/pipe" && printf '1\n1\nlavas.txt\nSVH\n\n\n\n\n\n' | "$program" \
  >console.txt 2>&1) || true

tmux_ new-session -d -x 120 -y 50 -c "$work/terminal" "$program"
wait_for "MAIN TASK MENU"

# 1. The batch task.
type_line 1
wait_for "any other character to exit task TASNames():"
type_line 1
wait_for "Enter name of tab delimited file"
type_line lavas.txt
wait_for "Enter up to 3 characters for types of tables"
type_line SVH
for table in S V H; do
  wait_for "Output file is \"lavas_$table.txt\""
  type_line ""
done
wait_for "records written to file \"lavas_H.txt\""
for table in S V H; do
  if ! cmp -s "$work/terminal/lavas_$table.txt" "$work/pipe/lavas_$table.txt"; then
    echo "FAIL: the $table table on a terminal differs from the piped run's" >&2
    exit 1
  fi
done
screen | grep -qF '6 records read from file "lavas.txt".' || {
  echo "FAIL: the screen does not count the 6 records read" >&2
  exit 1
}
type_line ""
wait_for "*** Exiting task TASNames()."

# 2. The random norm test, stopped by a key.
type_line 4
wait_for "CIPW calculations done - abort with any key"
tmux_ send-keys x
wait_for "*** Exiting task RandomCIPWTest()."
screen | grep -qE '^Total of [0-9]+ CIPW calculations done\. *$' || {
  echo "FAIL: the stopped norm test gives no total" >&2
  exit 1
}
screen | grep -qF "No analyses with bad totals." || {
  echo "FAIL: the random norm test found analyses with bad totals:" >&2
  screen | grep -v '^$' | tail -20 >&2
  exit 1
}

# 3. The end of the program, which closes the pane and the session.
type_line q
for ((i = 0; i < 100; i++)); do
  tmux_ has-session 2>/dev/null || exit 0
  sleep 0.1
done
echo "FAIL: the program did not end at \"q\"" >&2
exit 1
