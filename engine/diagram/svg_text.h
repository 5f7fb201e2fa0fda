// Text and numbers as they go into an SVG file: names from analysis files
// made well-formed XML whatever bytes they hold, and coordinates written
// with a decimal point in every locale.
#ifndef PELORAN_ENGINE_DIAGRAM_SVG_TEXT_H_
#define PELORAN_ENGINE_DIAGRAM_SVG_TEXT_H_

#include <string>
#include <string_view>

namespace diagram {

// Returns bytes as UTF-8 text that can stand in XML character data and in
// attribute values.  Valid UTF-8 sequences are kept; every other byte is
// read as Latin-1 (files written by older spreadsheets), so "\xE9" becomes
// "é".  &, <, >, " and ' become entity references, and characters that XML
// 1.0 does not allow (control characters other than tab, line feed and
// carriage return, U+FFFE and U+FFFF) become U+FFFD.
std::string XmlText(std::string_view bytes);

// Appends value to out in fixed notation with at most `decimals` decimals
// and no trailing zeros ("12.5", "-3", "0"), with a decimal point whatever
// the locale.
void AppendNumber(std::string& out, double value, int decimals = 2);

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_SVG_TEXT_H_
