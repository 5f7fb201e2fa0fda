// The reader chosen by the first line, and the iron options for both.

#include "app/cli/import_run.h"

#include <algorithm>
#include <cstring>

#include "app/cli/label_hints.h"
#include "app/cli/reports.h"
#include "app/cli/run_summary.h"
#include "engine/import/summary_rows.h"
#include "engine/schemes/rock_schemes.h"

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

// What the iron of one analysis was and became.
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

}  // namespace

ImportRun::ImportRun(const ReadOptions& options, Reporter& reporter,
                     int fileIndex)
    : AnalysisRun(options, reporter, fileIndex) {}

ImportRun::~ImportRun() = default;

bool ImportRun::Open(const std::string& name) {
  if (!AnalysisRun::Open(name)) return false;
  // The first line is looked at and given back, so a pipe is read once.
  bool delimited = options_.inputFormat == InputFormatChoice::kDelimited;
  if (options_.inputFormat == InputFormatChoice::kAuto) {
    delimited = peloran_import::DetectInputFormat(inputFile) ==
                peloran_import::InputFormat::kDelimited;
  }
  if (delimited) {
    peloran_import::SourceOptions sourceOptions;
    sourceOptions.iron = options_.iron;
    sourceOptions.keepColumns = options_.keepColumns;
    source_ = peloran_import::DelimitedSourceOf(*this, sourceOptions);
    // The importer reads the header itself; the engine's reader is told so
    // that its counts of lines stay at rest.
    inputHeaderRead = false;
    // The header is read at once for its warnings; its error, if any, is
    // reported by the run.
    source_->Start();
    WarnOfLookalikeLabels();
  }
  return true;
}

void ImportRun::WarnOfLookalikeLabels() {
  const std::vector<ColumnInfo>& columns = Source()->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].lookalike.empty()) continue;
    reporter_.Warning(
        displayName_ + ":" + std::to_string(Source()->HeaderLine()) + ":" +
            std::to_string(i + 1),
        "\"" + columns[i].label + "\" is no label the program reads: \"" +
            columns[i].lookalike +
            "\" with a zero for the letter O? The column is not used");
  }
}

const std::vector<std::string>* ImportRun::CurrentKeptCells() const {
  return source_ != nullptr ? &imported_.kept : nullptr;
}

RunEnd ImportRun::NameOnOneThread(const StopTest& progress) {
  if (source_ == nullptr) return AnalysisRun::NameOnOneThread(progress);
  return NameLines(
      progress, [this](PELORAN& /*pel*/, ERecalculate /*recalcMode*/,
                       ECO2Usage /*CO2usage*/, const StopTest& stopRequested) {
        NameImportedAnalyses(stopRequested);
      });
}

void ImportRun::NameImportedAnalyses(const StopTest& stopRequested) {
  while (ReadDelimitedRow()) {
    NameOneAnalysis(*this, imported_.specimen, imported_.oxide,
                    options_.recalcMode, options_.CO2usage);
    if (stopRequested()) return;
  }
  EndNamedData(*this);
}

bool ImportRun::ReadDelimitedRow() {
  using peloran_import::StepKind;
  for (;;) {
    const peloran_import::SourceStep step = source_->Next(imported_);
    if (step.kind == StepKind::kEnd) return false;
    // The run counts every line of the importer's but the header.
    if (!step.inHeader) ++summary_.linesRead;
    if (step.kind == StepKind::kDataError) {
      const peloran_import::DataError& error = *step.error;
      const std::string where = error.Place();
      const std::string text = error.Text();
      reporter_.Error(where, text);
      if (firstError_.empty()) firstError_ = where + ": " + text;
      // A header without SiO2 column, or without one that --keep-columns
      // asks for, is a fault of the command, not of the data.
      if (error.unusable) StopReading(Stop::kUsageError);
      // A row with no end cannot be passed over: the file ends there, as
      // at a bad header.
      if (options_.onError == OnDataError::kSkip && !error.endsFile) {
        ++summary_.refusedLines;
        continue;
      }
      StopReading(Stop::kDataError);
    }
    if (step.kind == StepKind::kSkipped) {
      // Rows without SiO2 are counted by the importer.
      if (step.skipped == peloran_import::SkippedKind::kSummaryRow) {
        summary_.CountSummaryLabel(step.summaryLabel);
      }
      continue;
    }
    analysisLine_ = imported_.line;
    KeepQuality(imported_.iron, imported_.flags);
    return true;
  }
}

void ImportRun::AnalysisToBeNamed() {
  if (keepIronKinds_) KeepIronOfAnalysis();
  if (listener_) {
    listener_(
        {specimen.name, oxide, currentIron_, currentFlags_, analysisLine_});
  }
}

void ImportRun::WriteTables() {
  AnalysisRun::WriteTables();
  if (!keepIronLines_) return;
  // An analysis that is not named has its quality flags only.
  const std::string flags = validRow ? FlagsOfNamedAnalysis()
                                     : peloran_import::FlagsText(currentFlags_);
  ironLines_.push_back(
      ironLineStart_ + (flags.empty() ? "" : "; flags: " + flags) +
      (validRow ? DescribeRockSchemes(SchemesOf(oxide, norm)) : ""));
}

