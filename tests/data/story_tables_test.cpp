// The shipped dialogue, NPC-name and star-chest tables: the contest's six scripts in
// their shapes, and every star chest as the dungeon's chest table gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "common/data_manager.h"
#include "component/story/script.h"
#include "modules/dungeon/dungeon_data.h"
#include "modules/fashion_contest/fashion_contest_talk.h"
#include "modules/figure/npc_names.h"

namespace court {
namespace {

namespace story = component::story;

// A script's statements in a short form: "sound 10003", "npc movein 2", "npc talk",
// "npc shutup &" (& for _sametime), "role movein 3", "end" is left out.
std::vector<std::string> shape(const story::Script& s) {
  std::vector<std::string> out;
  for (const auto& st : s.statements) {
    std::string w(story::actor_name(st.actor));
    // These three actors are told apart by their resource number, so they are taken before talk
    // and anim are looked at.
    if (st.actor == story::Actor::sound || st.actor == story::Actor::bg || st.actor == story::Actor::black) {
      w += " " + std::to_string(st.res);
    } else if (st.talk) {
      w += " talk";
    } else if (st.anim == story::Anim::movein) {
      w += " movein " + std::to_string(st.dir);
    } else {
      // Whatever is left, an actor with no talk and an anim other than movein, reads as shutup.
      w += " shutup";
    }
    // Appended last, so the mark can follow any of the forms above.
    if (st.sametime) w += " &";
    out.push_back(w);
  }
  return out;
}

TEST(StoryTables, TheContestsSixScriptsHaveTheirShapes) {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  auto dialogues = modules::fashion_contest::FashionMatchTalkSource().dialogues(data);
  ASSERT_TRUE(dialogues.ok()) << dialogues.error().format();
  const std::vector<std::string> one_line = {"npc movein 2", "npc talk"};
  // The two speakers alternate, and a shutup marked & stands between one's talk and the other's
  // next statement. The closing two npc talks have none between them, because the speaker stays
  // the same.
  const std::vector<std::string> intro = {
      "sound 10003", "bg 10033", "black 1", "npc movein 2", "npc talk", "npc shutup &", "role movein 3",
      "role talk", "role shutup &", "npc talk", "npc shutup &", "role talk", "role shutup &",
      "npc talk", "npc shutup &", "role talk", "role shutup &", "npc talk", "npc shutup &",
      "role talk", "role shutup &", "npc talk", "npc talk"};
  const std::vector<std::pair<int32_t, std::vector<std::string>>> want = {
      {10001, intro},
      {10002, {"npc movein 2", "npc talk", "npc talk"}},
      {10003, one_line},
      {10004, one_line},
      {10005, {"bg 10027", "npc movein 2", "npc talk"}},
      {10006, one_line},
  };
  ASSERT_EQ(dialogues->size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const story::Dialogue& d = (*dialogues)[i];
    SCOPED_TRACE(d.id);
    EXPECT_EQ(d.id, want[i].first);
    // A dialogue carries its script as cell text, so each one is parsed here before its statements
    // can be compared.
    auto script = story::read_script_cell(d.script, d.cell);
    ASSERT_TRUE(script.ok()) << script.error().format();
    EXPECT_EQ(shape(*script), want[i].second);
    EXPECT_TRUE(modules::fashion_contest::check_talk_forms(*script).ok());
    for (const auto& st : script->statements) {
      if (st.actor == story::Actor::npc) {
        // Holds for each npc statement, movein and shutup included, not just the talking ones. It
        // is the NPC whose name the next test looks up.
        EXPECT_EQ(st.npc_id, 10005);
      }
      if (!st.talk) continue;
      // The limit counts characters, not bytes: forty Chinese characters take 120 bytes in UTF-8.
      EXPECT_LE(utf8::length(*st.talk), 40u) << *st.talk;
      // The search is for the ASCII marks. Full-width Chinese punctuation passes, as no byte of a
      // multi-byte UTF-8 character falls in the ASCII range.
      EXPECT_EQ(st.talk->find_first_of("\",;"), std::string::npos) << *st.talk;
    }
  }
}

TEST(StoryTables, TheContestsNpcHasAName) {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  auto names = modules::figure::NpcNameTable::load(data);
  ASSERT_TRUE(names.ok()) << names.error().format();
  auto name = names->npc_name(10005);
  // Must stop the test when there is no name, because the next line dereferences it.
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());
  EXPECT_FALSE(names->npc_name(99999).has_value()) << "an NPC without a row has no name";
}

// The chest table as the dungeon's Part gives it, chapter by chapter.
struct ChapterRow {
  // Stars needed for chests 1 to 4, ascending; the last is also the chapter's star total.
  int32_t need[4];
  // The item given, once, by the second chest.
  int32_t equipment;
};
// Indexed by chapter - 1.
const ChapterRow kChapters[15] = {
    {{9, 15, 24, 30}, 120005},        {{9, 15, 24, 30}, 120008},        {{9, 15, 24, 30}, 130007},
    {{29, 54, 79, 99}, 130000},       {{29, 54, 79, 99}, 130002},       {{44, 80, 117, 147}, 130003},
    {{57, 105, 153, 192}, 130003},    {{57, 105, 153, 192}, 130004},    {{57, 105, 153, 192}, 130008},
    {{45, 90, 120, 150}, 130009},     {{45, 90, 120, 150}, 130007},     {{45, 90, 120, 150}, 130008},
    {{45, 90, 120, 150}, 130009},     {{45, 90, 120, 150}, 130001},     {{45, 90, 120, 150}, 140001},
};

TEST(StoryTables, StarChestsAreTheDungeonsSixtyRows) {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  auto dungeon = modules::dungeon::DungeonData::load(data);
  ASSERT_TRUE(dungeon.ok()) << dungeon.error().format();
  ASSERT_EQ(dungeon->chests().size(), 60u);
  for (int32_t c = 1; c <= 15; ++c) {
    SCOPED_TRACE(c);
    auto chests = dungeon->chapter_chests(c);
    ASSERT_EQ(chests.size(), 4u);
    // Chapter 1 gives 30 in its third chest and 60 in its fourth; chapter 15 gives 170 and 340.
    const int32_t gold = 20 + 10 * c;
    const std::vector<std::vector<common::ItemCount>> rewards = {
        {{51023, c}}, {{kChapters[c - 1].equipment, 1}}, {{10001, gold}}, {{10001, 2 * gold}}};
    for (int32_t k = 1; k <= 4; ++k) {
      // The chapter's list holds pointers, and the address comparison after this loop shows that
      // the first points into the table's own rows.
      const auto& chest = *chests[k - 1];
      EXPECT_EQ(chest.key.chapter, c);
      // Chapter 3's second chest is 10000 + 2000 + 2 = 12002.
      EXPECT_EQ(chest.key.chest_id, 10000 + 1000 * (c - 1) + k);
      EXPECT_EQ(chest.need_star, kChapters[c - 1].need[k - 1]);
      EXPECT_EQ(chest.rewards, rewards[k - 1]);
    }
    // The rows are in chapter and chest order in the file too.
    EXPECT_EQ(&dungeon->chests()[(c - 1) * 4], chests[0]);
  }
}

TEST(StoryTables, StarCountsOpenChestsAndChaptersHaveTheirTotal) {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  auto dungeon = modules::dungeon::DungeonData::load(data);
  ASSERT_TRUE(dungeon.ok()) << dungeon.error().format();
  // Chapter 1's first chest needs 9 stars, so 8 opens nothing and exactly 9 opens it: the
  // threshold itself counts.
  EXPECT_EQ(dungeon->opened_by(1, 8).size(), 0u);
  ASSERT_EQ(dungeon->opened_by(1, 9).size(), 1u);
  EXPECT_EQ(dungeon->opened_by(1, 9)[0]->key.chest_id, 10001);
  EXPECT_EQ(dungeon->opened_by(3, 9).size(), 1u);
  // 192 is chapter 7's last threshold, and reaching it opens the three lower chests too.
  EXPECT_EQ(dungeon->opened_by(7, 192).size(), 4u);
  EXPECT_EQ(dungeon->chapter_star_total(15), 150);
  EXPECT_EQ(dungeon->chapter_star_total(7), 192);
  // There is no chapter 16, and its total is 0, not an error.
  EXPECT_EQ(dungeon->chapter_star_total(16), 0);
}

}  // namespace
}  // namespace court
