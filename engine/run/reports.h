// The command line's reports on standard error: errors and warnings in the
// form compilers use ("rocks.txt:17:5: ..."), so that editors and grep can
// jump to them, the summary lines, and a progress line on a terminal that
// every other report clears first.
#ifndef PELORAN_ENGINE_RUN_REPORTS_H_
#define PELORAN_ENGINE_RUN_REPORTS_H_

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/escapes.h"

// The program's name at the start of reports that belong to no file.
inline constexpr char kProgramName[] = "peloran";

// Every report passes through Escaped, so that what a file holds can
// neither split a report's line nor steer the terminal.
class Reporter {
 public:
  // Reports go to out; quiet keeps everything but errors back.
  Reporter(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {}

  // "where: text", always shown; where is "file:line:column" or "file".
  void Error(const std::string& where, const std::string& text);
  // "where: warning: text", unless quiet.
  void Warning(const std::string& where, const std::string& text);
  // A line of a summary, unless quiet.
  void Note(const std::string& text);
  // Reports that another Reporter wrote to memory, as they stand (they
  // are escaped already).
  void Relay(const std::string& text);

  bool Quiet() const { return quiet_; }

  // Keeps the progress line off, for a run whose table is shown on the
  // same terminal; true while it may be shown.
  void KeepProgressOff() { progressAllowed_ = false; }
  bool ProgressAllowed() const { return progressAllowed_ && !quiet_; }

  // Shows text as the progress line, over the one before; Clear removes it.
  void ShowProgress(const std::string& text);
  void ClearProgress();

 private:
  std::ostream& out_;
  bool quiet_;
  bool progressShown_ = false;
  bool progressAllowed_ = true;
};

// The progress line of one input file, drawn while the file is read when
// the reports go to a terminal: share of the bytes read, analyses per
// second and time left.  It is redrawn a few times a second at most.
class ProgressLine {
 public:
  // inputBytes: the size of the file, -1 when not known (a pipe).
  ProgressLine(Reporter& reporter, bool shown, long inputBytes);
  // Clears the line.
  ~ProgressLine();

  // Asked after each analysis: true when the line is to be drawn now.  It
  // looks at the clock only now and then, so that asking costs nothing.
  bool Due();

  // Draws the line for the analyses named and the bytes read so far.
  void Draw(long analyses, long bytesRead);

 private:
  Reporter& reporter_;
  bool shown_;
  long inputBytes_;
  long calls_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point nextDraw_;
};

// True when standard error is a terminal.
bool ReportsGoToTerminal();

// "1 line" or "2 lines": the count and the word that goes with it.
std::string Plural(long count, const char* one, const char* many);

#endif  // PELORAN_ENGINE_RUN_REPORTS_H_