void ImportRun::KeepIronOfAnalysis() {
  std::string iron = DescribeIron(currentIron_, options_.iron);
  if (keepIronLines_) {
    ironLineStart_ = std::to_string(analysisLine_) + ": iron " + iron;
  }
  // The kinds are few (the iron given and what became of it).
  auto kind = std::find_if(
      ironKinds_.begin(), ironKinds_.end(),
      [&iron](const IronKind& known) { return known.iron == iron; });
  if (kind == ironKinds_.end()) {
    kind =
        ironKinds_.insert(ironKinds_.end(), IronKind{std::move(iron), 0, {}});
  }
  ++kind->analyses;
  if (kind->firstLines.size() < kIronExampleLines) {
    kind->firstLines.push_back(analysisLine_);
  }
}

void ImportRun::GetTabDelimitedStr(AnalysisFile& input, char* inStr,
                                   int maxLen) {
  AnalysisRun::GetTabDelimitedStr(input, inStr, maxLen);
  // The reader asks for a cell past the value columns only to pass it
  // over; one under a header label is listed with the ignored columns.
  const bool unlabelled =
      inputCol > numOxides && inputCol > static_cast<int>(header_.size());
  if (!inputHeaderRead || !unlabelled || inStr[0] == '\0') return;
  ++unreadCells_.cells;
  const long line = inputRow + 1;  // the row is counted once it is read
  if (line == lastUnreadLine_) return;
  lastUnreadLine_ = line;
  ++unreadCells_.lines;
  if (unreadCells_.firstLine == 0) unreadCells_.firstLine = line;
}

std::vector<std::string> ImportRun::Notes() const {
  std::vector<std::string> notes;
  if (const peloran_import::DelimitedSource* source = Source()) {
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
    AddValueFormsNote(notes, source->Columns(), "values taken as 0",
                      kFormsTakenAsZero);
    AddValueFormsNote(notes, source->Columns(),
                      "values in other forms, read as the numbers they give",
                      kFormsReadInFull);
    if (c.footerLine > 0) {
      notes.push_back("the data end at line " + std::to_string(c.footerLine) +
                      " (the footer is not read)");
    }
  }
  // The counts of the analyses named.
  const peloran_import::IronCounts& ironCounts = summary_.iron;
  const peloran_import::FlagCounts& flagCounts = summary_.flags;
  std::vector<std::string> iron;
  AddCount(iron, ironCounts.asGiven, "with FeO and Fe2O3 as given");
  AddCount(iron, ironCounts.split,
           "split by " + peloran_import::IronRuleName(options_.iron));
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
  return notes;
}

std::string IgnoredColumnPlace(std::size_t column, std::string_view label) {
  const std::string hint = LikelyOwnLabel(label);
  return "(column " + std::to_string(column) +
         (hint.empty() ? "" : ", did you mean " + hint + "?") + ")";
}

void ListImportedColumns(const peloran_import::DelimitedSource& source,
                         const std::string& fileName, std::ostream& out) {
  std::string used, unused;
  long numUsed = 0, numUnused = 0;
  const std::vector<ColumnInfo>& columns = source.Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ColumnInfo& c = columns[i];
    const std::string place = " (column " + std::to_string(i + 1) + ")";
    const peloran_import::LabelMeaning& m = c.meaning;
    std::string as;
    if (static_cast<int>(i) == source.NameColumn()) {
      as = "specimen name";
    } else if (static_cast<int>(i) == source.RockTypeColumn()) {
      as = "rock type, for --rock-type auto";
    } else if (m.use == ColumnUse::kField) {
      as = std::string(oNames[m.field].name) + (m.inPpm ? " from ppm" : "");
    } else if (m.use == ColumnUse::kTotalIronAsFeO) {
      as = "total iron as FeO";
    } else if (m.use == ColumnUse::kTotalIronAsFe2O3) {
      as = "total iron as Fe2O3";
    } else if (m.use == ColumnUse::kReportedVolatiles) {
      as = "volatiles, for the analysed total only";
    }
    if (!as.empty()) {
      used += (numUsed++ > 0 ? ", " : "") + ("\"" + c.label + "\" as ") + as +
              place;
    } else if (!c.label.empty()) {
      unused += (numUnused++ > 0 ? ", " : "") + ("\"" + c.label + "\" ") +
                IgnoredColumnPlace(i + 1, m.stem.empty() ? c.label : m.stem);
    }
  }
  const char delimiter = source.Delimiter();
  out << fileName << ": delimited ("
      << (delimiter == '\t'  ? "tab"
          : delimiter == ';' ? "semicolon"
                             : "comma")
      << "), " << columns.size() << " columns\n";
  out << fileName << ": " << Plural(numUsed, "column", "columns") << " used"
      << (numUsed > 0 ? ": " + used : "") << '\n';
  out << fileName << ": " << Plural(numUnused, "column", "columns")
      << " not used" << (numUnused > 0 ? ": " + unused : "") << '\n';
}
