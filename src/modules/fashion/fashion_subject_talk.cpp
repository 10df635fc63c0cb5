// The subjects' shared dialogues and the check that the subjects' dialogues resolve.
#include "modules/fashion/fashion_subject_talk.h"

#include "common/checked_rows.h"
#include "common/feature_registry.h"
#include "modules/fashion/fashion_cfg.h"

namespace court::modules::fashion {

namespace story = component::story;

// Supplies the dialogues that subjects share and verifies each subject's dialogue ids against the
// registered sources. The binding is built once, on the first call, and serves both the feature's
// table registration and the source's reads. The check loads one catalogue from those sources,
// then looks up three ids per subject.
const common::TableBinding<FashionSubjectTalk>& fashion_subject_talk_binding() {
  static const auto kBinding = story::dialogue_table_binding("fashion_subject_talk");
  return kBinding;
}

Result<std::vector<story::Dialogue>> FashionSubjectTalkSource::dialogues(common::DataManager& data) const {
  return story::read_dialogue_table(data, fashion_subject_talk_binding());
}

void check_subject_dialogues(common::CheckContext& ctx, common::CheckReport& report) {
  const auto* sources = ctx.features ? ctx.features->find_part<story::DialogueSources>() : nullptr;
  // Without a registry or a registered source list there is nothing to resolve against, so the
  // check ends without a fault.
  if (!sources) return;
  auto subjects = common::checked_rows(ctx, fashion_score_score_base_binding());
  if (!subjects) return;
  auto catalogue = story::DialogueCatalogue::load(*sources, ctx.zh_cn);
  if (!catalogue.ok()) return;  // the dialogue-script check reports the bad table
  for (size_t i = 0; i < subjects.rows.size(); ++i) {
    const FashionSubject& s = subjects.rows[i];
    // The column name travels with the id so that a failed lookup is reported at its own cell.
    const std::pair<std::string_view, int32_t> named[] = {
        {"talk_id", s.talk_id}, {"success_id", s.success_id}, {"failure_id", s.failure_id}};
    for (const auto& [field, id] : named) {
      report.count("subject dialogues");
      auto found = catalogue->find(std::nullopt, id);
      if (!found.ok()) subjects.fault(report, i, field, found.error().message);
    }
  }
}

}  // namespace court::modules::fashion
