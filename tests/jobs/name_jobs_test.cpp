// `peloran name --jobs N` against `--jobs 1`, through the real program, on
// generated files (generated_cases.h) cut into small blocks: for 2, 3 and 8
// threads the tables on disk, the reports and summary on standard error and
// the exit status must be those of one thread, for random choices of the
// tables, the vertical block size, the recalculation, the CO2, the
// treatment of data errors, the format of the horizontal table and quiet.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/jobs/generated_cases.h"

namespace {

namespace fs = std::filesystem;

// A run that takes this long waits on something that never comes.
constexpr unsigned kHangLimitSeconds = 120;

std::string ReadWhole(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// What one run of the program leaves: its exit status, its standard error
// and every file it wrote, by name.
struct Outcome {
  int status = -1;
  std::string err;
  std::map<std::string, std::string> files;
};

// Runs the program in folder with args; the tables go to folder/out.
Outcome RunProgram(const fs::path& folder,
                   const std::vector<std::string>& args) {
  const fs::path out = folder / "out";
  fs::remove_all(out);
  fs::create_directory(out);
  const fs::path errName = folder / "err.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(kHangLimitSeconds);
    const int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_RDWR);
    if (err < 0 || none < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(none, STDIN_FILENO);
    dup2(none, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(PELORAN_PROGRAM)};
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(PELORAN_PROGRAM, argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  Outcome outcome;
  outcome.status =
      WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  outcome.err = ReadWhole(errName);
  for (const auto& entry : fs::directory_iterator(out)) {
    outcome.files[entry.path().filename()] = ReadWhole(entry.path());
  }
  return outcome;
}

// The options of `peloran name` for a generated case, chosen by its seed.
std::vector<std::string> NameOptions(const GeneratedCase& made, unsigned seed) {
  static const char* const kRecalc[] = {"anhydrous", "hydrous", "none"};
  static const char* const kCO2[] = {"na-carbonate", "carbonates", "other"};
  std::mt19937 random(seed);
  std::vector<std::string> args = {"name",
                                   "-t",
                                   made.plan.tables,
                                   "--columns",
                                   std::to_string(made.plan.verticalColumns),
                                   "-r",
                                   kRecalc[random() % 3],
                                   "--co2",
                                   kCO2[random() % 3],
                                   "--on-error",
                                   random() % 2 == 0 ? "stop" : "skip",
                                   "--block-size",
                                   std::to_string(made.blockBytes),
                                   "--output-dir",
                                   "out"};
  if (random() % 4 == 0) args.insert(args.end(), {"--format", "csv"});
  if (random() % 5 == 0) args.push_back("-q");
  return args;
}

// Runs the generated files of seeds first to first + count - 1 on one
// thread and on several, and compares.
void CompareThroughTheProgram(unsigned first, int count) {
  char name[] = "/tmp/peljc.XXXXXX";
  const fs::path folder = mkdtemp(name);
  for (int k = 0; k < count; ++k) {
    const unsigned seed = first + static_cast<unsigned>(k);
    const GeneratedCase made = CaseGenerator(seed).Make();
    std::ofstream(folder / "in.txt", std::ios::binary) << made.bytes;
    std::vector<std::string> args = NameOptions(made, seed);
    args.insert(args.end(), {"--jobs", "1", "in.txt"});
    const Outcome one = RunProgram(folder, args);
    for (const char* jobs : {"2", "3", "8"}) {
      args[args.size() - 2] = jobs;
      const Outcome several = RunProgram(folder, args);
      SCOPED_TRACE("seed " + std::to_string(seed) + ", --jobs " + jobs);
      EXPECT_EQ(several.status, one.status);
      EXPECT_EQ(several.err, one.err);
      EXPECT_EQ(several.files, one.files);
      if (::testing::Test::HasFailure()) break;
    }
    if (::testing::Test::HasFailure()) break;
  }
  fs::remove_all(folder);
}

constexpr int kFilesPerShard = 60;
constexpr int kShards = 4;
// Seeds apart from those of the engine's tests.
constexpr unsigned kFirstSeed = 100000;

class GeneratedFilesThroughTheProgram : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedFilesThroughTheProgram, EveryJobCountWritesWhatOneWrites) {
  CompareThroughTheProgram(
      kFirstSeed + static_cast<unsigned>(GetParam() * kFilesPerShard),
      kFilesPerShard);
}

INSTANTIATE_TEST_SUITE_P(Shards, GeneratedFilesThroughTheProgram,
                         ::testing::Range(0, kShards));

}  // namespace
