// The data errors of the reader, their texts and phrases.

#include "engine/data_errors.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace {

// One kind of data error, as the menu and the other faces say it.
struct DataErrorText {
  DataErrorKind kind;
  const char* menuText;
};

// In the order of DataErrorKind.
constexpr DataErrorText kDataErrors[] = {
    {DataErrorKind::kNotPositiveNumber,
     "Oxide values must be positive numbers."},
    {DataErrorKind::kOxideValueTooLong,
     "Oxide values may have at most 15 characters."},
    {DataErrorKind::kSurplusValueTooLong,
     "Values after the 29 oxide columns may have at most 63 characters."},
    {DataErrorKind::kLoneCarriageReturn,
     "String terminated with Carriage Return not followed by Line Feed."},
    {DataErrorKind::kOxideUsedTwice, "Oxide name has already been used."},
};

const DataErrorText& TextOf(DataErrorKind kind) {
  static_assert(std::size(kDataErrors) ==
                static_cast<std::size_t>(DataErrorKind::kOxideUsedTwice) + 1);
  return kDataErrors[static_cast<std::size_t>(kind)];
}

// A value that the reader refuses: negative, or a number written in a form
// it does not take (exponent, sign), or no number at all.
std::string DescribeRefusedValue(const std::string& quoted,
                                 const std::string& cell) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(cell.c_str(), &end);
  const bool isNumber = end != cell.c_str() && *end == '\0' && errno == 0;
  if (isNumber && value < 0) return quoted + " is not a positive number";
  if (isNumber) {
    return quoted + " is not written as digits with at most one point";
  }
  return quoted + " " + std::string(kNotANumber);
}

}  // namespace

const char* MenuText(DataErrorKind kind) { return TextOf(kind).menuText; }

std::string DescribeDataError(DataErrorKind kind, std::string_view cell) {
  const std::string text(cell);
  const std::string quoted = "\"" + text + "\"";
  switch (kind) {
    case DataErrorKind::kNotPositiveNumber:
      return DescribeRefusedValue(quoted, text);
    case DataErrorKind::kOxideValueTooLong:
      return "value " + quoted + "... is longer than 15 characters";
    case DataErrorKind::kSurplusValueTooLong:
      return "cell " + quoted + "... is longer than 63 characters";
    case DataErrorKind::kLoneCarriageReturn:
      return "carriage return without a line feed after " + quoted;
    case DataErrorKind::kOxideUsedTwice:
      return quoted + " names a column that an earlier header cell names";
  }
  return quoted;
}
