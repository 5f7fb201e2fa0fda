// The page's engine: the files that the page has put into the in-memory file
// system read, named and tabled by the command line's own run classes, with
// the options given by the command line's words, into memory: the CSV table
// of `peloran name --format csv`, the H table of `peloran name -t H`, the
// diagram of `peloran plot`, the reports of the command line and a row of
// the main values of each analysis for the page's table.  The page calls
// the functions at the end of this file (the worker, through
// engine_calls.js): every name and word of a request is passed as bytes
// with their length, in a call of its own, so that no file's name can
// change another part of the request.

#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/pattern_diagram.h"
#include "engine/diagram/printed_names.h"
#include "engine/diagram/ratio_diagram.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/diagram/ternary_diagram.h"
#include "engine/escapes.h"
#include "engine/import/import_words.h"
#include "engine/number_format.h"
#include "engine/plutonic_names.h"
#include "engine/run/csv_table.h"
#include "engine/run/diagram_sink.h"
#include "engine/run/file_run.h"
#include "engine/run/reports.h"
#include "engine/run/run_summary.h"
#include "engine/run_options.h"
#include "engine/schemes/rock_schemes.h"
#include "engine/uncertainty/draw_columns.h"

namespace {

// Analyses between two progress reports to the page: few enough calls into
// JavaScript to cost nothing, often enough for a smooth bar.
constexpr long kAnalysesPerProgress = 2048;

// The most draws of each analysis that the page asks for: the engine holds
// the page while it draws.
constexpr long kMostPageDraws = 100000;

// Text written through a stream straight into a string that the page reads
// in place.
class MemoryText : public std::streambuf {
 public:
  const std::string& Text() const { return text_; }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      text_.push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::string text_;
};

// A cell of the page's table: tabs and line ends of a specimen name, which
// would split its row, become spaces.
std::string RowCell(std::string_view text) {
  std::string cell(text);
  std::replace_if(
      cell.begin(), cell.end(),
      [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return cell;
}

// The rows of the page's table: per analysis, tab-separated, the line, the
// specimen as read, root, field, qualifier, the names' scheme (volcanic or
// plutonic), flags, then the main values
// (kRowValues) to two decimals, then the normative name, the alumina
// saturation, the granite type and the K2O series, and with draws the
// columns of the draws.
class ResultRows : public AnalysisSink {
 public:
  void Receive(const NamedAnalysis& analysis) override {
    const SOxideNames& oxide = analysis.oxide.named;
    const SNormNames& norm = analysis.norm.named;
    text_ += std::to_string(analysis.line);
    // The page shows the root name as a figure prints it; the tables it
    // downloads keep the program's own text.
    const std::string root = diagram::PrintedName(analysis.rootName);
    for (const char* cell :
         {analysis.specimen, root.c_str(), analysis.fieldSymbol,
          analysis.qualifier, SchemeWord(analysis.scheme), analysis.flags}) {
      text_ += '\t';
      text_ += RowCell(cell);
    }
    for (const double value : {oxide.SiO2, oxide.TAlk, oxide.MgO, norm.Q,
                               norm.ne, norm.ol, norm.MgRatio}) {
      char number[kMaxFixed2Chars];
      text_ += '\t';
      text_.append(number, FormatFixed2(value, number));
    }
    const RockSchemes schemes = SchemesOf(analysis.oxide, analysis.norm);
    for (const char* cell :
         {schemes.qapf, schemes.alumina, schemes.frost, schemes.k2oSeries}) {
      text_ += '\t';
      text_ += cell;
    }
    if (analysis.confidence != nullptr) {
      // The draws' cells hold neither tabs nor commas: the commas of the
      // CSV form become tabs.
      std::string cells;
      uncertainty::AppendDrawCells(*analysis.confidence, cells);
      std::replace(cells.begin(), cells.end(), ',', '\t');
      text_ += cells;
    }
    text_ += '\n';
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// What the page shows and offers of one file.
struct FileOutputs {
  MemoryText csv;
  MemoryText horizontal;
  ResultRows rows;
  std::string reports;  // the command line's reports, its summary among them
  int status = kExitAllNamed;
};

// The outputs of the last run, the page reads them until the next.
struct PageOutputs {
  std::vector<std::unique_ptr<FileOutputs>> files;
  std::string svg;
  std::string optionReport;  // a word of the request that names no option
  int status = kExitAllNamed;
};

PageOutputs& Outputs() {
  static PageOutputs outputs;
  return outputs;
}

// The outputs that a run makes; the page asks for the H table in a run of
// its own, after the others are shown.
struct OutputChoice {
  bool csv = true;
  bool horizontal = true;
  bool rows = true;
  bool diagram = true;
};

// An input of the page: where its bytes are in the in-memory file system,
// and the name that the reports, the tables and the diagram show for it,
// which is a label only, never opened.
struct PageInput {
  std::string path;
  std::string label;
};

// The options of a run and its files, as the page asks for them.
struct PageRequest {
  ReadOptions read;
  diagram::DiagramOptions drawing;
  diagram::DiagramKind kind = diagram::DiagramKind::kTAS;
  std::string groupBy;  // the input column that colours, or ""
  // The reference composition of the CSV table's ratios and of the REE
  // and spider diagrams.
  const peloran_traces::Normaliser* normaliser =
      &peloran_traces::DefaultNormaliser();
  OutputChoice outputs;
  std::vector<PageInput> files;
  std::string refusal;  // the first word the command line would refuse
};

// The request being put together by the page's calls, until it is run.
PageRequest& PendingRequest() {
  static PageRequest request;
  return request;
}

// Reads the outputs named in words ("csv rows diagram", "h").
OutputChoice ReadOutputChoice(const std::string& words) {
  OutputChoice choice = {false, false, false, false};
  std::istringstream list(words);
  std::string word;
  while (list >> word) {
    choice.csv = choice.csv || word == "csv";
    choice.horizontal = choice.horizontal || word == "h";
    choice.rows = choice.rows || word == "rows";
    choice.diagram = choice.diagram || word == "diagram";
  }
  return choice;
}

// Sets one option of request by the command line's name without its dashes
// ("outputs" for the outputs to make); false, with the reason in error, at
// a name or word the command line would refuse.
bool SetOption(const std::string& option, const std::string& word,
               PageRequest& request, std::string& error) {
  bool known = true;
  if (option == "outputs") {
    request.outputs = ReadOutputChoice(word);
  } else if (option == "recalc") {
    known = FindOptionWord<ERecalculate>(kRecalcWords, word,
                                         request.read.recalcMode);
  } else if (option == "co2") {
    known = FindOptionWord<ECO2Usage>(kCO2Words, word, request.read.CO2usage);
  } else if (option == "rock-type") {
    known = FindOptionWord<RockTypeChoice>(kRockTypeWords, word,
                                           request.read.rockType);
  } else if (option == "on-error") {
    known =
        FindOptionWord<OnDataError>(kOnErrorWords, word, request.read.onError);
  } else if (option == "input-format") {
    known = FindOptionWord<InputFormatChoice>(kInputFormatWords, word,
                                              request.read.inputFormat);
  } else if (option == "iron") {
    std::string ironError;
    if (!peloran_import::ParseIronRule(word, request.read.iron, ironError)) {
      error = "--iron: " + Escaped(ironError);
      return false;
    }
  } else if (option == "draws" || option == "seed") {
    // Whole numbers, as the command line's --draws and --seed take them.
    const bool draws = option == "draws";
    std::uint64_t value = 0;
    const auto [end, fault] =
        std::from_chars(word.data(), word.data() + word.size(), value);
    known = fault == std::errc() && end == word.data() + word.size() &&
            !word.empty() &&
            (!draws || value <= static_cast<std::uint64_t>(kMostPageDraws));
    if (known && draws) request.read.draws.draws = static_cast<long>(value);
    if (known && !draws) request.read.draws.seed = value;
  } else if (option == "adjust-all-iron") {
    known = word == "on" || word == "off";
    request.read.iron.adjustAll = word == "on";
  } else if (option == "below-detection") {
    known = FindOptionWord<peloran_import::BelowDetection>(
        peloran_import::kBelowDetectionWords, word,
        request.read.belowDetection);
  } else if (option == "merge-rows") {
    known = FindOptionWord<peloran_import::MergeRows>(
        peloran_import::kMergeRowsWords, word, request.read.mergeRows);
  } else if (option == "labels") {
    known = FindOptionWord<diagram::FieldLabels>(diagram::kFieldLabelWords,
                                                 word, request.drawing.labels);
  } else if (option == "density") {
    known = FindOptionWord<diagram::DensityMode>(diagram::kDensityWords, word,
                                                 request.drawing.density);
  } else if (option == "diagram-kind") {
    known = FindOptionWord<diagram::DiagramKind>(diagram::kDiagramWords, word,
                                                 request.kind);
  } else if (option == "legend") {
    known = FindOptionWord<diagram::LegendPlace>(diagram::kLegendPlaceWords,
                                                 word, request.drawing.legend);
  } else if (option == "group-by") {
    request.groupBy = word;
  } else if (option == "width" || option == "height") {
    // The drawing fitted to the page's width, in px.
    diagram::DrawingSize size{};
    const bool across = option == "width";
    known = diagram::ReadDrawingSize(
                word, across ? diagram::kMinWidth : diagram::kMinHeight,
                across ? diagram::kMaxWidth : diagram::kMaxHeight, size)
                .empty();
    if (known) {
      (across ? request.drawing.width : request.drawing.height) = size.px;
    }
  } else if (option == "normalise") {
    const peloran_traces::Normaliser* n = peloran_traces::NormaliserNamed(word);
    known = n != nullptr;
    if (known) request.normaliser = n;
  } else {
    known = false;
  }
  if (!known) {
    // Shown as the reports show a cell: no byte of it can split the line.
    error = "--" + Escaped(option) + ": \"" + Escaped(word) +
            "\" is not one of its words";
  }
  return known;
}

// The bytes that the page passes with their length: any byte, a line end
// or a zero among them, is part of the text.
std::string TextOf(const char* bytes, int length) {
  return length > 0 ? std::string(bytes, static_cast<std::size_t>(length))
                    : std::string();
}

// Tells the page how far the run is: the file, the bytes of it read, its
// size and the analyses named.
EM_JS(void, ReportProgress,
      (int fileIndex, double bytesRead, double inputBytes, double named), {
        if (Module.onProgress) {
          Module.onProgress(fileIndex, bytesRead, inputBytes, named);
        }
      });

// Names one file into its outputs and the diagram, as `peloran name -t H`,
// `peloran name --format csv` and `peloran plot` would each.
void NameFile(const PageInput& input, int fileIndex, const PageRequest& request,
              BatchDiagramSink& diagram, FileOutputs& outputs) {
  const ReadOptions& read = request.read;
  const OutputChoice& choice = request.outputs;
  std::ostringstream reports;
  Reporter reporter(reports, read.quiet);
  FileRun run(read, reporter, fileIndex);
  if (!run.Open(input.path, input.label)) {
    outputs.reports = reports.str();
    outputs.status = kExitUsage;
    return;
  }
  if (choice.diagram) {
    diagram.StartFile(run.DisplayName());
    run.AddSink(diagram);
  }
  std::ostream csvStream(&outputs.csv);
  std::unique_ptr<CsvTable> csv;
  if (choice.csv) {
    csv = std::make_unique<CsvTable>(csvStream, std::vector<std::string>(),
                                     read.draws.draws > 0,
                                     run.TraceLayout(*request.normaliser));
    run.AddSink(*csv);
  }
  if (choice.rows) run.AddSink(outputs.rows);
  // The H table goes to memory: a file of the in-memory file system would
  // grow by copying itself.
  std::ostream horizontal(&outputs.horizontal);
  if (choice.horizontal) run.AddTable('H', horizontal, numTableCols);
  long nextReport = 0;
  const RunEnd end = run.NameAll([&] {
    const long named = run.Summary().named;
    if (named >= nextReport) {
      nextReport = named + kAnalysesPerProgress;
      ReportProgress(fileIndex, static_cast<double>(run.BytesRead()),
                     static_cast<double>(run.InputSize()),
                     static_cast<double>(named));
    }
    return false;
  });
  if (!DropsItsOutputs(end)) {
    // The summary of `peloran name` but the names of the tables written,
    // which the page offers for download instead.
    NoteNamedSummary(run, end, "", reporter);
  }
  outputs.reports = reports.str();
  outputs.status = ExitStatusOf(end, run.Summary());
  const double size = static_cast<double>(run.InputSize());
  ReportProgress(fileIndex, size, size,
                 static_cast<double>(run.Summary().named));
}

// "[{"word": ..., "value": ...}]" ... : the words of an option as JSON.
template <typename Value>
std::string WordList(std::span<const OptionWord<Value>> words) {
  std::string list = "[";
  for (const OptionWord<Value>& entry : words) {
    if (list.size() > 1) list += ",";
    list += "\"" + std::string(entry.word) + "\"";
  }
  return list + "]";
}

std::string WordList(std::span<const std::string_view> words) {
  std::string list = "[";
  for (const std::string_view word : words) {
    if (list.size() > 1) list += ",";
    list += "\"" + std::string(word) + "\"";
  }
  return list + "]";
}

// The keys of the reference compositions as a JSON list.
std::string NormaliserWords() {
  std::vector<std::string_view> keys;
  for (const peloran_traces::Normaliser& n : peloran_traces::Normalisers()) {
    keys.push_back(n.key);
  }
  return WordList(keys);
}

// One option of the page: its id (the command line's name), words and
// default, as JSON.
std::string OptionEntry(const char* id, const std::string& words,
                        std::string_view defaultWord) {
  return std::string("{\"id\":\"") + id + "\",\"words\":" + words +
         ",\"default\":\"" + std::string(defaultWord) + "\"}";
}

// The options of the page's selects, in their order on the page.
std::string OptionWordsJson() {
  const std::string entries[] = {
      OptionEntry("recalc", WordList<ERecalculate>(kRecalcWords),
                  kDefaultRecalc),
      OptionEntry("co2", WordList<ECO2Usage>(kCO2Words), kDefaultCO2),
      OptionEntry("iron", WordList(kIronWords), kDefaultIron),
      OptionEntry("rock-type", WordList<RockTypeChoice>(kRockTypeWords),
                  kDefaultRockType),
      OptionEntry("on-error", WordList<OnDataError>(kOnErrorWords),
                  kDefaultOnError),
      OptionEntry("input-format",
                  WordList<InputFormatChoice>(kInputFormatWords),
                  kDefaultInputFormat),
      OptionEntry("below-detection",
                  WordList<peloran_import::BelowDetection>(
                      peloran_import::kBelowDetectionWords),
                  peloran_import::kDefaultBelowDetection),
      OptionEntry(
          "merge-rows",
          WordList<peloran_import::MergeRows>(peloran_import::kMergeRowsWords),
          peloran_import::kDefaultMergeRows),
      OptionEntry("labels",
                  WordList<diagram::FieldLabels>(diagram::kFieldLabelWords),
                  diagram::kDefaultFieldLabels),
      OptionEntry("density",
                  WordList<diagram::DensityMode>(diagram::kDensityWords),
                  diagram::kDefaultDensity),
      OptionEntry("diagram-kind",
                  WordList<diagram::DiagramKind>(diagram::kDiagramWords),
                  diagram::kDefaultDiagram),
      OptionEntry("normalise", NormaliserWords(),
                  peloran_traces::DefaultNormaliser().key),
  };
  std::string json = "[";
  for (const std::string& entry : entries) {
    if (json.size() > 1) json += ",";
    json += entry;
  }
  return json + "]";
}

// The text of one output: kind 0 the CSV table, 1 the H table, 2 the
// reports, 3 the page's rows; any kind of file -1 is the diagram.
const std::string* OutputText(int file, int kind) {
  PageOutputs& outputs = Outputs();
  if (file == -1) return &outputs.svg;
  if (file < 0 || static_cast<std::size_t>(file) >= outputs.files.size()) {
    return nullptr;
  }
  FileOutputs& one = *outputs.files[static_cast<std::size_t>(file)];
  switch (kind) {
    case 0:
      return &one.csv.Text();
    case 1:
      return &one.horizontal.Text();
    case 2:
      return &one.reports;
    case 3:
      return &one.rows.Text();
    default:
      return nullptr;
  }
}

// Names every file of request into its outputs and diagram, through sink;
// returns the highest exit status of the files.
template <class Diagram>
int NameFiles(const PageRequest& request, const Diagram& diagram,
              BatchDiagramSink& sink) {
  PageOutputs& outputs = Outputs();
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    outputs.files.push_back(std::make_unique<FileOutputs>());
    NameFile(request.files[i], static_cast<int>(i), request, sink,
             *outputs.files.back());
    outputs.status = std::max(outputs.status, outputs.files.back()->status);
  }
  if (request.outputs.diagram) {
    std::ostringstream svg;
    diagram.WriteSVG(svg);
    outputs.svg = svg.str();
  }
  return outputs.status;
}

}  // namespace

extern "C" {

// The options of the page as JSON: id, words and default of each.
EMSCRIPTEN_KEEPALIVE const char* peloran_option_words() {
  static const std::string json = OptionWordsJson();
  return json.c_str();
}

// Starts a new request, with the command line's defaults and no files.
EMSCRIPTEN_KEEPALIVE void peloran_new_request() {
  PendingRequest() = PageRequest();
}

// Sets one option of the request: its name (the command line's, without its
// dashes, or "outputs") and its word, each given as bytes and their length.
// A name or word that the command line would refuse refuses the request.
EMSCRIPTEN_KEEPALIVE void peloran_request_option(const char* option,
                                                 int optionLength,
                                                 const char* word,
                                                 int wordLength) {
  PageRequest& request = PendingRequest();
  std::string error;
  if (!SetOption(TextOf(option, optionLength), TextOf(word, wordLength),
                 request, error) &&
      request.refusal.empty()) {
    request.refusal = error;
  }
}

// Adds a file to the request: where its bytes are in the in-memory file
// system, and the file's name as the page shows it, each given as bytes and
// their length.
EMSCRIPTEN_KEEPALIVE void peloran_request_file(const char* path, int pathLength,
                                               const char* label,
                                               int labelLength) {
  PendingRequest().files.push_back(
      {TextOf(path, pathLength), TextOf(label, labelLength)});
}

// Names every file of the request, which then ends; returns the exit status
// that `peloran name` would end with (the highest of the files).
EMSCRIPTEN_KEEPALIVE int peloran_name() {
  PageOutputs& outputs = Outputs();
  outputs = PageOutputs();
  PageRequest request = std::move(PendingRequest());
  PendingRequest() = PageRequest();
  if (!request.refusal.empty()) {
    outputs.optionReport = request.refusal;
    outputs.status = kExitUsage;
    return outputs.status;
  }
  request.drawing.openNote = uncertainty::OpenMarkerNote(request.read.draws);
  // --group-by reads its column as a kept column, and titles the legend
  // with it.
  int group = -1;
  if (!request.groupBy.empty()) {
    group = KeptColumnIndex(request.read, request.groupBy);
    request.drawing.groupTitle = request.groupBy;
  }
  switch (request.kind) {
    case diagram::DiagramKind::kPearce1996:
    case diagram::DiagramKind::kWinchesterFloyd: {
      diagram::RatioDiagram diagram(
          request.kind == diagram::DiagramKind::kPearce1996
              ? diagram::kPearce1996Scheme
              : diagram::kWinchesterFloydScheme,
          request.drawing);
      TraceSink<diagram::RatioDiagram> sink(diagram, group);
      return NameFiles(request, diagram, sink);
    }
    case diagram::DiagramKind::kREE:
    case diagram::DiagramKind::kSpider: {
      diagram::PatternDiagram diagram(request.kind == diagram::DiagramKind::kREE
                                          ? diagram::kREEScheme
                                          : diagram::kSpiderScheme,
                                      *request.normaliser, request.drawing);
      TraceSink<diagram::PatternDiagram> sink(diagram, group);
      return NameFiles(request, diagram, sink);
    }
    case diagram::DiagramKind::kJensen:
    case diagram::DiagramKind::kAFM: {
      diagram::TernaryDiagram diagram(request.kind == diagram::DiagramKind::kAFM
                                          ? diagram::kAFMScheme
                                          : diagram::kJensenScheme,
                                      request.drawing);
      TernarySink sink(diagram, group);
      return NameFiles(request, diagram, sink);
    }
    case diagram::DiagramKind::kTAS: {
      diagram::TASDiagram diagram(request.drawing);
      DiagramSink sink(diagram, group);
      return NameFiles(request, diagram, sink);
    }
    default: {
      diagram::BinaryDiagram diagram(*diagram::BinarySchemeOf(request.kind),
                                     request.drawing);
      BinarySink sink(diagram, group);
      return NameFiles(request, diagram, sink);
    }
  }
}

// The exit status of one file of the last run.
EMSCRIPTEN_KEEPALIVE int peloran_file_status(int file) {
  const PageOutputs& outputs = Outputs();
  if (file < 0 || static_cast<std::size_t>(file) >= outputs.files.size()) {
    return kExitUsage;
  }
  return outputs.files[static_cast<std::size_t>(file)]->status;
}

// Why the last request was refused; empty when it was not.
EMSCRIPTEN_KEEPALIVE const char* peloran_option_report() {
  return Outputs().optionReport.c_str();
}

// Where an output of the last run begins in memory and its length in
// bytes (OutputText).
EMSCRIPTEN_KEEPALIVE const char* peloran_output(int file, int kind) {
  const std::string* text = OutputText(file, kind);
  return text != nullptr ? text->data() : "";
}
EMSCRIPTEN_KEEPALIVE double peloran_output_size(int file, int kind) {
  const std::string* text = OutputText(file, kind);
  return text != nullptr ? static_cast<double>(text->size()) : 0;
}

}  // extern "C"
