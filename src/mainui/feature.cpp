// What the main screen declares.
#include "mainui/feature.h"

#include <string>

namespace court::mainui {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("mainui").layout(std::string(kMainLayout), common::Need::at_start).view("MainUIView");
}

}  // namespace court::mainui
