// Console helpers of the tests.  Runs test code in a forked child process with
// its console in files, so that code which ends the program can be checked for
// its exit status and its exact console text.

#ifndef PELORAN_TESTS_CHILD_RUN_H_
#define PELORAN_TESTS_CHILD_RUN_H_

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

// A child that runs this long waits on something that never comes.
constexpr unsigned kChildHangLimitSeconds = 60;

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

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

#endif  // PELORAN_TESTS_CHILD_RUN_H_
