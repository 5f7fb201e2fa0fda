// Text of analysis files as it may be shown on a terminal or in any other
// report: a newline or an escape sequence in a file name or a cell can
// neither split a report's line nor steer the terminal that shows it.
#ifndef PELORAN_ENGINE_ESCAPES_H_
#define PELORAN_ENGINE_ESCAPES_H_

#include <string>
#include <string_view>

// text with every control character (a newline or an escape sequence in a
// file name or a cell) written as a C escape, \n, \t, \r or \xHH, and so
// every byte that is no part of a UTF-8 character; a control character of
// the upper range (U+0080 to U+009F) becomes \u0080 to \u009f.  Other
// characters stay as they are.
std::string Escaped(std::string_view text);

// text with its control characters below U+0080 written as Escaped writes
// them, and every other byte as it is: for a face that decodes the bytes
// itself (the Python module reads a name that is no UTF-8 as Latin-1).
std::string EscapedControls(std::string_view text);

#endif  // PELORAN_ENGINE_ESCAPES_H_
