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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The extensions of comma-separated and tab-delimited tables.
constexpr char kCommaSeparatedExtension[] = ".csv";
constexpr char kTabDelimitedExtension[] = ".txt";

// Where a table to standard output is opened.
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

// Symbolic links followed before a name is taken as it stands, as the
// system's own limit (ELOOP) has it.
constexpr int kMostLinksFollowed = 40;

// The process file system, where the links of open descriptors live
// (/dev/stdout leads to /proc/self/fd/1): such a link names a file that is
// already open, to be written into, never to be replaced.
constexpr char kProcessFolder[] = "/proc/";

bool IsDescriptorLink(const std::filesystem::path& link) {
  std::error_code ignored;
  const std::string folder =
      std::filesystem::canonical(link.parent_path().empty()
                                     ? std::filesystem::path(".")
                                     : link.parent_path(),
                                 ignored)
          .string() +
      '/';
  return folder.rfind(kProcessFolder, 0) == 0;
}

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

std::string DefaultOutputName(const std::string& input,
                              const std::string& suffix,
                              const std::string& extension,
                              const std::string& folder) {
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
  const std::string outputName =
      fileName.substr(0, stop) + suffix +
      (extension.empty() ? fileName.substr(stop) : extension);
  if (folder.empty()) return input.substr(0, nameStart) + outputName;
  return folder.back() == '/' ? folder + outputName : folder + '/' + outputName;
}

std::string DefaultTableName(const std::string& input, char type,
                             const std::string& folder, bool commaSeparated) {
  const std::string suffix = std::string("_") + type;
  if (commaSeparated) {
    return DefaultOutputName(input, suffix, kCommaSeparatedExtension, folder);
  }
  std::string name = DefaultOutputName(input, suffix, "", folder);
  const std::size_t extensionStart =
      name.size() - std::min(name.size(), sizeof kCommaSeparatedExtension - 1);
  if (strcasecmp(name.c_str() + extensionStart, kCommaSeparatedExtension) ==
      0) {
    name.replace(extensionStart, std::string::npos, kTabDelimitedExtension);
  }
  return name;
}

OutputTarget ResolveOutput(const std::string& name) {
  namespace fs = std::filesystem;
  if (name == kStandardStream) {
    return {OutputKind::kStream, kStandardOutputFile};
  }
  fs::path path = name;
  for (int links = 0; links <= kMostLinksFollowed; ++links) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
      return {OutputKind::kNewFile, path.string()};
    }
    if (!S_ISLNK(status.st_mode)) {
      if (S_ISREG(status.st_mode)) {
        return {OutputKind::kRegularFile, path.string()};
      }
      if (S_ISDIR(status.st_mode)) return {OutputKind::kFolder, path.string()};
      return {OutputKind::kStream, name};
    }
    if (IsDescriptorLink(path)) return {OutputKind::kStream, name};
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return {OutputKind::kNewFile, path.string()};
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  // A loop of links: the rename then fails with the system's reason.
  return {OutputKind::kNewFile, name};
}

std::string OutputNameFault(const std::string& name, bool replace) {
  const std::string quoted = "\"" + name + "\"";
  const OutputTarget target = ResolveOutput(name);
  switch (target.kind) {
    case OutputKind::kStream:
      return "";
    case OutputKind::kFolder:
      return quoted + " is a folder";
    case OutputKind::kRegularFile:
      return replace ? "" : quoted + " exists: --force replaces it";
    case OutputKind::kNewFile:
      break;
  }
  const std::filesystem::path folder =
      std::filesystem::path(target.path).parent_path();
  std::error_code ignored;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
    return "the folder of " + quoted + " does not exist";
  }
  return "";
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
    : finalName_(std::move(finalName)), target_(ResolveOutput(finalName_)) {
  if (WritesStraight()) writeName_ = target_.path;
}

PendingTable::~PendingTable() { Discard(); }

bool PendingTable::Create(std::string& error) {
  if (WritesStraight()) return true;
  // A hidden name beside the file that takes the final name (the target of
  // a link): the rename then stays on one disk and leaves the link.
  const std::string& renamed = target_.path;
  const std::size_t slash = renamed.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string name = renamed.substr(0, nameStart) + '.' +
                     renamed.substr(nameStart) + ".XXXXXX";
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

// A stream is opened for appending, so that a file that the shell opened
// for standard output, with > or >>, is neither truncated nor written over
// from its start.
std::ios::openmode PendingTable::OpenMode() const {
  return WritesStraight() ? std::ios::out | std::ios::app
                          : std::ios::out | std::ios::trunc;
}

bool PendingTable::Commit(bool replace, std::string& error) {
  if (WritesStraight() || slot_ < 0) return true;
  const char* const renamed = target_.path.c_str();
  // Only a regular file is ever renamed over: whatever took the name during
  // the run (a device, a FIFO, a link) is left in place.
  struct stat existing;
  if (lstat(renamed, &existing) == 0 && !S_ISREG(existing.st_mode)) {
    error = "it is no longer a regular file";
    Discard();
    return false;
  }
  int result = replace ? rename(writeName_.c_str(), renamed)
                       : renameat2(AT_FDCWD, writeName_.c_str(), AT_FDCWD,
                                   renamed, RENAME_NOREPLACE);
  if (result != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
    // A disk that cannot rename without replacing: the file was tested for
    // before the run began, and is tested once more.
    if (lstat(renamed, &existing) == 0) {
      errno = EEXIST;
    } else {
      result = rename(writeName_.c_str(), renamed);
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

int CloseWritten(std::ofstream& out) {
  // A stream that failed makes no more calls: errno is the failed write's.
  int error = out.good() ? 0 : errno;
  out.flush();
  if (error == 0 && !out.good()) error = errno;
  out.close();
  if (error == 0 && out.fail()) error = errno;
  // A failure that left no reason is one of the disk.
  return error == 0 && out.fail() ? EIO : error;
}
