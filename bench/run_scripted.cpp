// Runs a program with a scripted console and reports what the run cost: wall
// time, user and system time, and peak resident memory.  The figures come
// from the kernel's own accounting of the child (wait4), so the benchmark
// needs neither /usr/bin/time nor any other tool.
//
//   run_scripted [--terminal] SCRIPT CONSOLE PROGRAM [ARGUMENT...]
//
// The lines of SCRIPT are the answers typed at the console; everything the
// program writes to the console goes to the file CONSOLE.  By default the
// console input is the file SCRIPT itself, as in a scripted run.  With
// --terminal the program runs on a pseudo-terminal, as it does for a user,
// and each answer is typed only once the program has shown a prompt (a
// text ending in a colon and two spaces): typed ahead, the answers would be
// taken for the key press that stops a batch.
//
// Prints one line: wall seconds, user seconds, system seconds, peak
// resident kilobytes and the exit status of the program.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A run that takes this long waits for an answer the script does not hold.
constexpr auto kHangLimit = std::chrono::minutes(10);
constexpr int kPollMilliseconds = 100;

// What a prompt ends with, and how much of what was shown is kept to find
// it: the prompt for the input file is followed by a line break.
constexpr char kPromptEnd[] = ":  ";
constexpr std::size_t kShownKept = 16;

using Clock = std::chrono::steady_clock;

struct RunCost {
  double wallSeconds = 0;
  rusage usage = {};
  int status = 0;
};

std::vector<std::string> ScriptLines(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

[[noreturn]] void Exec(char** argv) {
  execvp(argv[0], argv);
  std::perror(argv[0]);
  _exit(127);
}

// Waits for the child, ending it once the hang limit is passed.
void WaitFor(pid_t pid, Clock::time_point start, RunCost& cost) {
  for (;;) {
    const pid_t done = wait4(pid, &cost.status, WNOHANG, &cost.usage);
    if (done == pid) break;
    if (Clock::now() - start > kHangLimit) kill(pid, SIGKILL);
    usleep(1000);
  }
  cost.wallSeconds =
      std::chrono::duration<double>(Clock::now() - start).count();
}

// Console input from the script file, console output to the console file.
bool RunWithFiles(const char* script, const char* console, char** argv,
                  RunCost& cost) {
  const int in = open(script, O_RDONLY);
  const int out = open(console, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return false;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    Exec(argv);
  }
  close(in);
  close(out);
  if (pid < 0) return false;
  WaitFor(pid, start, cost);
  return true;
}

// Types the answers on a pseudo-terminal, one after each prompt, and keeps
// what the program shows until the terminal closes.
bool RunOnTerminal(const char* script, const char* console, char** argv,
                   RunCost& cost) {
  const std::vector<std::string> answers = ScriptLines(script);
  std::FILE* out = std::fopen(console, "wb");
  if (out == nullptr) return false;
  const Clock::time_point start = Clock::now();
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) Exec(argv);
  if (pid < 0) return false;
  std::size_t next = 0;
  std::string shownSinceAnswer;
  for (;;) {
    pollfd screen = {terminal, POLLIN, 0};
    if (poll(&screen, 1, kPollMilliseconds) < 0) break;
    if (Clock::now() - start > kHangLimit) kill(pid, SIGKILL);
    if ((screen.revents & (POLLIN | POLLHUP)) == 0) continue;
    char shown[1 << 16];
    const ssize_t got = read(terminal, shown, sizeof shown);
    if (got <= 0) break;  // the program has ended and the terminal closed
    std::fwrite(shown, 1, got, out);
    // Only the end of what was shown matters for the prompt.
    shownSinceAnswer.append(shown, got);
    if (shownSinceAnswer.size() > kShownKept) {
      shownSinceAnswer.erase(0, shownSinceAnswer.size() - kShownKept);
    }
    if (next < answers.size() &&
        shownSinceAnswer.find(kPromptEnd) != std::string::npos) {
      const std::string typed = answers[next++] + "\n";
      if (write(terminal, typed.data(), typed.size()) < 0) break;
      shownSinceAnswer.clear();
    }
  }
  WaitFor(pid, start, cost);
  close(terminal);
  std::fclose(out);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool onTerminal = argc > 1 && std::strcmp(argv[1], "--terminal") == 0;
  if (onTerminal) ++first;
  if (argc - first < 3) {
    std::fputs(
        "usage: run_scripted [--terminal] SCRIPT CONSOLE PROGRAM "
        "[ARGUMENT...]\n",
        stderr);
    return 2;
  }
  const char* script = argv[first];
  const char* console = argv[first + 1];
  char** program = argv + first + 2;
  RunCost cost;
  const bool ran = onTerminal ? RunOnTerminal(script, console, program, cost)
                              : RunWithFiles(script, console, program, cost);
  if (!ran) {
    std::perror("run_scripted");
    return 1;
  }
  const int status = WIFEXITED(cost.status) ? WEXITSTATUS(cost.status) : -1;
  std::printf("%.3f %.3f %.3f %ld %d\n", cost.wallSeconds,
              Seconds(cost.usage.ru_utime), Seconds(cost.usage.ru_stime),
              cost.usage.ru_maxrss, status);
  return 0;
}
