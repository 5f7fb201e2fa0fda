// The one pass over the rows of a batch held in columns.

#include "python/array_naming.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/batch.h"
#include "engine/import/fill_rule.h"
#include "engine/import/quality.h"
#include "engine/import/summary_rows.h"
#include "engine/parallel/row_parts.h"
#include "engine/reports.h"
#include "engine/result_columns.h"
#include "engine/schemes/rock_schemes.h"
#include "engine/ternary/afm.h"
#include "engine/ternary/jensen.h"
#include "python/naming_threads.h"
#include "python/row_gathering.h"
#include "python/text_coder.h"
#include "python/utf8_text.h"

namespace peloran_python {

namespace {

// A task's PELORAN that raises an exception where the program would end,
// so that the interpreter around it goes on.
class RowNamer : public PELORAN {
 public:
  void Abort() override {
    throw std::runtime_error("the engine stopped on an internal error");
  }
};

// The result columns whose texts are coded: root, TAS field, qualifier,
// Jensen's cation class, AFM series, the normative name, the alumina
// saturation, the granite type, the K2O series and the naming flags.
constexpr int kCodedColumns = 10;

// What a run of rows gives besides the values and codes written in place:
// the texts its codes stand for, in the order they first occur in the run,
// and its reports, in the order of its rows.
struct RunReport {
  std::vector<std::string> texts[kCodedColumns];
  NameRun names;
  std::vector<CellError> errors;
  std::vector<IronError> ironErrors;
  std::vector<long> withoutSiO2, summaryRows, withoutValues;
  peloran_import::IronCounts iron;
};

// Names runs of the batch's rows, one row after the other, with one PELORAN:
// one namer for each naming thread.
class BatchNamer {
 public:
  BatchNamer(const std::vector<InputColumn>& columns,
             const std::string_view* names, long rows,
             const NamingOptions& options, NamingResult& result)
      : columns_(columns),
        names_(options.withNames ? names : nullptr),
        rowNames_(names),
        rows_(rows),
        options_(options),
        result_(result),
        plan_(columns),
        block_(std::make_unique<RowBlock>()) {
    if (options.draws != nullptr) {
      drawNamer_ = std::make_unique<uncertainty::DrawNamer>(
          *options.draws,
          uncertainty::NamingSettings{options.recalcMode, options.CO2usage,
                                      options.iron});
    }
  }

  // Names rows first to first + count - 1 into the result's arrays, the
  // rest of what they give into report.
  void NameRows(long first, long count, RunReport& report);

 private:
  // The coders of a run's texts.
  struct RunCoders {
    explicit RunCoders(RunReport& report)
        : root(report.texts[0]),
          field(report.texts[1]),
          qualifier(report.texts[2]),
          jensen(report.texts[3]),
          afm(report.texts[4]),
          qapf(report.texts[5]),
          alumina(report.texts[6]),
          frost(report.texts[7]),
          k2oSeries(report.texts[8]),
          namingFlags(report.texts[9]) {}
    TextCoder root, field, qualifier, jensen, afm;
    TextCoder qapf, alumina, frost, k2oSeries, namingFlags;
  };

  // Names row r, whose values are v (badColumn: see GatherRows), its
  // numeric results into values (see ResultsOfRow).
  void NameRow(long r, const RowValues& v, int badColumn, double* values,
               RunReport& report, RunCoders& coders);
  void SetAside(long r, double* values, RunReport& report);
  // The classifications of row r beside TAS, and the flags of its naming
  // by scheme.
  void PutRockSchemes(long r, const RockSchemes& schemes, NamingScheme scheme,
                      RunCoders& coders);
  void AppendName(const char* name, NameRun& names);
  // Draws row r, named by scheme, whose values as read are asRead, and
  // puts what the draws found into the result.
  void DrawRow(long r, const uncertainty::AnalysisAsRead& asRead,
               NamingScheme scheme);

