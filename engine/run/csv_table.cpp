// The comma-separated horizontal table.

#include "engine/run/csv_table.h"

#include <cstring>
#include <optional>
#include <string>

#include "engine/number_format.h"
#include "engine/parallel/text_sink.h"
#include "engine/result_columns.h"
#include "engine/schemes/rock_schemes.h"
#include "engine/ternary/afm.h"
#include "engine/ternary/jensen.h"
#include "engine/uncertainty/draw_columns.h"

namespace {

// RFC 4180 ends every record with a carriage return and a line feed.
constexpr char kRecordEnd[] = "\r\n";

// Appends text as one field: quoted, with its quotes doubled, when it holds
// a comma, a quote or a line break.
void AppendField(std::string& row, const char* text) {
  if (std::strpbrk(text, ",\"\r\n") == nullptr) {
    row += text;
    return;
  }
  row += '"';
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"') row += '"';
    row += *c;
  }
  row += '"';
}

// Appends a ratio as its own field, to three decimals; nothing for none.
void AppendRatio(std::string& row, const std::optional<double>& ratio) {
  row += ',';
  if (!ratio) return;
  char number[kMaxFixed3Chars];
  row.append(number, FormatFixed3(*ratio, number));
}

// The values are formatted into a block on the stack and appended to the
// row a block at a time: appended one by one, each number would cost a
// call into the string and the C library.
constexpr std::size_t kValuesBlockChars = 4096;
static_assert(kValuesBlockChars > 1 + kMaxFixed2Chars);

void AppendValues(std::string& row, const double* values, int count) {
  char block[kValuesBlockChars];
  char* out = block;
  for (int i = 0; i < count; ++i) {
    if (out + 1 + kMaxFixed2Chars > block + sizeof block) {
      row.append(block, out);
      out = block;
    }
    *out++ = ',';
    out = FormatFixed2(values[i], out);
  }
  row.append(block, out);
}

// The columns of the classifications beside TAS.
void AppendRockSchemes(std::string& row, const RockSchemes& schemes) {
  row += ',';
  AppendField(row, schemes.qapf.c_str());
  row += ',';
  row += schemes.alumina;
  AppendRatio(row, schemes.ACNK);
  AppendRatio(row, schemes.ANK);
  row += ',';
  row += schemes.frost;
  row += ',';
  row += schemes.k2oSeries;
}

}  // namespace

CsvTable::CsvTable(std::ostream& out,
                   const std::vector<std::string>& keptColumns, bool withDraws,
                   peloran_traces::TraceTableLayout traces)
    : out_(out),
      keptCount_(keptColumns.size()),
      withDraws_(withDraws),
      traces_(std::move(traces)) {
  std::string row;
  for (const char* column : kResultNameLabels) {
    if (!row.empty()) row += ',';
    row += column;
  }
  for (const std::string& column : keptColumns) {
    row += ',';
    AppendField(row, column.c_str());
  }
  for (const std::string& label : ResultValueLabels()) {
    row += ',';
    AppendField(row, label.c_str());
  }
  row += ',';
  row += kResultFlagsLabel;
  for (const char* column : kResultClassLabels) {
    row += ',';
    row += column;
  }
  for (const char* column : kResultRockSchemeLabels) {
    row += ',';
    row += column;
  }
  for (const char* column : uncertainty::kDrawColumnLabels) {
    if (!withDraws_) break;
    row += ',';
    row += column;
  }
  for (const std::string& label : peloran_traces::TraceColumnLabels(traces_)) {
    row += ',';
    row += label;
  }
  row += kRecordEnd;
  out_.write(row.data(), static_cast<std::streamsize>(row.size()));
}

CsvTable::CsvTable(std::ostream& out, const CsvTable& whole)
    : out_(out),
      keptCount_(whole.keptCount_),
      withDraws_(whole.withDraws_),
      traces_(whole.traces_) {}

// The rows of one part of the file, kept in memory on its naming thread.
class CsvTable::Part : public PartSink {
 public:
  explicit Part(const CsvTable& whole) : whole_(whole), rows_(out_, whole) {
    out_.Target(&text_);
  }

  void Receive(const NamedAnalysis& analysis) override {
    rows_.Receive(analysis);
  }
  bool HandOn() override {
    whole_.out_ << text_;
    return !whole_.out_.fail();
  }

 private:
  const CsvTable& whole_;
  std::string text_;
  StringSink out_;
  CsvTable rows_;
};

std::unique_ptr<PartSink> CsvTable::MakePartSink() {
  return std::make_unique<Part>(*this);
}

void CsvTable::Receive(const NamedAnalysis& analysis) {
  std::string& row = row_;
  row.clear();
  AppendField(row, analysis.specimen);
  for (const char* name :
       {analysis.rootName, analysis.fieldSymbol, analysis.qualifier}) {
    row += ',';
    AppendField(row, name);
  }
  for (std::size_t k = 0; k < keptCount_; ++k) {
    row += ',';
    if (analysis.kept != nullptr && k < analysis.kept->size()) {
      AppendField(row, (*analysis.kept)[k].c_str());
    }
  }
  AppendValues(row, analysis.oxide.wt, numOxides);
  AppendValues(row, analysis.norm.wt, numNormValues);
  row += ',';
  AppendField(row, analysis.flags);
  row += ',';
  row += SchemeWord(analysis.scheme);
  for (const char* name : {jensen::ClassOf(analysis.oxide),
                           afm::SeriesOf(analysis.oxide, analysis.qualifier)}) {
    row += ',';
    row += name;
  }
  AppendRockSchemes(row, SchemesOf(analysis.oxide, analysis.norm));
  if (withDraws_ && analysis.confidence != nullptr) {
    uncertainty::AppendDrawCells(*analysis.confidence, row);
  }
  if (analysis.traces != nullptr) {
    peloran_traces::AppendTraceCells(row, traces_, *analysis.traces);
  }
  row += kRecordEnd;
  out_.write(row.data(), static_cast<std::streamsize>(row.size()));
}
