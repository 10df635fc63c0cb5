// What the fashion contest declares: its tables, `fashion_match_talk` as a dialogue
// source, and the checks of its scripts, rater lines and rank places.
#include "modules/fashion_contest/feature.h"

#include <memory>

#include "modules/fashion_contest/contest_cfg.h"
#include "modules/fashion_contest/contest_check.h"
#include "modules/fashion_contest/fashion_contest_talk.h"
#include "modules/fashion_contest/fashion_contests_manager.h"

namespace court::modules::fashion_contest {

namespace {

// Registers the contest with the feature registry and supplies one of its checks. The check reads
// the contest's dialogues in both the zh_cn and zh_tw data, parses each script cell and tests the
// parsed script against the contest's own forms, putting what it finds in the shared report.
// Registration ties the tables and the three checks to the feature, adds the screens and the
// dialogue source, and queues a factory that builds the manager for a client's context. The `ask`
// verbs are registered last.
void check_forms(common::CheckContext& c, common::CheckReport& report) {
  for (common::DataManager* data : {&c.zh_cn, &c.zh_tw}) {
    auto dialogues = FashionMatchTalkSource().dialogues(*data);
    if (!dialogues.ok()) {
      report.add(dialogues.error());
      continue;
    }
    // The dialogue is counted before its script is parsed, so the count includes scripts that fail
    // to read.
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
      .table(fashion_match_rater_binding())
      .table(fashion_match_subject_binding())
      .table(fashion_match_answer_reward_binding())
      .table(fashion_match_popularity_buy_binding())
      .table(fashion_match_ip_limit_binding())
      .table(fashion_match_vip_buy_binding())
      .table(fashion_match_rank_reward_binding())
      .check("contest dialogue forms", check_forms)
      .check("contest raters", check_raters)
      .check("contest rank places", check_rank_places);
  // No layouts are given for the contest's screens: they open placeholders.
  for (const char* cls : {"FashionContestsPreliminaryView", "FashionContestsJudgePlayView",
                          "FashionContestsJudgeTalkView", "FashionContestsTopicView", "FashionContestsScoreView",
                          "FashionContestsPreliminaryRankView", "FashionContestsDeclarationView",
                          "FashionContestsDeclarationModifiView", "FashionContestsFinalView",
                          "FashionContestsFinalRankView", "FashionContestsResultView", "FashionContestsResultRankView",
                          "FashionContestsRewardView", "FashionContestsCommentView", "FashionContestsRemarkView"}) {
    registry.view(cls);
  }
  (void)component::story::dialogue_sources(registry).add(std::make_shared<FashionMatchTalkSource>());
  // The factory runs once a context exists. The context gets a reference and the returned pointer
  // carries the ownership, so the manager must be held through that pointer for as long as others
  // look it up.
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<FashionContestsManager>(context);
    context.provide<FashionContestsManager>(*manager);
    return manager;
  });
  register_contest_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::fashion_contest
