// The data errors of the reader of the program's own files, by kind: the
// menu's text for each (which the menu prints as it always has) and the
// phrase that every other face (the command line, the Python module, the
// page) gives for the cell, so that no face has to recognise a text.
#ifndef PELORAN_ENGINE_DATA_ERRORS_H_
#define PELORAN_ENGINE_DATA_ERRORS_H_

#include <string>
#include <string_view>

// What is wrong with a cell that the reader refuses.
enum class DataErrorKind {
  kNotPositiveNumber,    // a value cell that is no number of digits
  kOxideValueTooLong,    // a value cell of more than 15 characters
  kSurplusValueTooLong,  // a cell beyond the value columns over 63
  kLoneCarriageReturn,   // a carriage return without its line feed
  kOxideUsedTwice,       // a header cell naming a field named before
};

// What a cell that is no number is, after the cell, as every face but the
// menu reports it ("\"1,5\" is not a number").
inline constexpr std::string_view kNotANumber = "is not a number";

// The menu's text of the data error kind ("Oxide values must be positive
// numbers.").
const char* MenuText(DataErrorKind kind);

// What is wrong, in the words of the faces other than the menu, for the
// cell as read (its first characters where it was cut): "\"1,5\" is not a
// number", "\"-2\" is not a positive number", "\"1e3\" is not written as
// digits with at most one point", "value \"0.12345678901234\"... is longer
// than 15 characters".  The column follows in the reports.
std::string DescribeDataError(DataErrorKind kind, std::string_view cell);

#endif  // PELORAN_ENGINE_DATA_ERRORS_H_
