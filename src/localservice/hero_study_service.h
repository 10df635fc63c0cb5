// The study map's and the fate chart's shares of a hero's attributes, as sources of
// the one list (hero_sources.cpp).
#pragma once

#include "localservice/hero_service.h"

namespace court::localservice {

// The sum of the hero's lit nodes' attributes.
void add_study_attrs(const HeroSourceInput& in, AttrMap& out);
// The sum over the hero's fates of each fate's last lit star.
void add_fate_attrs(const HeroSourceInput& in, AttrMap& out);

}  // namespace court::localservice
