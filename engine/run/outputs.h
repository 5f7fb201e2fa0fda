// The files that the command line writes: the default name of each table,
// the test that keeps an input file from ever being an output, and tables
// written under a temporary name that take their final name only when they
// are complete, so that an interrupted run leaves no partial table behind.
#ifndef PELORAN_ENGINE_RUN_OUTPUTS_H_
#define PELORAN_ENGINE_RUN_OUTPUTS_H_

#include <fstream>
#include <ios>
#include <string>
#include <vector>

#include "engine/run/reports.h"

// The name that stands for standard input or standard output.
inline constexpr char kStandardStream[] = "-";

// True when both names lead to one file: the same text, or another spelling
// of a path, a symbolic or hard link to it, as the menu tests its files.
bool NamesOneFile(const std::string& name, const std::string& other);

// True when name is standard output or a file that standard output writes.
bool IsStandardOutput(const std::string& name);

// What keeps output ("-" for standard output) from being written when
// standard input is read, or "" when nothing does: standard input is a
// regular file, and output is that file, so that the run would read back
// what it writes.
std::string StandardInputFault(const std::string& output);

// The name of an output made from the file input: the input's file name
// with suffix before its extension (the last full stop of the file name
// itself, never one in a folder name or a leading one), and extension in
// place of the input's unless it is empty; in folder when it is not empty,
// otherwise beside the input.
std::string DefaultOutputName(const std::string& input,
                              const std::string& suffix,
                              const std::string& extension,
                              const std::string& folder);

// The default name of the table of type (S, V or H) for the file input:
// DefaultOutputName with "_S", "_V" or "_H".  A comma-separated table ends
// in ".csv", whatever the input's extension; one that is not takes ".txt"
// for an input's ".csv", so that a spreadsheet does not open a
// tab-delimited table as a CSV file.
std::string DefaultTableName(const std::string& input, char type,
                             const std::string& folder, bool commaSeparated);

// What an output name leads to, its symbolic links followed.
enum class OutputKind {
  kNewFile,      // nothing yet: created under a temporary name, then renamed
  kRegularFile,  // an existing file: replaced, by rename, only on request
  kFolder,       // never written
  // A device, FIFO or a descriptor of this process (/dev/stdout): written
  // straight into, never removed nor renamed over.
  kStream,
  kSocket,    // a socket, which no file can be opened on: never written
  kLinkLoop,  // links that never end at a file: never written
};

// Where the table of an output name goes.
struct OutputTarget {
  OutputKind kind;
  // kNewFile and kRegularFile: the file that the rename gives its name, in
  // the folder of the last link's target; kStream: the name to open.
  std::string path;
};

// Follows name through its symbolic links to what it names.  "-" is
// standard output, a stream.
OutputTarget ResolveOutput(const std::string& name);

// What keeps a table or diagram from being written to name, or "" when
// nothing does: a folder, a socket, a loop of links, a missing folder, or
// an existing regular file when replace is false.  A stream needs no
// leave: nothing is replaced.
std::string OutputNameFault(const std::string& name, bool replace);

// From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every temporary
// table of the run and end the program as the signal would have.
void RemoveTemporaryTablesOnSignals();

// One table on its way to its final name, or to standard output.
class PendingTable {
 public:
  explicit PendingTable(std::string finalName);
  PendingTable(const PendingTable&) = delete;
  PendingTable& operator=(const PendingTable&) = delete;
  // Removes the temporary file unless the table was committed.
  ~PendingTable();

  // Creates the temporary file in the folder of the final name, empty and
  // with the permissions a new file gets.  False, with the reason in error,
  // when it cannot be created.
  bool Create(std::string& error);

  // Where the table is written meanwhile, and how the stream must open it.
  const std::string& WriteName() const { return writeName_; }
  std::ios::openmode OpenMode() const;

  const std::string& FinalName() const { return finalName_; }
  bool ToStandardOutput() const { return finalName_ == kStandardStream; }
  // True when the table goes straight into a stream (ResolveOutput).
  bool WritesStraight() const { return target_.kind == OutputKind::kStream; }
  // The folder in which the table takes its final name, ending in a slash,
  // or "" for the current folder.
  std::string RenameFolder() const;

  // Gives the complete table its final name; an existing file of that name
  // is replaced only when replace is true.  A stream is already written. False,
  // with the reason in error, when the name cannot be given; the temporary file
  // is then gone.
  bool Commit(bool replace, std::string& error);

  // Removes the temporary file.
  void Discard();

  // The temporary files of earlier runs, ended before they could remove
  // them, that Create removed beside this table.  A temporary file is kept
  // locked while it is this table's, which tells other runs, in whatever
  // PID namespace or on whatever host, that its run is alive.
  const std::vector<std::string>& StaleRemoved() const { return staleRemoved_; }

  // For CommitTogether: keeps an existing file of the final name under a
  // second name (false when the disk cannot), gives it back after a
  // Commit, or removes it once every table of the set is committed.
  bool KeepReplacedTable();
  void UndoCommit();
  void ForgetReplacedTable();

 private:
  std::string finalName_;
  OutputTarget target_;
  std::string writeName_;
  std::string replacedTable_;  // the old table under its second name
  std::vector<std::string> staleRemoved_;
  int slot_ = -1;    // the entry that the signal handler removes, -1: none
  int lockFd_ = -1;  // the temporary file, open while its lock is held

  // The temporary file is no longer this table's: its slot and lock go.
  void LetGoOfTemporary();
};

// Reports each temporary file of an earlier run that table's Create removed.
void ReportStaleRemoved(const PendingTable& table, Reporter& reporter);

// Commits every table of one input file, or none: when one cannot be given
// its final name (named in failed, the reason in error), those renamed
// before it are given back their old files, and every temporary file goes.
// The signals that end a run wait until the set is committed or undone;
// only SIGKILL or a stop of the machine can leave a set split.  Runs that
// commit into the same folder take turns (by a lock file beside the
// tables), so that a set is always one run's.
bool CommitTogether(const std::vector<PendingTable*>& tables, bool replace,
                    std::string& failed, std::string& error);

// Flushes and closes out, called right after its last write, so that the
// reason of a failed write is still in errno: 0 when everything written
// reached the file, otherwise that reason.
int CloseWritten(std::ofstream& out);

#endif  // PELORAN_ENGINE_RUN_OUTPUTS_H_
