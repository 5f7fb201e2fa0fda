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
#include "engine/import/summary_rows.h"
#include "engine/parallel/row_parts.h"
#include "engine/reports.h"
#include "engine/result_columns.h"
#include "engine/schemes/rock_schemes.h"
#include "engine/ternary/afm.h"
#include "engine/ternary/jensen.h"

namespace peloran_python {

namespace {

// A task's PELORAN that keeps whether the norm of the analysis just named
// added up, and that raises an exception where the program would end, so
// that the interpreter around it goes on.
class RowNamer : public PELORAN {
 public:
  using PELORAN::CalcCIPW;
  bool CalcCIPW(ECO2Usage CO2usage, SOxidepc& ox, SNormpc& nm) override {
    normBalanced = PELORAN::CalcCIPW(CO2usage, ox, nm);
    return normBalanced;
  }
  void Abort() override {
    throw std::runtime_error("the engine stopped on an internal error");
  }

  bool normBalanced = false;
};

// Gives each distinct text of a result column its code, in the order the
// texts first occur: the index of the text in texts.  A column holds a few
// dozen texts, looked up for every row: an open table of their codes, by a
// hash of a text's length and its first and last eight bytes, finds them
// in a few steps.
class TextCoder {
 public:
  explicit TextCoder(std::vector<std::string>& texts)
      : texts_(texts), slots_(kInitialSlots, kEmptySlot) {}

  std::int16_t Code(std::string_view text) {
    std::size_t slot = SlotOf(text);
    for (; slots_[slot] != kEmptySlot; slot = Next(slot)) {
      const std::int16_t code = slots_[slot];
      if (texts_[static_cast<std::size_t>(code)] == text) return code;
    }
    const auto code = static_cast<std::int16_t>(texts_.size());
    texts_.emplace_back(text);
    slots_[slot] = code;
    if (2 * texts_.size() > slots_.size()) Grow();
    return code;
  }

  // The code of a text of the engine's own tables (a class or series
  // name), found by its address among the few seen before the text itself
  // is looked up.
  std::int16_t CodeOfTableText(const char* text) {
    for (const auto& [seen, code] : seenTexts_) {
      if (seen == text) return code;
    }
    const std::int16_t code = Code(text);
    seenTexts_.emplace_back(text, code);
    return code;
  }

 private:
  static constexpr std::size_t kInitialSlots = 64;  // a power of two
  static constexpr std::int16_t kEmptySlot = -1;

  static std::uint64_t Hash(std::string_view text) {
    const std::size_t length = text.size();
    std::uint64_t head = 0, tail = 0;
    if (length >= 8) {
      std::memcpy(&head, text.data(), 8);
      std::memcpy(&tail, text.data() + length - 8, 8);
    } else {
      for (std::size_t i = 0; i < length; ++i) {
        head = head << 8 | static_cast<unsigned char>(text[i]);
      }
    }
    std::uint64_t h = (head * 0x9E3779B97F4A7C15u) ^ (tail + length);
    h *= 0xC2B2AE3D27D4EB4Fu;
    return h ^ (h >> 29);
  }
  std::size_t SlotOf(std::string_view text) const {
    return static_cast<std::size_t>(Hash(text)) & (slots_.size() - 1);
  }
  std::size_t Next(std::size_t slot) const {
    return (slot + 1) & (slots_.size() - 1);
  }
  // Doubles the table, so that at least half of it stays empty.
  void Grow() {
    slots_.assign(2 * slots_.size(), kEmptySlot);
    for (std::size_t code = 0; code < texts_.size(); ++code) {
      std::size_t slot = SlotOf(texts_[code]);
      while (slots_[slot] != kEmptySlot) slot = Next(slot);
      slots_[slot] = static_cast<std::int16_t>(code);
    }
  }

