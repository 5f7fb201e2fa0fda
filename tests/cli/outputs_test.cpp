// What the command line does to the names it is told to write: a device, a
// FIFO, a socket or a descriptor is written into and never replaced; a
// symbolic link is followed and stays a link.  Each command that writes
// (name, plot, import) is run on each kind of output in a fresh folder.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kSourceDir[] = PELORAN_SOURCE_DIR;

// The commands that write one output, each with what its output starts with.
struct WritingCommand {
  std::vector<std::string> args;  // the output's name follows
  std::string starts;
};
const WritingCommand kCommands[] = {
    {{"name", "-q", "-o"}, "Specimen Name\tSiO2"},
    {{"plot", "-q", "-o"}, "<?xml"},
    {{"import", "-q", "-o"}, "Name\tSiO2"},
};

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += " " + arg;
  return line;
}

class OutputKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.made());
    fs::copy_file(fs::path(kSourceDir) / "examples" / "lavas.txt",
                  folder_ / "lavas.txt");
  }
  ProgramRun Run(const WritingCommand& command, const std::string& output,
                 bool force = false) {
    std::vector<std::string> args = command.args;
    args.push_back(output);
    if (force) args.push_back("--force");
    args.push_back("lavas.txt");
    return RunProgram(kProgram, folder_, args);
  }

  // The test's own folder, removed with all it holds when the test ends.
  TempFolder temp_;
  const fs::path folder_{temp_.path()};
};

TEST_F(OutputKindsTest, AFifoIsWrittenIntoAndStaysAFifo) {
  for (const WritingCommand& command : kCommands) {
    SCOPED_TRACE(CommandLine(command.args));
    const fs::path fifo = folder_ / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto reader =
        std::async(std::launch::async, [&] { return ReadFile(fifo.string()); });
    const ProgramRun run = Run(command, "pipe");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(reader.get().rfind(command.starts, 0), 0u);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    fs::remove(fifo);
  }
}

// A device node of the folder's own, the twin of the null device, where the
// tests may make one (as root).
TEST_F(OutputKindsTest, ADeviceIsWrittenIntoWithoutForceAndStaysADevice) {
  const fs::path device = folder_ / "null";
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device node can be made here: " << strerror(errno);
  }
  for (const WritingCommand& command : kCommands) {
    SCOPED_TRACE(CommandLine(command.args));
    for (const bool force : {false, true}) {
      const ProgramRun run = Run(command, "null", force);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
    }
  }
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_TRUE(entry.path().filename() == "lavas.txt" ||
                entry.path().filename() == "null")
        << "left behind: " << entry.path();
  }
}

TEST_F(OutputKindsTest, StandardOutputByItsDeviceNameKeepsTheRedirection) {
  for (const WritingCommand& command : kCommands) {
    SCOPED_TRACE(CommandLine(command.args));
    // Names of standard output that lead through the process file system,
    // where nothing can be renamed: /dev/stdout is /dev/fd/1 in the same
    // way, but a program that failed this test could replace that link.
    for (const char* name : {"/dev/fd/1", "/proc/self/fd/1"}) {
      // Standard output of the run is a regular file the test holds open:
      // a rename over it would leave the test reading nothing.
      const ProgramRun run = Run(command, name);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out.rfind(command.starts, 0), 0u) << name;
    }
  }
}

TEST_F(OutputKindsTest, ASocketIsNeverReplaced) {
  const fs::path socketName = folder_ / "socket";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  socketName.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink("socket", folder_ / "to-socket");
  for (const WritingCommand& command : kCommands) {
    for (const char* output : {"socket", "to-socket"}) {
      SCOPED_TRACE(CommandLine(command.args) + " " + output);
      const ProgramRun run = Run(command, output, true);
      // A socket cannot be opened as a file: the run fails before its
      // work, and says why.
      EXPECT_EQ(run.status, 2);
      EXPECT_NE(run.err.find("\"" + std::string(output) +
                             "\" is a socket, which no file can be written "
                             "into"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find("analyses named"), std::string::npos) << run.err;
      EXPECT_TRUE(fs::is_socket(fs::symlink_status(socketName)));
    }
  }
  close(listener);
}

TEST_F(OutputKindsTest, ALoopOfLinksIsRefusedWithItsReason) {
  fs::create_symlink("loop-b", folder_ / "loop-a");
  fs::create_symlink("loop-a", folder_ / "loop-b");
  for (const WritingCommand& command : kCommands) {
    SCOPED_TRACE(CommandLine(command.args));
    const ProgramRun run = Run(command, "loop-a", true);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("\"loop-a\" leads through more than 40 symbolic "
                           "links (a loop of links?): " +
                           std::string(std::strerror(ELOOP))),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "loop-a")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "loop-b")));
  }
  // The diagram of name --plot, too.
  const ProgramRun run = RunProgram(
      kProgram, folder_, {"name", "-q", "--plot", "loop-a", "lavas.txt"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("a loop of links?"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(folder_ / "lavas_H.txt"));
}

TEST_F(OutputKindsTest, ALinkIsFollowedAndStaysALink) {
  fs::create_directory(folder_ / "tables");
  for (const WritingCommand& command : kCommands) {
    SCOPED_TRACE(CommandLine(command.args));
    // A link whose target does not exist yet: the target is written, no
    // --force needed.
    fs::create_symlink("tables/new.txt", folder_ / "to-new");
    ProgramRun run = Run(command, "to-new");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "to-new")));
    EXPECT_EQ(ReadFile(folder_ / "tables" / "new.txt").rfind(command.starts, 0),
              0u);

    // A link to an existing file: that file is replaced only with --force.
    WriteFile(folder_ / "tables" / "old.txt", "kept\n");
    fs::create_symlink(folder_ / "tables" / "old.txt", folder_ / "to-old");
    run = Run(command, "to-old");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("\"to-old\" exists: --force replaces it"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(folder_ / "tables" / "old.txt"), "kept\n");
    run = Run(command, "to-old", true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "to-old")));
    EXPECT_EQ(ReadFile(folder_ / "tables" / "old.txt").rfind(command.starts, 0),
              0u);
    // Nothing but the tables is left in the target's folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "tables"),
                            fs::directory_iterator()),
              2);
    fs::remove(folder_ / "to-new");
    fs::remove(folder_ / "to-old");
    fs::remove_all(folder_ / "tables");
    fs::create_directory(folder_ / "tables");
  }
}

}  // namespace
