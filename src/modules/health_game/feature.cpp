// What the real-name verification feature declares: its two layouts, its views and
// the words it shows.
#include "modules/health_game/feature.h"

#include <memory>
#include <string>

#include "modules/health_game/health_game_views.h"

namespace court::modules::health_game {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("health_game")
      .layout(std::string(kIdentityLayout))
      .layout(std::string(kIdentitySuccessLayout))
      .view(std::string(HealthGameIdentityCfmView::kClass),
            [](common::FeatureContext& context, const std::string&, const std::vector<std::string>&) {
              return std::make_unique<HealthGameIdentityCfmView>(context);
            })
      .view(std::string(HealthGameIdentityCfmSuccessView::kClass),
            [](common::FeatureContext& context, const std::string&, const std::vector<std::string>&) {
              return std::make_unique<HealthGameIdentityCfmSuccessView>(context);
            })
      // The client runs the reminders itself; no window opens them.
      .view(std::string(HealthGameRemindView::kClass))
      .words(health_word_keys());
}

}  // namespace court::modules::health_game
