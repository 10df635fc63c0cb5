// `court check` over effects: the catalogue's rules and the hints, each fault at its line.
#include <gtest/gtest.h>

#include "common/data_check.h"
#include "common/feature_registry.h"
#include "effect/feature.h"

namespace court::effect {
namespace {

// The data checks run over a fixture folder with faults planted in it, and the errors reported are
// compared with the expected ones by position and text. Each test builds a Chinese and a Taiwanese
// data manager on the same folder, registers what is to be checked, and only then calls
// `run_checks`, which fills the report. The first test registers the whole effect feature, the
// second a single field declared to hold effect ids.
TEST(EffectChecks, EachFaultAtItsLine) {
  const std::string root = std::string(COURT_FIXTURES) + "/effect";
  common::DataManager cn(root + "/data", Region::zh_cn), tw(root + "/data", Region::zh_tw);
  common::CheckContext context{root + "/data", cn, tw, root};
  common::FeatureRegistry registry;
  register_effects(registry);
  common::CheckReport report;
  common::run_checks(registry, context, report);
  std::vector<std::string> found;
  for (const Error& e : report.errors()) found.push_back(e.format());
  auto has = [&](const std::string& line, const std::string& part) {
    for (const auto& f : found) {
      if (f.find(line) != std::string::npos && f.find(part) != std::string::npos) return true;
    }
    return false;
  };
  const std::string table = root + "/data/effect_effect.tsv:";
  struct Case {
    std::string at, says;
  } cases[] = {
      {root + "/res/shape/effect/effect_ext_data.tsv:2:", "a sheet count is 2 to 4"},
      {table + "3:", "'10002_Bad' is not a well-formed effect id"},
      {table + "4:", "10001_ok is in the catalogue twice"},
      {table + "5:9:", "showType: 1"},
      {table + "5:", "i18nFlag: 2"},
      {table + "5:", "effectType: 2"},
      {table + "5:", "playTimes: must not be negative"},
      {table + "5:", "hierarchy: must be at least 1"},
      {table + "5:", "duration: must not be negative"},
      {table + "5:", "scale: must be positive"},
      {table + "5:25:", "battleFps: must be positive"},
  };
  for (const Case& c : cases) EXPECT_TRUE(has(c.at, c.says)) << c.at << " " << c.says << "\n" << report.summary();
  EXPECT_FALSE(has(table + "2:", "")) << "the good row raises nothing";
  // The cases differ in their text and each was found above, so an equal count leaves no room for
  // an unlisted error or one reported twice.
  EXPECT_EQ(found.size(), std::size(cases) + 0u) << "each fault once, though zh_tw reads the same file\n"
                                                 << report.summary();
}

}  // namespace
}  // namespace court::effect

namespace court::effect {
namespace {

TEST(EffectChecks, AFieldDeclaredToHoldEffectIdsIsChecked) {
  const std::string root = std::string(COURT_FIXTURES) + "/effect";
  common::DataManager cn(root + "/data", Region::zh_cn), tw(root + "/data", Region::zh_tw);
  common::CheckContext context{root + "/data", cn, tw, root};
  common::FeatureRegistry registry;
  // `register_effects` is not called here, so the other faults planted in the table stay out of
  // this report.
  registry.feature("skins");
  effect_id_field(registry, "effect_effect", "id");
  common::CheckReport report;
  common::run_checks(registry, context, report);
  // Asserted before the index below, which needs an error to be there.
  ASSERT_EQ(report.errors().size(), 1u) << report.summary();
  EXPECT_EQ(report.errors()[0].format(),
            root + "/data/effect_effect.tsv:3:1: error: id: '10002_Bad' is not a well-formed effect id");
}

}  // namespace
}  // namespace court::effect
