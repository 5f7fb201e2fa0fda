// The temporary tables of the command line: the S, V and H tables of one
// input given their names as a set, and one run's set whole when runs
// write the same tables at once, temporary names within the system's
// limit, the leftovers of a killed run removed by the next, and the
// temporary tables of a live run, wherever it runs, left alone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/analysis_mix.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kRenameShim[] = PELORAN_RENAME_SHIM;
constexpr char kTableTypes[] = "SVH";

// Two versions of one input file, whose tables tell them apart.
const char kFirstVersion[] =
    "Specimen Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n"
    "first\t50.1\t1.1\t15.2\t9.8\t7.4\t10.6\t2.7\t0.5\n";
const char kSecondVersion[] =
    "Specimen Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n"
    "second\t72.5\t0.3\t13.9\t1.8\t0.4\t1.2\t3.9\t4.6\n";

class CommitTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.made()); }
  void TearDown() override {
    for (const char* variable :
         {"LD_PRELOAD", "PELORAN_TEST_RENAME_DELAY_MS",
          "PELORAN_TEST_FAILING_RENAME", "ASAN_OPTIONS"}) {
      unsetenv(variable);
    }
  }

  // The program's runs from now on load the rename shim.
  void LoadShim(const char* variable, const char* value) {
    setenv("LD_PRELOAD", kRenameShim, 1);
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    setenv(variable, value, 1);
  }

  std::vector<std::string> AllTables() const {
    return {"rocks_S.txt", "rocks_V.txt", "rocks_H.txt"};
  }

  // True when every table of rocks.txt holds the analysis specimen.
  bool EveryTableHolds(const std::string& specimen) const {
    for (const std::string& table : AllTables()) {
      if (ReadFile(folder_ / table).find(specimen) == std::string::npos) {
        return false;
      }
    }
    return true;
  }

  // The hidden files of the folder: temporary tables left behind.
  std::vector<std::string> HiddenFiles() const {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename();
      if (name[0] == '.') hidden.push_back(name);
    }
    return hidden;
  }

  ProgramRun NameTables(bool force) {
    std::vector<std::string> args = {"name", "-q", "-t", kTableTypes};
    if (force) args.push_back("--force");
    args.push_back("rocks.txt");
    return RunProgram(kProgram, folder_, args);
  }

  // The test's own folder, removed with all it holds when the test ends.
  TempFolder temp_;
  const fs::path folder_{temp_.path()};
};

TEST_F(CommitTest, AFailedRenameGivesBackEveryTableOfTheSet) {
  WriteFile(folder_ / "rocks.txt", kFirstVersion);
  ASSERT_EQ(NameTables(false).status, 0);
  WriteFile(folder_ / "rocks.txt", kSecondVersion);
  // The first and second tables are renamed, the third fails: the first
  // two are given back their tables of the first run.
  LoadShim("PELORAN_TEST_FAILING_RENAME", "3");
  const ProgramRun run = NameTables(true);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("rocks_H.txt: cannot be written: Input/output error"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(EveryTableHolds("first"));
  EXPECT_TRUE(HiddenFiles().empty());

  // New tables that fail as a set leave no table at all.
  for (const std::string& table : AllTables()) fs::remove(folder_ / table);
  const ProgramRun fresh = NameTables(false);
  EXPECT_EQ(fresh.status, 2);
  for (const std::string& table : AllTables()) {
    EXPECT_FALSE(fs::exists(folder_ / table)) << table;
  }
  EXPECT_TRUE(HiddenFiles().empty());
}

TEST_F(CommitTest, ASignalDuringTheRenamesWaitsForTheWholeSet) {
  WriteFile(folder_ / "rocks.txt", kFirstVersion);
  ASSERT_EQ(NameTables(false).status, 0);
  WriteFile(folder_ / "rocks.txt", kSecondVersion);
  LoadShim("PELORAN_TEST_RENAME_DELAY_MS", "300");
  StreamFile in, out, err;
  const pid_t pid =
      StartProgram(kProgram, folder_,
                   {"name", "-q", "--force", "-t", kTableTypes, "rocks.txt"},
                   {in.fd(), out.fd(), err.fd()});
  // SIGTERM once the first table has its new contents, the others still
  // to be renamed.
  const auto giveUp =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadFile(folder_ / "rocks_S.txt").find("second") ==
             std::string::npos &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitFor(pid), 128 + SIGTERM);
  EXPECT_TRUE(EveryTableHolds("second"));
  EXPECT_TRUE(HiddenFiles().empty());
}

