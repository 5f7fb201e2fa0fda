// Each named analysis into the diagram.

#include "app/cli/diagram_sink.h"

void DiagramSink::Receive(const NamedAnalysis& analysis) {
  diagram_.Add({analysis.oxide.named.SiO2, analysis.oxide.named.TAlk,
                analysis.rootName, analysis.fieldSymbol, analysis.amendedName,
                file_});
}
