// The encounter's rules: the answer path notation, the match of picks, the yield and
// the kinds of the materials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/adventure/adventure_helper.h"

namespace court::modules::adventure {
namespace {

// Covers the encounter's rules as plain functions with tables of cases. An answer path is read
// from its notation, and the player's picks are then compared with it; the match, together with
// the lucky day, decides the yield, and item ids decide the kind of material. In the notation each
// element repeats the one before it and adds one answer, so {3,32,321} means 3, then 2, then 1.
// Bad paths are compared by exact message and column, good ones also by writing them back to the
// same text.
TEST(AnswerPath, ReadsGoodPathsAndFailsAtTheFault) {
  struct Case {
    std::string text;
    std::vector<int> answers;  // when it reads
    int column = 0;            // when it fails
    std::string error;
  };
  // The empty text is a valid path without questions, while {} is refused for its missing element.
  // In {1,21} the second element starts at 4 and does not begin with 1, so the column is that of
  // the element and not of a digit in it. Three elements is the limit: the fourth in
  // {1,12,123,1231} is refused where it starts, at 11.
  const Case cases[] = {
      {"", {}},
      {"{1}", {1}},
      {"{3,32,321}", {3, 2, 1}},
      {"{2,22,222}", {2, 2, 2}},
      {"{1,12}", {1, 2}},
      {"{1,21}", {}, 4, "element '21' does not extend '1' by one answer"},
      {"{4}", {}, 2, "answer '4' is outside 1-3"},
      {"{0}", {}, 2, "answer '0' is outside 1-3"},
      {"{1,12,123,1231}", {}, 11, "an answer path holds one to three elements"},
      {"{}", {}, 2, "an element of an answer path is one to three answers 1-3"},
      {"{1,}", {}, 4, "an element of an answer path is one to three answers 1-3"},
      {"{12}", {}, 2, "the first element holds one answer, not '12'"},
      {"{1,123}", {}, 4, "element '123' does not extend '1' by one answer"},
      {"1", {}, 1, "an answer path starts with '{'"},
      {"{1", {}, 3, "an answer path ends with '}'"},
      {"{1} ", {}, 4, "an answer path is one group, nothing after its '}'"},
      {"{1},{2}", {}, 4, "an answer path is one group, nothing after its '}'"},
      {"{1;12}", {}, 3, "unexpected character in an answer path"},
      {"{ 1}", {}, 2, "an element of an answer path is one to three answers 1-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = read_answer_path(c.text);
    // An empty error text marks a case that must read, so the answers and the column are each used
    // in one branch only.
    if (c.error.empty()) {
      ASSERT_TRUE(p.ok()) << p.error().format();
      EXPECT_EQ(p->answers(), c.answers);
      EXPECT_EQ(p->questions(), c.answers.size());
      EXPECT_EQ(answer_path_text(*p), c.text);
    } else {
      ASSERT_FALSE(p.ok());
      EXPECT_EQ(p.error().message, c.error);
      EXPECT_EQ(p.error().pos.line, 1);
      EXPECT_EQ(p.error().pos.column, c.column);
    }
  }
}

TEST(AnswerPath, AHugeElementIsQuotedShort) {
  // The faulty element is 5000 digits long, and the message quotes it; the bound makes sure the
  // quote is shortened and a broken cell cannot flood a report.
  auto p = read_answer_path("{" + std::string(5000, '1') + "}");
  ASSERT_FALSE(p.ok());
  EXPECT_LT(p.error().message.size(), 200u);
}

TEST(AdventureMatch, PicksMatchOnlyEveryAnswer) {
  // Taken out of the result unchecked, which holds because both texts are among the good cases of
  // the reading test. The cases below keep pointers to these paths, so they must outlive the
  // table.
  const AnswerPath three = *read_answer_path("{3,32,321}");
  const AnswerPath one = *read_answer_path("{1}");
  const AnswerPath none;
  struct Case {
    const AnswerPath* path;
    std::vector<int> picks;
    bool matched;
    std::string fault;
  };
  // No match and a fault are different things. Wrong or too few picks are ordinary play: no match
  // and no fault text. Too many picks, or one outside 1 to 3, could not come from the dialogue and
  // are named as faults, and they never match. The length is compared too, so {3,2} against 3, 2,
  // 1 is not a match although it agrees as far as it goes.
  const Case cases[] = {
      {&three, {3, 2, 1}, true, ""},
      {&three, {3, 2}, false, ""},   // a dialogue skipped before its last question
      {&three, {}, false, ""},       // skipped at once
      {&three, {3, 2, 2}, false, ""},
      {&three, {1, 2, 3}, false, ""},
      {&three, {3, 2, 1, 1}, false, "4 picks for 3 questions"},
      {&three, {3, 4, 1}, false, "a pick is 1 to 3, not 4"},
      {&three, {0}, false, "a pick is 1 to 3, not 0"},
      {&one, {1}, true, ""},
      {&one, {2}, false, ""},
      {&none, {}, true, ""},  // an event without dialogue has nothing to answer
      {&none, {1}, false, "1 picks for 0 questions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(answer_path_text(*c.path) + " picks " + std::to_string(c.picks.size()));
    EXPECT_EQ(picks_match(*c.path, c.picks), c.matched);
    EXPECT_EQ(picks_fault(*c.path, c.picks), c.fault);
  }
}

TEST(AdventureYield, DoublesOnAMatchAndRisesByHalfOnTheLuckyDay) {
  struct Case {
    bool matched, lucky;
    int64_t count;
  };
  // The base is 2. A match doubles it to 4, and the lucky day adds half of what is there: 2
  // becomes 3 and 4 becomes 6, so the two effects multiply and both stay whole.
  const Case cases[] = {{false, false, 2}, {true, false, 4}, {false, true, 3}, {true, true, 6}};
  for (const Case& c : cases) EXPECT_EQ(yield_count(c.matched, c.lucky), c.count) << c.matched << c.lucky;
}

TEST(AdventureYield, MaterialKindsFollowTheItemIds) {
  struct Case {
    int32_t id;
    MaterialKind kind;
  };
  // The ids come in blocks with gaps, and the cases sit at their edges: 11007 is still hair and
  // 11008 is nothing, 11054 is a fashion step and 11055 is not. An id outside the blocks gives
  // none and not the nearest kind.
  const Case cases[] = {
      {11000, MaterialKind::hair},          {11007, MaterialKind::hair},
      {11008, MaterialKind::none},          {11010, MaterialKind::headwear},
      {11027, MaterialKind::jewelry},       {11030, MaterialKind::clothes},
      {11047, MaterialKind::hand_held},     {11048, MaterialKind::none},
      {11050, MaterialKind::fashion_step},  {11054, MaterialKind::fashion_step},
      {11055, MaterialKind::none},          {12000, MaterialKind::equipment_step},
      {12004, MaterialKind::equipment_step}, {12005, MaterialKind::none},
      {10999, MaterialKind::none},
  };
  for (const Case& c : cases) EXPECT_EQ(material_kind(c.id), c.kind) << c.id;
}

}  // namespace
}  // namespace court::modules::adventure