TEST_F(CommitTest, TemporaryNamesKeepWithinTheLimitOfAFileName) {
  // A table name of 254 bytes, one below the longest file name.
  const std::string stem(254 - std::string("_H.txt").size(), 'b');
  WriteFile(folder_ / (stem + ".txt"), kFirstVersion);
  const ProgramRun run =
      RunProgram(kProgram, folder_, {"name", "-q", stem + ".txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(folder_ / (stem + "_H.txt")));
  EXPECT_TRUE(HiddenFiles().empty());
}

TEST_F(CommitTest, TheLeftoversOfAKilledRunAreRemovedByTheNext) {
  WriteFile(folder_ / "rocks.txt", AnalysisFileText(200000));
  StreamFile in, out, err;
  const pid_t pid = StartProgram(kProgram, folder_,
                                 {"name", "-q", "--jobs", "1", "rocks.txt"},
                                 {in.fd(), out.fd(), err.fd()});
  // SIGKILL once the table is on its way.
  const auto giveUp =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (HiddenFiles().empty() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGKILL);
  ASSERT_EQ(WaitFor(pid), 128 + SIGKILL);
  const std::vector<std::string> left = HiddenFiles();
  ASSERT_EQ(left.size(), 1u);
  // Named after its table and marked as the program's, by its process.
  EXPECT_EQ(
      left[0].rfind(".rocks_H.txt.peloran-" + std::to_string(pid) + ".", 0), 0u)
      << left[0];

  // A later run into the same folder removes it and says so; the
  // temporary file of a run still going (this test's own process number)
  // is left alone.
  const std::string living =
      ".rocks_H.txt.peloran-" + std::to_string(getpid()) + ".aaaaaa";
  WriteFile(folder_ / living, "");
  const ProgramRun next = RunProgram(
      kProgram, folder_, {"name", "--iron", "measured", "rocks.txt"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_NE(next.err.find(left[0] + ": warning: removed: the temporary file of "
                                    "a run that was ended before it could "
                                    "remove it"),
            std::string::npos)
      << next.err;
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{living});
}

// A process number that names no process here, as that of a run in
// another PID namespace or on another host sharing the folder may.
pid_t NumberOfNoProcess() {
  const long most = std::atol(ReadFile("/proc/sys/kernel/pid_max").c_str());
  for (pid_t pid = static_cast<pid_t>(most) - 1; pid > 1; --pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return pid;
  }
  return 0;
}

// The program that starts a run in a PID namespace of its own, as a
// container does.
constexpr char kUnshare[] = "/usr/bin/unshare";
const std::vector<std::string> kOwnPidNamespace = {
    "--pid", "--fork", "--map-root-user", "--mount-proc"};

// True when this machine lets the tests make PID namespaces.
bool PidNamespacesCanBeMade() {
  if (access(kUnshare, X_OK) != 0) return false;
  std::vector<std::string> args = kOwnPidNamespace;
  args.push_back("/bin/true");
  return RunProgram(kUnshare, fs::temp_directory_path(), args).status == 0;
}

TEST_F(CommitTest, TheLockedTemporaryOfALiveRunElsewhereIsLeftAlone) {
  WriteFile(folder_ / "rocks.txt", kFirstVersion);
  const pid_t elsewhere = NumberOfNoProcess();
  ASSERT_NE(elsewhere, 0);
  const std::string prefix =
      ".rocks_H.txt.peloran-" + std::to_string(elsewhere) + ".";
  // The live run's table on its way, locked as the program locks it, by
  // this test's own open file; and a leftover of a run that is gone.
  const std::string living = prefix + "aaaaaa";
  const std::string dead = prefix + "bbbbbb";
  WriteFile(folder_ / living, "Specimen Name\tSiO2\n");
  WriteFile(folder_ / dead, "");
  const int held = open((folder_ / living).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);

  const ProgramRun run = RunProgram(kProgram, folder_, {"name", "rocks.txt"});
  close(held);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(dead + ": warning: removed:"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find(living), std::string::npos) << run.err;
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{living});
  EXPECT_EQ(ReadFile(folder_ / living), "Specimen Name\tSiO2\n");
}

TEST_F(CommitTest, RunsWritingTheSameTablesLeaveOneRunsWholeSet) {
  // Runs of different inputs (of one file name, in folders of their own)
  // into one folder of tables, every rename slowed as on a slow disk.
  constexpr int kRuns = 8;
  constexpr int kTrials = 12;
  for (int r = 0; r < kRuns; ++r) {
    const fs::path input = folder_ / ("input" + std::to_string(r));
    fs::create_directory(input);
    WriteFile(input / "rocks.txt",
              "Specimen Name\tSiO2\tAl2O3\tNa2O\tK2O\nrun " +
                  std::to_string(r) + " lava\t50\t15\t3\t1\n");
  }
  const fs::path tables = folder_ / "tables";
  fs::create_directory(tables);
  LoadShim("PELORAN_TEST_RENAME_DELAY_MS", "3");
  int mixedSets = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    std::vector<pid_t> runs;
    std::vector<std::unique_ptr<StreamFile>> streams;
    for (int r = 0; r < kRuns; ++r) {
      streams.push_back(std::make_unique<StreamFile>());
      const int stream = streams.back()->fd();  // every stream, unread
      runs.push_back(StartProgram(
          kProgram, folder_,
          {"name", "-q", "--force", "-t", kTableTypes, "--output-dir", "tables",
           "input" + std::to_string(r) + "/rocks.txt"},
          {stream, stream, stream}));
    }
    for (const pid_t pid : runs) EXPECT_EQ(WaitFor(pid), 0);
    // Whose each table is: the run its specimen names.
    std::vector<std::string> owners;
    for (const char type : std::string(kTableTypes)) {
      const std::string text =
          ReadFile(tables / (std::string("rocks_") + type + ".txt"));
      const std::size_t at = text.find("run ");
      owners.push_back(at == std::string::npos ? "" : text.substr(at, 5));
    }
    if (owners[0].empty() || owners[0] != owners[1] || owners[0] != owners[2]) {
      ++mixedSets;
      ADD_FAILURE() << "trial " << trial << ": the tables of " << owners[0]
                    << ", " << owners[1] << " and " << owners[2];
    }
    for (const auto& entry : fs::directory_iterator(tables)) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
  }
  EXPECT_EQ(mixedSets, 0);
}

TEST_F(CommitTest, ARunInAnotherPidNamespaceKeepsItsTemporaryTable) {
  if (!PidNamespacesCanBeMade()) GTEST_SKIP() << "no PID namespaces here";
  WriteFile(folder_ / "rocks.txt", AnalysisFileText(100000));
  WriteFile(folder_ / "small.txt", kFirstVersion);
  // The run in the namespace is given a number that names no process here.
  const pid_t elsewhere = NumberOfNoProcess();
  ASSERT_NE(elsewhere, 0);
  std::vector<std::string> args = kOwnPidNamespace;
  args.insert(args.end(), {"/bin/sh", "-c",
                           "echo " + std::to_string(elsewhere - 1) +
                               " >/proc/sys/kernel/ns_last_pid && " + kProgram +
                               " name -q --force --jobs 1 rocks.txt; exit $?"});
  StreamFile in, out, err;
  const pid_t pid =
      StartProgram(kUnshare, folder_, args, {in.fd(), out.fd(), err.fd()});
  const std::string temporary =
      ".rocks_H.txt.peloran-" + std::to_string(elsewhere) + ".";
  const auto giveUp =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((HiddenFiles().empty() || HiddenFiles()[0].rfind(temporary, 0) != 0) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(HiddenFiles().size(), 1u);
  ASSERT_EQ(HiddenFiles()[0].rfind(temporary, 0), 0u) << HiddenFiles()[0];

  // A run here that writes the same table while the other is still going.
  const ProgramRun here = RunProgram(
      kProgram, folder_, {"name", "-t", "H", "-o", "rocks_H.txt", "small.txt"});
  EXPECT_EQ(here.status, 0) << here.err;
  EXPECT_EQ(here.err.find("removed"), std::string::npos) << here.err;
  // The run in the namespace ends as it would alone: its table replaces
  // the other.
  EXPECT_EQ(WaitFor(pid), 0) << err.Text();
  EXPECT_NE(ReadFile(folder_ / "rocks_H.txt").find("Specimen Name"),
            std::string::npos);
  EXPECT_EQ(ReadFile(folder_ / "rocks_H.txt").find("first ="),
            std::string::npos);
  EXPECT_TRUE(HiddenFiles().empty());
}

}  // namespace
