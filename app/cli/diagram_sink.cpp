// Each named analysis into the diagram.

#include "app/cli/diagram_sink.h"

void DiagramSink::Receive(const NamedAnalysis& analysis) {
  int group = -1;
  if (groupColumn_ >= 0 && analysis.kept != nullptr &&
      groupColumn_ < static_cast<int>(analysis.kept->size())) {
    group = diagram_.AddGroup((*analysis.kept)[groupColumn_]);
  }
  diagram_.Add({analysis.oxide.named.SiO2, analysis.oxide.named.TAlk,
                analysis.rootName, analysis.fieldSymbol, analysis.amendedName,
                file_, group});
}
