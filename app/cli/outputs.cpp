// Table names, the file-identity test and tables under temporary names.

#include "app/cli/outputs.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Where a table to standard output is opened.  It is opened for appending,
// so that a file that the shell opened for standard output, with > or >>,
// is neither truncated nor written over from its start.
constexpr char kStandardOutputFile[] = "/dev/stdout";

// The temporary files that a signal must remove: a few tables of one input
// file at a time.  Fixed storage, because the handler may not allocate.
constexpr int kMaxTemporaryTables = 8;
struct TemporarySlot {
  char name[PATH_MAX];
  volatile sig_atomic_t inUse;
};
TemporarySlot temporaryTables[kMaxTemporaryTables];

void RemoveTemporaryTablesAndEnd(int signalNumber) {
  for (TemporarySlot& slot : temporaryTables) {
    if (slot.inUse) unlink(slot.name);
  }
  // The progress line, if one is shown, is cleared off the terminal.
  if (isatty(STDERR_FILENO)) {
    constexpr char kClearLine[] = "\r\033[K";
    [[maybe_unused]] const ssize_t ignored =
        write(STDERR_FILENO, kClearLine, sizeof kClearLine - 1);
  }
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// A free slot holding name, or -1 when none is free or name is too long.
int TakeSlot(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kMaxTemporaryTables; ++i) {
    TemporarySlot& slot = temporaryTables[i];
    if (slot.inUse) continue;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.inUse = 1;
    return i;
  }
  return -1;
}

void ReleaseSlot(int& slot) {
  if (slot >= 0) temporaryTables[slot].inUse = 0;
  slot = -1;
}

// The permissions that a new file gets under the process's umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace

bool NamesOneFile(const std::string& name, const std::string& other) {
  if (other.empty()) return false;
  std::error_code ignored;
  return name == other || std::filesystem::equivalent(name, other, ignored);
}

bool IsStandardOutput(const std::string& name) {
  if (name == kStandardStream) return true;
  struct stat file, output;
  return stat(name.c_str(), &file) == 0 && fstat(STDOUT_FILENO, &output) == 0 &&
         S_ISREG(file.st_mode) && file.st_dev == output.st_dev &&
         file.st_ino == output.st_ino;
}

std::string DefaultTableName(const std::string& input, char type,
                             const std::string& folder, bool commaSeparated) {
  const std::size_t slash = input.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string fileName = input.substr(nameStart);
  // Full stops that open the name (".rocks") start no extension.
  const std::size_t firstOther = fileName.find_first_not_of('.');
  std::size_t stop = fileName.find_last_of('.');
  if (stop == std::string::npos || firstOther == std::string::npos ||
      stop < firstOther) {
    stop = fileName.size();
  }
  std::string extension = fileName.substr(stop);
  if (!commaSeparated && strcasecmp(extension.c_str(), ".csv") == 0) {
    extension = ".txt";
  }
  const std::string tableName =
      fileName.substr(0, stop) + '_' + type + extension;
  if (folder.empty()) return input.substr(0, nameStart) + tableName;
  return folder.back() == '/' ? folder + tableName : folder + '/' + tableName;
}

void RemoveTemporaryTablesOnSignals() {
  struct sigaction action = {};
  action.sa_handler = RemoveTemporaryTablesAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    sigaction(signalNumber, &action, nullptr);
  }
}

PendingTable::PendingTable(std::string finalName)
    : finalName_(std::move(finalName)) {
  if (ToStandardOutput()) writeName_ = kStandardOutputFile;
}

PendingTable::~PendingTable() { Discard(); }

bool PendingTable::Create(std::string& error) {
  if (ToStandardOutput()) return true;
  // A hidden name beside the final one: the rename then stays on one disk.
  const std::size_t slash = finalName_.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string name = finalName_.substr(0, nameStart) + '.' +
                     finalName_.substr(nameStart) + ".XXXXXX";
  // The slot is taken before the file exists, so that no signal can come
  // between its creation and its registration.
  slot_ = TakeSlot(name);
  if (slot_ < 0) {
    error = "name too long";
    return false;
  }
  char* const pattern = temporaryTables[slot_].name;
  const int fd = mkstemp(pattern);
  if (fd < 0) {
    error = ErrorText(errno);
    ReleaseSlot(slot_);
    return false;
  }
  fchmod(fd, NewFileMode());
  close(fd);
  writeName_ = pattern;
  return true;
}

std::ios::openmode PendingTable::OpenMode() const {
  return ToStandardOutput() ? std::ios::out | std::ios::app
                            : std::ios::out | std::ios::trunc;
}

bool PendingTable::Commit(bool replace, std::string& error) {
  if (ToStandardOutput() || slot_ < 0) return true;
  int result = replace ? rename(writeName_.c_str(), finalName_.c_str())
                       : renameat2(AT_FDCWD, writeName_.c_str(), AT_FDCWD,
                                   finalName_.c_str(), RENAME_NOREPLACE);
  if (result != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
    // A disk that cannot rename without replacing: the file was tested for
    // before the run began, and is tested once more.
    struct stat existing;
    if (lstat(finalName_.c_str(), &existing) == 0) {
      errno = EEXIST;
    } else {
      result = rename(writeName_.c_str(), finalName_.c_str());
    }
  }
  if (result != 0) {
    error = ErrorText(errno);
    Discard();
    return false;
  }
  ReleaseSlot(slot_);
  return true;
}

void PendingTable::Discard() {
  if (slot_ < 0) return;
  unlink(writeName_.c_str());
  ReleaseSlot(slot_);
}
