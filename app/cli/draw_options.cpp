// The draws' options and help.

#include "app/cli/draw_options.h"

#include <fstream>
#include <sstream>

#include "engine/run/label_hints.h"
#include "engine/uncertainty/draw_columns.h"

namespace {

// More draws than this for each analysis would only take longer: the
// binomial error of a share is below 0.0005 at 10^6.
constexpr long kMostDraws = 10000000;

// The built-in 1 sigma of every value, one line each, for the help.
std::string DefaultSigmaLines() {
  const uncertainty::SigmaTable table = uncertainty::DefaultSigmas();
  std::string lines;
  std::string row;
  for (int slot = 0; slot < uncertainty::kDrawnValues; ++slot) {
    const std::string cell = std::string(uncertainty::SlotLabel(slot)) + " " +
                             uncertainty::PercentText(table.of[slot].value) +
                             " %";
    if (row.size() + cell.size() + 2 > 72) {
      lines += "    " + row + "\n";
      row.clear();
    }
    row += (row.empty() ? "" : ", ") + cell;
  }
  return lines + "    " + row + "\n";
}

}  // namespace

std::string ReadSigmaFile(const std::string& path,
                          uncertainty::DrawOptions& draws) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    return "\"" + path + "\" cannot be read";
  }
  uncertainty::SigmaFault fault;
  if (uncertainty::ReadSigmaText(text.str(), draws.sigma, fault)) return "";
  std::string report = path + ": " + fault.text;
  if (!fault.unknownLabel.empty()) {
    const std::string likely = LikelyOwnLabel(fault.unknownLabel);
    report += likely.empty() ? " (the labels are those of the program's "
                               "own format, FeOT and Fe2O3T)"
                             : " (did you mean " + likely + "?)";
  }
  return report;
}

void AddDrawOptions(CLI::App& command, uncertainty::DrawOptions& draws) {
  CLI::Option* count =
      command
          .add_option("--draws", draws.draws,
                      "Also name each analysis N more times, each value "
                      "drawn about its value by its analytical 1 sigma, and "
                      "give the share of the draws that keep each name "
                      "(p_root ...: see 'peloran help uncertainty'); 0 draws "
                      "none")
          ->check(CLI::Range(0L, kMostDraws));
  command
      .add_option_function<std::string>(
          "--sigma",
          [&draws](const std::string& path) {
            if (const std::string fault = ReadSigmaFile(path, draws);
                !fault.empty()) {
              throw CLI::ValidationError("--sigma", fault);
            }
          },
          "A table of the 1 sigma of each value: a label and its 1 sigma "
          "on each line, 1.5% relative, 0.05 absolute (weight %); the "
          "values not named keep the built-in 1 sigma")
      ->type_name("FILE")
      ->needs(count);
  command
      .add_option("--seed", draws.seed,
                  "The seed of the draws: the draws of an analysis depend "
                  "only on it, the analysis's line and the draw's number")
      ->capture_default_str()
      ->needs(count);
  command
      .add_option("--confidence", draws.confidence,
                  "The share of the draws below which a name is flagged "
                  "uncertain-name")
      ->check(CLI::Range(0.0, 1.0))
      ->capture_default_str()
      ->needs(count);
}

std::string UncertaintyHelp() {
  return std::string(
             "Names under analytical uncertainty (name, check and plot "
             "--draws N).\n"
             "A TAS name is read off a point, but the point is a "
             "measurement.  With\n"
             "--draws N each analysis is named N more times, each time with "
             "every\n"
             "value x above zero (as read, before the iron split and the\n"
             "recalculation) replaced by x (1 + s z), s its relative 1 sigma "
             "and z a\n"
             "standard normal deviate of its own, or by x + s z for an "
             "absolute 1\n"
             "sigma; a draw below 0 is 0 and a value of 0 stays 0.  Each "
             "draw goes\n"
             "through the run's own iron rule, recalculation, CO2 and rock "
             "type.\n"
             "\n"
             "The built-in 1 sigma, relative, of the order of the "
             "reproducibility of a\n"
             "good whole-rock XRF analysis at the levels of a basalt or an "
             "andesite:\n") +
         DefaultSigmaLines() +
         "  (FeOT and Fe2O3T are total iron.)  A laboratory's own figures "
         "are\n"
         "better: --sigma FILE reads lines of a label and its 1 sigma, "
         "\"SiO2 0.3%\"\n"
         "relative, \"Na2O 0.05\" absolute weight %; a label the program "
         "does not\n"
         "know, or a negative 1 sigma, is a usage error.  A database "
         "export's\n"
         "uncertainty columns (SIO2_SD, \"SiO2 1s\", \"SiO2 2SD\" ...) give "
         "the\n"
         "absolute 1 sigma of their field on their row.\n"
         "\n"
         "The draws of an analysis depend only on --seed (default 1), its "
         "line\n"
         "and the draw's number: the same on any --jobs, in every face and "
         "on\n"
         "every run.  The CSV table and the module's frame get the columns\n"
         "  p_root       the share of the draws that keep the root name\n"
         "  p_qualifier  that keep the root name and the qualifier\n"
         "  alt_root     the most frequent other root name, empty for none\n"
         "  p_jensen     that keep Jensen's class (empty where none)\n"
         "  p_afm        that keep the AFM series (empty where none)\n"
         "  iron_roots   the root names under le-maitre-volcanic,\n"
         "               le-maitre-plutonic, middlemost and measured (where "
         "FeO\n"
         "               and Fe2O3 are given), each once, ';' between them\n"
         "and the flags uncertain-name (p_root below --confidence, default "
         "0.9)\n"
         "and iron-sensitive (iron_roots holds more than one name).  The "
         "summary\n"
         "and check count them: \"36 of 303 names held in fewer than 90 % "
         "of 200\n"
         "draws\".  The tab-separated tables are those without draws.\n";
}
