// An option of the command line whose words stand for values, parsed with
// CLI11 from the engine's lists of option words.
#ifndef PELORAN_APP_CLI_WORD_OPTION_H_
#define PELORAN_APP_CLI_WORD_OPTION_H_

#include <CLI/CLI.hpp>
#include <span>
#include <string>
#include <string_view>

#include "engine/option_words.h"

// Adds an option whose words stand for the values of words; the value of
// the word given goes to target.  Returns the option.
template <typename Value>
CLI::Option* AddWordOption(CLI::App& command, const std::string& names,
                           std::span<const OptionWord<Value>> words,
                           Value& target, std::string_view defaultWord,
                           const std::string& help) {
  return command
      .add_option_function<std::string>(
          names,
          [words, &target](const std::string& word) {
            FindOptionWord(words, word, target);
          },
          help)
      ->check(CLI::IsMember(OptionWordList(words)))
      ->default_str(std::string(defaultWord));
}

#endif  // PELORAN_APP_CLI_WORD_OPTION_H_
