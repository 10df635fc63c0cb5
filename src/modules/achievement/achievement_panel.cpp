// The achievement tab: per series a row `achievement_<id>` of its first unclaimed step
// (name, text with the progress, claim once finished, go where it has a jump), the
// points, and rows `tier_<id>` whose claim is open once the points reach it.
#include "modules/achievement/achievement_panel.h"

#include "common/view_parts.h"
#include "common/window_router.h"
#include "engine/widgets.h"
#include "i18n/words.h"
#include "modules/achievement/achievement_link.h"
#include "modules/achievement/achievement_rules.h"

namespace court::modules::achievement {

namespace {
// Builds the tab's nodes and rebuilds them whenever the link reports new state. build loads the
// tables, creates the group, subscribes to the link and runs refresh, which empties the group and
// lays out everything again from the tables and the link's manager. Claim taps go to the link, and
// the state it fetches after a successful claim comes back here through the subscription.
constexpr double kLeft = 180;
constexpr double kTop = 560;
constexpr double kRowHeight = 60;
constexpr double kTiersY = 180;  // the first row of tiers; the second stands below it
constexpr double kTierRowHeight = 100;
constexpr double kTierStep = 150;
constexpr size_t kTiersPerRow = 6;
}  // namespace

AchievementPanel::~AchievementPanel() {
  // The subscribed callback holds this panel's address, so it has to be removed here. link_ is a
  // plain pointer, so the link must outlive the panel.
  if (link_ && handle_ >= 0) link_->unsubscribe(handle_);
}

Result<std::shared_ptr<engine::Node>> AchievementPanel::build() {
  auto tables = AchievementTables::load(context_.data());
  if (!tables.ok()) return tables.error();
  achievements_ = std::move(tables->achievements);
  tiers_ = std::move(tables->tiers);
  group_ = std::make_shared<engine::Node>(std::string(kGroup));
  link_ = context_.find<AchievementLink>();
  // The handle test keeps a second build from subscribing twice. Without a link the tab is still
  // built, but does not follow the service.
  if (link_ && handle_ < 0) handle_ = link_->subscribe([this] { refresh(); });
  refresh();
  return group_;
}

void AchievementPanel::refresh() {
  // refresh is public and may be called before build has made the group; there is nothing to fill
  // then.
  if (!group_) return;
  while (!group_->children().empty()) group_->remove_child(*group_->children().back());
  // Stands in when there is no link: nothing claimed, no progress and 0 points, so the step claims
  // stay disabled.
  static const AchievementManager kNothing;
  const AchievementManager& state = link_ ? link_->manager() : kNothing;
  const auto& words = context_.words();

  double y = kTop;
  for (int32_t series_id : series_ids(achievements_)) {
    const Achievement* a = shown_step(achievements_, series_id, state.claimed());
    // The skip comes before y moves, so a completed series leaves no gap between rows.
    if (!a) continue;  // every step claimed
    const auto* p = state.progress(a->id);
    const int64_t value = p ? p->progress : 0;
    auto row = std::make_shared<engine::Node>("achievement_" + std::to_string(a->id));
    row->set_position({kLeft, y});
    // Rows go downwards as y falls: 560, 500, 440 and so on.
    y -= kRowHeight;
    row->add_child(common::make_text("txt_name", a->name, {0, 0}));
    row->add_child(common::make_text("txt_desc", shown_text(*a, value), {220, 0}));
    auto claim = common::make_game_button("btn_claim", words.word("achievement.claim"), {640, 0});
    // Open once the service says the step is finished; the service decides the claim.
    claim->set_enabled(p && p->finished && !p->claimed);
    // The tap comes after this loop has ended, so the handler keeps its own copy of the id.
    const int32_t id = a->id;
    claim->set_on_tap([this, id](engine::Node&) {
      if (link_) link_->claim_achievement(id);
    });
    row->add_child(claim);
    if (auto jump = jump_of(*a)) {
      auto go = common::make_game_button("btn_go", words.word("achievement.go"), {820, 0});
      const std::string target = common::window_id_text(*jump);
      go->set_on_tap([this, target](engine::Node&) {
        // The router is looked up at the tap, not when the row is built; without one the tap does
        // nothing.
        if (auto* router = context_.find<common::WindowRouter>()) router->open(target);
      });
      row->add_child(go);
    }
    group_->add_child(row);
  }
  group_->add_child(common::make_text(
      "txt_points", i18n::fill_placeholder(words.word("achievement.points"), "points", std::to_string(state.points())),
      {kLeft, kTiersY + 40}));
  const auto reached = tiers_reached(tiers_, state.points());
  const auto ascending = tiers_ascending(tiers_);
  for (size_t i = 0; i < ascending.size(); ++i) {
    const AchievementTier* t = ascending[i];
    auto row = std::make_shared<engine::Node>("tier_" + std::to_string(t->id));
    // Column is the remainder and row the quotient: the eighth tier (i = 7) has column 1 and row
    // 1, so x = 180 + 200 + 150 = 530 and y = 180 - 100 = 80.
    row->set_position({kLeft + 200 + static_cast<double>(i % kTiersPerRow) * kTierStep,
                       kTiersY - static_cast<double>(i / kTiersPerRow) * kTierRowHeight});
    row->add_child(common::make_text("txt_point", std::to_string(t->point), {0, 40}));
    const bool taken = state.claimed_tiers().count(t->id) != 0;
    const bool open = std::find(reached.begin(), reached.end(), t->id) != reached.end();
    auto claim =
        common::make_game_button("btn_claim", words.word(taken ? "achievement.claimed" : "achievement.claim"), {0, 0});
    // A claimed tier stays in place with its button disabled and relabelled, unlike a claimed
    // step, which gives way to the next one.
    claim->set_enabled(open && !taken);
    const int32_t id = t->id;
    claim->set_on_tap([this, id](engine::Node&) {
      if (link_) link_->claim_tier(id);
    });
    row->add_child(claim);
    group_->add_child(row);
  }
}

}  // namespace court::modules::achievement
