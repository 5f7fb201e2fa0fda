// Options given by words: each word of an option stands for one value.  The
// faces of the program (command line, Python module, page) take the same
// words from the same tables.
#ifndef PELORAN_ENGINE_OPTION_WORDS_H_
#define PELORAN_ENGINE_OPTION_WORDS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

// One word of an option and the value it stands for.
template <typename Value>
struct OptionWord {
  std::string_view word;
  Value value;
};

// The value that word stands for among words; false when it is none of
// them.
template <typename Value>
bool FindOptionWord(std::span<const OptionWord<Value>> words,
                    std::string_view word, Value& value) {
  for (const OptionWord<Value>& entry : words) {
    if (entry.word == word) {
      value = entry.value;
      return true;
    }
  }
  return false;
}

// The words of an option, in their order.
template <typename Value>
std::vector<std::string> OptionWordList(
    std::span<const OptionWord<Value>> words) {
  std::vector<std::string> list;
  for (const OptionWord<Value>& entry : words) list.emplace_back(entry.word);
  return list;
}

#endif  // PELORAN_ENGINE_OPTION_WORDS_H_
