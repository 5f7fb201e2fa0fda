// The sink that takes each named analysis into a TAS diagram, for
// `peloran plot`, `peloran name --plot` and the page.
#ifndef PELORAN_APP_CLI_DIAGRAM_SINK_H_
#define PELORAN_APP_CLI_DIAGRAM_SINK_H_

#include <string>

#include "app/cli/analysis_run.h"
#include "engine/diagram/tas_diagram.h"

// Takes every analysis it receives into a diagram, with the file it was
// read from and, when groupColumn is not -1, the group of its cell in that
// kept column.
class DiagramSink : public AnalysisSink {
 public:
  explicit DiagramSink(diagram::TASDiagram& diagram, int groupColumn = -1)
      : diagram_(diagram), groupColumn_(groupColumn) {}

  // The analyses that follow come from the file that label names.
  void StartFile(const std::string& label) { file_ = diagram_.AddFile(label); }

  void Receive(const NamedAnalysis& analysis) override;

 private:
  diagram::TASDiagram& diagram_;
  int groupColumn_;
  int file_ = 0;
};

#endif  // PELORAN_APP_CLI_DIAGRAM_SINK_H_
