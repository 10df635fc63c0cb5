// The story dungeon's data check.
#include "modules/story_dungeon/story_dungeon_check.h"

#include <map>
#include <string>

#include "base/utf8.h"
#include "component/story/script.h"
#include "modules/story_dungeon/story_dungeon_cfg.h"
#include "modules/story_dungeon/story_dungeon_views.h"

namespace court::modules::story_dungeon {

// Checks the rules that span cells, rows and tables, and collects every fault it meets instead of
// stopping at the first. The tables are first read through their bindings, and the later passes
// run only if all three succeed. Sections are then judged and tallied by chapter, reward rows are
// judged and grouped by chapter, and the chapter pass comes last because it compares each chapter
// with those tallies and groups. Faults are placed by row index, so the rows read must stay in
// table order.
std::vector<Error> story_dungeon_faults(const CheckInputs& in) {
  std::vector<Error> out;
  auto chapters = chapter_binding().read(in.chapters);
  auto sections = section_binding().read(in.sections);
  auto rewards = reward_binding().read(in.rewards);
  for (const auto* e : {chapters.ok() ? nullptr : &chapters.error(), sections.ok() ? nullptr : &sections.error(),
                        rewards.ok() ? nullptr : &rewards.error()}) {
    if (e) out.push_back(*e);
  }
  // Each unreadable table has added its error by now; the passes below dereference all three
  // results, so they can't run with one missing.
  if (!out.empty()) return out;
  auto fault = [&out](SourcePos at, std::string message) { out.emplace_back(std::move(message), std::move(at)); };

  // Sections by chapter, with their stars possible.
  std::map<int32_t, size_t> section_count;
  std::map<int32_t, int> possible;
  std::map<int32_t, size_t> chapter_index;
  for (size_t i = 0; i < chapters->size(); ++i) chapter_index[(*chapters)[i].id] = i;
  for (size_t i = 0; i < sections->size(); ++i) {
    const Section& s = (*sections)[i];
    auto at = [&](std::string_view field) { return section_binding().position(in.sections, i, field); };
    if (!chapter_index.count(s.chapter)) fault(at("chapter"), "no chapter " + std::to_string(s.chapter));
    if (s.stars < 1 || s.stars > 3) fault(at("stars"), "a section gives 1 to 3 stars");
    if (s.name.empty() || utf8::length(s.name) > kMostNameChars) {
      fault(at("name"), "a section name is 1 to " + std::to_string(kMostNameChars) + " characters");
    }
    if (!s.pos) fault(at("pos"), "a section needs its point on the map");
    // The cell's position goes into the reader, so its error is added as it comes, without a new
    // position.
    if (auto script = component::story::read_script_cell(s.script, at("script")); !script.ok()) {
      out.push_back(script.error());
    }
    // A section is tallied even when it has faults, so a bad name or point doesn't also cause a
    // false section-count fault.
    ++section_count[s.chapter];
    possible[s.chapter] += s.stars;
  }

  // Reward rows by chapter, in file order.
  std::map<int32_t, std::vector<size_t>> rows;
  for (size_t i = 0; i < rewards->size(); ++i) {
    const Reward& r = (*rewards)[i];
    auto at = [&](std::string_view field) { return reward_binding().position(in.rewards, i, field); };
    auto c = chapter_index.find(r.chapter);
    if (c == chapter_index.end()) {
      fault(at("chapter"), "no chapter " + std::to_string(r.chapter));
      // The next test needs the chapter's index, so a row of an unknown chapter goes no further.
      continue;
    }
    if ((*chapters)[c->second].kind() != RewardKind::rows) {
      fault(at("chapter"), "chapter " + std::to_string(r.chapter) + " rewards a fashion set, not rows");
    }
    if (r.reward.size() != 1) fault(at("reward"), "a reward row is one item group");
    rows[r.chapter].push_back(i);
  }

  for (size_t i = 0; i < chapters->size(); ++i) {
    const Chapter& c = (*chapters)[i];
    auto at = [&](std::string_view field) { return chapter_binding().position(in.chapters, i, field); };
    const std::string frame = std::string(kChapterTitlePrefix) + std::to_string(c.id);
    // An empty has_frame skips this test, whereas an empty set_sex below makes each set count as
    // missing.
    if (in.has_frame && !in.has_frame(frame)) fault(at("id"), "no title frame " + frame);
    // Indexing the map gives 0 for a chapter that no section names, so it is reported as having 0
    // sections.
    if (section_count[c.id] != kSectionsPerChapter) {
      fault(at("id"), "chapter " + std::to_string(c.id) + " has " + std::to_string(section_count[c.id]) +
                          " sections, not " + std::to_string(kSectionsPerChapter));
    }
    if (c.kind() == RewardKind::rows) {
      if (!c.fashion.empty()) fault(at("fashion"), "a rows chapter names no set");
      const auto& mine = rows[c.id];
      if (mine.empty()) fault(at("id"), "chapter " + std::to_string(c.id) + " has no reward rows");
      if (mine.size() > kMostRewardRows) {
        // The fault stands at the first row over the limit: with five rows, that is mine[4], the
        // fifth.
        fault(reward_binding().position(in.rewards, mine[kMostRewardRows], "chapter"),
              "a chapter has at most " + std::to_string(kMostRewardRows) + " reward rows");
      }
      // Starting from 0 makes the first threshold at least 1. With 18 possible stars, 6, 12, 18
      // passes; in 6, 12, 12 the last row faults for not rising, and again below for not reaching
      // 18.
      int last = 0;
      for (size_t k : mine) {
        const int stars = (*rewards)[k].stars;
        if (stars <= last) fault(reward_binding().position(in.rewards, k, "stars"), "thresholds rise row by row");
        // Updated even after a fault, so each row is compared with the one just before it.
        last = stars;
      }
      if (!mine.empty() && last != possible[c.id]) {
        fault(reward_binding().position(in.rewards, mine.back(), "stars"),
              "the last threshold is the chapter's " + std::to_string(possible[c.id]) + " stars");
      }
    } else if (c.kind() == RewardKind::fashion) {
      // read_sex_sets yields either no sets or both, so only emptiness needs a test here.
      if (c.fashion.empty()) fault(at("fashion"), "a fashion chapter names its two sets");
      for (const SexSet& s : c.fashion) {
        const auto sex = in.set_sex ? in.set_sex(s.set_id) : std::optional<int>();
        if (!sex) fault(at("fashion"), "no set " + std::to_string(s.set_id) + " in fashion_sets");
        else if (*sex != s.sex) fault(at("fashion"), "set " + std::to_string(s.set_id) + " is not of sex " +
                                                          std::to_string(s.sex));
      }
      if (utf8::length(c.fashion_name) != kFashionNameChars) {
        fault(at("fashion_name"), "a fashion name is " + std::to_string(kFashionNameChars) + " characters");
      }
      if (c.fashion_desc.empty()) fault(at("fashion_desc"), "a fashion chapter describes its set");
    } else {
      // kind() is a plain cast of the stored integer, so any value other than 1 or 2 ends up here.
      fault(at("reward_kind"), "a reward kind is 1 (rows) or 2 (fashion)");
    }
  }
  return out;
}

}  // namespace court::modules::story_dungeon
