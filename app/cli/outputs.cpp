// Table names, the file-identity test and tables under temporary names.

#include "app/cli/outputs.h"

#include <dirent.h>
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The extensions of comma-separated and tab-delimited tables.
constexpr char kCommaSeparatedExtension[] = ".csv";
constexpr char kTabDelimitedExtension[] = ".txt";

// Where a table to standard output is opened.
constexpr char kStandardOutputFile[] = "/dev/stdout";

// The temporary files that a signal must remove: a few tables of one input
// file at a time.  Fixed storage, because the handler may not allocate.
constexpr int kMaxTemporaryTables = 8;
// The signals that end a run and remove its temporary tables.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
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

// Temporary tables are hidden files named after their table, marked as the
// program's and by the process that writes them:
// ".lavas_H.txt.peloran-4711.a8Xk2q".  A later run into the same folder
// knows them by the mark and removes those whose process is gone (killed
// with SIGKILL, or the machine stopped).
constexpr char kTemporaryMark[] = ".peloran-";
// The random part that mkstemp fills in, and the end of a kept old table.
constexpr char kRandomPart[] = "XXXXXX";
constexpr char kOldTableEnd[] = "old";
// The longest file name the system takes (NAME_MAX of Linux file systems),
// and the bytes of a temporary name beyond its table's name: the leading
// full stop, the mark, a process number of up to 10 digits, a full stop
// and the random part.
constexpr std::size_t kMostNameBytes = 255;
constexpr std::size_t kTemporaryNameBytes =
    1 + sizeof kTemporaryMark - 1 + 10 + 1 + sizeof kRandomPart - 1;
// A table name too long to be kept whole in its temporary name keeps its
// start and a hash of the whole, 8 hexadecimal digits after a tilde.
constexpr std::size_t kHashBytes = 1 + 8;

// The 32-bit FNV-1a hash of text.
std::uint32_t NameHash(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

// The folder of path with its slash ("" for the current folder), and the
// file name.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return {path.substr(0, nameStart), path.substr(nameStart)};
}

// ".lavas_H.txt.peloran-": how every temporary name of the table whose
// file name is fileName starts, within the system's limit.
std::string TemporaryPrefix(const std::string& fileName) {
  std::string stem = fileName;
  if (1 + stem.size() + kTemporaryNameBytes > kMostNameBytes) {
    char hash[kHashBytes + 1];
    std::snprintf(hash, sizeof hash, "~%08x",
                  static_cast<unsigned>(NameHash(fileName)));
    stem = fileName.substr(
               0, kMostNameBytes - kTemporaryNameBytes - 1 - kHashBytes) +
           hash;
  }
  return '.' + stem + kTemporaryMark;
}

