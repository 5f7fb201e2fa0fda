// Each named analysis into the diagram.

#include "engine/run/diagram_sink.h"

#include "engine/diagram/printed_names.h"

int BatchDiagramSink::GroupOf(const NamedAnalysis& analysis) {
  if (groupColumn_ < 0 || analysis.kept == nullptr ||
      groupColumn_ >= static_cast<int>(analysis.kept->size())) {
    return -1;
  }
  return batch_.AddGroup((*analysis.kept)[groupColumn_]);
}

int KeptColumnIndex(ReadOptions& read, const std::string& label) {
  for (std::size_t i = 0; i < read.keepColumns.size(); ++i) {
    if (read.keepColumns[i] == label) return static_cast<int>(i);
  }
  read.keepColumns.push_back(label);
  return static_cast<int>(read.keepColumns.size()) - 1;
}

void DiagramSink::Receive(const NamedAnalysis& analysis) {
  const int group = GroupOf(analysis);
  diagram_.Add(
      {analysis.oxide.named.SiO2, analysis.oxide.named.TAlk,
       diagram::ResolvedRootName(analysis.rootName, analysis.norm.named.kp),
       analysis.fieldSymbol, analysis.amendedName, File(), group,
       analysis.confidence != nullptr && analysis.confidence->uncertainName});
}

void TernarySink::Receive(const NamedAnalysis& analysis) {
  const int group = GroupOf(analysis);
  const diagram::TernaryScheme& scheme = diagram_.Scheme();
  diagram_.Add(
      {scheme.point(analysis.oxide),
       scheme.classOf(analysis.oxide, analysis.qualifier),
       diagram::ResolvedRootName(analysis.rootName, analysis.norm.named.kp),
       analysis.fieldSymbol[0] != '\0', analysis.amendedName, File(), group});
}

void BinarySink::Receive(const NamedAnalysis& analysis) {
  diagram_.Add(
      {analysis.oxide, analysis.norm,
       diagram::ResolvedRootName(analysis.rootName, analysis.norm.named.kp),
       analysis.fieldSymbol[0] != '\0', analysis.amendedName, File(),
       GroupOf(analysis)});
}