  std::vector<std::string>& texts_;
  std::vector<std::int16_t> slots_;  // codes, kEmptySlot where none
  std::vector<std::pair<const char*, std::int16_t>> seenTexts_;
};

// Where the values of a row are gathered, in weight %: the weight % of each
// analysed field, then its value from ppm columns, then all iron as FeO and
// as Fe2O3.
constexpr int kPpmSlots = numAnalysedFields;
constexpr int kTotalAsFeOSlot = 2 * numAnalysedFields;
constexpr int kTotalAsFe2O3Slot = kTotalAsFeOSlot + 1;
constexpr int kGatheredSlots = kTotalAsFe2O3Slot + 1;

// The values of one row gathered from its columns.  A slot that no column
// fills stays 0 from the making on.
struct RowValues {
  double slots[kGatheredSlots] = {};
  std::uint64_t anyCell = 0;  // all bits set for a cell that is not empty
};

// The slot that column fills.
int SlotOf(const InputColumn& column) {
  switch (column.role) {
    case ColumnRole::kTotalIronAsFeO:
      return kTotalAsFeOSlot;
    case ColumnRole::kTotalIronAsFe2O3:
      return kTotalAsFe2O3Slot;
    case ColumnRole::kField:
      break;
  }
  return column.inPpm ? kPpmSlots + column.field : column.field;
}

// How the columns are gathered: the slot of each, and whether it is the
// first column of its slot, which sets the slot of every row (so that no
// slot needs clearing before a block) where the others only offer values.
struct GatherPlan {
  explicit GatherPlan(const std::vector<InputColumn>& columns) {
    bool filled[kGatheredSlots] = {};
    for (const InputColumn& column : columns) {
      const int slot = SlotOf(column);
      slots.push_back(slot);
      firstOfSlot.push_back(!filled[slot]);
      filled[slot] = true;
    }
  }
  std::vector<int> slots;
  std::vector<bool> firstOfSlot;
};

// Gathers column c of rows first to first + count - 1 into v, read as a
// contiguous run: its slot takes the first value above zero of its columns;
// empty cells and values below detection (below the smallest normal number
// too) leave it as it is.  The cells are gathered without a branch, which
// the empty cells of a database column would mislead; the rare cell that
// is no number or above peloran_import::kMostWeightPercent sets the row's
// badColumn, when no column before it has.
void GatherColumn(const InputColumn& column, int c, int slot, bool firstOfSlot,
                  long first, long count, RowValues* v, int* badColumn) {
  const double* cells = column.values + first;
  const double factor = column.toWeightPercent;
  // An infinite cell, of either sign, is no number.  The factor is
  // positive, so a cell at or below 0 gives a value that is neither above
  // 100 % nor detected, as NaN does.
  const auto isBad = [factor](double cell) {
    return (std::fabs(cell) == std::numeric_limits<double>::infinity()) |
           (cell * factor > peloran_import::kMostWeightPercent);
  };
  // The value that cell offers to its slot, 0 for none; bad and anyCell
  // take all bits for a cell that is no number, that is not empty.
  // (A mask made by negation, where a choice between two masks would be
  // turned back into a branch.)
  const auto mask = [](bool b) { return -static_cast<std::uint64_t>(b); };
  const auto offer = [factor, &isBad, &mask](double cell, std::uint64_t& bad,
                                             std::uint64_t& anyCell) {
    const double value = cell * factor;
    bad = mask(isBad(cell));
    anyCell |= mask(cell == cell);
    const std::uint64_t kept =
        mask(value >= peloran_import::kLeastDetectableValue) & ~bad;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & kept);
  };
  std::uint64_t anyBad = 0;
  for (long i = 0; i < count; ++i) {
    std::uint64_t bad = 0;
    const double offered = offer(cells[i], bad, v[i].anyCell);
    anyBad |= bad;
    double& gathered = v[i].slots[slot];
    if (firstOfSlot) {
      gathered = offered;
    } else {
      peloran_import::OfferValue(gathered, offered);
    }
  }
  if (anyBad == 0) return;
  for (long i = 0; i < count; ++i) {
    if (isBad(cells[i]) && badColumn[i] < 0) badColumn[i] = c;
  }
}

// Gathers the values of rows first to first + count - 1 into v, one column
// after the other, so that each column is read as a contiguous run.
// badColumn[i] is set to the first column whose cell in row first + i is no
// number or above peloran_import::kMostWeightPercent, or -1.
void GatherRows(const std::vector<InputColumn>& columns, const GatherPlan& plan,
                long first, long count, RowValues* v, int* badColumn) {
  std::fill(badColumn, badColumn + count, -1);
  for (long i = 0; i < count; ++i) v[i].anyCell = 0;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    GatherColumn(columns[c], static_cast<int>(c), plan.slots[c],
                 plan.firstOfSlot[c], first, count, v, badColumn);
  }
}

// Puts name into the specimen name as the program's reader takes a name
// cell: at most lenSpecName - 1 bytes, a NUL byte as a space; a tab or a
// line break, which would split a table's line, as a space too.
void SetSpecimenName(std::string_view name, SSpecimenName& specimen) {
  const std::size_t length =
      std::min(name.size(), static_cast<std::size_t>(lenSpecName - 1));
  for (std::size_t i = 0; i < length; ++i) {
    const char c = name[i];
    const bool splitsLine = c == '\0' || c == '\t' || c == '\n' || c == '\r';
    specimen.name[i] = splitsLine ? ' ' : c;
  }
  specimen.name[length] = '\0';
}

