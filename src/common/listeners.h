// A list of callbacks with handles, safe against (un)subscribing while notifying.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace court::common {

template <class... Args>
class Listeners {
 public:
  using Fn = std::function<void(Args...)>;

  int add(Fn fn) {
    int h = next_++;
    list_.emplace_back(h, std::move(fn));
    return h;
  }

  void remove(int handle) {
    std::erase_if(list_, [handle](const auto& p) { return p.first == handle; });
  }

  // Calls every listener subscribed now, skipping one removed by an earlier call.
  void notify(Args... args) {
    auto snapshot = list_;
    for (auto& [handle, fn] : snapshot) {
      if (contains(handle)) fn(args...);
    }
  }

 private:
  bool contains(int handle) const {
    for (const auto& p : list_) {
      if (p.first == handle) return true;
    }
    return false;
  }

  int next_ = 1;
  std::vector<std::pair<int, Fn>> list_;
};

}  // namespace court::common
