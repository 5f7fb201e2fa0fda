// An anonymous memory file that serves the fuzzed bytes under its
// /proc/self/fd name, so that the readers take the same road as with a file
// on disk.
#ifndef PELORAN_TESTS_FUZZ_MEMORY_FILE_H_
#define PELORAN_TESTS_FUZZ_MEMORY_FILE_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "engine/peloran.h"

// An anonymous file in memory, for the life of the fuzzer.
class MemoryFile {
 public:
  // label names the file in /proc; the fuzzer stops when none can be made.
  explicit MemoryFile(const char* label) : fd_(memfd_create(label, 0)) {
    if (fd_ < 0) std::abort();
    std::snprintf(name_, sizeof name_, "/proc/self/fd/%d", fd_);
  }

  // The name under which the readers open it.
  const char* Name() const { return name_; }

  // Makes the file empty.
  void Clear() const {
    if (ftruncate(fd_, 0) != 0) std::abort();
  }

  // Writes size bytes at offset.
  void WriteAt(const void* bytes, std::size_t size, std::size_t offset) const {
    const char* from = static_cast<const char*>(bytes);
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = pwrite(fd_, from + done, size - done,
                               static_cast<off_t>(offset + done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }

  // Makes the file hold exactly size bytes.
  void Load(const void* bytes, std::size_t size) const {
    Clear();
    WriteAt(bytes, size, 0);
  }

 private:
  int fd_;
  char name_[lenFileName];
};

#endif  // PELORAN_TESTS_FUZZ_MEMORY_FILE_H_
