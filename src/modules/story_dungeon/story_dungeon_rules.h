// The story dungeon's decisions as plain functions over its tables and a role's
// finished sections: progress, which section may be played, what a finish credits,
// when a reward may be claimed. The local service decides by them.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "modules/story_dungeon/story_dungeon_cfg.h"

namespace court::modules::story_dungeon {

// The sections a role finished, by id, with the stars their first finish credited.
using Finished = std::map<int32_t, int>;

struct ChapterStanding {
  int finished = 0;  // sections finished
  int sections = 0;
  int held = 0;      // stars credited
  int possible = 0;  // stars the sections can give
  int32_t current = 0;  // the first unfinished section, 0 when every one is finished
};
ChapterStanding chapter_standing(const StoryDungeonData& data, int32_t chapter, const Finished& finished);

// Whether a section may be played: finished before, or the chapter's first unfinished.
bool section_open(const StoryDungeonData& data, int32_t section, const Finished& finished);

enum class Verdict { ok, unknown_id, not_offered, not_reached, already_claimed };

// A section's end as the service takes it: a first finish credits the section's
// stars, a replay none; a section past the first unfinished is not offered.
struct FinishOutcome {
  Verdict verdict = Verdict::ok;
  int stars = 0;
  bool first = false;
};
FinishOutcome finish_section(const StoryDungeonData& data, int32_t section, const Finished& finished);

// A reward row of a rows chapter: its threshold must be a row of the chapter, reached
// by the stars held, and not claimed before (`claimed`: thresholds taken).
Verdict claim_row(const StoryDungeonData& data, int32_t chapter, int32_t stars, const Finished& finished,
                  const std::set<int32_t>& claimed);
// The fashion reward: once, after every section of the chapter is finished.
Verdict claim_fashion(const StoryDungeonData& data, int32_t chapter, const Finished& finished, bool claimed);

}  // namespace court::modules::story_dungeon
