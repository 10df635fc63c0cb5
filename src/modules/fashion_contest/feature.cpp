// What the fashion contest declares: `fashion_match_talk`, its dialogue source, and
// the check that its scripts keep the contest's forms.
#include "modules/fashion_contest/feature.h"

#include <memory>

#include "modules/fashion_contest/fashion_contest_talk.h"

namespace court::modules::fashion_contest {

namespace {

void check_forms(common::CheckContext& c, common::CheckReport& report) {
  for (common::DataManager* data : {&c.zh_cn, &c.zh_tw}) {
    auto dialogues = FashionMatchTalkSource().dialogues(*data);
    if (!dialogues.ok()) {
      report.add(dialogues.error());
      continue;
    }
    for (const auto& d : *dialogues) {
      report.count("contest dialogues");
      auto script = component::story::read_script_cell(d.script, d.cell);
      if (!script.ok()) continue;  // the shared script check reports it
      if (Status st = check_talk_forms(*script); !st.ok()) {
        const Error& e = st.error();
        report.add(Error(e.message + " (script line " + std::to_string(e.pos.line) + ", column " +
                             std::to_string(e.pos.column) + ")",
                         d.cell));
      }
    }
  }
}

}  // namespace

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("fashion_contest")
      .table(fashion_match_talk_binding(), common::Need::at_start)
      .check("contest dialogue forms", check_forms);
  (void)component::story::dialogue_sources(registry).add(std::make_shared<FashionMatchTalkSource>());
}

}  // namespace court::modules::fashion_contest
