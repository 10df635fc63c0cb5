// Malformed layouts: each fault is refused with the line and column it names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "common/layout.h"
#include "common/layout_fixture.h"
#include "engine/node_print.h"

namespace court::common {
namespace {

// Feeds layout text to Layout::parse and checks both sides: malformed input is refused at an exact
// line and column, and good input fills the node records property by property. Each BadCase pairs
// a text with the position and part of the message its error must have. The good layouts are then
// read through the records, and two of them are also built into nodes with create(), so a value
// can be followed from its text to the widget.
struct BadCase {
  std::string_view what;
  std::string text;
  int line;
  int column;
  std::string message;
};

// A button line with the properties a button must have, 105 characters long. The "button title"
// case relies on that length: two spaces of indent, these 105, a space and "title=" put the value
// at column 115.
const std::string kBtn =
    "GUIButton btn_ok normal=res/btn_1_up.png pressed=res/btn_1_down.png title_font=24 title_color=255,255,255";

// A chain of plain nodes, each one level below the one above: `levels` below the root.
std::string nested(int levels) {
  std::string text = "GUINode Node\n";
  // Each level adds two spaces, so level d sits on line d + 1 and its node kind starts at column
  // 2d + 1.
  for (int d = 1; d <= levels; ++d) text += std::string(static_cast<size_t>(d) * 2, ' ') + "GUINode n\n";
  return text;
}

TEST(LayoutParse, RefusesMalformedLayoutsAtTheirPosition) {
  // Lines and columns count from 1, and the column tells what kind of fault it is. An unknown
  // property is placed at its name, column 13 after "  GUINode a "; a bad value at the value,
  // column 17 after "tag="; a missing property at the node's kind, column 3. Columns count
  // characters, so in "column in characters" the two characters of 提示 take two columns and the
  // font value is at 28.
  const std::vector<BadCase> cases = {
      {"empty", "", 1, 1, "empty layout"},
      {"root name", "GUINode Root\n", 1, 1, "the root is a plain node named Node"},
      {"root kind", "GUIImage Node frame=res/arrow.png\n", 1, 1, "the root is a plain node"},
      {"root props", "GUINode Node tag=3\n", 1, 14, "the root takes no properties"},
      {"indented root", "  GUINode Node\n", 1, 1, "not indented"},
      {"second root", "GUINode Node\nGUINode Other\n", 2, 1, "only one root"},
      {"odd indent", "GUINode Node\n   GUINode a\n", 2, 1, "multiple of two"},
      {"too deep", "GUINode Node\n  GUINode a\n      GUINode b\n", 3, 1, "more than one level"},
      {"tab", "GUINode Node\n\tGUINode a\n", 2, 1, "tab"},
      {"cr", "GUINode Node\r\n", 1, 13, "carriage return"},
      {"kind", "GUINode Node\n  GUISprite a\n", 2, 3, "unknown node kind 'GUISprite'"},
      {"edit box", "GUINode Node\n  GUIEditBox a\n", 2, 3, "no text-entry control"},
      {"no name", "GUINode Node\n  GUINode\n", 2, 10, "expected a node name"},
      {"bad name", "GUINode Node\n  GUINode a-b\n", 2, 11, "invalid node name"},
      {"unknown prop", "GUINode Node\n  GUINode a colour=1,2,3\n", 2, 13, "unknown property 'colour'"},
      {"prop of other kind", "GUINode Node\n  GUINode a frame=res/arrow.png\n", 2, 13, "does not apply to GUINode"},
      {"rotation on text", "GUINode Node\n  GUIText t text=\"a\" font=20 rotation=3\n", 2, 30, "does not apply to GUIText"},
      {"twice", "GUINode Node\n  GUINode a tag=1 tag=2\n", 2, 19, "given twice"},
      {"no value", "GUINode Node\n  GUINode a tag=\n", 2, 17, "missing value"},
      {"not int", "GUINode Node\n  GUINode a tag=1.5\n", 2, 17, "expected an integer"},
      {"bad pair", "GUINode Node\n  GUINode a pos=1\n", 2, 17, "expected 2 numbers"},
      {"bad number", "GUINode Node\n  GUINode a pos=1,2x\n", 2, 20, "expected a number"},
      {"empty number", "GUINode Node\n  GUINode a pos=1,\n", 2, 19, "missing number"},
      {"anchor range", "GUINode Node\n  GUINode a anchor=0.5,1.5\n", 2, 20, "0..1"},
      {"negative size", "GUINode Node\n  GUINode a size=-1,3\n", 2, 18, "not negative"},
      {"flag", "GUINode Node\n  GUINode a visible=yes\n", 2, 21, "expected 0 or 1"},
      {"frame form", "GUINode Node\n  GUIImage i frame=arrow\n", 2, 20, "res/<flat name>.png"},
      {"frame folder", "GUINode Node\n  GUIImage i frame=res/ui/arrow.png\n", 2, 20, "res/<flat name>.png"},
      {"unknown frame", "GUINode Node\n  GUIImage i frame=res/nope.png\n", 2, 20, "unknown frame 'nope'"},
      {"missing frame", "GUINode Node\n  GUIImage i size=3,3\n", 2, 3, "GUIImage i needs 'frame'"},
      {"missing font", "GUINode Node\n  GUIText t text=\"a\"\n", 2, 3, "needs 'font'"},
      {"missing pressed", "GUINode Node\n  GUIButton b normal=res/btn_1_up.png title_font=2 title_color=1,1,1\n", 2, 3,
       "needs 'pressed'"},
      {"missing inner", "GUINode Node\n  GUIScrollView s bounce=1\n", 2, 3, "needs 'inner'"},
      {"missing tick", "GUINode Node\n  GUICheckBox c box=res/bg_1.png box_ticked=res/bg_1.png "
       "box_disabled=res/bg_1.png tick_disabled=res/arrow.png\n", 2, 3, "GUICheckBox c needs 'tick'"},
      {"missing percent", "GUINode Node\n  GUILoadingBar b frame=res/bar_fill.png\n", 2, 3, "needs 'percent'"},
      {"colour range", "GUINode Node\n  GUIText t text=\"a\" font=20 color=1,256,3\n", 2, 38, "out of range"},
      {"colour parts", "GUINode Node\n  GUIText t text=\"a\" font=20 color=1,2\n", 2, 36, "red,green,blue"},
      {"percent", "GUINode Node\n  GUILoadingBar b frame=res/bar_fill.png percent=101\n", 2, 50, "0..100"},
      {"align", "GUINode Node\n  GUIText t text=\"a\" font=20 align=middle\n", 2, 36, "left, center or right"},
      {"unquoted text", "GUINode Node\n  GUIText t text=hello font=20\n", 2, 18, "expected @"},
      {"open quote", "GUINode Node\n  GUIText t text=\"hello font=20\n", 2, 18, "unterminated"},
      {"escape", "GUINode Node\n  GUIText t text=\"a\\tb\" font=20\n", 2, 20, "unknown escape"},
      {"quoted frame", "GUINode Node\n  GUIImage i frame=\"res/arrow.png\"\n", 2, 20, "takes no quoted text"},
      {"glued", "GUINode Node\n  GUIText t text=\"a\"font=20\n", 2, 21, "expected a space"},
      {"bare word", "GUINode Node\n  GUINode a visible\n", 2, 13, "expected property=value"},
      {"utf8", "GUINode Node\n  GUIText t text=\"\xff\" font=20\n", 2, 19, "invalid UTF-8"},
      {"column in characters", "GUINode Node\n  GUIText t text=\"提示\" font=x\n", 2, 28, "expected an integer"},
      {"button title", "GUINode Node\n  " + kBtn + " title=ok\n", 2, 115, "expected @"},
      {"bom", "\xEF\xBB\xBFGUINode Node\n", 1, 1, "byte-order mark"},
      {"slice9 too wide", "GUINode Node\n  GUIImage i frame=res/arrow.png slice9=10,10,31,10\n", 2, 41,
       "9-slice insets reach beyond frame 'arrow' (40 x 60)"},
      {"slice9 before its frame", "GUINode Node\n  GUIImage i slice9=1,50,1,11 frame=res/arrow.png\n", 2, 21,
       "reach beyond frame 'arrow'"},
      {"slice9 of the pressed frame",
       "GUINode Node\n  GUIButton b normal=res/btn_1_up.png pressed=res/arrow.png title_font=2 title_color=1,1,1 "
       "slice9=10,10,35,10\n",
       2, 99, "reach beyond frame 'arrow'"},
      {"nested past the limit", nested(1000), kMaxLayoutDepth + 2, 2 * kMaxLayoutDepth + 3,
       "nested 65 levels deep; a layout nests at most 64"},
      {"huge kind", "GUINode Node\n  " + std::string(1 << 20, 'K') + " a\n", 2, 3,
       "unknown node kind '" + std::string(40, 'K') + "…'"},
  };
  // The 9-slice cases depend on arrow being 40 x 60 in the fixtures. Insets of 10 and 31 make 41
  // across, one more than 40, and 50 and 11 make 61 down, one more than 60. The fault is placed at
  // the slice9 value even when the frame comes after it on the line. For a button the pressed
  // frame counts too: 10 and 35 make 45.
  engine::SpriteFrameRegistry frames = testing::fixture_frames();
  for (const BadCase& c : cases) {
    auto l = Layout::parse(c.text, "bad.layout", "res/ui/test/bad", frames, nullptr);
    // Stops at the first layout that is wrongly accepted, since error() below needs a failed
    // result.
    ASSERT_FALSE(l.ok()) << c.what;
    const Error& e = l.error();
    EXPECT_EQ(e.pos.path, "bad.layout") << c.what;
    EXPECT_EQ(e.pos.line, c.line) << c.what << ": " << e.format();
    EXPECT_EQ(e.pos.column, c.column) << c.what << ": " << e.format();
    // Only part of the message is compared. The "huge kind" case shows that an over-long name is
    // cut to 40 characters and an ellipsis, so a megabyte of input does not end up in the message.
    EXPECT_THAT(e.message, ::testing::HasSubstr(std::string(c.message))) << c.what;
  }
  // The deepest layout allowed loads, builds and prints.
  auto deepest = Layout::parse(nested(kMaxLayoutDepth), "deep.layout", "res/ui/test/deep", frames, nullptr);
  ASSERT_TRUE(deepest.ok()) << deepest.error().format();
  // The limit counts levels below the root, so the root adds one record: 64 levels make 65.
  EXPECT_EQ(deepest->records().size(), static_cast<size_t>(kMaxLayoutDepth) + 1);
  LayoutResult built = deepest->create();
  std::string printed = engine::print_tree(*built.root);
  // The printed tree has one line for each node, so the newline count shows that no level was lost
  // in building.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), kMaxLayoutDepth + 1);
}

TEST(LayoutParse, ReadsEveryPropertyWithItsValue) {
  engine::SpriteFrameRegistry frames = testing::fixture_frames();
  std::string text =
      "# comment\n"
      "GUINode Node\n"
      "\n"
      "  GUIImage img tag=-7 pos=-1.5,2 anchor=0,1 size=10,20 scale=-1,0.9 rotation=-45 flip=y "
      "slice9=1,2,3,4 visible=0 touchable=1 frame=res/arrow.png\n"
      "    GUIText t text=\"a \\\"b\\\"\\n\\\\c\" font=22 color=1,2,3 area=30,40 align=right valign=center scale=0.8\n"
      "  " + kBtn + " title=@ slice9=5,5,5,5 touchable=0\n"
      "  GUICheckBox ck box=res/ck_box_bg_1.png box_ticked=res/ck_box_bg_1.png box_disabled=res/ck_box_bg_1.png "
      "tick=res/ck_box_1.png tick_disabled=res/ck_box_1.png\n"
      "  GUIScrollView sv bounce=1 inner=300,900\n"
      "  GUIText t2 text=@ font=20\n";
  auto l = Layout::parse(text, "ok.layout", "res/ui/test/ok", frames, nullptr);
  ASSERT_TRUE(l.ok()) << l.error().format();
  const auto& rs = l->records();
  // The comment and the blank line give no record. The rest follow in the order of the text: 0 the
  // root, 1 img, 2 t, 3 btn_ok, 4 ck, 5 sv, 6 t2. The indexes below depend on this order.
  ASSERT_EQ(rs.size(), 7u);
  const NodeRecord& img = rs[1];
  EXPECT_EQ(img.parent, 0);
  EXPECT_EQ(img.tag, -7);
  EXPECT_EQ(img.position, (engine::Vec2{-1.5, 2}));
  EXPECT_EQ(img.anchor, (engine::Vec2{0, 1}));
  // Two numbers set the axes apart, and a negative scale is accepted where a negative size is not.
  EXPECT_DOUBLE_EQ(img.scale_x, -1);
  EXPECT_DOUBLE_EQ(img.scale_y, 0.9);
  EXPECT_DOUBLE_EQ(img.rotation, -45);
  EXPECT_TRUE(img.flipped_y && !img.flipped_x);
  EXPECT_TRUE(img.slice9.enabled);
  EXPECT_EQ(img.slice9.insets, (engine::Rect{1, 2, 3, 4}));
  EXPECT_FALSE(img.visible);
  EXPECT_TRUE(img.touchable);
  EXPECT_EQ(l->str(img.frame), "arrow");
  const NodeRecord& t = rs[2];
  // parent is an index into the records: t is indented below img, so its parent is record 1 and
  // not the root.
  EXPECT_EQ(t.parent, 1);
  // The three escapes a text allows are used here: an escaped quote, \n for a line break and a
  // doubled backslash for a single one.
  EXPECT_EQ(l->str(t.text), "a \"b\"\n\\c");
  EXPECT_EQ(t.color, (engine::Color3{1, 2, 3}));
  EXPECT_EQ(t.h_align, engine::HAlign::right);
  EXPECT_EQ(t.v_align, engine::VAlign::center);
  // A single scale number sets both axes.
  EXPECT_DOUBLE_EQ(t.scale_x, 0.8);
  EXPECT_DOUBLE_EQ(t.scale_y, 0.8);
  // Keys are numbered from 1 in the order of the text, and only where the value is @. The button's
  // title takes 1 and t2 takes 2; t has literal text and takes none, so key_count() is 2.
  EXPECT_EQ(rs[3].key, 1);
  EXPECT_FALSE(rs[3].touchable);
  // The check box gives no touchable property and is touchable by default; on the button above,
  // touchable=0 has to override that state.
  EXPECT_TRUE(rs[4].touchable);
  EXPECT_EQ(rs[4].anchor, (engine::Vec2{0.5, 0.5}));
  // The default anchor depends on the node kind: the middle for the check box, the corner at 0,0
  // for the scroll view.
  EXPECT_EQ(rs[5].anchor, (engine::Vec2{0, 0}));
  EXPECT_TRUE(rs[5].bounce);
  EXPECT_EQ(rs[6].key, 2);
  EXPECT_EQ(l->key_count(), 2);
  // Interned: the one frame name is stored once.
  EXPECT_EQ(rs[4].frame_box, rs[4].frame_box_ticked);
}

// Each frame property lands in the field named for it and reaches the built widget,
// so a control never shows one state's frame for another.
TEST(LayoutParse, EachFramePropertyFillsItsOwnField) {
  engine::SpriteFrameRegistry frames = testing::fixture_frames();
  // The five frames of the check box all differ, so two swapped fields cannot pass unnoticed. The
  // layout above repeats frames and could not show that.
  const std::string text =
      "GUINode Node\n"
      "  GUIButton b normal=res/btn_1_up.png pressed=res/btn_1_down.png title_font=2 title_color=1,1,1\n"
      "  GUICheckBox c box=res/bg_1.png box_ticked=res/arrow.png box_disabled=res/ck_box_bg_1.png "
      "tick=res/ck_box_1.png tick_disabled=res/bar_fill.png\n"
      "  GUIImage i frame=res/i18n_title.png\n";
  auto l = Layout::parse(text, "frames.layout", "res/ui/test/frames", frames, nullptr);
  ASSERT_TRUE(l.ok()) << l.error().format();
  const auto& rs = l->records();
  ASSERT_EQ(rs.size(), 4u);
  struct Case {
    size_t record;
    // A pointer to member lets one loop read a different field of the record in each case.
    StrId NodeRecord::*field;
    const char* frame;
  };
  const Case cases[] = {
      {1, &NodeRecord::frame_normal, "btn_1_up"},        {1, &NodeRecord::frame_pressed, "btn_1_down"},
      {2, &NodeRecord::frame_box, "bg_1"},               {2, &NodeRecord::frame_box_ticked, "arrow"},
      {2, &NodeRecord::frame_box_disabled, "ck_box_bg_1"}, {2, &NodeRecord::frame_tick, "ck_box_1"},
      {2, &NodeRecord::frame_tick_disabled, "bar_fill"}, {3, &NodeRecord::frame, "i18n_title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    // Checked first, because an unset field holds kNoString and has no frame name to look up.
    ASSERT_NE(rs[c.record].*c.field, kNoString);
    EXPECT_EQ(l->str(rs[c.record].*c.field), c.frame);
  }
  // Fields that belong to another kind of node stay unset: a button has no plain frame, and an
  // image has no normal frame.
  EXPECT_EQ(rs[1].frame, kNoString);
  EXPECT_EQ(rs[3].frame_normal, kNoString);

  // The records can be right while building still mixes up the frames, so the same names are
  // checked again on the finished widgets.
  LayoutResult built = l->create();
  auto* btn = built.find_path_as<engine::GUIButton>({"b"});
  // Stops here if the node is missing or is not a button, before the pointer is used.
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->normal_frame(), "btn_1_up");
  EXPECT_EQ(btn->pressed_frame(), "btn_1_down");
  auto* ck = built.find_path_as<engine::GUICheckBox>({"c"});
  ASSERT_NE(ck, nullptr);
  const engine::GUICheckBox::Frames& f = ck->frames();
  EXPECT_EQ(f.box, "bg_1");
  EXPECT_EQ(f.box_ticked, "arrow");
  EXPECT_EQ(f.box_disabled, "ck_box_bg_1");
  EXPECT_EQ(f.tick, "ck_box_1");
  EXPECT_EQ(f.tick_disabled, "bar_fill");
}

}  // namespace
}  // namespace court::common
