#!/bin/bash
# The real program on the importer's fixtures and on the real GEOROC file:
# `peloran import` writes the program's own file, which the menu's batch
# task names (scripted console); `peloran name` names the original.  The
# rock names must agree for every analysis, and the whole tables wherever
# no value needed more than the 15 characters of a value cell.  Also the
# CSV table with kept columns and flags, and data errors with stop and skip.
#
#   import_e2e.sh PROGRAM FIXTURES EXAMPLES_FOLDER
set -euo pipefail

program=$1
fixtures=$2
examples=$3
work=$(mktemp -d /tmp/peloran_import_e2e_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The menu's batch task on file, anhydrous, the H table only.
menu_batch() {
  printf '1\n1\n%s\nH\n\n\n\n' "$1" | "$program" >menu_console.txt 2>&1 || true
  grep -q "records read from file" menu_console.txt ||
    fail "the menu did not read $1: $(tail -3 menu_console.txt)"
}

# The names column of an H table, without its header.
names_of() { tail -n +2 "$1" | cut -f1; }

# Imports source with the iron options given, names the import with the
# menu and the source with the command line; the names must agree, and
# the tables too unless "names" is asked for.  The program's own format
# holds no rock type, so the menu names every analysis by the volcanic
# names: so does the command line here.
compare() {
  local source=$1 what=$2
  shift 2
  local stem=imported
  rm -f "$stem.txt" "${stem}_H.txt" original_H.txt
  "$program" import -q "$@" -o "$stem.txt" "$source" ||
    fail "import $source $* ended with $?"
  menu_batch "$stem.txt"
  "$program" name -q --rock-type volcanic "$@" -t H -o original_H.txt "$source" ||
    fail "name $source $* ended with $?"
  if ! cmp -s <(names_of "${stem}_H.txt") <(names_of original_H.txt); then
    fail "rock names of $source ($*) differ:"
    diff <(names_of "${stem}_H.txt") <(names_of original_H.txt) | head -5 >&2
  fi
  if [ "$what" = tables ] && ! cmp -s "${stem}_H.txt" original_H.txt; then
    fail "tables of $source ($*) differ"
    diff "${stem}_H.txt" original_H.txt | head -4 | cut -c1-200 >&2
  fi
  [ "$(names_of original_H.txt | wc -l)" -gt 0 ] || fail "no analysis in $source"
}

cp "$fixtures"/* .

# 1. Values that fit: the whole tables, with the iron as given.
for f in georoc2.csv earthchem.txt semicolon.csv spreadsheet.csv; do
  compare "$f" tables --iron measured
done
# 2. Long values and split iron: the rock names of every rule.
for f in georoc_precompiled.csv georoc2.csv earthchem.txt semicolon.csv \
  spreadsheet.csv; do
  for rule in le-maitre-volcanic le-maitre-plutonic middlemost \
    fe3-fraction=0.2; do
    compare "$f" names --iron "$rule"
  done
  compare "$f" names --adjust-all-iron
done

# 3. The real GEOROC file: every rock name, and every table row except
# those of the 9 analyses of reference [21604], whose values are longer.
cp "$examples/georoc-zimbabwe.csv" georoc.csv
compare georoc.csv names
compare georoc.csv names --iron measured
[ "$(names_of original_H.txt | wc -l)" -eq 303 ] ||
  fail "GEOROC: $(names_of original_H.txt | wc -l) analyses named, not 303"
if ! cmp -s <(grep -v '\[21604\]' imported_H.txt) \
  <(grep -v '\[21604\]' original_H.txt); then
  fail "GEOROC tables differ outside reference [21604]"
fi

# 4. The CSV table: kept columns after the name columns, then the flags,
# Jensen's cation class and the AFM series, then the normative and granite
# classifications at the end.
"$program" name -q --format csv --keep-columns "LOCATION,ROCK NAME" -o csv.txt \
  georoc_precompiled.csv || fail "csv run ended with $?"
head -1 csv.txt | grep -q '^specimen,root,field,qualifier,LOCATION,ROCK NAME,SiO2,' ||
  fail "CSV header: $(head -1 csv.txt | cut -c1-80)"
head -1 csv.txt | grep -q ',SiUnd,flags,scheme,jensen,afm,qapf,alumina,A/CNK,A/NK,frost,k2o_series'$'\r''$' || fail "CSV header end"
grep -q '^s_B-H 1 \[20180\],Basalt,B,Subalkali,BELINGWE,"BASALT, THOLEIITIC \[20180\]",.*,iron-split,volcanic,High-Fe tholeiite basalt,tholeiitic,quartz gabbro,metaluminous,0.632,3.004,magnesian calcic metaluminous,calc-alkaline series'$'\r''$' csv.txt ||
  fail "CSV row: $(sed -n 2p csv.txt | cut -c1-120)"

# 5. Data errors in a delimited file: stop, then skip.
printf 'Name,SiO2,Al2O3\na,50,15\nb,abc,15\nc,51,16\n' >bad.csv
set +e
"$program" name -o bad_H.txt bad.csv 2>err.txt
status=$?
set -e
[ $status -eq 1 ] || fail "stop: status $status"
grep -qx 'bad.csv:3:2: "abc" is not a number (column SiO2)' err.txt ||
  fail "stop: $(head -1 err.txt)"
[ "$(names_of bad_H.txt | wc -l)" -eq 1 ] || fail "stop: not 1 analysis"
set +e
"$program" name -q --force --on-error skip -o bad_H.txt bad.csv 2>err.txt
status=$?
set -e
[ $status -eq 1 ] || fail "skip: status $status"
[ "$(names_of bad_H.txt | wc -l)" -eq 2 ] || fail "skip: not 2 analyses"

# 6. The own format, forced through the importer, names as the menu does.
cp "$(dirname "$fixtures")/../../examples/lavas.txt" lavas.txt
"$program" name -q --iron measured -t H -o own_H.txt lavas.txt
"$program" name -q --iron measured --input-format delimited -t H \
  -o forced_H.txt lavas.txt
cmp -s own_H.txt forced_H.txt || fail "lavas.txt through the importer differs"

[ $failures -eq 0 ] || exit 1
echo "import end-to-end cases passed"
