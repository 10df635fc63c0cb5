// Bindings of the achievement tables.
#include "modules/achievement/achievement_cfg.h"

namespace court::modules::achievement {

// Turns the two achievement tables into records. Each binding ties column names to record fields,
// and AchievementTables::load runs both bindings on the data manager. The desc column passes
// through read_achievement_text, where a text holding "%" must parse as a progress text; if it
// does not, the error is returned instead of falling back to plain text.
Result<AchievementText> read_achievement_text(std::string_view text) {
  AchievementText t;
  t.text = std::string(text);
  if (text.find('%') == std::string_view::npos) return t;
  auto p = common::read_progress_text(text);
  if (!p.ok()) return p.error();
  t.progress = *p;
  return t;
}

const common::TableBinding<Achievement>& achievement_base_binding() {
  // Built by the lambda on the first call and kept for the life of the program, so the returned
  // reference stays valid; C++ makes this first initialization thread-safe.
  static const auto kBinding = [] {
    using F = common::CellForm;
    common::TableBinding<Achievement> b("achievement_base");
    b.field<F::integer>("id", &Achievement::id)
        .field<F::integer>("group_id", &Achievement::group_id)
        .field<F::text>("name", &Achievement::name)
        .field("desc", "achievement text", &read_achievement_text, &Achievement::desc)
        .field<F::integer>("type", &Achievement::type)
        .field<F::integer>("point", &Achievement::point)
        .field<F::item_list>("reward", &Achievement::reward)
        .field<F::integer>("count", &Achievement::count)
        .field<F::text>("resUrl", &Achievement::res_url)
        .field<F::window_id>("jump", &Achievement::jump)
        .line(&Achievement::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<AchievementTier>& achievement_reward_binding() {
  static const auto kBinding = [] {
    using F = common::CellForm;
    common::TableBinding<AchievementTier> b("achievement_reward");
    b.field<F::integer>("id", &AchievementTier::id)
        .field<F::integer>("point", &AchievementTier::point)
        .field<F::item_list>("reward", &AchievementTier::reward)
        .field<F::integer>("title", &AchievementTier::title)
        .line(&AchievementTier::line);
    return b;
  }();
  return kBinding;
}

Result<AchievementTables> AchievementTables::load(common::DataManager& data) {
  auto a = achievement_base_binding().load(data);
  // An error in either table returns before the result is put together, so the caller gets both
  // tables or the first error, never one table alone.
  if (!a.ok()) return a.error();
  auto t = achievement_reward_binding().load(data);
  if (!t.ok()) return t.error();
  return AchievementTables{std::move(*a), std::move(*t)};
}

}  // namespace court::modules::achievement
