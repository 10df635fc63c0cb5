// The story dungeon's rules.
#include "modules/story_dungeon/story_dungeon_rules.h"

namespace court::modules::story_dungeon {

// Walks a chapter's sections once, in the order the tables give them, and takes the first one
// without an entry in `finished` as current. Playing and finishing are decided against that
// current section, a row claim against the stars held, the fashion claim against the count
// finished. Nothing is written here, so the caller records a finish or a claim itself. With three
// sections of 3 stars and only the first finished at 3, held is 3, possible 9 and current the
// second.
ChapterStanding chapter_standing(const StoryDungeonData& data, int32_t chapter, const Finished& finished) {
  ChapterStanding out;
  for (const Section* s : data.sections(chapter)) {
    ++out.sections;
    out.possible += s->stars;
    auto it = finished.find(s->id);
    if (it != finished.end()) {
      ++out.finished;
      out.held += it->second;
    } else if (out.current == 0) {
      out.current = s->id;
    }
  }
  return out;
}

bool section_open(const StoryDungeonData& data, int32_t section, const Finished& finished) {
  const Section* s = data.section(section);
  if (!s) return false;
  return finished.count(section) != 0 || chapter_standing(data, s->chapter, finished).current == section;
}

FinishOutcome finish_section(const StoryDungeonData& data, int32_t section, const Finished& finished) {
  const Section* s = data.section(section);
  if (!s) return {Verdict::unknown_id, 0, false};
  // Tested before the current section: a finished one is never current and would be refused as not
  // offered.
  if (finished.count(section)) return {Verdict::ok, 0, false};
  if (chapter_standing(data, s->chapter, finished).current != section) return {Verdict::not_offered, 0, false};
  return {Verdict::ok, s->stars, true};
}

Verdict claim_row(const StoryDungeonData& data, int32_t chapter, int32_t stars, const Finished& finished,
                  const std::set<int32_t>& claimed) {
  const Chapter* c = data.chapter(chapter);
  if (!c || c->kind() != RewardKind::rows) return Verdict::unknown_id;
  bool row = false;
  for (const Reward* r : data.rewards(chapter)) row = row || r->stars == stars;
  if (!row) return Verdict::unknown_id;
  if (chapter_standing(data, chapter, finished).held < stars) return Verdict::not_reached;
  if (claimed.count(stars)) return Verdict::already_claimed;
  return Verdict::ok;
}

Verdict claim_fashion(const StoryDungeonData& data, int32_t chapter, const Finished& finished, bool claimed) {
  const Chapter* c = data.chapter(chapter);
  if (!c || c->kind() != RewardKind::fashion) return Verdict::unknown_id;
  const ChapterStanding st = chapter_standing(data, chapter, finished);
  // Without the first test a chapter with no sections would count as complete, 0 of 0.
  if (st.sections == 0 || st.finished < st.sections) return Verdict::not_reached;
  if (claimed) return Verdict::already_claimed;
  return Verdict::ok;
}

}  // namespace court::modules::story_dungeon
