// Writes the benchmark analysis file of COUNT analyses to the standard
// output; the same COUNT and SEED always give the same file.
//
//   make_analyses COUNT [SEED] > file

#include <cstdio>
#include <cstdlib>

#include "bench/analysis_mix.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: make_analyses COUNT [SEED] > file\n", stderr);
    return 2;
  }
  const long count = std::atol(argv[1]);
  const unsigned long seed =
      argc == 3 ? std::strtoul(argv[2], nullptr, 10) : kDefaultMixSeed;
  return WriteAnalysisFile(stdout, count, seed) ? 0 : 1;
}
