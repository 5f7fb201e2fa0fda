// What the tests share: a temporary folder, reading and writing whole
// files, the field index of every oxide, a scripted console with its
// captured output, a child runner that runs code which ends the program in
// a forked process, so that its exit status and exact console text can be
// checked, and a runner of the built program itself in a folder of its own.

#ifndef PELORAN_TESTS_TEST_SUPPORT_H_
#define PELORAN_TESTS_TEST_SUPPORT_H_

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// A child that runs this long waits on something that never comes.
constexpr unsigned kChildHangLimitSeconds = 60;
// The same for a run of the program, which may name a large file.
constexpr unsigned kProgramHangLimitSeconds = 120;

// The field of each oxide in SOxidepc::wt, in the order of oNames.
enum OxideIndex {
  iSiO2,
  iTiO2,
  iAl2O3,
  iFe2O3,
  iFeO,
  iMnO,
  iMgO,
  iCaO,
  iNa2O,
  iK2O,
  iP2O5,
  iH2OPlus,
  iH2OMinus,
  iCO2,
  iOther,
  iZrO2,
  iCr2O3,
  iV2O3,
  iNiO,
  iCoO,
  iBaO,
  iSrO,
  iRb2O,
  iF,
  iCl,
  iS,
  iTotal,
  iOxEq,
  iTAlk,
};

// A folder of its own for a test, removed with everything in it when the
// object goes, however the test ends.  made() is false when no folder could
// be made.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/peloran_testXXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~TempFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string PathOf(const std::string& name) const {
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

// The whole content of the named file; empty when it cannot be read.
inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Makes the named file hold exactly bytes.
inline void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// What a child run ended with.
struct ChildRun {
  int status;           // exit status, -1 when the child did not exit
  std::string console;  // everything it wrote to the console
};

// Runs body in a forked child whose console input is the text console and
// whose console output is kept; the child exits with body's result unless
// the body ends the program itself.
inline ChildRun RunInChild(const std::string& console,
                           const std::function<int()>& body) {
  char inName[] = "/tmp/peloran_consoleXXXXXX";
  char outName[] = "/tmp/peloran_screenXXXXXX";
  const int inFd = mkstemp(inName);
  const int outFd = mkstemp(outName);
  const ssize_t typed = write(inFd, console.data(), console.size());
  if (typed != static_cast<ssize_t>(console.size())) std::abort();
  lseek(inFd, 0, SEEK_SET);
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(kChildHangLimitSeconds);
    dup2(inFd, STDIN_FILENO);
    dup2(outFd, STDOUT_FILENO);
    const int result = body();
    std::cout.flush();
    std::fflush(nullptr);
    _exit(result);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ChildRun run{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1,
               ReadFile(outName)};
  close(inFd);
  close(outFd);
  unlink(inName);
  unlink(outName);
  return run;
}

// The same with an empty console input and exit status 0 when body returns.
inline ChildRun RunInChild(const std::function<void()>& body) {
  return RunInChild("", [&body] {
    body();
    return 0;
  });
}

// Makes text the console input for the life of the object.
class ConsoleScript {
 public:
  explicit ConsoleScript(const std::string& text)
      : typed_(text), saved_(std::cin.rdbuf(&typed_)) {
    std::cin.clear();
  }
  ~ConsoleScript() {
    std::cin.rdbuf(saved_);
    std::cin.clear();
  }

 private:
  std::stringbuf typed_;
  std::streambuf* saved_;
};

// Makes text the console input and keeps everything written to the console
// output, for the life of the object.
class ScopedConsole {
 public:
  explicit ScopedConsole(const std::string& typed)
      : script_(typed), out_(std::cout.rdbuf(shown_.rdbuf())) {}
  ~ScopedConsole() { std::cout.rdbuf(out_); }
  ScopedConsole(const ScopedConsole&) = delete;
  ScopedConsole& operator=(const ScopedConsole&) = delete;

  // Everything written to the console output so far.
  std::string Shown() const { return shown_.str(); }

 private:
  ConsoleScript script_;
  std::ostringstream shown_;
  std::streambuf* out_;
};

// Where the standard streams of a started program go, and the largest file
// it may write (0: no limit), which makes a disk that fills up.
struct ChildStreams {
  int in;
  int out;
  int err;
  rlim_t fileSizeLimit = 0;
  bool brokenPipeIgnored = false;  // SIGPIPE ignored, as the child starts
};

// Starts program in folder with args and the given streams; returns its
// process id for WaitFor.
inline pid_t StartProgram(const char* program,
                          const std::filesystem::path& folder,
                          const std::vector<std::string>& args,
                          const ChildStreams& streams) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(kProgramHangLimitSeconds);
    dup2(streams.in, STDIN_FILENO);
    dup2(streams.out, STDOUT_FILENO);
    dup2(streams.err, STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (streams.brokenPipeIgnored) signal(SIGPIPE, SIG_IGN);
    if (streams.fileSizeLimit > 0) {
      // A write beyond the limit then fails, as on a full disk.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {streams.fileSizeLimit, streams.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv = {const_cast<char*>(program)};
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  return pid;
}

// Waits for a started program: its exit status, or 128 + the signal that
// ended it.
inline int WaitFor(pid_t pid) {
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// A temporary file for a child's stream, read back after the run.
class StreamFile {
 public:
  StreamFile() : fd_(mkostemp(name_, O_CLOEXEC)) {}
  ~StreamFile() {
    close(fd_);
    unlink(name_);
  }
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  int fd() const { return fd_; }
  std::string Text() const { return ReadFile(name_); }

 private:
  char name_[32] = "/tmp/peloran_runXXXXXX";
  int fd_;
};

// What a run of the program ended with.
struct ProgramRun {
  int status;  // exit status; 128 + the signal that ended the program
  std::string out;
  std::string err;
};

// Runs program in folder with args, console as its standard input.
inline ProgramRun RunProgram(const char* program,
                             const std::filesystem::path& folder,
                             const std::vector<std::string>& args,
                             const std::string& console = "",
                             rlim_t fileSizeLimit = 0) {
  StreamFile in, out, err;
  WriteFile("/proc/self/fd/" + std::to_string(in.fd()), console);
  lseek(in.fd(), 0, SEEK_SET);
  const pid_t pid = StartProgram(program, folder, args,
                                 {in.fd(), out.fd(), err.fd(), fileSizeLimit});
  const int status = WaitFor(pid);
  return {status, out.Text(), err.Text()};
}

// One row of a CSV table: its cells by column label.
using CsvRow = std::map<std::string, std::string>;

// Splits RFC 4180 text (CR LF record ends, quoted fields with doubled
// quotes) into records of fields.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.back().push_back(field);
      field.clear();
      records.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  if (records.back().empty()) records.pop_back();
  return records;
}

// The rows of a CSV table whose first record is its header.
inline std::vector<CsvRow> CsvRowsOf(const std::string& text) {
  const std::vector<std::vector<std::string>> records = ParseCsv(text);
  std::vector<CsvRow> rows;
  for (std::size_t r = 1; r < records.size(); ++r) {
    CsvRow row;
    for (std::size_t c = 0; c < records[0].size() && c < records[r].size();
         ++c) {
      row[records[0][c]] = records[r][c];
    }
    rows.push_back(row);
  }
  return rows;
}

#endif  // PELORAN_TESTS_TEST_SUPPORT_H_
