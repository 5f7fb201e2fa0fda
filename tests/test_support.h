// What the engine's tests share: a temporary folder, reading and writing
// whole files, the field index of every oxide, a scripted console with its
// captured output, and a child runner that runs code which ends the program
// in a forked process, so that its exit status and exact console text can
// be checked.

#ifndef PELORAN_TESTS_TEST_SUPPORT_H_
#define PELORAN_TESTS_TEST_SUPPORT_H_

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

// A child that runs this long waits on something that never comes.
constexpr unsigned kChildHangLimitSeconds = 60;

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

#endif  // PELORAN_TESTS_TEST_SUPPORT_H_
