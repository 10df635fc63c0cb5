// Peak heap counting: the sanitizers' allocator hooks under ASan, else this program's
// own operator new (every C++ allocation of the readers goes through it).
#include "peak_memory.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COURT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define COURT_ASAN 1
#endif

#if defined(COURT_ASAN)
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// Keeps a running total of heap bytes and its high mark while a PeakMemory object lives. Either
// the sanitizer's hooks or the replaced operator new and delete pass sizes to grew and shrank,
// which do nothing unless counting is set. The constructor zeroes both totals before it sets the
// flag, the destructor clears it, and peak reads high. These are plain globals, so a second object
// would reset the totals of the first.
bool counting = false;
size_t live = 0;
size_t high = 0;

void grew(size_t n) {
  if (!counting) return;
  live += n;
  if (live > high) high = live;
}

void shrank(size_t n) {
  // A block taken before counting began may be given back during it, though live never held its
  // bytes. The result stops at 0 instead of wrapping round: live 10 and n 64 give 0.
  if (counting) live = n > live ? 0 : live - n;
}

#if defined(COURT_ASAN)
void on_malloc(const volatile void*, size_t n) { grew(n); }
void on_free(const volatile void* p) {
  if (p) shrank(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}
#endif

}  // namespace

#if !defined(COURT_ASAN)
// Each block carries its size in front of it, so a delete knows what it returns.
namespace {
// The header takes a full max_align_t step, more than a size_t may need, so the pointer handed out
// keeps malloc's alignment.
constexpr size_t kHead = alignof(std::max_align_t);
void* take(size_t n) {
  void* p = std::malloc(n + kHead);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  grew(n);
  return static_cast<char*>(p) + kHead;
}
void give(void* p) noexcept {
  if (!p) return;
  void* base = static_cast<char*>(p) - kHead;
  shrank(*static_cast<size_t*>(base));
  std::free(base);
}
}  // namespace

void* operator new(size_t n) { return take(n); }
void* operator new[](size_t n) { return take(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return take(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  try {
    return take(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, size_t) noexcept { give(p); }
void operator delete[](void* p, size_t) noexcept { give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give(p); }
#endif

namespace court::testing {

PeakMemory::PeakMemory() {
#if defined(COURT_ASAN)
  // The static local installs the hooks once per process, at the first construction; later objects
  // only reset the totals.
  static const bool installed = (__sanitizer_install_malloc_and_free_hooks(on_malloc, on_free), true);
  (void)installed;
#endif
  live = 0;
  high = 0;
  counting = true;
}

PeakMemory::~PeakMemory() { counting = false; }

size_t PeakMemory::peak() const { return high; }

}  // namespace court::testing
