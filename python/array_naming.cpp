// The one pass over the rows of a batch held in columns.

#include "python/array_naming.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/batch.h"
#include "engine/import/fill_rule.h"
#include "engine/import/summary_rows.h"
#include "engine/result_columns.h"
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
// texts first occur.
class TextCoder {
 public:
  explicit TextCoder(CodedTexts& out) : out_(out) {}

  std::int16_t Code(const char* text) {
    const std::string_view key(text);
    if (auto it = codes_.find(key); it != codes_.end()) return it->second;
    const auto code = static_cast<std::int16_t>(out_.texts.size());
    out_.texts.emplace_back(key);
    codes_.emplace(out_.texts.back(), code);
    return code;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const {
      return std::hash<std::string_view>{}(s);
    }
  };
  CodedTexts& out_;
  std::unordered_map<std::string, std::int16_t, Hash, std::equal_to<>> codes_;
};

// The values of one row gathered from its columns, in weight %.
struct RowValues {
  double weightPercent[numAnalysedFields] = {};
  double ppm[numAnalysedFields] = {};
  double totalAsFeO = 0;
  double totalAsFe2O3 = 0;
  bool anyCell = false;  // a cell that is not empty
};

// Gathers the values of rows first to first + count - 1 into v, one column
// after the other, so that each column is read as a contiguous run: each
// slot takes the first value above zero of its columns; empty cells and
// values below detection (below the smallest normal number too) leave it as
// it is.  badColumn[i] is set to the first column whose cell in row
// first + i is no number or above peloran_import::kMostWeightPercent, or -1.
void GatherRows(const std::vector<InputColumn>& columns, long first, long count,
                RowValues* v, int* badColumn) {
  std::fill(badColumn, badColumn + count, -1);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const InputColumn& column = columns[c];
    const double* cells = column.values + first;
    for (long i = 0; i < count; ++i) {
      const double cell = cells[i];
      if (std::isnan(cell)) continue;
      v[i].anyCell = true;
      const double value = cell > 0 ? cell * column.toWeightPercent : 0.0;
      if (!(value <= peloran_import::kMostWeightPercent)) {
        if (badColumn[i] < 0) badColumn[i] = static_cast<int>(c);
        continue;
      }
      if (value < peloran_import::kLeastDetectableValue) continue;
      double* slot = nullptr;
      switch (column.role) {
        case ColumnRole::kField:
          slot = column.inPpm ? &v[i].ppm[column.field]
                              : &v[i].weightPercent[column.field];
          break;
        case ColumnRole::kTotalIronAsFeO:
          slot = &v[i].totalAsFeO;
          break;
        case ColumnRole::kTotalIronAsFe2O3:
          slot = &v[i].totalAsFe2O3;
          break;
      }
      peloran_import::OfferValue(*slot, value);
    }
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

// One block of rows: their values gathered from the input columns, and
// their numeric results, row after row.
struct RowBlock {
  RowValues input[kBlockRows];
  int badColumn[kBlockRows];
  double values[kBlockRows][numResultValues];
};

// Copies the first count rows of block to the result's columns from row
// first on.
void CopyBlock(const RowBlock& block, long first, long count, long rows,
               double* values) {
  for (int k = 0; k < numResultValues; ++k) {
    double* column = values + k * rows + first;
    for (long i = 0; i < count; ++i) column[i] = block.values[i][k];
  }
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

void AppendAsUtf8(std::string_view text, std::string& out) {
  // Nearly every name is ASCII, which is UTF-8 as it stands.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
  if (ascii) {
    out.append(text);
    return;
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
}

namespace {

// Names the batch's rows one after the other, with one PELORAN.
class BatchNamer {
 public:
  BatchNamer(const std::string_view* names, const NamingOptions& options,
             NamingResult& result)
      : names_(options.withNames ? names : nullptr),
        rowNames_(names),
        options_(options),
        result_(result),
        roots_(result.root),
        fields_(result.field),
        qualifiers_(result.qualifier),
        jensen_(result.jensen),
        afm_(result.afm) {}

  // Names row r, whose values are v (badColumn: see GatherRows), its
  // numeric results into values.
  void NameRow(long r, const RowValues& v, int badColumn, double* values);

 private:
  void SetAside(long r, double* values);

  const std::string_view* names_;
  const std::string_view* rowNames_;  // for the summary rows
  const NamingOptions& options_;
  NamingResult& result_;
  RowNamer pel_;
  TextCoder roots_, fields_, qualifiers_;
  TextCoder jensen_, afm_;
};

// A row that is not named: NaN values, codes -1, an empty name.
void BatchNamer::SetAside(long r, double* values) {
  std::fill(values, values + numResultValues,
            std::numeric_limits<double>::quiet_NaN());
  result_.balanced[r] = false;
  result_.root.codes[r] = -1;
  result_.field.codes[r] = -1;
  result_.qualifier.codes[r] = -1;
  result_.jensen.codes[r] = -1;
  result_.afm.codes[r] = -1;
  if (names_ != nullptr) result_.nameEnds.push_back(result_.names.size());
}

// Each row in five steps: (1) its values, gathered from the columns a block
// at a time by GatherRows, (2) its iron resolved, (3) put into the task's
// current analysis with its specimen name, (4) named by the engine, (5) the
// results copied out.
void BatchNamer::NameRow(long r, const RowValues& v, int badColumn,
                         double* values) {
  // 1. The values, of a row that holds an analysis.
  if (rowNames_ != nullptr && peloran_import::IsSummaryRowName(rowNames_[r])) {
    result_.summaryRows.push_back(r);
    SetAside(r, values);
    return;
  }
  if (badColumn >= 0) {
    result_.errors.push_back({r, badColumn});
    SetAside(r, values);
    return;
  }
  if (!v.anyCell) {
    result_.withoutValues.push_back(r);
    SetAside(r, values);
    return;
  }
  pel_.Init();
  SOxidepc& ox = pel_.oxide;
  for (int i = 0; i < numAnalysedFields; ++i) {
    ox.wt[i] =
        peloran_import::WeightPercentBeforePpm(v.weightPercent[i], v.ppm[i]);
  }
  if (!(ox.named.SiO2 > 0)) {
    result_.withoutSiO2.push_back(r);
    SetAside(r, values);
    return;
  }

  // 2. The iron.
  const peloran_import::IronGiven given{ox.named.FeO, ox.named.Fe2O3,
                                        v.totalAsFeO, v.totalAsFe2O3};
  result_.iron.Add(peloran_import::ApplyIron(ox, given, options_.iron));

  // 3. The current analysis.
  if (names_ != nullptr) SetSpecimenName(names_[r], pel_.specimen);

  // 4. The name, with the recalculation and the norm.
  const bool plutonic = options_.plutonic != nullptr && options_.plutonic[r];
  NameByScheme(pel_, options_.recalcMode, options_.CO2usage,
               plutonic ? NamingScheme::kPlutonic : NamingScheme::kVolcanic);

  // 5. The results, as the tables print them: the norm has rounded the
  // positive values of a balanced analysis, the others are rounded here;
  // an unbalanced one keeps its values as the tables do.
  std::copy(pel_.oxide.wt, pel_.oxide.wt + numOxides, values);
  std::copy(pel_.norm.wt, pel_.norm.wt + numNormValues, values + numOxides);
  if (pel_.normBalanced) {
    for (int i = 0; i < numResultValues; ++i) {
      if (values[i] < 0) values[i] = TableValue(values[i]);
    }
  }
  result_.balanced[r] = pel_.normBalanced;
  result_.root.codes[r] = roots_.Code(pel_.TASRootName);
  result_.field.codes[r] = fields_.Code(pel_.TASFieldSymbol);
  result_.qualifier.codes[r] = qualifiers_.Code(pel_.TASOptName);
  result_.jensen.codes[r] = jensen_.Code(jensen::ClassOf(pel_.oxide));
  result_.afm.codes[r] = afm_.Code(afm::SeriesOf(pel_.oxide, pel_.TASOptName));
  if (names_ != nullptr) {
    AppendAsUtf8(pel_.specimen.name, result_.names);
    result_.nameEnds.push_back(result_.names.size());
  }
}

}  // namespace

void NameColumns(const std::vector<InputColumn>& columns,
                 const std::string_view* names, long rows,
                 const NamingOptions& options, NamingResult& result) {
  BatchNamer namer(names, options, result);
  if (options.withNames && names != nullptr) result.nameEnds.reserve(rows);
  auto block = std::make_unique<RowBlock>();
  for (long first = 0; first < rows; first += kBlockRows) {
    const long count = std::min(kBlockRows, rows - first);
    std::fill(block->input, block->input + count, RowValues{});
    GatherRows(columns, first, count, block->input, block->badColumn);
    for (long i = 0; i < count; ++i) {
      namer.NameRow(first + i, block->input[i], block->badColumn[i],
                    block->values[i]);
    }
    CopyBlock(*block, first, count, rows, result.values);
  }
}

}  // namespace peloran_python
