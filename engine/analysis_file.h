// The byte source of the file reader: a buffered reader of plain files and
// named pipes alike, with room to give bytes back.

#ifndef PELORAN_ENGINE_ANALYSIS_FILE_H_
#define PELORAN_ENGINE_ANALYSIS_FILE_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// The input file: a buffered byte source that reads plain files and named
// pipes alike.  The header test gives back the bytes of a first line that
// turns out to be data, so the file is never read twice or rewound.
class AnalysisFile {
 public:
  // Makes a source with no file open.
  AnalysisFile();
  // Closes the file, if one is open.
  ~AnalysisFile();
  AnalysisFile(const AnalysisFile&) = delete;
  AnalysisFile& operator=(const AnalysisFile&) = delete;

  // Opens the named file for reading; false when it cannot be read (a
  // directory included).
  bool Open(const char* name);
  // Closes the file and forgets every byte buffered or given back.
  void Close();
  // True while a file is open.
  bool IsOpen() const { return file_ != nullptr; }

  // The next byte (0 to 255), or EOF at the end of the file or on a read
  // error.
  int Get() {
    if (next_ < end_) return static_cast<unsigned char>(*next_++);
    return Refill();
  }

  // The next bytes that Get would return, as many as are at hand without
  // reading the file (none at times), so that a reader can scan a cell in
  // place and then Skip the bytes it has taken.
  std::string_view Buffered() const {
    return {next_, static_cast<std::size_t>(end_ - next_)};
  }
  // Passes over count bytes of those Buffered shows.
  void Skip(std::size_t count) { next_ += count; }

  // Makes bytes the next bytes that Get returns, ahead of the file.
  void GiveBack(const std::string& bytes);

  // Closes the file and reads bytes instead, a part of a file already in
  // memory: Get returns EOF after their last byte.  The bytes must outlive
  // the reading.
  void ReadFrom(std::string_view bytes) {
    Close();
    next_ = bytes.data();
    end_ = next_ + bytes.size();
  }

  // True when a read from the file failed (as opposed to its normal end),
  // and the system's reason (errno).
  bool ReadFailed() const { return readFailed_; }
  int ReadErrorCode() const { return readErrorCode_; }

  // Bounds each line of the files opened from now on at bytes (0: no
  // bound), counted as the blocks come in, before any reader sees them: a
  // longer line, such as the endless line of a device that yields only NUL
  // bytes, ends the file where its block starts.  A carriage return alone
  // ends a line too.
  void BoundLines(std::size_t bytes) { lineBound_ = bytes; }
  // The line (from 1) of the file last opened that passed the bound, or 0;
  // known still when the file is closed or its bytes are read from memory.
  long LineOverBound() const { return lineOverBound_; }

  // How many bytes of the file have been fetched into the buffer so far, or
  // -1 when the file cannot tell (a pipe): for a display of progress.
  long FetchedBytes() const {
    return file_ != nullptr ? std::ftell(file_) : -1;
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  int Refill();
  // Counts the lines of a block just read against the bound; false when
  // one passes it.
  bool WithinLineBound(const char* block, std::size_t length);

  // Get reads the window [next_, end_): the block of the file in buffer_,
  // or the bytes given back in replay_, after which the block goes on at
  // resumeNext_.
  std::FILE* file_ = nullptr;
  char* buffer_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::string replay_;
  bool replaying_ = false;
  const char* resumeNext_ = nullptr;
  const char* resumeEnd_ = nullptr;
  bool readFailed_ = false;
  int readErrorCode_ = 0;
  // The bound of the lines, and the line being fetched (from 1), its bytes
  // so far and the byte before.
  std::size_t lineBound_ = 0;
  long fetchedLine_ = 1;
  std::size_t fetchedLineBytes_ = 0;
  char previousFetched_ = '\0';
  long lineOverBound_ = 0;
};

#endif  // PELORAN_ENGINE_ANALYSIS_FILE_H_
