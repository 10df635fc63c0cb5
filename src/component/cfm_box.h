// CfmBox: the confirm box (`res/ui/component/cfm_box`), with its per-day choice
// "今日不再提示" kept on the device.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/layout.h"
#include "common/view.h"
#include "platform/device_status.h"
#include "platform/device_storage.h"

namespace court::component {

// What the caller hears, once per question.
enum class ConfirmOutcome { confirmed, declined, confirmed_at_once };

struct ConfirmSpec {
  std::string message;                // plain text; line breaks kept
  std::function<void()> on_ok;        // runs when confirmed (at once or by btn_ok)
  std::optional<std::string> title;   // "提示" when none
  std::function<void()> on_decline;   // runs on btn_cancel and btn_close, if given
  std::optional<std::string> per_day_key;  // offers the per-day choice; [a-z0-9_]{1,64}
  std::function<void(ConfirmOutcome)> heard;
};

// Whether a per-day key is well formed: [a-z0-9_]{1,64}.
bool valid_per_day_key(std::string_view key);

// The per-day record: one device-storage entry, the local date with the keys
// chosen on it ("2026-01-01 key_a key_b"). A record of another date holds nothing.
class PerDayChoices {
 public:
  static constexpr std::string_view kEntry = "cfm_box.per_day";

  // `storage` may be null (no device): nothing is chosen, a record fails.
  explicit PerDayChoices(platform::DeviceStorage* storage) : storage_(storage) {}

  // The keys chosen on `date`. An entry that does not read counts as none and is an
  // error in `problem`.
  std::vector<std::string> chosen_on(platform::LocalDate date, std::optional<Error>* problem = nullptr) const;
  bool chosen(std::string_view key, platform::LocalDate date, std::optional<Error>* problem = nullptr) const;
  // Adds `key` to the keys of `date`; a record of another date is replaced.
  Status record(std::string_view key, platform::LocalDate date);

 private:
  platform::DeviceStorage* storage_;
};

class CfmBox : public common::View {
 public:
  static constexpr std::string_view kClass = "CfmBox";
  static constexpr std::string_view kModule = "res/ui/component/cfm_box";

  // `report` hears the problems that do not stop the box (a failed write).
  CfmBox(const common::Layout& layout, ConfirmSpec spec, PerDayChoices choices, platform::LocalDate today,
         std::function<void(const Error&)> report);

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  void finish(bool confirmed, bool ticked);

  const common::Layout& layout_;
  ConfirmSpec spec_;
  PerDayChoices choices_;
  platform::LocalDate today_;
  std::function<void(const Error&)> report_;
  bool done_ = false;
};

}  // namespace court::component
