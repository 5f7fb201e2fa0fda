// How a run of the command line ends when it cannot finish: a disk too full
// for its tables, a signal, and the progress line on a terminal that it
// clears at the end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/analysis_mix.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;

// Every file of a folder with its contents.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename()] =
        entry.is_regular_file() ? ReadFile(entry.path()) : "(folder)";
  }
  return files;
}

class RunEndsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.made()); }

  // The test's own folder, removed with all it holds when the test ends.
  TempFolder temp_;
  const fs::path cli_{temp_.path()};
};

// ---------------------------------------------------------------------------
// A full disk.

TEST_F(RunEndsTest, ATableThatCannotBeWrittenWholeIsNotWritten) {
  WriteFile(cli_ / "mix.txt", AnalysisFileText(2000));
  const auto before = FolderContents(cli_);
  // The tables of 2000 analyses are far beyond this size; the input is read.
  constexpr rlim_t kFullDiskBytes = 64 * 1024;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"name", "-t", "SVH", "mix.txt"},
        std::vector<std::string>{"name", "--format", "csv", "mix.txt"}}) {
    SCOPED_TRACE(args.back() + " " + args[2]);
    const ProgramRun run = RunProgram(kProgram, cli_, args, "", kFullDiskBytes);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("mix.txt: no table written\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(FolderContents(cli_), before);
  }
  // Standard output on a full disk.
  StreamFile err;
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = StartProgram(kProgram, cli_, {"name", "-o", "-", "mix.txt"},
                                 {none, full, err.fd()});
  EXPECT_EQ(WaitFor(pid), 2);
  EXPECT_NE(err.Text().find("No space left on device"), std::string::npos)
      << err.Text();
  close(full);
  close(none);
}

// ---------------------------------------------------------------------------
// Interrupted runs.

// The hidden temporary tables of a folder.
std::set<std::string> FilesOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename());
  }
  return names;
}

TEST_F(RunEndsTest, AnInterruptedRunLeavesNoTable) {
  // The analyses come through a pipe that stays open, so the run is still
  // naming whenever the signal comes.
  const std::string analyses = AnalysisFileText(20000);
  for (int signalNumber : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signalNumber);
    int toProgram[2];
    ASSERT_EQ(pipe2(toProgram, O_CLOEXEC), 0);
    StreamFile out, err;
    const pid_t pid =
        StartProgram(kProgram, cli_, {"name", "-o", "rocks_H.txt", "-"},
                     {toProgram[0], out.fd(), err.fd()});
    close(toProgram[0]);
    ASSERT_EQ(write(toProgram[1], analyses.data(), analyses.size()),
              static_cast<ssize_t>(analyses.size()));
    // The temporary table is there once the run has begun.
    while (FilesOf(cli_).empty()) usleep(1000);
    kill(pid, signalNumber);
    EXPECT_EQ(WaitFor(pid), 128 + signalNumber);
    close(toProgram[1]);
    EXPECT_EQ(FilesOf(cli_), std::set<std::string>{});
  }
}

// ---------------------------------------------------------------------------
// The progress line.

// Reads what the terminal shows within waitMs milliseconds; false once the
// terminal has closed.
bool ReadScreen(int terminal, std::string& screen, int waitMs) {
  pollfd shown = {terminal, POLLIN, 0};
  if (poll(&shown, 1, waitMs) <= 0) return true;
  char text[4096];
  const ssize_t length = read(terminal, text, sizeof text);
  if (length <= 0) return false;
  screen.append(text, length);
  return true;
}

TEST_F(RunEndsTest, AProgressLineShowsOnATerminalAndIsClearedAtTheEnd) {
  int terminal, reports;
  ASSERT_EQ(openpty(&terminal, &reports, nullptr, nullptr, nullptr), 0);
  fcntl(terminal, F_SETFD, FD_CLOEXEC);
  fcntl(reports, F_SETFD, FD_CLOEXEC);
  int toProgram[2];
  ASSERT_EQ(pipe2(toProgram, O_CLOEXEC), 0);
  StreamFile out;
  const pid_t pid =
      StartProgram(kProgram, cli_, {"name", "-o", "rocks_H.txt", "-"},
                   {toProgram[0], out.fd(), reports});
  close(toProgram[0]);
  close(reports);
  // The analyses come in blocks until the line has been drawn: it is drawn
  // a while after the start, and only while analyses are being named.
  const std::string file = AnalysisFileText(1024);
  const std::string block = file.substr(file.find('\n') + 1);
  std::string screen;
  ASSERT_EQ(write(toProgram[1], file.data(), file.size()),
            static_cast<ssize_t>(file.size()));
  constexpr int kMaxBlocks = 20000;
  for (int i = 0;
       i < kMaxBlocks && screen.find(" analyses/s") == std::string::npos; ++i) {
    ASSERT_EQ(write(toProgram[1], block.data(), block.size()),
              static_cast<ssize_t>(block.size()));
    ReadScreen(terminal, screen, 1);
  }
  close(toProgram[1]);
  // The terminal closes when the program ends.
  while (ReadScreen(terminal, screen, 1000)) {
  }
  EXPECT_EQ(WaitFor(pid), 0);
  close(terminal);
  const std::size_t line = screen.rfind(" analyses/s");
  ASSERT_NE(line, std::string::npos) << screen;
  EXPECT_EQ(screen.substr(0, 1), "\r");
  // Cleared before the summary.
  EXPECT_NE(screen.find("\r\033[K<stdin>: ", line), std::string::npos)
      << screen.substr(line);
}

}  // namespace
