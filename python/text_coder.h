// The codes of the texts of a result column (the root names, the TAS
// fields, ...): each distinct text numbered in the order it first occurs.
#ifndef PELORAN_PYTHON_TEXT_CODER_H_
#define PELORAN_PYTHON_TEXT_CODER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace peloran_python {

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

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_TEXT_CODER_H_
