// What the dress-up feature declares. Its views (FashionView and kin) have no layout
// yet and stay on the list of classes to come.
#include "modules/fashion/feature.h"

#include <memory>

#include "modules/fashion/fashion_cfg.h"
#include "modules/fashion/fashion_check.h"
#include "modules/fashion/fashion_growth_check.h"
#include "modules/fashion/fashion_return_check.h"
#include "modules/fashion/fashion_rules.h"
#include "modules/fashion/fashion_subject_talk.h"
#include "modules/fashion/fashion_wardrobe_check.h"

namespace court::modules::fashion {

// Puts the dress-up feature into the registry. It opens the feature, lists its own tables, checks
// and part type words in one chain, and adds the shared subject dialogues to the dialogue sources,
// which is where check_subject_dialogues looks for them. The growth, craft and return parts are
// then registered by their own functions.
void register_feature(common::FeatureRegistry& registry) {
  registry.feature("fashion")
      .table(fashion_base_binding())
      .table(fashion_features_binding())
      .table(fashion_ways_binding())
      .table(box_box_base_binding())
      .table(fashion_base_score_binding())
      .table(fashion_score_score_base_binding())
      .table(fashion_subject_talk_binding())
      .check("fashion catalogue", check_catalogue)
      .check("fashion tags", check_tags)
      .check("fashion style points", check_style_points)
      .check("fashion subjects", check_subjects)
      .check("fashion ids", check_id_fields)
      .check("subject dialogues", check_subject_dialogues)
      .words(part_type_word_keys());
  (void)component::story::dialogue_sources(registry).add(std::make_shared<FashionSubjectTalkSource>());
  register_growth(registry);
  // Declares under whichever feature the registry is declaring for, so it must follow the
  // feature("fashion") call above.
  register_craft_and_sets(registry);
  register_fashion_return(registry);
}

}  // namespace court::modules::fashion
