// The fashion contest's dialogues (`fashion_match_talk`) as a dialogue source, and
// the statement forms its scripts keep.
#pragma once

#include <vector>

#include "base/result.h"
#include "common/table_binding.h"
#include "component/story/dialogue_table.h"
#include "component/story/script.h"

namespace court::modules::fashion_contest {

using FashionMatchTalk = component::story::DialogueRow;

const common::TableBinding<FashionMatchTalk>& fashion_match_talk_binding();

// The source named "fashion_match_talk".
class FashionMatchTalkSource final : public component::story::DialogueSource {
 public:
  static constexpr std::string_view kName = "fashion_match_talk";
  std::string_view name() const override { return kName; }
  Result<std::vector<component::story::Dialogue>> dialogues(common::DataManager& data) const override;
};

// The forms of the contest's scripts: `sound`, `bg`, `black` only at the head, in that
// order; each figure walks in before its first line; `_sametime` only on "shutup",
// right after its speaker's line and before the other speaker's. The first fault, with
// the statement's line and column within the script.
Status check_talk_forms(const component::story::Script& script);

}  // namespace court::modules::fashion_contest
