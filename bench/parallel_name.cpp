// Names every analysis of a file as the batch task does (anhydrous, the
// tables named after the file as the task proposes them), on a given number
// of naming threads; 1 is the batch loop itself.  The reports go to the
// standard output.  The whole-program benchmark (run.sh) times it.
//
//   parallel_name JOBS TABLES FILE

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/batch.h"
#include "engine/parallel/parallel_batch.h"
#include "engine/peloran.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::strlen(argv[2]) > 3) {
    std::fputs("usage: parallel_name JOBS TABLES FILE\n", stderr);
    return 2;
  }
  const int jobs = std::atoi(argv[1]);
  const char* tables = argv[2];
  PELORAN pel;
  if (!pel.OpenInputFile(argv[3])) return 2;
  for (int i = 0; tables[i] != '\0'; ++i) {
    char name[lenFileName + 2];
    pel.CreateAutoFileName(argv[3], name, tables[i]);
    if (!pel.OpenOutputFile(name, i + 1)) return 2;
    pel.outputTableType[i] = tables[i];
  }
  const StopTest never = [] { return false; };
  if (jobs <= 1) {
    NameEveryAnalysis(pel, kWaterCO2Free, kCO2AsCaMgFeCarb, never);
  } else {
    ParallelBatchOptions options;
    options.threads = jobs;
    NameEveryAnalysisInParallel(pel, kWaterCO2Free, kCO2AsCaMgFeCarb, options,
                                never);
  }
  pel.CloseInputFile();
  pel.CloseAllOutputFiles();
  return 0;
}
