// Specimen names as valid UTF-8 text for Python, which takes no other.
#ifndef PELORAN_PYTHON_UTF8_TEXT_H_
#define PELORAN_PYTHON_UTF8_TEXT_H_

#include <string>
#include <string_view>

namespace peloran_python {

// text as valid UTF-8: sequences that are valid stay as they are, and each
// byte that is not part of one is read as Latin-1 (files from the databases
// are not reliably UTF-8).  Appended to out; true when text is ASCII, and so
// appended as it is.
bool AppendAsUtf8(std::string_view text, std::string& out);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_UTF8_TEXT_H_
