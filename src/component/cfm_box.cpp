// The confirm box's driver and its per-day record.
#include "component/cfm_box.h"

#include <algorithm>
#include <sstream>

#include "component/dialog_parts.h"
#include "engine/scene.h"

namespace court::component {

namespace {
// The message panel is 450 wide; the message stands 16 in from its left edge.
constexpr double kMessageWidth = 418;
}  // namespace

// The stored entry separates its keys by spaces, so the allowed characters must not come to
// include whitespace. A key outside this form makes chosen_on() discard the whole entry.
bool valid_per_day_key(std::string_view key) {
  if (key.empty() || key.size() > 64) return false;
  return std::all_of(key.begin(), key.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Reads the first word of the entry as its date and the others as keys. A missing entry gives no
// keys and no problem; an unreadable date or a single malformed key voids the entire entry, not
// just that word.
std::vector<std::string> PerDayChoices::chosen_on(platform::LocalDate date, std::optional<Error>* problem) const {
  if (!storage_) return {};
  auto value = storage_->get(kEntry);
  if (!value) return {};
  std::istringstream in(*value);
  std::string day;
  in >> day;
  std::vector<std::string> keys;
  bool readable = platform::parse_date(day).has_value();
  for (std::string key; readable && in >> key;) {
    if (!valid_per_day_key(key)) readable = false;
    keys.push_back(key);
  }
  if (!readable) {
    if (problem) {
      *problem = Error{storage_->path() + ": the entry " + std::string(kEntry) +
                       " does not read as a date and keys; counted as none"};
    }
    return {};
  }
  // Readability is checked before this, so a damaged entry is reported whatever date is asked for,
  // while a sound entry of another day is silently empty.
  if (day != platform::date_text(date)) return {};
  return keys;
}

bool PerDayChoices::chosen(std::string_view key, platform::LocalDate date, std::optional<Error>* problem) const {
  auto keys = chosen_on(date, problem);
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Rewrites the whole entry from what chosen_on() returns. With "2026-01-01 key_a" stored,
// recording key_b on that date writes "2026-01-01 key_a key_b"; on the next day it writes
// "2026-01-02 key_b". An unreadable entry is replaced the same way, and a key already present is
// not added twice.
Status PerDayChoices::record(std::string_view key, platform::LocalDate date) {
  if (!storage_) return Error{"no device storage to record the per-day choice in"};
  auto keys = chosen_on(date);
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.emplace_back(key);
  std::string value = platform::date_text(date);
  for (const auto& k : keys) value += " " + k;
  return storage_->set(kEntry, value);
}

CfmBox::CfmBox(const common::Layout& layout, ConfirmSpec spec, PerDayChoices choices, platform::LocalDate today,
               std::function<void(const Error&)> report)
    : View(std::string(kClass), {}),
      layout_(layout),
      spec_(std::move(spec)),
      choices_(choices),
      today_(today),
      report_(std::move(report)) {}

Result<engine::Node*> CfmBox::build(engine::Scene& scene) {
  common::LayoutResult tree = layout_.create();
  common::Controls c(layout_, tree);
  auto* title = c.require<engine::GUIText>({"txt_title"});
  auto* content = c.require<engine::GUIText>({"txt_content"});
  auto* ok = c.require<engine::GUIButton>({"btn_ok"});
  auto* cancel = c.require<engine::GUIButton>({"btn_cancel"});
  auto* close_btn = c.require<engine::GUIButton>({"btn_close"});
  auto* tip = c.require({"node_tip"});
  auto* ck = c.require<engine::GUICheckBox>({"node_tip", "ck_box"});
  if (!c.status().ok()) return c.status().error();

  if (spec_.title) title->set_text(*spec_.title);
  set_wrapped_text(*content, spec_.message, kMessageWidth);
  tip->set_visible(spec_.per_day_key.has_value());
  ck->set_ticked(false);
  // The tick is read at the moment of the tap, not when the box is built. The two handlers below
  // pass false, so declining records nothing even with the box ticked.
  ok->set_on_tap([this, ck](engine::Node&) { finish(true, ck->ticked()); });
  cancel->set_on_tap([this](engine::Node&) { finish(false, false); });
  close_btn->set_on_tap([this](engine::Node&) { finish(false, false); });

  // The frame is not touchable: a panel of the box's own keeps taps from the screen behind.
  auto top = std::make_shared<engine::Node>(class_name());
  top->add_child(screen_panel("panel_block", {}));
  top->add_child(std::move(tree.root));
  return &scene.add(std::move(top));
}

void CfmBox::finish(bool confirmed, bool ticked) {
  // Only the first answer counts. A second tap must stop here, because spec_ has been moved out by
  // then and its handlers have already had their turn.
  if (done_) return;
  done_ = true;
  if (confirmed && ticked && spec_.per_day_key) {
    // A failed write is reported; the player's answer still counts.
    if (Status st = choices_.record(*spec_.per_day_key, today_); !st.ok() && report_) report_(st.error());
  }
  // The handlers run after the box is gone: they may open another box.
  auto spec = std::move(spec_);
  // From here on only the local spec and the argument are used, no member, so the handlers do not
  // depend on the state of the box. The order is fixed: close, then heard, then on_ok or
  // on_decline.
  close();
  if (spec.heard) spec.heard(confirmed ? ConfirmOutcome::confirmed : ConfirmOutcome::declined);
  if (confirmed && spec.on_ok) spec.on_ok();
  if (!confirmed && spec.on_decline) spec.on_decline();
}

}  // namespace court::component
