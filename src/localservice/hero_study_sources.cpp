// The study map's and the fate chart's shares of a hero's attributes.
#include "localservice/hero_study_service.h"

namespace court::localservice {

namespace hero = modules::hero;

void add_study_attrs(const HeroSourceInput& in, AttrMap& out) {
  for (const common::AttrValue& a : hero::study_attributes(in.rules.study, in.hero.lit_nodes)) out[a.attr_id] += a.value;
}

void add_fate_attrs(const HeroSourceInput& in, AttrMap& out) {
  for (const common::AttrValue& a : hero::fate_attributes(in.rules.fates, in.hero.fate_stars)) out[a.attr_id] += a.value;
}

}  // namespace court::localservice