// The process that wrote the temporary file of this name, which starts
// with prefix; 0 when the name is not one of the program's.
pid_t WriterOf(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* digits = name.c_str() + prefix.size();
  char* end = nullptr;
  const long pid = std::strtol(digits, &end, 10);
  if (end == digits || *end != '.' || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Removes the temporary files of the table at path that runs ended by
// SIGKILL or a stop of the machine left behind; returns their names.
std::vector<std::string> RemoveStaleTemporaries(const std::string& path) {
  const auto [folder, fileName] = SplitFolder(path);
  const std::string prefix = TemporaryPrefix(fileName);
  std::vector<std::string> removed;
  DIR* const entries = opendir(folder.empty() ? "." : folder.c_str());
  if (entries == nullptr) return removed;
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    const pid_t writer = WriterOf(name, prefix);
    if (writer == 0 || writer == getpid() || !ProcessIsGone(writer)) continue;
    struct stat status;
    const std::string stale = folder + name;
    if (lstat(stale.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        unlink(stale.c_str()) == 0) {
      removed.push_back(stale);
    }
  }
  closedir(entries);
  return removed;
}

// The signals that end a run blocked while they live: a set of tables is
// given its names whole, the signal then comes after.
class SignalsHeldBack {
 public:
  SignalsHeldBack() {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : kEndingSignals) sigaddset(&held, signalNumber);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t before_;
};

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

void ReportStaleRemoved(const PendingTable& table, Reporter& reporter) {
  for (const std::string& stale : table.StaleRemoved()) {
    reporter.Warning(stale,
                     "removed: the temporary file of a run that was ended "
                     "before it could remove it");
  }
}

bool CommitTogether(const std::vector<PendingTable*>& tables, bool replace,
                    std::string& failed, std::string& error) {
  const SignalsHeldBack heldBack;
  // 1. The tables to be replaced keep a second name meanwhile; where one
  //    cannot be kept (a disk without hard links), it is replaced as the
  //    others are, and a failure cannot give it back.
  for (PendingTable* table : tables) table->KeepReplacedTable();
  // 2. The renames, the first failure undoing those before it.
  bool committed = true;
  std::size_t done = 0;
  for (; done < tables.size(); ++done) {
    if (!tables[done]->Commit(replace, error)) {
      failed = tables[done]->FinalName();
      committed = false;
      break;
    }
  }
  if (!committed) {
    for (std::size_t i = 0; i < done; ++i) tables[i]->UndoCommit();
    for (PendingTable* table : tables) table->Discard();
  }
  // 3. The old tables go.
  for (PendingTable* table : tables) table->ForgetReplacedTable();
  return committed;
}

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
  const auto [inputFolder, fileName] = SplitFolder(input);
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
  if (folder.empty()) return inputFolder + outputName;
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
      if (S_ISSOCK(status.st_mode)) return {OutputKind::kSocket, path.string()};
      return {OutputKind::kStream, name};
    }
    if (IsDescriptorLink(path)) return {OutputKind::kStream, name};
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return {OutputKind::kNewFile, path.string()};
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  // A loop of links, or a chain longer than the system follows.
  return {OutputKind::kLinkLoop, name};
}

std::string OutputNameFault(const std::string& name, bool replace) {
  const std::string quoted = "\"" + name + "\"";
  const OutputTarget target = ResolveOutput(name);
  switch (target.kind) {
    case OutputKind::kStream:
      return "";
    case OutputKind::kFolder:
      return quoted + " is a folder";
    case OutputKind::kSocket:
      return quoted + " is a socket, which no file can be written into";
    case OutputKind::kLinkLoop:
      return quoted + " leads through more than " +
             std::to_string(kMostLinksFollowed) +
             " symbolic links (a loop of links?): " + ErrorText(ELOOP);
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
  for (int signalNumber : kEndingSignals) {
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
  staleRemoved_ = RemoveStaleTemporaries(target_.path);
  const auto [folder, fileName] = SplitFolder(target_.path);
  const std::string name = folder + TemporaryPrefix(fileName) +
                           std::to_string(getpid()) + '.' + kRandomPart;
  // The slot is taken before the file exists, so that no signal can come
  // between its creation and its registration.
  slot_ = TakeSlot(name);
  if (slot_ < 0) {
    error = ErrorText(ENAMETOOLONG);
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

bool PendingTable::KeepReplacedTable() {
  if (WritesStraight() || slot_ < 0) return true;
  struct stat existing;
  if (lstat(target_.path.c_str(), &existing) != 0) return true;
  const auto [folder, fileName] = SplitFolder(target_.path);
  const std::string old = folder + TemporaryPrefix(fileName) +
                          std::to_string(getpid()) + '.' + kOldTableEnd;
  unlink(old.c_str());
  if (link(target_.path.c_str(), old.c_str()) != 0) return false;
  replacedTable_ = old;
  return true;
}

void PendingTable::UndoCommit() {
  if (WritesStraight()) return;
  if (!replacedTable_.empty()) {
    rename(replacedTable_.c_str(), target_.path.c_str());
    replacedTable_.clear();
    return;
  }
  // The table had no file before it: the file is this run's own.
  struct stat written;
  if (lstat(target_.path.c_str(), &written) == 0 && S_ISREG(written.st_mode)) {
    unlink(target_.path.c_str());
  }
}

void PendingTable::ForgetReplacedTable() {
  if (replacedTable_.empty()) return;
  unlink(replacedTable_.c_str());
  replacedTable_.clear();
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
