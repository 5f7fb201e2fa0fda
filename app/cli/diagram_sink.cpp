// Each named analysis into the diagram.

#include "app/cli/diagram_sink.h"

int BatchDiagramSink::GroupOf(const NamedAnalysis& analysis) {
  if (groupColumn_ < 0 || analysis.kept == nullptr ||
      groupColumn_ >= static_cast<int>(analysis.kept->size())) {
    return -1;
  }
  return batch_.AddGroup((*analysis.kept)[groupColumn_]);
}

void DiagramSink::Receive(const NamedAnalysis& analysis) {
  const int group = GroupOf(analysis);
  diagram_.Add(
      {analysis.oxide.named.SiO2, analysis.oxide.named.TAlk, analysis.rootName,
       analysis.fieldSymbol, analysis.amendedName, File(), group,
       analysis.confidence != nullptr && analysis.confidence->uncertainName});
}
