// Fuzz target: the story dungeon's readers. The first byte picks one: the fashion set
// pair of a chapter cell, or one of its three tables read whole and checked beside
// small good ones.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/story_dungeon/story_dungeon_cfg.h"
#include "modules/story_dungeon/story_dungeon_check.h"

namespace {

using namespace court;
namespace sd = modules::story_dungeon;

// One good row per table, made to fit together: the section and the reward both name chapter 1,
// and both carry stars 2. The table under test is read beside the other two.
constexpr const char* kChapters =
    "id:key\treward_kind:int\tfashion:str\tfashion_name:str\tfashion_desc:str\n1\t1\t\t\t\n";
// The line break in the script cell is written as a backslash and an n, since a real one would end
// the row.
constexpr const char* kSections =
    "id:key\tchapter:int\tname:str\tstars:int\tpos:str\tscript:str\n11\t1\ta\t2\t{1,1}\trole_{talk=\"a\"};\\nend\n";
constexpr const char* kRewards = "chapter:int\tstars:int\treward:str\n1\t2\t{10000,1}\n";

void sex_sets(std::string_view text) {
  auto r = sd::read_sex_sets(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  // Either no sets or two, such as 80001 and 90001.
  fuzz::require(r->empty() || (r->size() == 2 && (*r)[1].set_id == (*r)[0].set_id + 10000),
                "a pair that is not a set and its twin");
}

// which has to be 0 to 2, as it indexes both arrays; the caller passes pick - 1 for a pick of 1 to
// 3.
void table(uint8_t which, std::string_view text) {
  const char* names[] = {"story_dungeon_chapter", "story_dungeon_section", "story_dungeon_reward"};
  std::string parts[] = {kChapters, kSections, kRewards};
  parts[which] = std::string(text);
  auto c = common::parse_table(names[0], parts[0], "chapter.tsv");
  auto s = common::parse_table(names[1], parts[1], "section.tsv");
  auto r = common::parse_table(names[2], parts[2], "reward.tsv");
  if (!c.ok() || !s.ok() || !r.ok()) return;
  // The first callback accepts any name; the second answers 1 for ids from 80000 up and 0 below.
  sd::CheckInputs in{*c, *s, *r, [](std::string_view) { return true; },
                     [](int32_t id) -> std::optional<int> { return id >= 80000 ? 1 : 0; }};
  for (const Error& e : sd::story_dungeon_faults(in)) {
    fuzz::require(e.pos.line >= 1 && !e.pos.path.empty(), "a fault without its place", e.format());
  }
  // A table that parses may still fail its binding; an empty list then takes its place, so the
  // data is built in any case.
  const sd::StoryDungeonData data(sd::chapter_binding().read(*c).ok() ? *sd::chapter_binding().read(*c)
                                                                      : std::vector<sd::Chapter>{},
                                  sd::section_binding().read(*s).ok() ? *sd::section_binding().read(*s)
                                                                      : std::vector<sd::Section>{},
                                  sd::reward_binding().read(*r).ok() ? *sd::reward_binding().read(*r)
                                                                     : std::vector<sd::Reward>{});
  for (const sd::Chapter& ch : data.chapters()) (void)data.possible_stars(ch.id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::MemoryBound bound(size, 64);
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  // A first byte of 6 gives pick 2, which puts the text in place of the section table.
  const uint8_t pick = data[0] % 4;
  if (pick == 0) sex_sets(text);
  else table(static_cast<uint8_t>(pick - 1), text);
  return 0;
}
