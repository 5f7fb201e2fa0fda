// The lines of one input file named on several threads, as the command line
// runs them: the engine's parallel batch loop with namers that are runs of
// their own, each over a part of the file in memory, so that every part is
// read, counted, reported and tabled by the very code of one thread.
#ifndef PELORAN_ENGINE_RUN_PARALLEL_RUN_H_
#define PELORAN_ENGINE_RUN_PARALLEL_RUN_H_

#include <cstddef>
#include <ostream>

#include "engine/run/analysis_run.h"
#include "engine/traces/trace_table.h"

// The namer of a run's lines on jobs threads, in parts of the file of
// blockBytes (0: the engine's choice); csvRows, when not null, is the
// stream of the comma-separated table among the run's sinks, with the
// trace columns traces.  Give it to the run with AnalysisRun::NameInParts.
LinesNamer ParallelLinesNamer(int jobs, std::ostream* csvRows,
                              std::size_t blockBytes,
                              peloran_traces::TraceTableLayout traces = {});

#endif  // PELORAN_ENGINE_RUN_PARALLEL_RUN_H_
