// What the tests of `--jobs` compare: everything one run of the real
// program leaves in a folder of its own.
#ifndef PELORAN_TESTS_JOBS_PROGRAM_OUTCOME_H_
#define PELORAN_TESTS_JOBS_PROGRAM_OUTCOME_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/test_support.h"

// What one run of the program leaves: its exit status, its standard output
// and error and every file it wrote, by name.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
};

// Runs the program in folder with args; the tables go to folder/out.
inline Outcome RunInFolder(const std::filesystem::path& folder,
                           const std::vector<std::string>& args) {
  const std::filesystem::path out = folder / "out";
  std::filesystem::remove_all(out);
  std::filesystem::create_directory(out);
  const ProgramRun run = RunProgram(PELORAN_PROGRAM, folder, args);
  Outcome outcome{run.status, run.out, run.err, {}};
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    outcome.files[entry.path().filename()] = ReadFile(entry.path());
  }
  return outcome;
}

#endif  // PELORAN_TESTS_JOBS_PROGRAM_OUTCOME_H_
