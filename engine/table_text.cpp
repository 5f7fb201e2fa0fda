// The output blocks of the table files.

#include "engine/table_text.h"

#include <ios>

namespace {

// The slot of the stream's storage (pword) that holds its block.
int BlockSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

void ReleaseBlock(std::ios_base::event event, std::ios_base& stream, int slot) {
  if (event != std::ios_base::erase_event) return;
  delete[] static_cast<char*>(stream.pword(slot));
  stream.pword(slot) = nullptr;
}

}  // namespace

void GiveBlock(std::ofstream& file) {
  void*& block = file.pword(BlockSlot());
  if (block == nullptr) {
    block = new char[kOutputBlockChars];
    file.register_callback(ReleaseBlock, BlockSlot());
  }
  file.rdbuf()->pubsetbuf(static_cast<char*>(block), kOutputBlockChars);
}
