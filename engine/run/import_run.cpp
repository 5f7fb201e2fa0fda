// What the importer and the iron options add to a run's reports: the notes
// of its summary, the iron of each analysis for check, and the listing of a
// delimited file's columns.

#include "engine/run/import_run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

#include "engine/import/fill_rule.h"
#include "engine/import/import_words.h"
#include "engine/import/summary_rows.h"
#include "engine/run/label_hints.h"
#include "engine/run/reports.h"
#include "engine/schemes/rock_schemes.h"
#include "engine/uncertainty/draw_columns.h"

namespace {

using peloran_import::ColumnInfo;
using peloran_import::ColumnUse;
using peloran_import::IronState;

// "a, b and c" of the texts that are not empty.
std::string ListOf(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

void AddCount(std::vector<std::string>& parts, long count,
              const std::string& what) {
  if (count > 0) parts.push_back(std::to_string(count) + " " + what);
}

}  // namespace

std::string DescribeIron(const peloran_import::IronResult& iron,
                         const peloran_import::IronOptions& options) {
  switch (iron.state) {
    case IronState::kNone:
      return "none";
    case IronState::kFeOAndFe2O3:
      return iron.given + ", used as given";
    case IronState::kDerived:
      return iron.given + ", the other oxide from the total";
    case IronState::kSplit:
      return iron.given + ", split by " + peloran_import::IronRuleName(options);
    case IronState::kKeptAsGiven:
      return iron.given + ", kept as given";
  }
  return "";
}

namespace {

// A form of value cells that the importer counts, by column.
struct ValueForm {
  const char* what;
  long peloran_import::ValueCounts::*count;
};
using peloran_import::ValueCounts;
constexpr ValueForm kFormsTakenAsZero[] = {
    {"not determined", &ValueCounts::notDetermined},
    {"below detection", &ValueCounts::belowDetection},
    {"negative, taken as below detection", &ValueCounts::negative}};
// The same when values below detection are not taken as 0: those are
// counted column by column (AddBelowDetectionNote).
constexpr ValueForm kFormsNotDetermined[] = {
    {"not determined", &ValueCounts::notDetermined}};
constexpr ValueForm kFormsReadInFull[] = {
    {"with two values (the first taken)", &ValueCounts::twoValues},
    {"with a decimal comma", &ValueCounts::decimalComma},
    {"with an exponent", &ValueCounts::exponent},
    {"longer than 15 characters", &ValueCounts::longNumber}};
// The columns are named in a note when they are this few.
constexpr std::size_t kColumnsNamed = 3;

// Adds "heading: 12 not determined ("MNO(WT%)") and ..." to notes, for the
// forms that occur in columns; nothing when none does.
template <std::size_t N>
void AddValueFormsNote(std::vector<std::string>& notes,
                       const std::vector<ColumnInfo>& columns,
                       const char* heading, const ValueForm (&forms)[N]) {
  std::vector<std::string> found;
  for (const ValueForm& form : forms) {
    long total = 0;
    std::vector<std::string> labels;
    for (const ColumnInfo& column : columns) {
      const long n = column.counts.*form.count;
      if (n == 0) continue;
      total += n;
      labels.push_back("\"" + column.label + "\"");
    }
    if (total == 0) continue;
    const std::string where =
        labels.size() <= kColumnsNamed
            ? ListOf(labels)
            : Plural(static_cast<long>(labels.size()), "column", "columns");
    found.push_back(std::to_string(total) + " " + form.what + " (" + where +
                    ")");
  }
  if (!found.empty())
    notes.push_back(std::string(heading) + ": " + ListOf(found));
}

// Adds "P2O5(WT%): 3; MNO(WT%): 1 below detection, replaced by half the
// limit" to notes: the cells below detection (or negative) of each column
// that has some, and what the policy made of them.
void AddBelowDetectionNote(std::vector<std::string>& notes,
                           const std::vector<ColumnInfo>& columns,
                           peloran_import::BelowDetection policy) {
  std::string counts;
  for (const ColumnInfo& column : columns) {
    const long n = column.counts.belowDetection + column.counts.negative;
    if (n == 0) continue;
    counts +=
        (counts.empty() ? "" : "; ") + column.label + ": " + std::to_string(n);
  }
  if (counts.empty()) return;
  notes.push_back(counts + " below detection, " +
                  std::string(peloran_import::BelowDetectionEffect(policy)));
}

// Adds "25 samples from 50 rows: ..." to notes where rows were merged.
void AddMergedRowsNote(std::vector<std::string>& notes,
                       const peloran_import::DelimitedSource& source) {
  const peloran_import::ImportCounts& c = source.Counts();
  if (c.mergedSamples == 0) return;
  const long samples = c.rows - (c.mergedRows - c.mergedSamples);
  notes.push_back(Plural(samples, "sample", "samples") + " from " +
                  Plural(c.rows, "row", "rows") +
                  ": the rows of one sample that \"" +
                  source.Columns()[source.MethodColumn()].label +
                  "\" tells apart are one analysis (" +
                  Plural(c.mergedSamples, "sample", "samples") + " of " +
                  std::to_string(c.mergedRows) + " rows)");
}

// Adds "values of one field that differ, the better method's taken: SiO2
// in 3 analyses, ..." to notes where two rows or two columns of one
// analysis gave one field different values.
void AddConflictsNote(std::vector<std::string>& notes,
                      const peloran_import::ImportCounts& c) {
  std::vector<std::string> fields;
  for (int f = 0; f < numAnalysedFields; ++f) {
    if (c.conflicts[f] == 0) continue;
    fields.push_back(std::string(oNames[f].name) + " in " +
                     Plural(c.conflicts[f], "analysis", "analyses"));
  }
  if (fields.empty()) return;
  notes.push_back(
      "values of one field that differ, the better method's taken: " +
      ListOf(fields));
}

}  // namespace

std::string DescribeRockSchemes(const RockSchemes& schemes) {
  const auto ratio = [](const char* label, const std::optional<double>& value) {
    if (!value) return std::string();
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", *value);
    return std::string(label) + " " + number;
  };
  std::string text;
  if (*schemes.qapf != '\0') text += std::string("; qapf: ") + schemes.qapf;
  if (*schemes.alumina != '\0') {
    text += std::string("; alumina: ") + schemes.alumina + " (" +
            ratio(kResultACNKLabel, schemes.ACNK) + ", " +
            ratio(kResultANKLabel, schemes.ANK) + ")";
  }
  if (*schemes.frost != '\0') {
    text += std::string("; frost: ") + schemes.frost;
  }
  if (*schemes.k2oSeries != '\0') {
    text += std::string("; k2o_series: ") + schemes.k2oSeries;
  }
  return text;
}

void WarnOfImportedHeader(const peloran_import::DelimitedSource& source,
                          const std::string& displayName, Reporter& reporter) {
  const std::vector<ColumnInfo>& columns = source.Columns();
  const std::string header =
      displayName + ":" + std::to_string(source.HeaderLine()) + ":";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].lookalike.empty()) continue;
    reporter.Warning(header + std::to_string(i + 1),
                     ZeroForOWarning(columns[i].label, columns[i].lookalike,
                                     static_cast<int>(i) + 1));
  }
  const int used = source.RockTypeColumn();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].meaning.use != ColumnUse::kRockType ||
        static_cast<int>(i) == used) {
      continue;
    }
    reporter.Warning(
        header + std::to_string(i + 1),
        "\"" + columns[i].label +
            "\" is a second rock-type column: --rock-type auto reads \"" +
            columns[used].label + "\" (column " + std::to_string(used + 1) +
            ") only, whatever this column says");
  }
}

