// Reports and the progress line.

#include "app/cli/reports.h"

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

// The bytes that a UTF-8 character starting with lead takes, 0 for a byte
// that starts none.
int CharacterLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// True when text holds a whole UTF-8 character of length bytes at start:
// continuation bytes only, neither an overlong form, a surrogate nor a
// code point beyond U+10FFFF.
bool WholeCharacter(std::string_view text, std::size_t start, int length) {
  if (start + length > text.size()) return false;
  for (int i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[start + i]) & 0xC0) != 0x80) {
      return false;
    }
  }
  const auto lead = static_cast<unsigned char>(text[start]);
  const auto second = static_cast<unsigned char>(text[start + 1]);
  if (lead == 0xE0 && second < 0xA0) return false;
  if (lead == 0xED && second >= 0xA0) return false;
  if (lead == 0xF0 && second < 0x90) return false;
  if (lead == 0xF4 && second >= 0x90) return false;
  return true;
}

void AppendHex(std::string& out, const char* prefix, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%s%02x", prefix, value);
  out += text;
}

// The escape of a control character below U+0080.
void AppendControl(std::string& out, unsigned char c) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      AppendHex(out, "\\x", c);
  }
}

// The characters that draw nothing and may steer a terminal.
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// U+0080 .. U+009F in UTF-8: 0xC2 followed by 0x80 .. 0x9F.
constexpr unsigned char kUpperControlLead = 0xC2;
constexpr unsigned char kLastUpperControl = 0x9F;

std::string Minutes(double seconds) {
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < kFirstPrintable || c == kDelete) {
      AppendControl(out, c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const int length = CharacterLength(c);
    if (length == 0 || !WholeCharacter(text, i, length)) {
      AppendHex(out, "\\x", c);
      ++i;
      continue;
    }
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (c == kUpperControlLead && second <= kLastUpperControl) {
      AppendHex(out, "\\u00", second);
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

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
