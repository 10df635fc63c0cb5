// The general notation reader and the typed readers of the shared notations.
#include "common/notation.h"

#include <gtest/gtest.h>

#include <map>

namespace court::common {
namespace {

// A compact rendering of what the reader returned: i:1 d:2.5 t:"x" {..} [..]
std::string show(const Notation& n);
// Tags each value with its kind, so a whole number read as a decimal or as text would show up as a
// different string. Groups and lists recurse through the overload for Notation, which is why that
// one is declared first.
std::string show(const NotationValue& v) {
  switch (v.kind) {
    case NotationValue::Kind::integer: return "i" + std::to_string(v.integer);
    case NotationValue::Kind::decimal: return "d" + v.decimal.to_string();
    case NotationValue::Kind::text: return "t<" + v.text + ">";
    case NotationValue::Kind::group: return "{" + show(v.items) + "}";
    case NotationValue::Kind::list: return "[" + show(v.items) + "]";
  }
  // The switch has no default, so a compiler can warn about a new kind that is not handled; this
  // line covers a value outside the enumerators.
  return "?";
}
std::string show(const Notation& n) {
  std::string out;
  // The comma goes before every element but the first, so an empty notation renders as an empty
  // string.
  for (size_t i = 0; i < n.size(); ++i) out += (i ? "," : "") + show(n[i]);
  return out;
}

// Digits stay integers, a point makes a decimal and quotes make text, with no conversion between
// them. Commas, braces and line breaks inside quotes are plain content.
TEST(NotationReader, ReadsTheGrammarWithoutConvertingKinds) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"{60020,1},{51016,10}", "{i60020,i1},{i51016,i10}"},
      {"{102,-1000}", "{i102,i-1000}"},
      {"{8,2.5}", "{i8,d2.5}"},
      {"{737.5,528}", "{d737.5,i528}"},
      {"{1}", "{i1}"},
      {"5", "i5"},
      {"0.86", "d0.86"},
      {"40001,40003,40009", "i40001,i40003,i40009"},
      {"{1,[{1,[0,0,500]},{2,[0,0,500]},{3,[0,0,500]}]}",
       "{i1,[{i1,[i0,i0,i500]},{i2,[i0,i0,i500]},{i3,[i0,i0,i500]}]}"},
      {"{1,{2,3}}", "{i1,{i2,i3}}"},
      {"{\"种植产出\",\"win_CourtyardUIView\"},{\"随机商城\",\"win_ShopView_5_1\"}",
       "{t<种植产出>,t<win_CourtyardUIView>},{t<随机商城>,t<win_ShopView_5_1>}"},
      {"\"a, {b}\",\"\"", "t<a, {b}>,t<>"},
      // A quoted text runs to the next double quote: a backslash escapes nothing.
      {"{\"a\\\",1}", "{t<a\\>,i1}"},
      {"\"第一行\n第二行\"", "t<第一行\n第二行>"},
      {"{2000,\"小主，{faceanim,/a22}好看\",\"再来{newline}一次\"}",
       "{i2000,t<小主，{faceanim,/a22}好看>,t<再来{newline}一次>}"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    auto n = read_notation(text);
    ASSERT_TRUE(n.ok()) << n.error().format();
    EXPECT_EQ(show(*n), expected);
  }
}

// Columns start at 1 and count characters. Something left unclosed is reported where it opened, so
// "{1,2" gives 1, while a wrong closer is reported at its own place. In the nesting case the fifth
// opening bracket stands at column 9; four levels are still accepted, as the test above shows.
TEST(NotationReader, NamesTheColumnOfTheFirstFault) {
  const std::pair<const char*, int> cases[] = {
      {"{1, 2}", 4},          // space outside a quoted text
      {" {1}", 1},
      {"{1,2}{3}", 6},        // groups not joined by a comma
      {"{1,2},", 6},          // trailing comma
      {",{1}", 1},
      {"{}", 2},              // empty group
      {"{1,,2}", 4},          // empty element
      {"{1,2", 1},            // unclosed
      {"{1,[2,3}", 8},        // wrong closer
      {"[1,2]", 1},           // bracket list outside a group
      {"{1},2", 5},           // mixed kinds
      {"\"a\",{1}", 5},
      {"{\"ab}", 2},          // unclosed quoted text
      {"{+1}", 2},
      {"{.5}", 2},
      {"{1.}", 3},
      {"{1e5}", 3},
      {"{-}", 3},
      {"{1,[{2,[{3}]}]}", 9},  // five deep
      {"{铜钱}", 2},
      {"{1}x", 4},
  };
  for (const auto& [text, column] : cases) {
    SCOPED_TRACE(text);
    auto n = read_notation(text);
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().pos.column, column) << n.error().message;
  }
}

