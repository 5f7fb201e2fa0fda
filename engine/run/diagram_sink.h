// The sinks that take each named analysis into a diagram: the TAS diagram,
// for `peloran plot`, `peloran name --plot` and the page; the ternary
// diagrams, those of two axes and those of the trace elements, for
// `peloran plot --diagram` and the page; and what every diagram's sink does
// alike.
#ifndef PELORAN_ENGINE_RUN_DIAGRAM_SINK_H_
#define PELORAN_ENGINE_RUN_DIAGRAM_SINK_H_

#include <memory>
#include <string>

#include "engine/diagram/binary_diagram.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/diagram/ternary_diagram.h"
#include "engine/run/analysis_run.h"

// Keeps, for a sink into any diagram of a batch, the file that the
// analyses come from and, when groupColumn is not -1, finds the group of
// each analysis by its cell in that kept column.
class BatchDiagramSink : public AnalysisSink {
 public:
  // The analyses that follow come from the file that label names.
  void StartFile(const std::string& label) { file_ = batch_.AddFile(label); }

  // The analyses of the parts of a file named on several threads are added
  // to the diagram on the writing thread, in file order, so that the points
  // and their groups stand in the order of the file.
  std::unique_ptr<PartSink> MakePartSink() override {
    return std::make_unique<RecordedAnalyses>(*this);
  }
  bool TakesParts() const override { return true; }

 protected:
  BatchDiagramSink(diagram::BatchDiagram& batch, int groupColumn)
      : batch_(batch), groupColumn_(groupColumn) {}

  // The index of the file that analyses come from, as AddFile returned it.
  int File() const { return file_; }

  // The group of the analysis' cell in the group column, added to the
  // diagram when new; -1 when there is no group column or the analysis
  // has no such cell.
  int GroupOf(const NamedAnalysis& analysis);

 private:
  diagram::BatchDiagram& batch_;
  int groupColumn_;
  int file_ = 0;
};

// Takes every analysis it receives into a TAS diagram, with the file it
// was read from and, when groupColumn is not -1, the group of its cell in
// that kept column.
class DiagramSink : public BatchDiagramSink {
 public:
  explicit DiagramSink(diagram::TASDiagram& diagram, int groupColumn = -1)
      : BatchDiagramSink(diagram, groupColumn), diagram_(diagram) {}

  void Receive(const NamedAnalysis& analysis) override;

 private:
  diagram::TASDiagram& diagram_;
};

// Takes every analysis it receives into a ternary diagram, with the file it
// was read from, its class and, when groupColumn is not -1, the group of
// its cell in that kept column.
class TernarySink : public BatchDiagramSink {
 public:
  explicit TernarySink(diagram::TernaryDiagram& diagram, int groupColumn = -1)
      : BatchDiagramSink(diagram, groupColumn), diagram_(diagram) {}

  void Receive(const NamedAnalysis& analysis) override;

 private:
  diagram::TernaryDiagram& diagram_;
};

// The index among the kept columns of read of the column labelled label
// (the column of --group-by), which is added to them when it is not there
// already.
int KeptColumnIndex(ReadOptions& read, const std::string& label);

// Takes every analysis it receives into a diagram of two axes, with the
// file it was read from and, when groupColumn is not -1, the group of its
// cell in that kept column.
class BinarySink : public BatchDiagramSink {
 public:
  explicit BinarySink(diagram::BinaryDiagram& diagram, int groupColumn = -1)
      : BatchDiagramSink(diagram, groupColumn), diagram_(diagram) {}

  void Receive(const NamedAnalysis& analysis) override;

 private:
  diagram::BinaryDiagram& diagram_;
};

// Takes every analysis into a diagram of the trace elements (a
// RatioDiagram or a PatternDiagram), with its file and group.
template <class Diagram>
class TraceSink : public BatchDiagramSink {
 public:
  explicit TraceSink(Diagram& diagram, int groupColumn = -1)
      : BatchDiagramSink(diagram, groupColumn), diagram_(diagram) {}

  void Receive(const NamedAnalysis& analysis) override {
    const int group = GroupOf(analysis);
    diagram_.Add({analysis.traces, analysis.rootName,
                  analysis.fieldSymbol[0] != '\0', analysis.amendedName, File(),
                  group});
  }

 private:
  Diagram& diagram_;
};

#endif  // PELORAN_ENGINE_RUN_DIAGRAM_SINK_H_