std::vector<std::string> RunNotes(
    const peloran_import::DelimitedSource* importer, const FileSummary& summary,
    const ReadOptions& options) {
  std::vector<std::string> notes;
  if (const peloran_import::DelimitedSource* source = importer) {
    const peloran_import::ImportCounts& c = source->Counts();
    const long skipped = c.noMajorOxide + c.majorsWithoutSiO2;
    if (skipped > 0) {
      std::vector<std::string> kinds;
      AddCount(kinds, c.noMajorOxide, "with no major oxide");
      AddCount(kinds, c.majorsWithoutSiO2, "with major oxides but no SiO2");
      notes.push_back(Plural(skipped, "row", "rows") +
                      " without SiO2 skipped, not named (" + ListOf(kinds) +
                      ")");
    }
    // The values in forms of their own, form by form, with the columns
    // that hold them (named when they are few): those taken as 0, and
    // those read as the number they stand for.
    AddMergedRowsNote(notes, *source);
    AddConflictsNote(notes, c);
    if (source->BelowDetectionPolicy() ==
        peloran_import::BelowDetection::kZero) {
      AddValueFormsNote(notes, source->Columns(), "values taken as 0",
                        kFormsTakenAsZero);
    } else {
      AddValueFormsNote(notes, source->Columns(), "values taken as 0",
                        kFormsNotDetermined);
      AddBelowDetectionNote(notes, source->Columns(),
                            source->BelowDetectionPolicy());
    }
    AddValueFormsNote(notes, source->Columns(),
                      "values in other forms, read as the numbers they give",
                      kFormsReadInFull);
    if (c.footerLine > 0) {
      notes.push_back("the data end at line " + std::to_string(c.footerLine) +
                      " (the footer is not read)");
    }
  }
  // The counts of the analyses named.
  const peloran_import::IronCounts& ironCounts = summary.iron;
  const peloran_import::FlagCounts& flagCounts = summary.flags;
  std::vector<std::string> iron;
  AddCount(iron, ironCounts.asGiven, "with FeO and Fe2O3 as given");
  AddCount(iron, ironCounts.split,
           "split by " + peloran_import::IronRuleName(options.iron));
  AddCount(iron, ironCounts.derived, "with one iron oxide and a total");
  AddCount(iron, ironCounts.keptAsGiven, "with total iron kept as given");
  AddCount(iron, ironCounts.none, "without iron");
  // Only a run in which iron was split or derived says how.
  if (ironCounts.split + ironCounts.derived == 0) iron.clear();
  if (!iron.empty()) notes.push_back("iron: " + ListOf(iron));
  std::vector<std::string> flags;
  AddCount(flags, flagCounts.tooHydrous,
           "hydrous (H2O+ above 2 % or CO2 above 0.5 %)");
  AddCount(flags, flagCounts.totalOutOfRange, "total outside 97 to 103 %");
  AddCount(flags, flagCounts.ironSplit, "iron split");
  AddCount(flags, flagCounts.belowDetection, "with values below detection");
  if (!flags.empty()) notes.push_back("flags: " + ListOf(flags));
  if (options.draws.draws > 0) {
    notes.push_back(uncertainty::HeldNamesNote(summary.uncertainNames,
                                               summary.named, options.draws));
    const std::string iron =
        uncertainty::IronSensitiveNote(summary.ironSensitive);
    if (!iron.empty()) notes.push_back(iron);
  }
  return notes;
}

