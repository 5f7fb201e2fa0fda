// Table names, the file-identity test and tables under temporary names.

#include "engine/run/outputs.h"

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
#include <memory>
#include <system_error>
#include <tuple>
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
// The temporary files made for one table before the run gives up, each
// removed by another run that took it for a leftover as it was made.
constexpr int kMostTemporaryTries = 16;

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

// A run marks its temporary tables as its own by a lock on the open file
// (the lock of an open file description), which the system keeps while
// the file is open and drops when the run ends, however it ends.  Unlike a
// process number it holds across PID namespaces (a container that shares
// the folder) and, through the lock manager of NFS, across hosts.

// Locks the whole of the open file fd for reading or writing (type),
// waiting for the lock of another when wait is true: 0, or the reason.
int LockWholeFile(int fd, short type, bool wait) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// True when name, its last link not followed, is still the open file fd.
bool StillNamed(int fd, const std::string& name) {
  struct stat open, named;
  return fstat(fd, &open) == 0 && lstat(name.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The hidden file beside the tables whose lock a run holds while it gives
// a set of tables their names, so that runs writing the same tables
// rename one whole set after another.  The run that holds it removes it
// before letting go; a run that was waiting for the removed file finds it
// gone and makes a new one.
constexpr char kCommitLockName[] = ".peloran-commit.lock";

class FolderCommitLock {
 public:
  // Waits for the commit lock of folder ("" for the current one; otherwise
  // ending in a slash).  When heldBack is given, the signals that end a run
  // are let through while waiting (they were blocked by the caller), so that
  // Ctrl-C still ends a run that waits for a stopped one.  On a disk that
  // keeps no locks the lock is not held, and the set is renamed as before.
  FolderCommitLock(const std::string& folder, const sigset_t* heldBack)
      : name_(folder + kCommitLockName) {
    for (;;) {
      fd_ = open(name_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                 NewFileMode());
      if (fd_ < 0) return;
      sigset_t blocked;
      if (heldBack != nullptr) sigprocmask(SIG_SETMASK, heldBack, &blocked);
      const int error = LockWholeFile(fd_, F_WRLCK, true);
      if (heldBack != nullptr) sigprocmask(SIG_SETMASK, &blocked, nullptr);
      if (error == 0 && StillNamed(fd_, name_)) return;
      if (error != 0) unlink(name_.c_str());
      close(fd_);
      fd_ = -1;
      if (error != 0) return;
    }
  }
  ~FolderCommitLock() {
    if (fd_ < 0) return;
    unlink(name_.c_str());
    close(fd_);
  }
  FolderCommitLock(const FolderCommitLock&) = delete;
  FolderCommitLock& operator=(const FolderCommitLock&) = delete;

 private:
  std::string name_;
  int fd_ = -1;
};

// True when the temporary name is that of an old table kept during a
// commit (".lavas_H.txt.peloran-4711.old"); the random part of a
// temporary table holds no full stop.
bool IsKeptOldTable(const std::string& name) {
  const std::string end = std::string(".") + kOldTableEnd;
  return name.size() > end.size() &&
         name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// Removes the temporary table at name when no run holds its lock.  The
// test takes a lock of its own, so that a run that has just made the file
// and not yet locked it waits, finds the file gone and makes another.
bool RemoveIfUnlocked(const std::string& name) {
  const int fd =
      open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  const bool removed = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                       LockWholeFile(fd, F_RDLCK, false) == 0 &&
                       StillNamed(fd, name) && unlink(name.c_str()) == 0;
  close(fd);
  return removed;
}

// Removes the temporary files of the table at path that runs ended by
// SIGKILL or a stop of the machine left behind; returns their names.  Only
// what is certainly dead goes: a temporary table whose lock nobody holds
// (on a disk that keeps no locks, none), and an old table kept during a
// commit when no run is committing into the folder; and of either, only
// one whose process number names no process here, for a run of an earlier
// version of the program locks nothing.
std::vector<std::string> RemoveStaleTemporaries(const std::string& path) {
  const auto [folder, fileName] = SplitFolder(path);
  const std::string prefix = TemporaryPrefix(fileName);
  std::vector<std::string> removed, oldTables;
  DIR* const entries = opendir(folder.empty() ? "." : folder.c_str());
  if (entries == nullptr) return removed;
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    const pid_t writer = WriterOf(name, prefix);
    if (writer == 0 || writer == getpid() || !ProcessIsGone(writer)) continue;
    const std::string stale = folder + name;
    if (IsKeptOldTable(name)) {
      oldTables.push_back(stale);
    } else if (RemoveIfUnlocked(stale)) {
      removed.push_back(stale);
    }
  }
  closedir(entries);
  if (oldTables.empty()) return removed;
  // An old table is kept only while its run holds the folder's commit lock.
  const FolderCommitLock noCommit(folder, nullptr);
  for (const std::string& old : oldTables) {
    struct stat status;
    if (lstat(old.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        unlink(old.c_str()) == 0) {
      removed.push_back(old);
    }
  }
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

  // The signal mask from before, which lets the signals through.
  const sigset_t* Before() const { return &before_; }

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

// The folders in which the tables of a set take their names, each once
// whatever its spelling, in the order of their device and inode numbers:
// every run takes their commit locks in one order, and none waits for a run
// that waits for it.
std::vector<std::string> CommitFolders(
    const std::vector<PendingTable*>& tables) {
  std::vector<std::tuple<dev_t, ino_t, std::string>> folders;
  for (const PendingTable* table : tables) {
    if (table->WritesStraight()) continue;
    const std::string folder = table->RenameFolder();
    struct stat status;
    if (stat(folder.empty() ? "." : folder.c_str(), &status) != 0) continue;
    folders.emplace_back(status.st_dev, status.st_ino, folder);
  }
  std::sort(folders.begin(), folders.end());
  const auto oneFolder = [](const auto& a, const auto& b) {
    return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b);
  };
  folders.erase(std::unique(folders.begin(), folders.end(), oneFolder),
                folders.end());
  std::vector<std::string> distinct;
  for (const auto& folder : folders) distinct.push_back(std::get<2>(folder));
  return distinct;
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
  // 1. The commit lock of every folder of the set: a run writing the same
  //    tables renames its set before or after this one, never amid it.
  std::vector<std::unique_ptr<FolderCommitLock>> locks;
  for (const std::string& folder : CommitFolders(tables)) {
    locks.push_back(
        std::make_unique<FolderCommitLock>(folder, heldBack.Before()));
  }
  // 2. The tables to be replaced keep a second name meanwhile; where one
  //    cannot be kept (a disk without hard links), it is replaced as the
  //    others are, and a failure cannot give it back.
  for (PendingTable* table : tables) table->KeepReplacedTable();
  // 3. The renames, the first failure undoing those before it.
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
  // 4. The old tables go.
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

std::string StandardInputFault(const std::string& output) {
  const bool toStandardOutput = output == kStandardStream;
  struct stat input, file;
  if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode)) return "";
  const int found = toStandardOutput ? fstat(STDOUT_FILENO, &file)
                                     : stat(output.c_str(), &file);
  if (found != 0 || !S_ISREG(file.st_mode) || file.st_dev != input.st_dev ||
      file.st_ino != input.st_ino) {
    return "";
  }
  return (toStandardOutput ? std::string("standard output")
                           : "\"" + output + "\"") +
         " is the file of standard input: an input file is never written";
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
  // The file is locked as soon as it is made.  A run that tests it for a
  // leftover in between holds it for a moment and may remove it: the lock
  // is then taken on a file without a name, and another file is made.
  char* const pattern = temporaryTables[slot_].name;
  for (int tries = 0; tries < kMostTemporaryTries; ++tries) {
    std::memcpy(pattern, name.c_str(), name.size() + 1);
    const int fd = mkostemp(pattern, O_CLOEXEC);
    if (fd < 0) {
      error = ErrorText(errno);
      ReleaseSlot(slot_);
      return false;
    }
    // On a disk that keeps no locks the file is written unlocked.
    if (LockWholeFile(fd, F_WRLCK, true) == 0 && !StillNamed(fd, pattern)) {
      close(fd);
      continue;
    }
    fchmod(fd, NewFileMode());
    lockFd_ = fd;
    writeName_ = pattern;
    return true;
  }
  error = "its temporary files were removed as they were made";
  ReleaseSlot(slot_);
  return false;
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
  LetGoOfTemporary();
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
  LetGoOfTemporary();
}

void PendingTable::LetGoOfTemporary() {
  ReleaseSlot(slot_);
  if (lockFd_ >= 0) close(lockFd_);
  lockFd_ = -1;
}

std::string PendingTable::RenameFolder() const {
  return SplitFolder(target_.path).first;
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
