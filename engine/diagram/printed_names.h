// The root names as a figure prints them: the spelling of the IUGS
// (Le Maitre et al., 2002) in sentence case, where the tables keep the
// program's own texts ("PicroBasalt", "Basaltic Andesite") that scripts
// read; and the one conditional name of the foidite field, resolved by the
// norm or shortened with its condition in a note.
#ifndef PELORAN_ENGINE_DIAGRAM_PRINTED_NAMES_H_
#define PELORAN_ENGINE_DIAGRAM_PRINTED_NAMES_H_

#include <string>
#include <string_view>

namespace diagram {

// The root name the rules give in the foidite field for a melilitite rich
// in sodium, whatever the norm holds; the norm's kalsilite decides which
// of its two names the rock has.
inline constexpr std::string_view kConditionalMelilitite =
    "Melilitite or olivine melilitite if no kalsilite, otherwise foidite";

// The two names that the norm decides between.
inline constexpr std::string_view kMelilitite =
    "Melilitite or olivine melilitite";
inline constexpr std::string_view kFoidite = "Foidite";

// The note that a shortened conditional name carries in a legend.
inline constexpr std::string_view kMelilititeNote =
    "Melilitite or olivine melilitite: foidite where the norm holds "
    "kalsilite";

// A root name of the rules (or a field's list of them) as a figure prints
// it: the IUGS spelling in sentence case, the conditional melilitite
// shortened to kMelilitite; any other text as it is.
std::string PrintedName(std::string_view rootName);

// The conditional melilitite resolved by the norm: kFoidite when the norm
// holds kalsilite (KAlSiO4, the norm's kaliophilite), otherwise
// kMelilitite; any other root name as it is.
std::string_view ResolvedRootName(std::string_view rootName,
                                  double normKalsilite);

// True when a legend that prints rootName needs kMelilititeNote.
inline bool NeedsMelilititeNote(std::string_view rootName) {
  return rootName == kConditionalMelilitite;
}

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_PRINTED_NAMES_H_
