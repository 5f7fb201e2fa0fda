// The byte source of the file reader.

#include "engine/analysis_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

AnalysisFile::AnalysisFile() : buffer_(nullptr) {}

AnalysisFile::~AnalysisFile() {
  Close();
  delete[] buffer_;
}

bool AnalysisFile::Open(const char* name) {
  Close();
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  // A directory opens for reading but yields no bytes.
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
    std::fclose(file);
    return false;
  }
  // The file is read in blocks into buffer_; a second buffer in the
  // library would only copy each block once more.
  std::setvbuf(file, nullptr, _IONBF, 0);
  // A line past the bound stays known when the file is closed for its
  // bytes in memory (a UTF-16 file decoded).
  fetchedLine_ = 1;
  fetchedLineBytes_ = 0;
  previousFetched_ = '\0';
  lineOverBound_ = 0;
  if (buffer_ == nullptr) buffer_ = new char[kBufferSize];
  file_ = file;
  return true;
}

void AnalysisFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  next_ = nullptr;
  end_ = nullptr;
  replay_.clear();
  replaying_ = false;
  resumeNext_ = nullptr;
  resumeEnd_ = nullptr;
  readFailed_ = false;
  readErrorCode_ = 0;
}

void AnalysisFile::GiveBack(const std::string& bytes) {
  // What is still unread of earlier given-back bytes follows the new ones.
  std::string replay = bytes;
  if (replaying_) {
    replay.append(next_, end_);
  } else {
    resumeNext_ = next_;
    resumeEnd_ = end_;
  }
  replay_ = std::move(replay);
  replaying_ = true;
  next_ = replay_.data();
  end_ = next_ + replay_.size();
}

int AnalysisFile::Refill() {
  if (replaying_) {
    // The given-back bytes are read: the block of the file goes on.
    replaying_ = false;
    next_ = resumeNext_;
    end_ = resumeEnd_;
    if (next_ < end_) return static_cast<unsigned char>(*next_++);
  }
  if (file_ == nullptr || readFailed_ || lineOverBound_ != 0) return EOF;
  errno = 0;
  const std::size_t length = std::fread(buffer_, 1, kBufferSize, file_);
  next_ = buffer_;
  end_ = buffer_ + length;
  // The bytes read before an error are still served; the error then ends
  // the file.
  if (length < kBufferSize && std::ferror(file_) != 0) {
    readFailed_ = true;
    readErrorCode_ = errno;
  }
  if (lineBound_ != 0 && !WithinLineBound(buffer_, length)) {
    end_ = next_;
    return EOF;
  }
  if (length == 0) return EOF;
  return static_cast<unsigned char>(*next_++);
}

bool AnalysisFile::WithinLineBound(const char* block, std::size_t length) {
  const char* const end = block + length;
  for (const char* p = block; p < end;) {
    // The run of bytes up to the next line end, then the line end.
    const char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
    if (lineEnd > p) {
      // A carriage return alone ended the line before the run.
      if (previousFetched_ == '\r') ++fetchedLine_;
      fetchedLineBytes_ += static_cast<std::size_t>(lineEnd - p);
      previousFetched_ = lineEnd[-1];
      if (fetchedLineBytes_ > lineBound_) {
        lineOverBound_ = fetchedLine_;
        return false;
      }
    }
    if (lineEnd == end) break;
    if (previousFetched_ == '\r' && *lineEnd != '\n') ++fetchedLine_;
    if (*lineEnd == '\n') ++fetchedLine_;
    fetchedLineBytes_ = 0;
    previousFetched_ = *lineEnd;
    p = lineEnd + 1;
  }
  return true;
}
