// Reports and the progress line.

#include "engine/run/reports.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The clock is looked at once in this many analyses, and the line redrawn
// no more often than every kRedrawInterval.
constexpr long kAnalysesPerClockLook = 1024;
constexpr std::chrono::milliseconds kRedrawInterval{250};
// A line drawn before this much time has passed would show no rate.
constexpr std::chrono::milliseconds kFirstDraw{500};

constexpr int kBarCells = 30;
constexpr char kEraseToLineEnd[] = "\033[K";

std::string Minutes(double seconds) {
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

void Reporter::Error(const std::string& where, const std::string& text) {
  ClearProgress();
  out_ << Escaped(where) << ": " << Escaped(text) << '\n' << std::flush;
}

void Reporter::Warning(const std::string& where, const std::string& text) {
  if (quiet_) return;
  ClearProgress();
  out_ << Escaped(where) << ": warning: " << Escaped(text) << '\n'
       << std::flush;
}

void Reporter::Note(const std::string& text) {
  if (quiet_) return;
  ClearProgress();
  out_ << Escaped(text) << '\n' << std::flush;
}

void Reporter::Relay(const std::string& text) {
  if (text.empty()) return;
  ClearProgress();
  out_ << text << std::flush;
}

void Reporter::ShowProgress(const std::string& text) {
  out_ << '\r' << text << kEraseToLineEnd << std::flush;
  progressShown_ = true;
}

void Reporter::ClearProgress() {
  if (!progressShown_) return;
  out_ << '\r' << kEraseToLineEnd << std::flush;
  progressShown_ = false;
}

ProgressLine::ProgressLine(Reporter& reporter, bool shown, long inputBytes)
    : reporter_(reporter),
      shown_(shown),
      inputBytes_(inputBytes),
      start_(std::chrono::steady_clock::now()),
      nextDraw_(start_ + kFirstDraw) {}

ProgressLine::~ProgressLine() {
  if (shown_) reporter_.ClearProgress();
}

bool ProgressLine::Due() {
  if (!shown_ || ++calls_ % kAnalysesPerClockLook != 0) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextDraw_) return false;
  nextDraw_ = now + kRedrawInterval;
  return true;
}

void ProgressLine::Draw(long analyses, long bytesRead) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_)
          .count();
  const double rate = seconds > 0 ? analyses / seconds : 0;
  char text[160];
  if (inputBytes_ > 0 && bytesRead >= 0) {
    const double share =
        bytesRead >= inputBytes_ ? 1.0 : double(bytesRead) / inputBytes_;
    const int filled = static_cast<int>(share * kBarCells);
    const std::string bar =
        std::string(filled, '#') + std::string(kBarCells - filled, '.');
    const double left = share > 0 ? seconds * (1 - share) / share : 0;
    std::snprintf(text, sizeof text, "[%s] %3d%%  %.0f analyses/s  %s left",
                  bar.c_str(), static_cast<int>(share * 100), rate,
                  Minutes(left).c_str());
  } else {
    std::snprintf(text, sizeof text, "%ld analyses  %.0f analyses/s", analyses,
                  rate);
  }
  reporter_.ShowProgress(text);
}

bool ReportsGoToTerminal() { return isatty(STDERR_FILENO) != 0; }

std::string Plural(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