TEST(NotationReader, ErrorsMoveToTheirCell) {
  auto n = read_notation("{1, 2}");
  ASSERT_FALSE(n.ok());
  // Moves a column within the text to one within the file. Both count from 1, so the space at
  // column 4 of a cell starting at column 12 lands at 12 + 4 - 1 = 15. The line comes from the
  // cell and the message is kept.
  Error e = at_cell(n.error(), SourcePos{"src/data/x.tsv", 7, 12});
  EXPECT_EQ(e.format(), "src/data/x.tsv:7:15: error: whitespace outside a quoted text");
}

// A count of zero is kept for a real item, but the lone pair {0,0} means no items and reads as an
// empty list, the same as an empty text.
TEST(ItemList, ReadsPairsAndChecksItsRules) {
  auto free = read_item_list("{10001,0}");
  ASSERT_TRUE(free.ok());
  EXPECT_EQ(*free, (std::vector<ItemCount>{{10001, 0}}));
  auto none = read_item_list("{0,0}");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  auto two = read_item_list("{60020,1},{51016,10}");
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(*two, (std::vector<ItemCount>{{60020, 1}, {51016, 10}}));
  EXPECT_TRUE(read_item_list("")->empty());

  // One pair more than the list may hold. Nine pairs of five characters and three of six, each
  // with its comma, fill 54 + 21 = 75 columns, so the thirteenth starts at 76, where the error
  // must point.
  std::string thirteen;
  for (int i = 1; i <= 13; ++i) thirteen += (i > 1 ? "," : "") + ("{" + std::to_string(i) + ",1}");
  // A rule broken by a pair is reported at that pair's brace: the repeated item is at 11, after
  // nine characters and a comma. A value of the wrong kind is reported at the value itself, so 1.5
  // gives 8.
  const std::pair<std::string, int> bad[] = {
      {"{10001,5},{10001,6}", 11},   // item twice
      {"{10001,-1}", 1},             // negative count
      {"{0,0},{10001,1}", 1},        // item 0 beside others
      {"{10001,1.5}", 8},            // whole counts only
      {"{10001}", 1},
      {"10001,5", 1},
      {thirteen, 76},
  };
  for (const auto& [text, column] : bad) {
    SCOPED_TRACE(text);
    auto r = read_item_list(text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().pos.column, column) << r.error().message;
  }
}

// Values may be negative and ids need not be sorted; the order written is kept. The refused ids
// sit just outside both ranges, on either side of each.
TEST(AttributeList, AcceptsIds1To14And101To108) {
  auto r = read_attribute_list("{102,-1000},{3,700},{14,1}");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, (std::vector<AttrValue>{{102, -1000}, {3, 700}, {14, 1}}));
  for (const char* bad : {"{0,1}", "{15,1}", "{100,1}", "{109,5}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_attribute_list(bad).ok());
  }
}

