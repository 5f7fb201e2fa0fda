// The analyses of one input file named on several threads, as the command
// line runs them: the engine's parallel batch loop with namers that are
// runs of their own, each over a part of the file in memory read by a
// source of the whole file's PartSources, so that every part is read,
// counted, reported, tabled and given to the sinks' parts by the very code
// of one thread.
#ifndef PELORAN_ENGINE_RUN_PARALLEL_RUN_H_
#define PELORAN_ENGINE_RUN_PARALLEL_RUN_H_

#include <cstddef>

#include "engine/run/file_run.h"

// The namer of a run's analyses on jobs threads, in parts of the file of
// blockBytes (0: the engine's choice).  Give it to the run with
// FileRun::NameInParts.
LinesNamer ParallelLinesNamer(int jobs, std::size_t blockBytes);

#endif  // PELORAN_ENGINE_RUN_PARALLEL_RUN_H_
