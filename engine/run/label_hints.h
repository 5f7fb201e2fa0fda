// The label of the program's own format that a header label not
// recognised was most likely meant to be ("Si02" for SiO2), for the reports
// that name an ignored column.
#ifndef PELORAN_ENGINE_RUN_LABEL_HINTS_H_
#define PELORAN_ENGINE_RUN_LABEL_HINTS_H_

#include <string>
#include <string_view>

// The one of the 26 analysed fields (SiO2 .. S) that label was likely meant
// to name, or "" for none: the same label but for letter case, spaces
// around it or the digit 0 for the letter O ("Na20"), or one character
// added, left out or changed in a label of three characters or more
// ("TiO", "MnO2").  Shorter labels (trace elements such as Sr or Y, one
// letter from S and F) get no hint.
std::string LikelyOwnLabel(std::string_view label);

#endif  // PELORAN_ENGINE_RUN_LABEL_HINTS_H_