TEST(WeightedList, ChecksTheSumAndDrawsByWeight) {
  // Without a second argument the weights must sum to 10000. A single choice holds all of it, so
  // every draw gives 5.
  auto one = read_weighted_list("{5,10000}");
  ASSERT_TRUE(one.ok());
  SeededRandom rng(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(draw(*one, rng).value(), 5);

  auto crit = read_weighted_list("{1,7000},{2,2000},{5,1000}");
  ASSERT_TRUE(crit.ok());
  std::map<int32_t, int> seen;
  SeededRandom seeded(42);
  for (int i = 0; i < 10000; ++i) ++seen[draw(*crit, seeded).value()];
  // The expected counts equal the weights because there are 10000 draws. The spread of such a
  // count is below 50, so 300 leaves ample room, and the fixed seed makes each run repeat the same
  // draws.
  EXPECT_NEAR(seen[1], 7000, 300);
  EXPECT_NEAR(seen[2], 2000, 300);
  EXPECT_NEAR(seen[5], 1000, 300);
  // The same seed draws the same sequence.
  SeededRandom a(9), b(9);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(draw(*crit, a).value(), draw(*crit, b).value());

  // The sum to reach can be given by the caller: 50 and five times 10 make 100.
  EXPECT_TRUE(read_weighted_list("{10001,50},{10002,10},{10003,10},{10004,10},{10005,10},{10006,10}", 100).ok());
}

// A wrong sum belongs to the whole list and is reported at column 1, a bad weight at its own
// group. Weights are checked before the sum: -1 and 10001 do add up to 10000 and are still
// refused, and {1,0} is refused for its weight although its sum is wrong as well.
TEST(WeightedList, RefusesABadListAtItsGroup) {
  struct Case {
    const char* text;
    int32_t total;
    int column;
    const char* message;
  };
  const Case cases[] = {
      {"{10001,50},{10002,10}", 100, 1, "weights sum to 60, not 100"},
      {"{1,4000},{6,3000}", 10000, 1, "weights sum to 7000, not 10000"},
      {"{1,-1},{2,10001}", 10000, 1, "weight must be positive"},
      // A zero weight could never be drawn: a choice that is listed but unreachable.
      {"{1,10000},{2,0}", 10000, 11, "weight must be positive"},
      {"{1,0}", 100, 1, "weight must be positive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = read_weighted_list(c.text, c.total);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(r.error().pos.column, c.column);
  }
}

// An empty text is a valid list, so reading succeeds and the failure only comes when drawing.
// Callers have to check the result of draw, or test for an empty list first.
TEST(WeightedList, AnEmptyListIsNotDrawable) {
  auto none = read_weighted_list("");
  ASSERT_TRUE(none.ok());
  ASSERT_TRUE(none->empty());
  SeededRandom rng(1);
  auto drawn = draw(*none, rng);
  ASSERT_FALSE(drawn.ok());
  EXPECT_EQ(drawn.error().message, "an empty weighted list can not be drawn");
}

// Ids are bare whole numbers, without braces, sign or quotes, and one bad element refuses the
// entire list.
TEST(IdList, PlainIdsInOrder) {
  EXPECT_EQ(*read_id_list("17002"), std::vector<int32_t>{17002});
  EXPECT_EQ(*read_id_list("40001,40003,40009,40010"), (std::vector<int32_t>{40001, 40003, 40009, 40010}));
  EXPECT_TRUE(read_id_list("")->empty());
  for (const char* bad : {"{1,2}", "1,2.5", "1,-2", "\"1\""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_id_list(bad).ok());
  }
}

// An empty text is no error but a point that is not there, so callers check the result first and
// then the optional. Exactly one group of two numbers is accepted.
TEST(ScreenPoint, OneDecimalPlaceAtMost) {
  auto p = read_screen_point("{771.5,454}");
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p->has_value());
  EXPECT_EQ((*p)->x.to_string(), "771.5");
  EXPECT_EQ((*p)->y, Decimal(454));
  EXPECT_FALSE(read_screen_point("")->has_value());
  for (const char* bad : {"{1.25,2}", "{1,2},{3,4}", "{1,2,3}", "{\"1\",2}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_screen_point(bad).ok());
  }
}

// Equal ends are a valid range that holds a single value: 1860 is inside, 1859 and 1861 are not.
// Ends in reverse order are refused, not swapped.
TEST(MinMax, BothEndsIncluded) {
  auto r = read_min_max("{1860,1860}");
  ASSERT_TRUE(r.ok() && r->has_value());
  EXPECT_TRUE((*r)->contains(1860));
  EXPECT_FALSE((*r)->contains(1859));
  EXPECT_FALSE((*r)->contains(1861));
  auto band = read_min_max("{1135,1488}");
  EXPECT_TRUE((*band)->contains(1135) && (*band)->contains(1488));
  EXPECT_FALSE(read_min_max("{5,4}").ok());
}

// The groups must be numbered 1, 2, 3 in that order. A missing, swapped or additional group is
// refused, so for_stars has a value for each star count.
TEST(StarValues, ThreeGroupsForOneTwoThreeStars) {
  auto r = read_star_values("{1,3600},{2,5400},{3,7200}");
  ASSERT_TRUE(r.ok() && r->has_value());
  EXPECT_EQ((*r)->for_stars(1), 3600);
  EXPECT_EQ((*r)->for_stars(3), 7200);
  for (const char* bad : {"{1,1},{2,2}", "{1,1},{3,3},{2,2}", "{1,1},{2,2},{3,3},{4,4}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_star_values(bad).ok());
  }
}

// Part types may be left out, as 3 is here, and may come in any order. An id of 0 stays in the
// list as an entry of its own, so a part set to 0 can be told from a part not mentioned. Repeating
// a type is an error.
TEST(PartTypeList, OneIdPerPartType) {
  auto gap = read_part_type_list("{1,11081},{2,11082},{4,11084},{5,11085}");
  ASSERT_TRUE(gap.ok());
  EXPECT_EQ(gap->size(), 4u);
  auto emptied = read_part_type_list("{4,9},{2,0},{3,0},{5,0}");
  ASSERT_TRUE(emptied.ok());
  EXPECT_EQ((*emptied)[1], (PartTypeId{2, 0}));
  EXPECT_FALSE(read_part_type_list("{1,5},{1,6}").ok());
}

// Both parts of a pair must be quoted texts and the label must not be empty. The pairs keep their
// order.
TEST(WhereToGet, LabelAndWindowIdPerButton) {
  auto r = read_where_to_get("{\"种植产出\",\"win_CourtyardUIView\"},{\"随机商城\",\"win_ShopView_5_1\"}");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, (std::vector<WhereToGet>{{"种植产出", "win_CourtyardUIView"}, {"随机商城", "win_ShopView_5_1"}}));
  for (const char* bad : {"{\"a\",\"b\"},{\"a\",\"b\"},{\"a\",\"b\"},{\"a\",\"b\"}", "{\"a\",1}", "{\"a\"}",
                          "{\"\",\"win_X\"}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_where_to_get(bad).ok());
  }
}

TEST(ProgressText, SubstitutesTheCounterLiterally) {
  EXPECT_FALSE(read_progress_text("")->has_value());
  auto lev = *read_progress_text("等级达到%d/15");
  ASSERT_TRUE(lev.has_value());
  // The number after the slash becomes the target, and the letter after the percent sign is stored
  // as the placeholder.
  EXPECT_EQ(lev->target, 15);
  EXPECT_EQ(lev->placeholder, 'd');
  EXPECT_EQ(lev->render(3), "等级达到3/15");

  auto daily = *read_progress_text("每日登录游戏(%s/1)");
  ASSERT_TRUE(daily.has_value());
  EXPECT_EQ(daily->render(0), "每日登录游戏(0/1)");

  // Percent signs elsewhere are text, and a counter text is never interpreted.
  auto pct = *read_progress_text("提升10%属性\n(%s/10)");
  ASSERT_TRUE(pct.has_value());
  // The counter text is put in once and not scanned again, so a %s inside it survives. Passing the
  // template to a printf-style call would break on both this and the "10%" before it.
  EXPECT_EQ(pct->render("%n%s"), "提升10%属性\n(%n%s/10)");

  // In turn: no placeholder, two of them, no target, a slash without a number, and a number
  // without a slash.
  for (const char* bad : {"没有占位", "%s/%d/3", "%d", "(%s/)", "%s 10"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_progress_text(bad).ok());
  }
}

// The whole text must be one number: a trailing space, a comma, braces or a second point refuse
// it. The outer dereference opens the result and the inner one the optional, which is empty for an
// empty text.
TEST(NumberString, IntegerOrDecimalAsWritten) {
  EXPECT_EQ((*read_number_string("14.99"))->to_string(), "14.99");
  EXPECT_EQ(**read_number_string("5"), Decimal(5));
  EXPECT_FALSE(read_number_string("")->has_value());
  for (const char* bad : {"5 ", "1,2", "{5}", "1.2.3", "abc"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_number_string(bad).ok());
  }
}

// The stored name is bare; frame() adds the folder and the extension. Names that already bring a
// slash or a dot are refused, so neither can be added twice. The i18n_ name counts as carrying
// words, the plain one does not.
TEST(IconName, FlatFrameNames) {
  auto icon = read_icon_name("i18n_anniu1_shizhuang");
  ASSERT_TRUE(icon.ok() && icon->has_value());
  EXPECT_TRUE((*icon)->carries_words());
  EXPECT_EQ((*icon)->frame(), "res/i18n_anniu1_shizhuang.png");
  EXPECT_FALSE((*read_icon_name("login_bg_1"))->carries_words());
  EXPECT_FALSE(read_icon_name("")->has_value());
  for (const char* bad : {"res/x", "x.png", "../x", "a b", "图标"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_icon_name(bad).ok());
  }
}

}  // namespace
}  // namespace court::common