std::string IgnoredColumnPlace(std::size_t column, std::string_view label) {
  const std::string hint = LikelyOwnLabel(label);
  return "(column " + std::to_string(column) +
         (hint.empty() ? "" : ", did you mean " + hint + "?") + ")";
}

namespace {

// The lines of a listing of columns are at most this long, where the
// entries allow: a header of a hundred columns is no 3,500-character line.
constexpr std::size_t kListingWidth = 100;

// Writes "FILE: heading: a, b, c" wrapped at kListingWidth, each further
// line "FILE:   d, e".
void WriteWrapped(const std::string& fileName, const std::string& heading,
                  const std::vector<std::string>& entries, std::ostream& out) {
  std::string line = fileName + ": " + heading + (entries.empty() ? "" : ":");
  const std::string indent = fileName + ":  ";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string entry = entries[i] + (i + 1 < entries.size() ? "," : "");
    if (line.size() + 1 + entry.size() > kListingWidth &&
        line.size() > indent.size()) {
      out << line << '\n';
      line = indent;
    }
    line += " " + entry;
  }
  out << line << '\n';
}

// What a used column is read as; empty for a column not used.
std::string ColumnRole(const peloran_import::DelimitedSource& source,
                       std::size_t i) {
  const ColumnInfo& c = source.Columns()[i];
  const peloran_import::LabelMeaning& m = c.meaning;
  const std::string method = m.method.empty() ? "" : ", by " + m.method;
  if (static_cast<int>(i) == source.NameColumn()) return "specimen name";
  if (static_cast<int>(i) == source.RockTypeColumn()) {
    return "rock type, for --rock-type auto";
  }
  if (static_cast<int>(i) == source.MethodColumn()) {
    return "method, telling the rows of one sample apart";
  }
  switch (m.use) {
    case ColumnUse::kField:
      return std::string(oNames[m.field].name) + (m.inPpm ? " from ppm" : "") +
             method;
    case ColumnUse::kTotalIronAsFeO:
      return "total iron as FeO" + method;
    case ColumnUse::kTotalIronAsFe2O3:
      return "total iron as Fe2O3" + method;
    case ColumnUse::kReportedVolatiles:
      return "volatiles, for the analysed total only";
    case ColumnUse::kUncertainty:
      return std::string("1 sigma of ") +
             (m.sigmaSlot == peloran_import::kSigmaOfTotalFeOSlot ? "FeOT"
              : m.sigmaSlot == peloran_import::kSigmaOfTotalFe2O3Slot
                  ? "Fe2O3T"
                  : oNames[m.sigmaSlot].name) +
             (m.toWeightPercent < 1 ? " (half of 2 sigma)" : "") +
             ", for --draws";
    default:
      return "";
  }
}

