#!/bin/bash
# The diagram of real analysis files, read and named by the batch: every
# file well-formed XML and rendered by rsvg-convert, whatever the specimen
# names hold, with every option.
#
#   draw_batch.sh DRAW_BATCH EXAMPLES_DIR

set -euo pipefail
draw_batch=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Markup, Latin-1 bytes, a NUL and a high-magnesium rock among the names.
{
  printf 'Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n'
  printf 'Basalt <1> & co\t49.6\t2.73\t13.44\t11.15\t7.26\t11.4\t2.22\t0.51\n'
  printf 'R\xe9union \xb1 2\t47.2\t2.8\t14.1\t12\t6.8\t10.9\t3.1\t0.9\n'
  printf 'Nul\0byte\t59.1\t1.05\t17.03\t6.8\t1.8\t5.15\t4.2\t2.9\n'
  printf 'Barberton "komatiite"\t46\t0.3\t6\t11\t30\t6\t0.5\t0.1\n'
} > names.txt
cp "$examples/lavas.txt" .

"$draw_batch" -o names.svg names.txt lavas.txt 2> reports.txt ||
  fail "draw_batch failed: $(cat reports.txt)"
xmllint --noout names.svg || fail "names.svg is not well-formed"
rsvg-convert -o names.png names.svg || fail "names.svg does not render"
grep -q '<title>Basalt &lt;1&gt; &amp; co = Basalt (B) \[Subalkali\]</title>' names.svg ||
  fail "markup in a name"
grep -q "R$(printf '\xc3\xa9')union $(printf '\xc2\xb1') 2 = " names.svg ||
  fail "Latin-1 bytes in a name"
grep -q 'Barberton &quot;komatiite&quot; = Komatiite</title>' names.svg ||
  fail "high-magnesium name"
grep -q 'Komatiite (1), no TAS field' names.svg || fail "legend entry"
grep -q 'lavas.txt (6)' names.svg || fail "file legend entry"
for layer in axes fields labels points legend; do
  grep -q "<g id=\"$layer\"" names.svg || fail "no $layer layer"
done

# Every option.
draws() {
  "$draw_batch" "$@" -o options.svg names.txt 2> /dev/null ||
    fail "draw_batch $* failed"
  xmllint --noout options.svg || fail "$*: not well-formed"
  rsvg-convert -o options.png options.svg || fail "$*: does not render"
}
draws --labels names
draws --labels none
draws --density on
draws --density off --width 1400 --height 900
draws --title "R$(printf '\xe9')sum$(printf '\xe9') <&>"

# Usage errors and a file that cannot be read write no diagram.
set +e
"$draw_batch" --labels colours -o bad.svg names.txt 2> /dev/null
[ $? -eq 2 ] || fail "an unknown label style is a usage error"
"$draw_batch" --width 10 -o bad.svg names.txt 2> /dev/null
[ $? -eq 2 ] || fail "a width of 10 px is a usage error"
"$draw_batch" -o bad.svg missing.txt 2> /dev/null
[ $? -eq 1 ] || fail "a missing file fails"
set -e
[ ! -e bad.svg ] || fail "a diagram was written after an error"
echo "all diagrams well-formed and rendered"
