// The service side of the notice channel: listeners, and notices sent to arrive later
// on the scheduler.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scheduler.h"
#include "service/game_service.h"

namespace court::service {

class NoticeChannel {
 public:
  // Notices arrive `delay_ms` after they are sent, in the order they were sent.
  NoticeChannel(engine::Scheduler& scheduler, int64_t delay_ms)
      : scheduler_(scheduler), delay_ms_(delay_ms), hub_(std::make_shared<Hub>()) {}

  int subscribe(NoticeListener listener) {
    int handle = hub_->next++;
    hub_->listeners.emplace_back(handle, std::move(listener));
    return handle;
  }
  void unsubscribe(int handle) {
    std::erase_if(hub_->listeners, [handle](const auto& l) { return l.first == handle; });
  }

  // Hands `notice` to every listener subscribed when it arrives. A notice still on its
  // way when the channel goes is dropped: its timer holds the listeners only weakly.
  void send(Notice notice) {
    std::weak_ptr<Hub> hub = hub_;
    scheduler_.after(delay_ms_, [hub, notice = std::move(notice)] {
      if (auto h = hub.lock()) h->deliver(notice);
    });
  }

 private:
  struct Hub {
    int next = 1;
    std::vector<std::pair<int, NoticeListener>> listeners;
    // A listener may (un)subscribe while it hears a notice: the others subscribed when
    // it arrived still hear it, one removed meanwhile does not.
    void deliver(const Notice& notice) {
      auto snapshot = listeners;
      for (auto& [handle, fn] : snapshot) {
        bool still = std::any_of(listeners.begin(), listeners.end(), [h = handle](const auto& l) { return l.first == h; });
        if (still) fn(notice);
      }
    }
  };

  engine::Scheduler& scheduler_;
  int64_t delay_ms_;
  std::shared_ptr<Hub> hub_;
};

}  // namespace court::service
