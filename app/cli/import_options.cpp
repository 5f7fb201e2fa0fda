// The options of the importer and of the iron on the command line.

#include "app/cli/import_options.h"

#include "app/cli/word_option.h"
#include "engine/import/import_words.h"

void AddImportOptions(CLI::App& command, ReadOptions& options) {
  AddWordOption<InputFormatChoice>(
      command, "--input-format", kInputFormatWords, options.inputFormat,
      kDefaultInputFormat,
      "auto (from the first line), peloran (the program's own "
      "tab-delimited file, read as the menu reads it) or delimited "
      "(database exports and spreadsheets: tab, comma or semicolon)");
  command
      .add_option_function<std::string>(
          "--iron",
          [&options](const std::string& word) {
            std::string error;
            if (!peloran_import::ParseIronRule(word, options.iron, error)) {
              throw CLI::ValidationError("--iron", error);
            }
          },
          "FeO and Fe2O3 of an analysis that gives total iron only: "
          "measured (as given, the menu's tables), le-maitre-volcanic, "
          "le-maitre-plutonic, middlemost or fe3-fraction=X (Fe3+/Fe by "
          "atoms)")
      ->default_str(std::string(kDefaultIron));
  command.add_flag("--adjust-all-iron", options.iron.adjustAll,
                   "Split the total iron of every analysis by the rule, also "
                   "of one that gives FeO and Fe2O3");
  AddWordOption<peloran_import::BelowDetection>(
      command, "--below-detection", peloran_import::kBelowDetectionWords,
      options.belowDetection, peloran_import::kDefaultBelowDetection,
      "What a value below its detection limit (\"<0.05\", a negative "
      "value, \"bdl\") becomes: zero, half (of the limit), sqrt2 (the "
      "limit over the square root of 2) or missing (left out); a text "
      "without a limit is always left out");
  AddWordOption<peloran_import::MergeRows>(
      command, "--merge-rows", peloran_import::kMergeRowsWords,
      options.mergeRows, peloran_import::kDefaultMergeRows,
      "Rows of one sample that a method column tells apart become one "
      "analysis: consecutive (rows that follow one another), any (anywhere "
      "in the file) or none");
}

void AddKeepColumnsOption(CLI::App& command, ReadOptions& options) {
  command
      .add_option("--keep-columns", options.keepColumns,
                  "Input columns copied into the CSV table after the name "
                  "columns, by label (for example LOCATION,ROCK NAME)")
      ->delimiter(',');
}
