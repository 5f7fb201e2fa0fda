// The analytical methods of database exports, and the order in which one
// analysis is preferred to another of the same field.  GEOROC compiles its
// precompiled files by this order ("Precompiled Files: Compilation Rules",
// the list for major elements, in decreasing priority): XRF (X-ray
// fluorescence), WET (wet chemistry), EMP (electron microprobe), AES
// (atomic emission spectrometry), AAS (atomic absorption spectrometry),
// then the others.  The program takes it for every field, the minor
// elements and volatiles too: its fields are the oxides of a whole-rock
// analysis, and GEOROC's separate lists for the rare earth and other trace
// elements concern elements the norm does not use.
#ifndef PELORAN_ENGINE_IMPORT_METHODS_H_
#define PELORAN_ENGINE_IMPORT_METHODS_H_

#include <string_view>

namespace peloran_import {

// The rank of a method that the list does not name, and of a value whose
// method is not given: after every listed method, all alike, so that among
// them the first value given counts.
inline constexpr int kUnlistedMethodRank = 5;

// The rank of a method, from the text of an export's method column or of
// the brackets of a label ("XRF", "EMP (EPMA)", "ICP-AES"), in any letter
// case: 0 for XRF to 4 for AAS, kUnlistedMethodRank for any other text.
int MethodRank(std::string_view method);

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_METHODS_H_
