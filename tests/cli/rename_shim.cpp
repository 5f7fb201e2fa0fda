// Loaded into the program with LD_PRELOAD by the tests of how tables are
// committed: makes each rename slow (PELORAN_TEST_RENAME_DELAY_MS) or the
// n-th rename fail with EIO (PELORAN_TEST_FAILING_RENAME, from 1), as a
// slow or failing disk would.

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<int> renamesSoFar{0};

// True when this rename is to fail; waits first when renames are slow.
bool SlowOrFailing() {
  if (const char* delay = std::getenv("PELORAN_TEST_RENAME_DELAY_MS")) {
    const long ms = std::atol(delay);
    const timespec wait = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&wait, nullptr);
  }
  const int number = ++renamesSoFar;
  const char* failing = std::getenv("PELORAN_TEST_FAILING_RENAME");
  if (failing != nullptr && std::atoi(failing) == number) {
    errno = EIO;
    return true;
  }
  return false;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  return SlowOrFailing() ? -1 : real(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder,
                         const char* to, unsigned flags) {
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
  static const auto real =
      reinterpret_cast<Renameat2>(dlsym(RTLD_NEXT, "renameat2"));
  return SlowOrFailing() ? -1 : real(fromFolder, from, toFolder, to, flags);
}
