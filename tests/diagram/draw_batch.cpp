// Draws the TAS diagram of analysis files as the batch names them: the
// test driver of the diagram library.
//
//   draw_batch [--density auto|on|off] [--labels symbols|names|none]
//              [--title TEXT] [--width PX] [--height PX] -o OUT.svg FILE...
//
// Reports go to the standard error; the exit status is 0 when the diagram
// was written, 1 when a file could not be read or written, 2 on a usage
// error.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/peloran.h"

namespace {

// Names every analysis of its input file into the diagram instead of the
// tables.
class DiagramBatch : public PELORAN {
 public:
  explicit DiagramBatch(diagram::TASDiagram& diagram) : diagram_(diagram) {}
  void WriteTables() override { diagram_.AddNamed(*this, file); }
  int file = 0;

 private:
  diagram::TASDiagram& diagram_;
};

int Usage(const char* why) {
  std::cerr << "draw_batch: " << why << "\n"
            << "usage: draw_batch [--density auto|on|off] "
               "[--labels symbols|names|none] [--title TEXT] [--width PX] "
               "[--height PX] -o OUT.svg FILE...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  diagram::DiagramOptions options;
  std::string output;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-o" && hasValue) {
      output = argv[++i];
    } else if (arg == "--title" && hasValue) {
      options.title = argv[++i];
    } else if (arg == "--width" && hasValue) {
      options.width = std::atoi(argv[++i]);
    } else if (arg == "--height" && hasValue) {
      options.height = std::atoi(argv[++i]);
    } else if (arg == "--density" && hasValue) {
      const std::string_view mode = argv[++i];
      if (mode == "auto") {
        options.density = diagram::DensityMode::kAuto;
      } else if (mode == "on") {
        options.density = diagram::DensityMode::kOn;
      } else if (mode == "off") {
        options.density = diagram::DensityMode::kOff;
      } else {
        return Usage("--density takes auto, on or off");
      }
    } else if (arg == "--labels" && hasValue) {
      const std::string_view labels = argv[++i];
      if (labels == "symbols") {
        options.labels = diagram::FieldLabels::kSymbols;
      } else if (labels == "names") {
        options.labels = diagram::FieldLabels::kNames;
      } else if (labels == "none") {
        options.labels = diagram::FieldLabels::kNone;
      } else {
        return Usage("--labels takes symbols, names or none");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option");
    } else {
      inputs.emplace_back(arg);
    }
  }
  if (output.empty() || inputs.empty()) return Usage("name -o and a file");
  if (const std::string error = diagram::CheckOptions(options);
      !error.empty()) {
    return Usage(error.c_str());
  }

  SetReportStream(std::cerr);
  diagram::TASDiagram diagram(options);
  DiagramBatch batch(diagram);
  for (const std::string& input : inputs) {
    if (!batch.OpenInputFile(input.c_str())) return 1;
    batch.file = diagram.AddFile(input);
    NameEveryAnalysis(batch, kWaterCO2Free, kCO2AsCaMgFeCarb,
                      [] { return false; });
    batch.CloseInputFile();
  }
  std::ofstream out(output, std::ios::binary);
  diagram.WriteSVG(out);
  out.close();
  if (!out) {
    std::cerr << "draw_batch: " << output << " cannot be written\n";
    return 1;
  }
  return 0;
}
