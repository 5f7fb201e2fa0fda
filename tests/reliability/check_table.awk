# Checks that a table file holds whole analyses only and prints how many.
#
#   awk -v kind=S|V|H -f check_table.awk FILE
#
# Whole means, for each kind of table:
#   H  the header line, then one line per analysis; every line, the header
#      included, has 76 cells (75 tabs) and ends with a line break;
#   S  19 lines per analysis: the name, an empty line, 16 rows that begin
#      with the labels SiO2 (first row) and, after 32 spaces, hy (last row),
#      and an empty line;
#   V  blocks, each: the sequence numbers (continuing from the block
#      before), an empty line, oxide rows, an empty line, "CIPW Norm", norm
#      rows, an empty line, "Specimen Names", one "n) name" line per
#      analysis of the block and two empty lines; every value row holds its
#      label and one value per analysis.
# An empty file holds no analysis and is whole.  On a fault the script names
# the line and exits with status 1.

function fail(why) {
  printf "%s line %d: not a whole %s table: %s\n", FILENAME, NR, kind, why
  failed = 1
  exit 1
}

# A value row: a label, then one value per column of the block.
function check_value_row(    i) {
  if (NF != columns + 1) fail("a row of " NF - 1 " values in a block of " columns)
  for (i = 2; i <= NF; ++i) {
    if ($i !~ /^-?[0-9]+\.[0-9][0-9]$/) fail("value " $i)
  }
}

BEGIN {
  FS = "\t"
  header = "Specimen Name"
  split("SiO2 TiO2 Al2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O+ H2O- CO2 " \
        "Other ZrO2 Cr2O3 V2O3 NiO CoO BaO SrO Rb2O F Cl S Total Ox.Eq TAlk",
        oxides, " ")
  split("Q C Z or ab an ne lc kp hl nc ac ns ks di hy wo ol cs cm hm mt il " \
        "tn pf ru ap hap fr pr cc mag sid H2O+ H2O- Other Fsd P2O5+ CO2+ " \
        "Cr2O3+ F+ Cl+ S+ Total MgFe SiUnd", norms, " ")
  for (i = 1; i <= 29; ++i) header = header "\t" oxides[i]
  for (i = 1; i <= 46; ++i) header = header "\t" norms[i]
  last_row_start = sprintf("%32s", "") "hy "
  analyses = 0
  state = "numbers"  # V: the part of the block that the next line starts
  next_seq = 1
  if (kind !~ /^[SVH]$/) fail("unknown kind of table")
}

kind == "H" {
  if (NR == 1 && $0 != header) fail("the first line is not the header")
  if (NF != 76) fail(NF " cells")
  if (NR > 1) ++analyses
  next
}

kind == "S" {
  row = (NR - 1) % 19
  if ((row == 1 || row == 18) && $0 != "") fail("no empty line")
  if (row == 2 && $0 !~ /^SiO2 /) fail("the first row does not begin with SiO2")
  if (row == 17 && index($0, last_row_start) != 1) {
    fail("the last row does not begin with hy")
  }
  if (row >= 2 && row <= 17 && length($0) < 69) fail("a row of " length($0))
  if (row == 18) ++analyses
  next
}

kind == "V" && state == "numbers" {
  if ($1 != "") fail("the sequence line does not begin with a tab")
  columns = NF > 0 ? NF - 1 : 0  # a block of no analysis has an empty line
  for (i = 2; i <= NF; ++i) {
    if ($i != next_seq + i - 2) fail("sequence number " $i)
  }
  state = "gap"
  next
}
kind == "V" && state == "gap" {
  if ($0 != "") fail("no empty line after the sequence numbers")
  state = "oxides"
  next
}
kind == "V" && state == "oxides" {
  if ($0 == "") { state = "norm title"; next }
  check_value_row()
  next
}
kind == "V" && state == "norm title" {
  if ($0 != "CIPW Norm") fail("no CIPW Norm line")
  state = "norms"
  next
}
kind == "V" && state == "norms" {
  if ($0 == "") { state = "names title"; next }
  check_value_row()
  next
}
kind == "V" && state == "names title" {
  if ($0 != "Specimen Names") fail("no Specimen Names line")
  named = 0
  state = named < columns ? "names" : "end1"
  next
}
kind == "V" && state == "names" {
  if (index($0, (next_seq + named) ") ") != 1) fail("name line " $0)
  if (++named == columns) state = "end1"
  next
}
kind == "V" && state == "end1" {
  if ($0 != "") fail("no empty line after the names")
  state = "end2"
  next
}
kind == "V" && state == "end2" {
  if ($0 != "") fail("no second empty line after the names")
  analyses += columns
  next_seq += columns
  state = "numbers"
  next
}

END {
  if (failed) exit 1
  if (kind == "S" && NR % 19 != 0) fail("ends inside a table")
  if (kind == "V" && state != "numbers") fail("ends inside a block")
  print analyses
}
