// What a run of one input file (file_run.h) is given and gives: its
// options, each analysis as it is named, and the counts of what it met.
//
// Three places take additions without a change to the run: an
// AnalysisAdjuster changes each analysis after it is read and before it is
// named; an AnalysisSink receives each named analysis; a FileSummary holds
// the counts, and summaries of parts of a file add up to the whole.
#ifndef PELORAN_ENGINE_RUN_ANALYSIS_RUN_H_
#define PELORAN_ENGINE_RUN_ANALYSIS_RUN_H_

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch.h"
#include "engine/import/delimited.h"
#include "engine/import/encoding.h"
#include "engine/import/iron.h"
#include "engine/import/own_format_reader.h"
#include "engine/import/quality.h"
#include "engine/peloran.h"
#include "engine/run/reports.h"
#include "engine/run_options.h"
#include "engine/traces/trace_table.h"
#include "engine/uncertainty/draws.h"

// The choices of a run of files (the command line's subcommands that read
// analyses, the page): the options of every face, and what only a run of
// files has.
struct ReadOptions : RunOptions {
  bool quiet = false;
  // Input columns copied into the CSV table, by label.
  std::vector<std::string> keepColumns;
  // What the importer makes of a value below detection, and of the rows
  // of one sample by several methods.
  peloran_import::BelowDetection belowDetection =
      peloran_import::BelowDetection::kZero;
  peloran_import::MergeRows mergeRows = peloran_import::MergeRows::kConsecutive;
  // Each analysis also named under its analytical uncertainty (none by
  // default).
  uncertainty::DrawOptions draws;
};

// One analysis as it is named: read from line `line` (1-based) of the input
// file of index fileIndex (0-based, in the order of the command line).  The
// values are those of the tables: recalculated, with the norm.
struct NamedAnalysis {
  const char* specimen;     // as read
  const char* amendedName;  // with " = root (field) [qualifier]", as tabled
  const char* rootName;
  const char* fieldSymbol;  // empty outside the TAS fields
  const char* qualifier;    // empty when there is none
  const SOxidepc& oxide;    // SiO2 and TAlk: the TAS diagram's axes
  const SNormpc& norm;
  long line;
  int fileIndex;
  // The quality flags of the analysis, as the flags column writes them.
  const char* flags = "";
  // The cells of the input columns kept for the CSV table; null for none.
  const std::vector<std::string>* kept = nullptr;
  // The names the analysis was given: volcanic, plutonic or metamorphic.
  NamingScheme scheme = NamingScheme::kVolcanic;
  // What its draws found; null when the run draws none.
  const uncertainty::NameConfidence* confidence = nullptr;
  // The trace elements as read (delimited files); null for none.
  const peloran_traces::TraceRow* traces = nullptr;
};

class PartSink;

// Receives every analysis of a run once it is named, in the order of the
// file, after the engine's tables have been given it.
class AnalysisSink {
 public:
  virtual ~AnalysisSink() = default;
  virtual void Receive(const NamedAnalysis& analysis) = 0;
  // True once the sink could not keep what it received (a table that could
  // not be written): the run then ends as on any table's write error.
  virtual bool Failed() const { return false; }
  // A sink for the analyses of one part of the file, named on a naming
  // thread, whose contents this sink takes in file order (PartSink::HandOn);
  // null, the default, for a sink that receives every analysis on one
  // thread, which keeps its run there.  Called on the naming threads: it
  // reads the sink and changes nothing of it.
  virtual std::unique_ptr<PartSink> MakePartSink() { return nullptr; }
  // True when MakePartSink gives parts.
  virtual bool TakesParts() const { return false; }
};

// The sink of one part of a file: it receives the part's analyses on a
// naming thread, and hands what it holds on to the sink that made it on the
// writing thread, part after part in file order.
class PartSink : public AnalysisSink {
 public:
  // False when the whole sink could not keep it (a table that could not be
  // written): the run then ends as on any table's write error.
  virtual bool HandOn() = 0;
};

// The part sink of a sink that takes each analysis as it is (a diagram's):
// it keeps a copy of every analysis of its part and hands the copies to the
// sink on the writing thread, in file order, as the run on one thread would
// have given it them.
class RecordedAnalyses : public PartSink {
 public:
  // whole must outlive the part.
  explicit RecordedAnalyses(AnalysisSink& whole) : whole_(whole) {}

  void Receive(const NamedAnalysis& analysis) override;
  bool HandOn() override;

 private:
  // One analysis, with everything its NamedAnalysis points to: its texts,
  // each ended by a NUL, at their places in text_ (a part of some thousand
  // analyses is kept without an allocation for each), and what only some
  // runs give at its index in kept_, confidences_ and traces_ (-1: none).
  struct Copy {
    std::size_t specimen, amendedName, rootName, fieldSymbol, qualifier, flags;
    SOxidepc oxide;
    SNormpc norm;
    long line;
    int fileIndex;
    NamingScheme scheme;
    long kept, confidence, traces;
  };
  // Keeps text in text_; its place there.
  std::size_t Keep(const char* text);

  AnalysisSink& whole_;
  std::vector<Copy> copies_;
  std::string text_;
  std::vector<std::vector<std::string>> kept_;
  std::vector<uncertainty::NameConfidence> confidences_;
  std::vector<peloran_traces::TraceRow> traces_;
};

// Changes an analysis after it is read and before it is named.
class AnalysisAdjuster {
 public:
  virtual ~AnalysisAdjuster() = default;
  // May change the analysed fields (SiO2 .. S) and the specimen name of the
  // analysis read from line `line` (1-based) of the file.
  virtual void Adjust(SOxidepc& oxide, SSpecimenName& specimen, long line) = 0;
};

// What a run met in one input file: its lines by what they held, and the
// analyses named.  Summaries of parts of one file, read apart, add up to
// the summary of the whole (Add).
struct FileSummary : peloran_import::LineCounts {
  long named = 0;            // analyses named and written
  long unbalancedNorms = 0;  // norms whose minerals do not add up
  long plutonic = 0;         // analyses given plutonic names
  long metamorphic = 0;      // metamorphic rocks, given volcanic names
  // Names held by fewer draws than the confidence asks, and names that
  // change with the iron rule.
  long uncertainNames = 0;
  long ironSensitive = 0;
  // The iron of the analyses named, by what the iron options made of it,
  // and their quality flags.
  peloran_import::IronCounts iron;
  peloran_import::FlagCounts flags;
  // Analyses per root name; looked up without making a string.
  std::map<std::string, long, std::less<>> rootNames;

  void Add(const FileSummary& part);
};

// How a run ended.
enum class RunEnd {
  kAllRead,      // the file was read to its end
  kDataError,    // a data error ended the file; the tables hold what was before
  kReadError,    // the file could not be read to its end
  kWriteError,   // a table could not be written; the tables are to be dropped
  kEngineError,  // the engine met a state it cannot go on from
  // The file cannot give what the options ask for (a column to keep that
  // its header lacks): a usage error, and nothing is written.
  kUsageError,
};

using peloran_import::HeaderColumn;

#endif  // PELORAN_ENGINE_RUN_ANALYSIS_RUN_H_
