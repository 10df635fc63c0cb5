// Memory blocks of the table loader: a table's text and cells, mapped in whole
// (huge) pages when large.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/table_internal.h"

namespace court::common::detail {

Block::Block(size_t n) : size_(n), capacity_(n + kPadding) {
  if (capacity_ >= kHugeAtLeast) {
    // Whole 2 MB pages, aligned, asked for as huge pages.
    const size_t huge = size_t(2) << 20;
    const size_t len = (capacity_ + huge - 1) / huge * huge;
    void* m = ::mmap(nullptr, len + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m != MAP_FAILED) {
      char* base = static_cast<char*>(m);
      char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + huge - 1) & ~(huge - 1));
      if (aligned > base) ::munmap(base, static_cast<size_t>(aligned - base));
      char* tail = aligned + len;
      if (tail < base + len + huge) ::munmap(tail, static_cast<size_t>(base + len + huge - tail));
      ::madvise(aligned, len, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
      ::madvise(aligned, len, MADV_POPULATE_WRITE);  // one call, not one fault per page
#endif
      data_ = aligned;
      capacity_ = len;
      mapped_ = true;
      return;
    }
  }
  if (capacity_ >= kMapAtLeast) {
    void* m = ::mmap(nullptr, capacity_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                     -1, 0);
    if (m != MAP_FAILED) {
      data_ = static_cast<char*>(m);
      mapped_ = true;
      return;
    }
  }
  data_ = new char[capacity_];
}

Block::~Block() {
  if (mapped_) ::munmap(data_, capacity_);
  else delete[] data_;
}

char* Block::take_spare(size_t bytes) {
  size_t at = (std::max(spare_used_, size_ + kPadding) + 7) & ~size_t(7);
  if (at + bytes > capacity_) return nullptr;
  spare_used_ = at + bytes;
  return data_ + at;
}

void Block::finish(size_t n) {
  size_ = n;
  std::memset(data_ + size_, 0, kPadding);
}

}  // namespace court::common::detail