// Results are gathered for this many rows at a time, row after row, and
// then copied to the result's columns, each a run of contiguous values: a
// row written straight into 75 columns touches 75 distant cache lines.
constexpr long kBlockRows = 64;

// One block of rows: their values gathered from the input columns, row
// after row, and their numeric results.
struct RowBlock {
  RowValues input[kBlockRows];
  int badColumn[kBlockRows];
  // Each result value of the block's rows, a run of kBlockRows.
  double values[numResultValues][kBlockRows];
};

// The results of row i of a block: result value k at [k * kBlockRows].
double* ResultsOfRow(RowBlock& block, long i) { return &block.values[0][i]; }

// Copies the first count rows of block to the result's columns from row
// first on, whose values are 0 until then.  A run of zeros is left as it
// is: the pages of a column that is zero throughout (water after the
// recalculation, a mineral that no analysis of the batch has in its norm)
// are then never touched, and cost neither the time nor the memory of a
// written page.
void CopyBlock(const RowBlock& block, long first, long count, long rows,
               double* values) {
  for (int k = 0; k < numResultValues; ++k) {
    const double* run = block.values[k];
    std::uint64_t anyBit = 0;  // -0.0 is written, as any other value
    for (long i = 0; i < count; ++i) {
      anyBit |= std::bit_cast<std::uint64_t>(run[i]);
    }
    if (anyBit != 0) std::copy(run, run + count, values + k * rows + first);
  }
}

// Asks the processor to fetch the cells of rows first to first + count - 1
// (and their specimen names, when names is not nullptr) while the rows
// before them are named: the columns are read a block at a time, too short
// a run for the processor to foresee.
void PrefetchRows(const std::vector<InputColumn>& columns,
                  const std::string_view* names, long first, long count) {
  constexpr long kValuesPerLine = 64 / sizeof(double);
  for (const InputColumn& column : columns) {
    for (long i = 0; i < count; i += kValuesPerLine) {
      __builtin_prefetch(column.values + first + i);
    }
  }
  if (names == nullptr) return;
  for (long i = 0; i < count; ++i) __builtin_prefetch(names[first + i].data());
}

// Length of the valid UTF-8 sequence at the start of s, 0 when s does not
// start with one (an overlong form, a surrogate or a cut sequence).
std::size_t Utf8SequenceLength(std::string_view s) {
  const auto byte = [&s](std::size_t i) {
    return static_cast<unsigned char>(s[i]);
  };
  const unsigned char first = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool AppendAsUtf8(std::string_view text, std::string& out) {
  // Nearly every name is ASCII, which is UTF-8 as it stands.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
  if (ascii) {
    out.append(text);
    return true;
  }
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length > 0) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    // A Latin-1 byte from 0x80 up is the code point of the same number.
    const auto latin1 = static_cast<unsigned char>(text[0]);
    out.push_back(static_cast<char>(0xC0 | (latin1 >> 6)));
    out.push_back(static_cast<char>(0x80 | (latin1 & 0x3F)));
    text.remove_prefix(1);
  }
  return false;
}

namespace {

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

  // 2. The iron.
  const peloran_import::IronGiven given{ox.named.FeO, ox.named.Fe2O3,
                                        v.slots[kTotalAsFeOSlot],
                                        v.slots[kTotalAsFe2O3Slot]};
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

// The engine's reports of the calling thread discarded while the object
// lives: they are not wanted (the results say the same), and a stream shared
// among threads is no place for them.
class ReportsDiscarded {
 public:
  ReportsDiscarded() { SetThreadReportStream(&discarded_); }
  ~ReportsDiscarded() { SetThreadReportStream(nullptr); }
  ReportsDiscarded(const ReportsDiscarded&) = delete;
  ReportsDiscarded& operator=(const ReportsDiscarded&) = delete;

 private:
  std::ostream discarded_{nullptr};
};

// Which runs of rows are named, for a thread that waits for them in order.
class RunsNamed {
 public:
  explicit RunsNamed(long runs) : named_(static_cast<std::size_t>(runs)) {}

  // Run run is named: its results and reports are complete.
  void Done(long run) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      named_[static_cast<std::size_t>(run)] = true;
    }
    changed_.notify_all();
  }
  // No run will be named any more.
  void End() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
  }
  // Waits until run is named (true) or the naming has ended without it.
  bool Wait(long run) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(
        lock, [&] { return named_[static_cast<std::size_t>(run)] || ended_; });
    return named_[static_cast<std::size_t>(run)];
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> named_;
  bool ended_ = false;
};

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
