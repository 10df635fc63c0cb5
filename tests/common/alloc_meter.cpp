// The replaced operator new and delete of test_common: each block carries its size
// so the meter knows the bytes held and their peak.
#include "common/alloc_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Keeps two program-wide counters that the replaced operators update through take and give, and
// that a meter reads. A block starts with its requested size, so freeing can subtract the right
// amount without being told it.
std::atomic<size_t> held{0};
std::atomic<size_t> peak_held{0};
// A full alignment unit, so the pointer handed out stays aligned for ordinary types.
constexpr size_t kHeader = alignof(std::max_align_t);

void* take(size_t n) {
  void* p = std::malloc(n + kHeader);
  if (!p) return nullptr;
  *static_cast<size_t*>(p) = n;
  const size_t now = held.fetch_add(n) + n;
  size_t seen = peak_held.load();
  // A failed exchange reloads seen, so the loop ends once another thread has stored a higher peak.
  while (now > seen && !peak_held.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(p) + kHeader;
}

void give(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  held.fetch_sub(*reinterpret_cast<size_t*>(block));
  std::free(block);
}

void* take_or_throw(size_t n) {
  void* p = take(n);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t n) { return take_or_throw(n); }
void* operator new[](size_t n) { return take_or_throw(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return take(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return take(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, size_t) noexcept { give(p); }
void operator delete[](void* p, size_t) noexcept { give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give(p); }

namespace court::testing {

// Resets the shared peak, so a meter built while another is measuring disturbs the other's result.
AllocMeter::AllocMeter() : base_(held.load()) { peak_held.store(base_); }

size_t AllocMeter::peak() const {
  const size_t p = peak_held.load();
  return p > base_ ? p - base_ : 0;
}

}  // namespace court::testing
