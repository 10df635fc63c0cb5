// The dialogues the dress-up subjects share (`fashion_subject_talk`) as a dialogue
// source, and the check that every dialogue a subject names resolves.
#pragma once

#include <vector>

#include "base/result.h"
#include "common/data_check.h"
#include "common/table_binding.h"
#include "component/story/dialogue_table.h"
#include "component/story/script.h"

namespace court::modules::fashion {

using FashionSubjectTalk = component::story::DialogueRow;

const common::TableBinding<FashionSubjectTalk>& fashion_subject_talk_binding();

// The source named "fashion_subject_talk".
class FashionSubjectTalkSource final : public component::story::DialogueSource {
 public:
  static constexpr std::string_view kName = "fashion_subject_talk";
  std::string_view name() const override { return kName; }
  Result<std::vector<component::story::Dialogue>> dialogues(common::DataManager& data) const override;
};

// Every `talk_id`, `success_id` and `failure_id` of a shipped subject names a dialogue
// of the registered sources (one source holding it), each fault at its cell.
void check_subject_dialogues(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::fashion
