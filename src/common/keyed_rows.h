// A table's records in file order with a lookup by an integer key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace court::common {

// The first record holding a key is the one found.
template <class R>
class KeyedRows {
 public:
  KeyedRows() = default;
  template <class K>
  KeyedRows(std::vector<R> rows, K R::*key) : rows_(std::move(rows)) {
    index_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) index_.emplace(static_cast<int32_t>(rows_[i].*key), i);
  }

  // By key, or null.
  const R* find(int32_t key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &rows_[it->second];
  }
  std::span<const R> rows() const { return rows_; }

 private:
  std::vector<R> rows_;
  std::unordered_map<int32_t, size_t> index_;
};

}  // namespace court::common
