// What a run of one input file met.

#include "engine/run/analysis_run.h"

void FileSummary::Add(const FileSummary& part) {
  LineCounts::Add(part);
  named += part.named;
  unbalancedNorms += part.unbalancedNorms;
  plutonic += part.plutonic;
  metamorphic += part.metamorphic;
  uncertainNames += part.uncertainNames;
  ironSensitive += part.ironSensitive;
  iron.Add(part.iron);
  flags.Add(part.flags);
  for (const auto& [root, count] : part.rootNames) rootNames[root] += count;
}

std::size_t RecordedAnalyses::Keep(const char* text) {
  const std::size_t at = text_.size();
  text_.append(text).push_back('\0');
  return at;
}

namespace {

// Keeps a copy of what item points to at the end of items; its index, or
// -1 for none.
template <class T>
long KeepCopy(std::vector<T>& items, const T* item) {
  if (item == nullptr) return -1;
  items.push_back(*item);
  return static_cast<long>(items.size()) - 1;
}

// What items holds at index, null for none (-1).
template <class T>
const T* Kept(const std::vector<T>& items, long index) {
  return index < 0 ? nullptr : &items[static_cast<std::size_t>(index)];
}

}  // namespace

void RecordedAnalyses::Receive(const NamedAnalysis& a) {
  copies_.push_back(
      {Keep(a.specimen), Keep(a.amendedName), Keep(a.rootName),
       Keep(a.fieldSymbol), Keep(a.qualifier), Keep(a.flags), a.oxide, a.norm,
       a.line, a.fileIndex, a.scheme, KeepCopy(kept_, a.kept),
       KeepCopy(confidences_, a.confidence), KeepCopy(traces_, a.traces)});
}

bool RecordedAnalyses::HandOn() {
  const char* text = text_.data();
  for (const Copy& c : copies_) {
    whole_.Receive({text + c.specimen, text + c.amendedName, text + c.rootName,
                    text + c.fieldSymbol, text + c.qualifier, c.oxide, c.norm,
                    c.line, c.fileIndex, text + c.flags, Kept(kept_, c.kept),
                    c.scheme, Kept(confidences_, c.confidence),
                    Kept(traces_, c.traces)});
    if (whole_.Failed()) return false;
  }
  return true;
}
