// The comma-separated horizontal table.

#include "engine/run/csv_table.h"

#include <algorithm>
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

// A text to be written as one field: its length, and whether it holds a
// comma, a quote or a line break, which RFC 4180 quotes.
struct FieldText {
  const char* text;
  std::size_t length;
  bool quoted;
};

// What each character is to a field: its end (the NUL), a character that
// quotes the field, or an ordinary one, told by one look-up.
enum CharKind : unsigned char { kOrdinary, kQuoting, kEnd };

constexpr struct CharKinds {
  constexpr CharKinds() {
    kinds[0] = kEnd;
    for (const unsigned char c : {',', '"', '\r', '\n'}) kinds[c] = kQuoting;
  }
  CharKind kinds[256] = {};
} kCharKinds;

// Reads the text once for its length and for the characters that quote it.
FieldText ScanField(const char* text) {
  bool quoted = false;
  const char* c = text;
  for (;; ++c) {
    const CharKind kind = kCharKinds.kinds[static_cast<unsigned char>(*c)];
    if (kind == kEnd) break;
    quoted |= kind == kQuoting;
  }
  return {text, static_cast<std::size_t>(c - text), quoted};
}

// The most characters a field can take: its quotes, every quote doubled.
std::size_t MostChars(const FieldText& field) { return 2 * field.length + 2; }

// Most texts are a few characters long, which a plain loop copies faster
// than a call into the C library.
char* CopyText(char* out, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) out[i] = text[i];
  return out + length;
}

// Writes the field at out, quoted with its quotes doubled where it must be;
// returns its end.
char* WriteField(char* out, const FieldText& field) {
  if (!field.quoted) return CopyText(out, field.text, field.length);
  *out++ = '"';
  for (std::size_t i = 0; i < field.length; ++i) {
    if (field.text[i] == '"') *out++ = '"';
    *out++ = field.text[i];
  }
  *out++ = '"';
  return out;
}

// Appends text as one field to the header row.
void AppendField(std::string& row, const char* text) {
  const FieldText field = ScanField(text);
  const std::size_t used = row.size();
  row.resize(used + MostChars(field));
  row.resize(static_cast<std::size_t>(WriteField(row.data() + used, field) -
                                      row.data()));
}

// The room of the values of a row: each with its comma.
constexpr std::size_t kValuesChars =
    (numOxides + numNormValues) * (1 + kMaxFixed2Chars);
// The room of the row's fixed texts and ratios beside them, far more than
// the longest: the scheme, Jensen's class, the AFM series, the alumina
// saturation, the granite type and the K2O series, and the two ratios.
constexpr std::size_t kSchemesChars = 512 + 2 * (1 + kMaxFixed3Chars);
// The room the row's buffer starts with: every ordinary row fits it.
constexpr std::size_t kRowChars = std::size_t{1} << 15;
static_assert(kRowChars > kValuesChars + kSchemesChars);

// Writes a comma and each of the count values; room for them is made.
char* WriteValues(char* out, const double* values, int count) {
  for (int i = 0; i < count; ++i) {
    *out++ = ',';
    out = FormatFixed2(values[i], out);
  }
  return out;
}

// Writes a comma and a fixed text of the classifications, which never
// needs its quotes.
char* WriteWord(char* out, const char* word) {
  *out++ = ',';
  while (*word != '\0') *out++ = *word++;
  return out;
}

// Writes a ratio as its own field, to three decimals; nothing for none.
char* WriteRatio(char* out, const std::optional<double>& ratio) {
  *out++ = ',';
  return ratio ? FormatFixed3(*ratio, out) : out;
}

// Writes the columns of the classifications beside TAS.
char* WriteRockSchemes(char* out, const RockSchemes& schemes) {
  *out++ = ',';
  out = WriteField(out, ScanField(schemes.qapf));
  out = WriteWord(out, schemes.alumina);
  out = WriteRatio(out, schemes.ACNK);
  out = WriteRatio(out, schemes.ANK);
  out = WriteWord(out, schemes.frost);
  return WriteWord(out, schemes.k2oSeries);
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

char* CsvTable::Room(char* out, std::size_t length) {
  const std::size_t used = static_cast<std::size_t>(out - row_.data());
  if (row_.size() - used < length) {
    row_.resize(std::max(2 * row_.size(), used + length));
  }
  return row_.data() + used;
}

char* CsvTable::AppendText(char* out, const char* text) {
  const FieldText field = ScanField(text);
  return WriteField(Room(out, MostChars(field)), field);
}

char* CsvTable::AppendDrawsAndTraces(char* out, const NamedAnalysis& analysis) {
  std::string& cells = drawsAndTraces_;
  cells.clear();
  if (withDraws_ && analysis.confidence != nullptr) {
    uncertainty::AppendDrawCells(*analysis.confidence, cells);
  }
  if (analysis.traces != nullptr) {
    peloran_traces::AppendTraceCells(cells, traces_, *analysis.traces);
  }
  return CopyText(Room(out, cells.size()), cells.data(), cells.size());
}

void CsvTable::Receive(const NamedAnalysis& analysis) {
  if (row_.empty()) row_.resize(kRowChars);
  // 1. The names, each a field of its own, in the room made for them.
  const FieldText names[] = {
      ScanField(analysis.specimen), ScanField(analysis.rootName),
      ScanField(analysis.fieldSymbol), ScanField(analysis.qualifier)};
  std::size_t namesChars = 0;
  for (const FieldText& name : names) namesChars += 1 + MostChars(name);
  char* out = Room(row_.data(), namesChars);
  for (const FieldText& name : names) {
    if (&name != names) *out++ = ',';
    out = WriteField(out, name);
  }
  // 2. The kept cells.
  for (std::size_t k = 0; k < keptCount_; ++k) {
    out = Room(out, 1);
    *out++ = ',';
    if (analysis.kept != nullptr && k < analysis.kept->size()) {
      out = AppendText(out, (*analysis.kept)[k].c_str());
    }
  }
  // 3. The values, the flags and the classifications.
  const FieldText flags = ScanField(analysis.flags);
  out = Room(out, kValuesChars + 1 + MostChars(flags) + kSchemesChars +
                      sizeof kRecordEnd);
  out = WriteValues(out, analysis.oxide.wt, numOxides);
  out = WriteValues(out, analysis.norm.wt, numNormValues);
  *out++ = ',';
  out = WriteField(out, flags);
  out = WriteWord(out, SchemeWord(analysis.scheme));
  out = WriteWord(out, jensen::ClassOf(analysis.oxide));
  out = WriteWord(out, afm::SeriesOf(analysis.oxide, analysis.qualifier));
  out = WriteRockSchemes(out, SchemesOf(analysis.oxide, analysis.norm));
  // 4. The draws and the traces, and the end of the record.
  if (analysis.traces != nullptr ||
      (withDraws_ && analysis.confidence != nullptr)) {
    out = AppendDrawsAndTraces(out, analysis);
    out = Room(out, sizeof kRecordEnd);
  }
  out = CopyText(out, kRecordEnd, sizeof kRecordEnd - 1);
  out_.write(row_.data(), out - row_.data());
}
