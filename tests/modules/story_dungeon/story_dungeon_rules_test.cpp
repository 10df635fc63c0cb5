// The story dungeon's set pair reader, its rules over a small chapter, and its data
// check over small tables with one fault each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/story_dungeon/story_dungeon_cfg.h"
#include "modules/story_dungeon/story_dungeon_check.h"
#include "modules/story_dungeon/story_dungeon_rules.h"

namespace court::modules::story_dungeon {
namespace {

// These tests pin down the story dungeon in three layers: the reader of a fashion cell's set pair,
// the rules for finishing sections and claiming rewards, and the check that finds faults in the
// config tables. The rules take the player's state as plain arguments, so each case passes its
// finished sections and claims by hand over one small chapter set. The check runs over table text
// that is good as given; a case swaps one piece of text, parses all three tables again and looks
// for a fault at the expected cell.
TEST(StoryDungeonSexSets, ReadsTheFemaleSetThenItsMaleTwin) {
  auto good = read_sex_sets("{0,70003},{1,80003}");
  ASSERT_TRUE(good.ok()) << good.error().format();
  EXPECT_EQ(*good, (std::vector<SexSet>{{0, 70003}, {1, 80003}}));
  auto none = read_sex_sets("");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  // Columns are 1-based and point at the narrowest thing at fault. In "{0,70003},{1,80004}" the
  // second set id starts at character 14, so that is where the mismatch is reported, while a wrong
  // count of groups points at column 1.
  const struct {
    const char* text;
    int column;
  } bad[] = {
      {"{0,70003}", 1},                    // one set
      {"{1,80003},{0,70003}", 2},          // male first
      {"{0,70003},{1,80004}", 14},         // not the twin
      {"{0,70003},{1,80003},{0,1}", 1},    // three groups
      {"{0,70003,1},{1,80003}", 1},        // a group of three
      {"{0,-5},{1,9995}", 4},              // not a set id
      {"{0,70003},{1,\"x\"}", 11},         // text
      {"{0,70003} ,{1,80003}", 10},        // not the notation
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.text);
    auto r = read_sex_sets(b.text);
    ASSERT_FALSE(r.ok());
    // The message is printed on a mismatch because a wrong column often means another rule refused
    // the text first.
    EXPECT_EQ(r.error().pos.column, b.column) << r.error().message;
  }
}

// Chapter 1: three sections giving 3, 1 and 2 stars, reward rows at 2 and 6;
// chapter 2: a fashion chapter of two sections.
StoryDungeonData small_data() {
  // The second field is the reward kind: 1 pays by star rows, 2 pays a fashion set once its
  // sections are finished. Only the second chapter therefore carries a set pair and a fashion
  // name.
  std::vector<Chapter> chapters{{1, 1, {}, "", "", 2}, {2, 2, {{0, 70003}, {1, 80003}}, "长情", "d", 3}};
  // Chapter 1 can give 3 + 1 + 2 = 6 stars, which is exactly its last reward row. Changing a star
  // count here moves the standings and claims expected below.
  std::vector<Section> sections{{11, 1, "a", 3, {}, "", 2}, {12, 1, "b", 1, {}, "", 3}, {13, 1, "c", 2, {}, "", 4},
                                {21, 2, "d", 1, {}, "", 5}, {22, 2, "e", 1, {}, "", 6}};
  std::vector<Reward> rewards{{1, 2, {{10000, 1}}, 2}, {1, 6, {{10001, 1}}, 3}};
  return StoryDungeonData(chapters, sections, rewards);
}

// Finishing a section is judged against what was finished before the call, so the order of
// sections in the data decides what is open. A replay is accepted but credits no stars, which
// keeps a chapter's total from growing past its maximum.
TEST(StoryDungeonRules, SectionsOpenOneAfterAnotherAndOnlyAFirstFinishCredits) {
  const StoryDungeonData data = small_data();
  const struct {
    const char* name;
    // Maps a finished section's id to the stars it gave, so {{11, 3}} means section 11 is done
    // with 3 stars.
    Finished finished;
    int32_t section;
    Verdict verdict;
    int stars;
    bool first;
  } cases[] = {
      {"the first of a fresh chapter", {}, 11, Verdict::ok, 3, true},
      {"past the first unfinished", {}, 12, Verdict::not_offered, 0, false},
      {"the next after a finish", {{11, 3}}, 12, Verdict::ok, 1, true},
      {"a replay", {{11, 3}, {12, 1}}, 11, Verdict::ok, 0, false},
      {"two past", {{11, 3}}, 13, Verdict::not_offered, 0, false},
      {"another chapter's first", {{11, 3}}, 21, Verdict::ok, 1, true},
      {"an unknown section", {}, 99, Verdict::unknown_id, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FinishOutcome out = finish_section(data, c.section, c.finished);
    EXPECT_EQ(out.verdict, c.verdict);
    EXPECT_EQ(out.stars, c.stars);
    EXPECT_EQ(out.first, c.first);
    // The query and the finish must agree: a section reads as open exactly when finishing it is
    // accepted. That covers replays, which stay open, and the unknown id 99, which is closed
    // rather than an error.
    EXPECT_EQ(section_open(data, c.section, c.finished), c.verdict == Verdict::ok);
  }
  // With sections 11 and 12 done the chapter holds 3 + 1 = 4 of 6 stars, and the first unfinished
  // section, 13, is current.
  const ChapterStanding st = chapter_standing(data, 1, {{11, 3}, {12, 1}});
  EXPECT_EQ(st.finished, 2);
  EXPECT_EQ(st.sections, 3);
  EXPECT_EQ(st.held, 4);
  EXPECT_EQ(st.possible, 6);
  EXPECT_EQ(st.current, 13);
  // A chapter with nothing left to finish has no current section, shown as 0.
  EXPECT_EQ(chapter_standing(data, 1, {{11, 3}, {12, 1}, {13, 2}}).current, 0);
}

// Row claims are keyed by chapter and star threshold, and the last argument lists the thresholds
// already claimed. Fashion claims take a plain flag instead, as a chapter has a single set to
// give.
TEST(StoryDungeonRules, ClaimsWaitForTheirStarsOrEverySectionAndComeOnce) {
  const StoryDungeonData data = small_data();
  const Finished two_stars_short{{11, 3}, {12, 1}};  // 4 of 6
  const Finished chapter_two_done{{21, 1}, {22, 1}};
  EXPECT_EQ(claim_row(data, 1, 2, two_stars_short, {}), Verdict::ok);
  EXPECT_EQ(claim_row(data, 1, 2, two_stars_short, {2}), Verdict::already_claimed);
  EXPECT_EQ(claim_row(data, 1, 6, two_stars_short, {}), Verdict::not_reached);
  // Four stars are held here, so the refusal comes from the missing row and not from a lack of
  // stars.
  EXPECT_EQ(claim_row(data, 1, 4, two_stars_short, {}), Verdict::unknown_id) << "no row at 4";
  EXPECT_EQ(claim_row(data, 2, 2, chapter_two_done, {}), Verdict::unknown_id) << "a fashion chapter has no rows";
  // One of the chapter's two sections is done; the set needs both, whatever stars were earned.
  EXPECT_EQ(claim_fashion(data, 2, {{21, 1}}, false), Verdict::not_reached);
  EXPECT_EQ(claim_fashion(data, 2, chapter_two_done, false), Verdict::ok);
  EXPECT_EQ(claim_fashion(data, 2, chapter_two_done, true), Verdict::already_claimed);
  // Chapter 1 pays by rows, so it has no set to claim. The answer is an unknown id, not a
  // threshold still to be reached.
  EXPECT_EQ(claim_fashion(data, 1, two_stars_short, false), Verdict::unknown_id);
}

// Small tables, good as given; each case changes one thing.
struct Tables {
  std::string chapters =
      "id:key\treward_kind:int\tfashion:str\tfashion_name:str\tfashion_desc:str\n"
      "1\t1\t\t\t\n"
      "2\t2\t{0,70003},{1,80003}\t长情\t一句话\n";
  // Builds ids 11 to 16 and 21 to 26, six sections of 2 stars to a chapter. A chapter thus gives
  // 12 stars, the value its last reward threshold has to match.
  std::string sections = [] {
    std::string t = "id:key\tchapter:int\tname:str\tstars:int\tpos:str\tscript:str\n";
    for (int c = 1; c <= 2; ++c) {
      for (int i = 1; i <= 6; ++i) {
        // The script cell holds a backslash and an n, not a real line break, which would split the
        // row in two.
        t += std::to_string(c * 10 + i) + "\t" + std::to_string(c) + "\t小节\t2\t{100,100}\trole_{talk=\"好\"};\\nend\n";
      }
    }
    return t;
  }();
  // The thresholds rise from 4 to 12, and 12 equals the 6 × 2 stars of chapter 1. Chapter 2 has no
  // row because its reward is the fashion set.
  std::string rewards = "chapter:int\tstars:int\treward:str\n1\t4\t{10000,1}\n1\t12\t{10001,2}\n";
};

// Runs the check over the three texts as if they were files, so a fault's position names
// chapter.tsv, section.tsv or reward.tsv.
std::vector<Error> faults(const Tables& t) {
  auto chapters = common::parse_table("story_dungeon_chapter", t.chapters, "chapter.tsv");
  auto sections = common::parse_table("story_dungeon_section", t.sections, "section.tsv");
  auto rewards = common::parse_table("story_dungeon_reward", t.rewards, "reward.tsv");
  EXPECT_TRUE(chapters.ok() && sections.ok() && rewards.ok());
  // Stops before the failed results are dereferenced. The error returned is not empty, so a caller
  // cannot take unparsed tables for good ones.
  if (!chapters.ok() || !sections.ok() || !rewards.ok()) return {Error("tables do not parse")};
  // The two lookups stand in for the shipped art and fashion data. Only the title frame of chapter
  // 9 is absent, and only four set ids exist, which gives the cases a missing frame, an unknown
  // set and a set of the wrong sex to name.
  CheckInputs in{*chapters, *sections, *rewards,
                 [](std::string_view frame) { return frame != "i18n_story_dungeon_chapter_title_9"; },
                 [](int32_t id) -> std::optional<int> {
                   if (id == 70003 || id == 70004) return 0;
                   if (id == 80003 || id == 80004) return 1;
                   return std::nullopt;
                 }};
  return story_dungeon_faults(in);
}

// Changes the first match only, so the text to find must be long enough to land on the intended
// row. A text that is not found fails the test, since the table would otherwise stay good and the
// case would prove nothing.
void replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

TEST(StoryDungeonCheck, EachFaultIsFoundAtItsCell) {
  // The streamed front() is evaluated only when the expectation fails, and then the list has at
  // least one fault.
  EXPECT_TRUE(faults(Tables{}).empty()) << faults(Tables{}).front().format();
  const struct {
    const char* name;
    // A pointer to member picks which of the three texts the case edits.
    std::string Tables::*table;
    const char* from;
    const char* to;
    // Tabs and Chinese characters count as one column each. In chapter 2's row the set pair fills
    // columns 5 to 23, a tab takes 24, and the fashion name starts at 25.
    const char* where;  // path:line:column of the fault
    const char* says;
  } cases[] = {
      {"no title frame", &Tables::chapters, "1\t1\t", "9\t1\t", "chapter.tsv:2:1", "no title frame"},
      {"an unknown reward kind", &Tables::chapters, "1\t1\t", "1\t3\t", "chapter.tsv:2:3", "reward kind"},
      {"a set of the wrong sex", &Tables::chapters, "{0,70003},{1,80003}", "{0,80003},{1,90003}", "chapter.tsv:3:5",
       "not of sex 0"},
      {"a set not shipped", &Tables::chapters, "{0,70003},{1,80003}", "{0,70009},{1,80009}", "chapter.tsv:3:5",
       "no set 70009"},
      {"a rows chapter naming a set", &Tables::chapters, "1\t1\t\t", "1\t1\t{0,70004},{1,80004}\t", "chapter.tsv:2:5",
       "names no set"},
      {"a long fashion name", &Tables::chapters, "长情", "对月长情", "chapter.tsv:3:25", "2 characters"},
      {"five sections", &Tables::sections, "16\t1\t", "16\t3\t", "section.tsv:7:4", "no chapter 3"},
      {"four stars", &Tables::sections, "11\t1\t小节\t2", "11\t1\t小节\t4", "section.tsv:2:9", "1 to 3 stars"},
      {"a long name", &Tables::sections, "11\t1\t小节", "11\t1\t一二三四五六七八九十一", "section.tsv:2:6", "1 to 10"},
      {"a script that does not read", &Tables::sections, "11\t1\t小节\t2\t{100,100}\trole_{talk=\"好\"};\\nend",
       "11\t1\t小节\t2\t{100,100}\trole_{talk=\"好\"}", "section.tsv:2:21", "script"},
      {"thresholds falling", &Tables::rewards, "1\t12\t", "1\t3\t", "reward.tsv:3:3", "rise"},
      {"the last threshold short", &Tables::rewards, "1\t12\t", "1\t10\t", "reward.tsv:3:3", "12 stars"},
      {"two item groups", &Tables::rewards, "{10000,1}", "{10000,1},{10001,1}", "reward.tsv:2:5", "one item group"},
      {"a row of a fashion chapter", &Tables::rewards, "1\t4\t", "2\t4\t", "reward.tsv:2:1", "not rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one case's fault out of the next.
    Tables t;
    replace(t.*c.table, c.from, c.to);
    const auto found = faults(t);
    ASSERT_FALSE(found.empty());
    bool hit = false;
    std::string all;
    for (const Error& e : found) {
      const std::string f = e.format();
      all += f + "\n";
      // One edit may break several rules, so it is enough that one fault has both the place and
      // the words. The colon added after the place stops "2:1" from matching a fault at "2:14".
      hit = hit || (f.rfind(std::string(c.where) + ":", 0) == 0 && f.find(c.says) != std::string::npos);
    }
    EXPECT_TRUE(hit) << all;
  }
}

}  // namespace
}  // namespace court::modules::story_dungeon