// "SiO2 from 2 columns, the first by method: "SIO2(WT%)[XRF]",
// "SIO2(WT%)[EMP (EPMA)]"": for each field that several columns of
// different methods give, the order in which they are taken.
void ListMethodChoices(const peloran_import::DelimitedSource& source,
                       const std::string& fileName, std::ostream& out) {
  const std::vector<ColumnInfo>& columns = source.Columns();
  for (int f = 0; f < numAnalysedFields; ++f) {
    std::vector<const ColumnInfo*> givers;
    bool methods = false;
    for (const ColumnInfo& c : columns) {
      if (c.meaning.use != ColumnUse::kField || c.meaning.field != f ||
          c.meaning.inPpm) {
        continue;
      }
      givers.push_back(&c);
      methods = methods || !c.meaning.method.empty();
    }
    if (givers.size() < 2 || !methods) continue;
    std::stable_sort(givers.begin(), givers.end(),
                     [](const ColumnInfo* a, const ColumnInfo* b) {
                       return a->methodRank < b->methodRank;
                     });
    std::vector<std::string> labels;
    for (const ColumnInfo* c : givers) labels.push_back("\"" + c->label + "\"");
    WriteWrapped(fileName,
                 std::string(oNames[f].name) + " from " +
                     std::to_string(givers.size()) +
                     " columns, the first that gives a value taken, by method",
                 labels, out);
  }
}

// Lists the trace-element columns read ("\"NB(PPM)\" as Nb (column
// 105)", ...) of a file that gives an element beyond the eight of the
// norm, and marks each such column in read.
void ListTraceColumns(const peloran_import::DelimitedSource& source,
                      const std::string& fileName, std::vector<bool>& read,
                      std::ostream& out) {
  const peloran_import::TraceColumns& traces = source.Traces();
  if (!traces.BeyondNormTraces()) return;
  std::vector<std::string> listed;
  for (const peloran_import::TraceColumn& t : traces.Columns()) {
    read[t.column] = true;
    listed.push_back("\"" + source.Columns()[t.column].label + "\" as " +
                     peloran_traces::kElements[t.element].symbol +
                     (t.unit == "ppm" ? "" : " from " + t.unit) + " (column " +
                     std::to_string(t.column + 1) + ")");
  }
  WriteWrapped(fileName,
               Plural(static_cast<long>(listed.size()), "trace column",
                      "trace columns") +
                   " read, in ppm",
               listed, out);
}

}  // namespace

void ListImportedColumns(const peloran_import::DelimitedSource& source,
                         const std::string& fileName, std::ostream& out) {
  std::vector<std::string> used, unused;
  const std::vector<ColumnInfo>& columns = source.Columns();
  std::vector<bool> traceRead(columns.size(), false);
  std::ostringstream traceList;
  ListTraceColumns(source, fileName, traceRead, traceList);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ColumnInfo& c = columns[i];
    const std::string role = ColumnRole(source, i);
    if (!role.empty()) {
      used.push_back("\"" + c.label + "\" as " + role + " (column " +
                     std::to_string(i + 1) + ")");
    } else if (!c.label.empty() && !traceRead[i]) {
      const peloran_import::LabelMeaning& m = c.meaning;
      unused.push_back(
          "\"" + c.label + "\" " +
          IgnoredColumnPlace(i + 1, m.stem.empty() ? c.label : m.stem));
    }
  }
  const char delimiter = source.Delimiter();
  out << fileName << ": delimited ("
      << (delimiter == '\t'  ? "tab"
          : delimiter == ';' ? "semicolon"
                             : "comma")
      << "), " << columns.size() << " columns\n";
  WriteWrapped(
      fileName,
      Plural(static_cast<long>(used.size()), "column", "columns") + " used",
      used, out);
  WriteWrapped(fileName,
               Plural(static_cast<long>(unused.size()), "column", "columns") +
                   " not used",
               unused, out);
  ListMethodChoices(source, fileName, out);
  out << traceList.str();
}