  const std::vector<InputColumn>& columns_;
  const std::string_view* names_;
  const std::string_view* rowNames_;  // for the summary rows
  const long rows_;
  const NamingOptions& options_;
  NamingResult& result_;
  const GatherPlan plan_;
  RowNamer pel_;
  std::unique_ptr<RowBlock> block_;
  std::unique_ptr<uncertainty::DrawNamer> drawNamer_;  // with draws only
};

void BatchNamer::NameRows(long first, long count, RunReport& report) {
  RunCoders coders(report);
  if (names_ != nullptr) report.names.ends.reserve(count);
  const long end = first + count;
  for (long start = first; start < end; start += kBlockRows) {
    const long n = std::min(kBlockRows, end - start);
    GatherRows(columns_, plan_, start, n, block_->input, block_->badColumn);
    const long next = start + n;
    PrefetchRows(columns_, rowNames_, next, std::min(kBlockRows, end - next));
    for (long i = 0; i < n; ++i) {
      NameRow(start + i, block_->input[i], block_->badColumn[i],
              ResultsOfRow(*block_, i), report, coders);
    }
    CopyBlock(*block_, start, n, rows_, result_.values);
  }
}

// The amended name of a row, after the names before it.
void BatchNamer::AppendName(const char* name, NameRun& names) {
  const bool ascii = AppendAsUtf8(name, names.bytes);
  names.ascii = names.ascii && ascii;
  names.ends.push_back(names.bytes.size());
}

// A row that is not named: NaN values, codes -1, an empty name.
void BatchNamer::SetAside(long r, double* values, RunReport& report) {
  for (int k = 0; k < numResultValues; ++k) {
    values[k * kBlockRows] = std::numeric_limits<double>::quiet_NaN();
  }
  result_.balanced[r] = false;
  result_.flags[r] = 0;
  result_.root.codes[r] = -1;
  result_.field.codes[r] = -1;
  result_.qualifier.codes[r] = -1;
  result_.jensen.codes[r] = -1;
  result_.afm.codes[r] = -1;
  for (CodedTexts* column : {&result_.qapf, &result_.alumina, &result_.frost,
                             &result_.k2oSeries, &result_.namingFlags}) {
    column->codes[r] = -1;
  }
  result_.ACNK[r] = std::numeric_limits<double>::quiet_NaN();
  result_.ANK[r] = std::numeric_limits<double>::quiet_NaN();
  if (names_ != nullptr) report.names.ends.push_back(report.names.bytes.size());
  if (drawNamer_) {
    DrawResults& draws = *result_.draws;
    const double none = std::numeric_limits<double>::quiet_NaN();
    for (double* share :
         {draws.pRoot, draws.pQualifier, draws.pJensen, draws.pAFM}) {
      share[r] = none;
    }
    draws.uncertainName[r] = false;
    draws.ironSensitive[r] = false;
  }
}

void BatchNamer::DrawRow(long r, const uncertainty::AnalysisAsRead& asRead,
                         NamingScheme scheme) {
  const uncertainty::OwnNames own = {
      pel_.TASRootName, pel_.TASOptName, jensen::ClassOf(pel_.oxide),
      afm::SeriesOf(pel_.oxide, pel_.TASOptName)};
  const uncertainty::NameConfidence found =
      drawNamer_->Assess(asRead, options_.lines[r], scheme, own);
  DrawResults& draws = *result_.draws;
  const double none = std::numeric_limits<double>::quiet_NaN();
  draws.pRoot[r] = found.pRoot;
  draws.pQualifier[r] = found.pQualifier;
  draws.pJensen[r] = found.hasJensen ? found.pJensen : none;
  draws.pAFM[r] = found.hasAFM ? found.pAFM : none;
  draws.uncertainName[r] = found.uncertainName;
  draws.ironSensitive[r] = found.ironSensitive;
  draws.altRoot[static_cast<std::size_t>(r)] = found.altRoot;
  draws.ironRoots[static_cast<std::size_t>(r)] = found.ironRoots;
}

void BatchNamer::PutRockSchemes(long r, const RockSchemes& schemes,
                                NamingScheme scheme, RunCoders& coders) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  // The texts made for the row are looked up by their letters, the
  // engine's own by their address.
  result_.qapf.codes[r] = coders.qapf.Code(schemes.qapf);
  result_.alumina.codes[r] = coders.alumina.CodeOfTableText(schemes.alumina);
  result_.frost.codes[r] = coders.frost.Code(schemes.frost);
  result_.k2oSeries.codes[r] =
      coders.k2oSeries.CodeOfTableText(schemes.k2oSeries);
  const std::string flags = NamingFlags(scheme, schemes.qapf, pel_.TASRootName);
  result_.namingFlags.codes[r] = coders.namingFlags.Code(flags);
  result_.ACNK[r] = schemes.ACNK.value_or(kNone);
  result_.ANK[r] = schemes.ANK.value_or(kNone);
}

// Each row in five steps: (1) its values, gathered from the columns a block
// at a time by GatherRows, (2) its iron resolved, (3) put into the task's
// current analysis with its specimen name, (4) named by the engine, (5) the
// results copied out.
void BatchNamer::NameRow(long r, const RowValues& v, int badColumn,
                         double* values, RunReport& report, RunCoders& coders) {
  // 1. The values, of a row that holds an analysis.
  if (rowNames_ != nullptr && peloran_import::IsSummaryRowName(rowNames_[r])) {
    report.summaryRows.push_back(r);
    SetAside(r, values, report);
    return;
  }
  if (badColumn >= 0) {
    report.errors.push_back({r, badColumn});
    SetAside(r, values, report);
    return;
  }
  if (!v.anyCell) {
    report.withoutValues.push_back(r);
    SetAside(r, values, report);
    return;
  }
  pel_.Init();
  SOxidepc& ox = pel_.oxide;
  for (int i = 0; i < numAnalysedFields; ++i) {
    ox.wt[i] = peloran_import::WeightPercentBeforePpm(v.slots[i],
                                                      v.slots[kPpmSlots + i]);
  }
  if (!(ox.named.SiO2 > 0)) {
    report.withoutSiO2.push_back(r);
    SetAside(r, values, report);
    return;
  }

  // 2. The quality flags of the analysis as given, and its iron.
  const peloran_import::IronGiven given{ox.named.FeO, ox.named.Fe2O3,
                                        v.slots[kTotalAsFeOSlot],
                                        v.slots[kTotalAsFe2O3Slot]};
  unsigned flags = peloran_import::AnalysisFlags(
      peloran_import::AnalysisAsGiven(ox, given), v.slots[kVolatilesSlot]);
  if (peloran_import::BelowDetectionFlagged(
          ox, v.belowDetection & ~kTotalIronBelowBit,
          (v.belowDetection & kTotalIronBelowBit) != 0,
          peloran_import::GivesIron(given))) {
    flags |= peloran_import::kBelowDetection;
  }
  uncertainty::AnalysisAsRead asRead;
  if (drawNamer_) {
    asRead = uncertainty::AsRead(ox, given);
    if (options_.rowSigmas != nullptr) {
      const double* rowSigma =
          options_.rowSigmas + r * uncertainty::kDrawnValues;
      for (int slot = 0; slot < uncertainty::kDrawnValues; ++slot) {
        if (rowSigma[slot] > 0) asRead.sigma[slot] = rowSigma[slot];
      }
    }
  }
  const peloran_import::IronResult iron =
      peloran_import::ApplyIron(ox, given, options_.iron);
  if (std::string above = peloran_import::IronAboveMostWeightPercent(iron);
      !above.empty()) {
    report.ironErrors.push_back({r, std::move(above)});
    SetAside(r, values, report);
    return;
  }
  report.iron.Add(iron);
  if (iron.state == peloran_import::IronState::kSplit) {
    flags |= peloran_import::kIronSplit;
  }
  result_.flags[r] = static_cast<std::uint8_t>(flags);

  // 3. The current analysis.
  if (names_ != nullptr) SetSpecimenName(names_[r], pel_.specimen);

  // 4. The name, with the recalculation and the norm.
  const bool plutonic = options_.plutonic != nullptr && options_.plutonic[r];
  const bool metamorphic =
      options_.metamorphic != nullptr && options_.metamorphic[r];
  const NamingScheme scheme = plutonic      ? NamingScheme::kPlutonic
                              : metamorphic ? NamingScheme::kMetamorphic
                                            : NamingScheme::kVolcanic;
  NameByScheme(pel_, options_.recalcMode, options_.CO2usage, scheme);

  // 5. The results, as the tables print them: the norm has rounded the
  // positive values of a balanced analysis, the others are rounded here;
  // an unbalanced one keeps its values as the tables do.
  const bool balanced = pel_.normBalanced;
  const auto put = [values, balanced](int k, double value) {
    if (balanced && value < 0) value = TableValue(value);
    values[k * kBlockRows] = value;
  };
  for (int k = 0; k < numOxides; ++k) put(k, pel_.oxide.wt[k]);
  for (int k = 0; k < numNormValues; ++k) put(numOxides + k, pel_.norm.wt[k]);
  result_.balanced[r] = pel_.normBalanced;
  result_.root.codes[r] = coders.root.Code(pel_.TASRootName);
  result_.field.codes[r] = coders.field.Code(pel_.TASFieldSymbol);
  result_.qualifier.codes[r] = coders.qualifier.Code(pel_.TASOptName);
  result_.jensen.codes[r] =
      coders.jensen.CodeOfTableText(jensen::ClassOf(pel_.oxide));
  result_.afm.codes[r] =
      coders.afm.CodeOfTableText(afm::SeriesOf(pel_.oxide, pel_.TASOptName));
  PutRockSchemes(r, SchemesOf(pel_.oxide, pel_.norm), scheme, coders);
  if (names_ != nullptr) AppendName(pel_.specimen.name, report.names);
  if (drawNamer_) DrawRow(r, asRead, scheme);
}

// Rows are named in runs of this many, each run by one thread: enough runs
// for every thread of a large batch to take several, so that the threads end
// together on a busy machine, and few enough that their reports cost
// nothing to join.
constexpr long kRunRows = 8192;

// Gives the texts of each run their codes in the whole batch, in the order
// the texts first occur in the rows, and puts the codes of the run's rows
// [first, first + count) in those terms; an empty text of any column but
// the first, the root name, is coded -1.
void JoinTexts(const RunReport& run, long first, long count,
               std::vector<TextCoder>& batchCoders, CodedTexts* coded[]) {
  for (int k = 0; k < kCodedColumns; ++k) {
    std::vector<std::int16_t> batchCode;
    batchCode.reserve(run.texts[k].size());
    for (const std::string& text : run.texts[k]) {
      const bool missing = k > 0 && text.empty();
      batchCode.push_back(missing ? -1 : batchCoders[k].Code(text));
    }
    std::int16_t* codes = coded[k]->codes + first;
    for (long i = 0; i < count; ++i) {
      if (codes[i] >= 0) codes[i] = batchCode[codes[i]];
    }
  }
}

// Adds the reports of run, whose rows follow those of every run added
// before, to the result.
void JoinReports(RunReport& run, NamingResult& result) {
  const auto append = [](std::vector<long>& to, const std::vector<long>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  result.errors.insert(result.errors.end(), run.errors.begin(),
                       run.errors.end());
  result.ironErrors.insert(result.ironErrors.end(), run.ironErrors.begin(),
                           run.ironErrors.end());
  append(result.withoutSiO2, run.withoutSiO2);
  append(result.summaryRows, run.summaryRows);
  append(result.withoutValues, run.withoutValues);
  result.iron.Add(run.iron);
}

}  // namespace

void NameColumns(const std::vector<InputColumn>& columns,
                 const std::string_view* names, long rows,
                 const NamingOptions& options, NamingResult& result,
                 const NamesReady& namesReady) {
  const long runs = (rows + kRunRows - 1) / kRunRows;
  std::vector<RunReport> reports(static_cast<std::size_t>(runs));
  const int threads =
      static_cast<int>(std::max(1L, std::min<long>(options.jobs, runs)));
  std::vector<std::unique_ptr<BatchNamer>> namers(
      static_cast<std::size_t>(threads));
  RunsNamed named(runs);
  const auto nameRun = [&](int thread, long run) {
    auto& namer = namers[static_cast<std::size_t>(thread)];
    if (namer == nullptr) {
      namer =
          std::make_unique<BatchNamer>(columns, names, rows, options, result);
    }
    const ReportsDiscarded quiet;
    const long first = run * kRunRows;
    namer->NameRows(first, std::min(kRunRows, rows - first),
                    reports[static_cast<std::size_t>(run)]);
    named.Done(run);
  };
  const auto nameEveryRun = [&] { ForEachPart(threads, runs, nameRun); };
  const bool withNames = options.withNames && names != nullptr && namesReady;
  // Hands over the names of run, whose memory is then let go.
  const auto handOverNames = [&](long run) {
    NameRun& runNames = reports[static_cast<std::size_t>(run)].names;
    namesReady(run * kRunRows, runNames);
    runNames = NameRun{};
  };
  if (!withNames) {
    nameEveryRun();
  } else if (threads == 1) {
    // One run after the other, the names of each handed over as soon as it
    // is named, each run's names in the memory of those of the run before.
    NameRun spare;
    const auto swapMemory = [](NameRun& a, NameRun& b) {
      a.bytes.swap(b.bytes);
      a.ends.swap(b.ends);
    };
    for (long run = 0; run < runs; ++run) {
      NameRun& runNames = reports[static_cast<std::size_t>(run)].names;
      swapMemory(runNames, spare);
      nameRun(0, run);
      namesReady(run * kRunRows, runNames);
      swapMemory(runNames, spare);
      spare.bytes.clear();
      spare.ends.clear();
    }
  } else {
    // The calling thread hands over the names of each run as soon as it and
    // every run before it are named, while the threads name the rest.
    std::exception_ptr namingFailure, handOverFailure;
    std::thread naming([&] {
      try {
        nameEveryRun();
      } catch (...) {
        namingFailure = std::current_exception();
      }
      named.End();
    });
    try {
      for (long run = 0; run < runs && named.Wait(run); ++run) {
        handOverNames(run);
      }
    } catch (...) {
      handOverFailure = std::current_exception();
    }
    naming.join();
    if (namingFailure) std::rethrow_exception(namingFailure);
    if (handOverFailure) std::rethrow_exception(handOverFailure);
  }

  CodedTexts* coded[kCodedColumns] = {
      &result.root,      &result.field,      &result.qualifier, &result.jensen,
      &result.afm,       &result.qapf,       &result.alumina,   &result.frost,
      &result.k2oSeries, &result.namingFlags};
  std::vector<TextCoder> batchCoders;
  for (CodedTexts* column : coded) batchCoders.emplace_back(column->texts);
  for (long run = 0; run < runs; ++run) {
    RunReport& report = reports[static_cast<std::size_t>(run)];
    const long first = run * kRunRows;
    JoinTexts(report, first, std::min(kRunRows, rows - first), batchCoders,
              coded);
    JoinReports(report, result);
  }
}

}  // namespace peloran_python
