// The console: line reading, the end-of-input test and the keyboard poll.

#include "engine/console.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>

namespace {

// The keyboard is looked at no more often than this.  A key press is then
// seen within a few milliseconds, which no user can tell from at once, and
// a batch of a million analyses does not pay for four terminal calls per
// analysis, which on a terminal cost more than reading, naming and writing
// the analysis together.
constexpr std::chrono::milliseconds kKeyboardPollInterval{5};

// A monotonic clock in milliseconds, read at every call of UserAbort.  Where
// the system offers a coarse clock (a few milliseconds fine, and read in a
// third of the time of the exact one) that one is read: the exact clock
// would cost as much as the keyboard poll saves.
std::chrono::milliseconds CoarseClock() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0) {
    return std::chrono::seconds(now.tv_sec) +
           std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::nanoseconds(now.tv_nsec));
  }
#endif
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// The longest line, bytes before its line end, that is read as an answer.
// Anything longer was never typed (a device or a binary file given as the
// console input: a stream of zero bytes has no line end at all), and is
// taken as the end of the console input, so that an answer never grows
// without bound.
constexpr std::size_t kMaxAnswerLine = 4096;

}  // namespace

bool ReadConsoleLine(char* buf, int size) {
  // 1. The line up to its line end, or up to the end of the input.
  std::string line;
  bool answered = false;
  for (char c; std::cin.get(c);) {
    answered = true;
    if (c == '\n') break;
    // 2. A line too long to be an answer ends the console input here.
    if (line.size() == kMaxAnswerLine) {
      std::cin.setstate(std::ios::eofbit | std::ios::failbit);
      line.clear();
      answered = false;
      break;
    }
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::size_t kept =
      std::min(line.size(), static_cast<std::size_t>(size - 1));
  line.copy(buf, kept);
  buf[kept] = '\0';
  return answered;
}

bool ConsoleInputEnded() {
  if (!std::cin.good()) return true;
  // Nothing ready means that more can still come: a terminal or an open
  // pipe.  Only input that is ready can be peeked at without waiting.
  pollfd console = {STDIN_FILENO, POLLIN, 0};
  if (poll(&console, 1, 0) <= 0) return false;
  if (std::cin.rdbuf()->in_avail() > 0) return false;
  return std::cin.peek() == std::char_traits<char>::eof();
}

bool UserAbort() {
  static std::chrono::milliseconds nextPoll{0};
  const std::chrono::milliseconds now = CoarseClock();
  if (now < nextPoll) return false;
  nextPoll = now + kKeyboardPollInterval;
  if (isatty(STDIN_FILENO) == 0) return false;
  termios found;
  if (tcgetattr(STDIN_FILENO, &found) != 0) return false;
  // Without line editing a single key is ready at once, and without echo it
  // leaves no trace on the screen.
  termios keyMode = found;
  keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &keyMode) != 0) return false;
  pollfd keyboard = {STDIN_FILENO, POLLIN, 0};
  bool pressed = poll(&keyboard, 1, 0) > 0 && (keyboard.revents & POLLIN);
  if (pressed) {
    char key;
    pressed = read(STDIN_FILENO, &key, 1) == 1;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &found);
  return pressed;
}
