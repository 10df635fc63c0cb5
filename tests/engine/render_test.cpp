// The renderer on the real driver: node trees drawn into a framebuffer and read back.
#include "engine/renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/gl_test_context.h"
#include "engine/png_io.h"

namespace court::engine {
namespace {

using RGB = std::array<int, 3>;

constexpr RGB kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255};

class RenderTest : public testing::GlTest {
 protected:
  static constexpr int kW = 200, kH = 120;

  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dir_ = std::filesystem::temp_directory_path() / ("court_render_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Writes a frame PNG painted by `paint(x, y)` (y from the top).
  void frame(const std::string& name, int w, int h, const std::function<RGB(int, int)>& paint) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        RGB c = paint(x, y);
        uint8_t* p = img.at(x, y);
        p[0] = static_cast<uint8_t>(c[0]), p[1] = static_cast<uint8_t>(c[1]), p[2] = static_cast<uint8_t>(c[2]), p[3] = 255;
      }
    ASSERT_TRUE(write_png((dir_ / (name + ".png")).string(), img).ok());
  }

  Image draw(const Node& root, RenderOptions options = {}) {
    options.width = kW;
    options.height = kH;
    options.sprite_dirs = {dir_.string()};
    options.background[0] = options.background[1] = options.background[2] = 0;
    options.background[3] = 1;
    auto r = Renderer::create(options);
    EXPECT_TRUE(r.ok()) << r.error().format();
    if (!r.ok()) return {};
    Status s = (*r)->draw(root);
    EXPECT_TRUE(s.ok()) << s.error().format();
    return (*r)->read_pixels();
  }

  // Colour at canvas point (x, y), origin bottom-left.
  static RGB at(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, kH - 1 - y);
    return {p[0], p[1], p[2]};
  }


  std::filesystem::path dir_;
};

TEST_F(RenderTest, NineSliceAtTwiceItsSizeKeepsItsCorners) {
  // 20 x 20: 5-pixel corners red, green, blue, white; borders and centre grey levels.
  frame("panel", 20, 20, [](int x, int y) -> RGB {
    int col = x < 5 ? 0 : x < 15 ? 1 : 2, row = y < 5 ? 0 : y < 15 ? 1 : 2;
    if (row != 1 && col != 1) return row == 0 ? (col == 0 ? kRed : kGreen) : (col == 0 ? kBlue : kWhite);
    return row == 1 && col == 1 ? RGB{136, 136, 136} : RGB{68, 68, 68};
  });
  auto root = std::make_shared<Node>("Node");
  auto img = testing::image_node("panel", {20, 20}, {40, 40});
  img->set_slice9({true, {5, 5, 10, 10}});
  root->add_child(img);
  Image out = draw(*root);
  // Box spans x 20..60, y 20..60; corners stay 5 pixels: test their inner 4 x 4.
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(at(out, 20 + d, 59 - d), kRed) << d;
    EXPECT_EQ(at(out, 59 - d, 59 - d), kGreen) << d;
    EXPECT_EQ(at(out, 20 + d, 20 + d), kBlue) << d;
    EXPECT_EQ(at(out, 59 - d, 20 + d), kWhite) << d;
  }
  // A plain stretch would make the corners 10 pixels; here the border starts after 5.
  EXPECT_EQ(at(out, 28, 58), (RGB{68, 68, 68}));
  EXPECT_EQ(at(out, 21, 32), (RGB{68, 68, 68}));
  EXPECT_EQ(at(out, 40, 40), (RGB{136, 136, 136}));
  EXPECT_EQ(at(out, 19, 40), (RGB{0, 0, 0}));
  EXPECT_EQ(at(out, 60, 40), (RGB{0, 0, 0}));
}

TEST_F(RenderTest, NineSliceInsetsAreLeftTopAndCentreWithTheRestRightAndBottom) {
  // 24 x 20 with insets x 3, y 5, width 10, height 8: left 3, top 5, right 11, bottom 7.
  frame("panel", 24, 20, [](int x, int y) -> RGB {
    int col = x < 3 ? 0 : x < 13 ? 1 : 2, row = y < 5 ? 0 : y < 13 ? 1 : 2;
    if (row != 1 && col != 1) return row == 0 ? (col == 0 ? kRed : kGreen) : (col == 0 ? kBlue : kWhite);
    return RGB{68, 68, 68};
  });
  auto root = std::make_shared<Node>("Node");
  auto img = testing::image_node("panel", {20, 20}, {48, 40});
  img->set_slice9({true, {3, 5, 10, 8}});
  root->add_child(img);
  Image out = draw(*root);
  // Box x 20..68, y 20..60. Each corner's innermost pixel keeps its colour; one step
  // further in, across or up the box, is border.
  struct Case {
    const char* corner;
    int x, y, step_x, step_y;
    RGB colour;
  };
  const Case cases[] = {
      {"top left, 3 x 5", 22, 55, 1, -1, kRed},
      {"top right, 11 x 5", 57, 55, -1, -1, kGreen},
      {"bottom left, 3 x 7", 22, 26, 1, 1, kBlue},
      {"bottom right, 11 x 7", 57, 26, -1, 1, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    EXPECT_EQ(at(out, c.x, c.y), c.colour);
    EXPECT_NE(at(out, c.x + c.step_x, c.y), c.colour);
    EXPECT_NE(at(out, c.x, c.y + c.step_y), c.colour);
  }
}

TEST_F(RenderTest, FlippingMirrorsThePictureInPlace) {
  frame("halves", 20, 10, [](int x, int y) { return x < 10 ? (y < 5 ? kRed : kGreen) : kBlue; });
  struct Case {
    bool fx, fy;
    RGB left_top, left_bottom, right;
  };
  const Case cases[] = {{false, false, kRed, kGreen, kBlue},
                        {true, false, kBlue, kBlue, kRed},
                        {false, true, kGreen, kRed, kBlue}};
  for (const Case& c : cases) {
    auto root = std::make_shared<Node>("Node");
    auto img = testing::image_node("halves", {100, 60}, {20, 10}, {0.5, 0.5});
    img->set_flipped(c.fx, c.fy);
    // A child left of the box, x 80..85, y 55..60: flipping does not move it.
    frame("white", 4, 4, [](int, int) { return kWhite; });
    img->add_child(testing::image_node("white", {-10, 0}, {5, 5}));
    root->add_child(img);
    Image out = draw(*root);
    SCOPED_TRACE(std::to_string(c.fx) + std::to_string(c.fy));
    EXPECT_EQ(at(out, 82, 57), kWhite);
    EXPECT_EQ(at(out, 117, 57), (RGB{0, 0, 0}));
    EXPECT_EQ(at(out, 82, 62), (RGB{0, 0, 0}));
    // Box x 90..110, y 55..65, whatever the flip.
    EXPECT_EQ(at(out, 92, 63), c.left_top);
    EXPECT_EQ(at(out, 92, 56), c.left_bottom);
    if (c.fx) {
      EXPECT_EQ(at(out, 108, 63), kRed);
      EXPECT_EQ(at(out, 108, 56), kGreen);
    } else {
      EXPECT_EQ(at(out, 108, 60), c.right);
    }
    EXPECT_EQ(at(out, 89, 60), (RGB{0, 0, 0}));
    EXPECT_EQ(at(out, 110, 60), (RGB{0, 0, 0}));
    EXPECT_EQ(at(out, 100, 66), (RGB{0, 0, 0}));
  }
}

TEST_F(RenderTest, LaterSiblingsAndChildrenDrawOver) {
  frame("red", 4, 4, [](int, int) { return kRed; });
  frame("blue", 4, 4, [](int, int) { return kBlue; });
  frame("green", 4, 4, [](int, int) { return kGreen; });
  auto root = std::make_shared<Node>("Node");
  auto first = testing::image_node("red", {10, 10}, {40, 40});
  auto second = testing::image_node("blue", {30, 30}, {40, 40});
  root->add_child(first);
  root->add_child(second);
  // A child of the earlier sibling stays under the later sibling but over its parent.
  first->add_child(testing::image_node("green", {0, 0}, {30, 30}));
  Image out = draw(*root);
  EXPECT_EQ(at(out, 15, 15), kGreen);
  EXPECT_EQ(at(out, 35, 35), kBlue);
  EXPECT_EQ(at(out, 45, 15), kRed);
  EXPECT_EQ(at(out, 65, 65), kBlue);
}

// Drawing walks the tree with a stack of its own: a tree built in code far deeper than
// any layout may be still draws (by recursion it ran off the call stack).
TEST_F(RenderTest, ATreeThirtyThousandLevelsDeepDraws) {
  frame("red", 4, 4, [](int, int) { return kRed; });
  auto root = std::make_shared<Node>("Node");
  std::vector<Node*> chain = {root.get()};
  for (int d = 0; d < 30000; ++d) chain.push_back(&chain.back()->add_child(std::make_shared<Node>("n")));
  chain.back()->add_child(testing::image_node("red", {0, 0}, {kW, kH}));
  Image out = draw(*root);
  EXPECT_EQ(at(out, 5, 5), kRed);
}

TEST_F(RenderTest, HiddenSubtreeDrawsNothing) {
  frame("red", 4, 4, [](int, int) { return kRed; });
  auto root = std::make_shared<Node>("Node");
  auto group = std::make_shared<Node>("group");
  root->add_child(group);
  group->add_child(testing::image_node("red", {0, 0}, {kW, kH}));
  auto text = std::make_shared<GUIText>("label");
  text->set_text("提示");
  text->set_font_size(24);
  text->set_position({100, 60});
  group->add_child(text);
  group->set_visible(false);
  Image out = draw(*root);
  for (size_t i = 0; i < out.rgba.size(); i += 4)
    ASSERT_EQ((RGB{out.rgba[i], out.rgba[i + 1], out.rgba[i + 2]}), (RGB{0, 0, 0})) << "pixel " << i / 4;
  group->set_visible(true);
  Image shown = draw(*root);
  EXPECT_EQ(at(shown, 5, 5), kRed);
}

TEST_F(RenderTest, ScaleAndRotationTurnAboutTheAnchor) {
  frame("bar", 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
  struct Case {
    const char* what;
    double rotation, sx, sy;
    Vec2 anchor;
    Vec2 red, blue, empty;  // canvas points
  };
  const Case cases[] = {
      // 20 x 10 at (100, 60), anchor bottom-left: unturned it spans x 100..120, y 60..70.
      {"plain", 0, 1, 1, {0, 0}, {105, 65}, {115, 65}, {95, 65}},
      // Clockwise 90: the box hangs below the anchor, x 100..110, y 40..60, its left half on top.
      {"rotation 90 clockwise", 90, 1, 1, {0, 0}, {105, 55}, {105, 45}, {105, 65}},
      // Twice as large about the centre anchor: x 80..120, y 50..70.
      {"scale 2 about the centre", 0, 2, 2, {0.5, 0.5}, {85, 60}, {115, 60}, {125, 60}},
      // Mirrored on x about an anchor at the right edge: lands on the other side, x 100..120.
      {"scale x -1 anchored right", 0, -1, 1, {1, 0.5}, {115, 60}, {105, 60}, {95, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = std::make_shared<Node>("Node");
    auto img = testing::image_node("bar", {100, 60}, {20, 10}, c.anchor);
    img->set_rotation(c.rotation);
    img->set_scale(c.sx, c.sy);
    root->add_child(img);
    Image out = draw(*root);
    EXPECT_EQ(at(out, static_cast<int>(c.red.x), static_cast<int>(c.red.y)), kRed);
    EXPECT_EQ(at(out, static_cast<int>(c.blue.x), static_cast<int>(c.blue.y)), kBlue);
    EXPECT_EQ(at(out, static_cast<int>(c.empty.x), static_cast<int>(c.empty.y)), (RGB{0, 0, 0}));
  }
}

TEST_F(RenderTest, WidgetsDrawTheirState) {
  frame("bar_fill", 10, 4, [](int, int) { return kGreen; });
  // Box frames: plain blue, ticked green, disabled grey; ticks: a white or a red centre.
  frame("box", 8, 8, [](int, int) { return kBlue; });
  frame("box_on", 8, 8, [](int, int) { return kGreen; });
  frame("box_off", 8, 8, [](int, int) { return RGB{68, 68, 68}; });
  auto tick = [](RGB centre) {
    return [centre](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? centre : kBlue; };
  };
  frame("tick", 8, 8, tick(kWhite));
  frame("tick_off", 8, 8, tick(kRed));
  frame("long", 4, 4, [](int, int) { return kRed; });

  auto root = std::make_shared<Node>("Node");
  auto bar = std::make_shared<GUILoadingBar>("bar");
  bar->set_frame("bar_fill");
  bar->set_position({10, 10});
  bar->set_anchor({0, 0});
  bar->set_size({100, 10});
  bar->set_percent(30);
  root->add_child(bar);

  auto box = std::make_shared<GUICheckBox>("ck");
  box->set_frames({"box", "box_on", "box_off", "tick", "tick_off"});
  box->set_position({130, 10});
  box->set_anchor({0, 0});
  box->set_size({40, 40});
  root->add_child(box);

  auto scroll = std::make_shared<GUIScrollView>("sv");
  scroll->set_position({10, 60});
  scroll->set_size({50, 30});
  scroll->set_inner_size({50, 100});
  scroll->add_child(testing::image_node("long", {0, -20}, {200, 100}));
  root->add_child(scroll);

  Image out = draw(*root);
  EXPECT_EQ(at(out, 12, 15), kGreen);
  EXPECT_EQ(at(out, 38, 15), kGreen);
  EXPECT_EQ(at(out, 42, 15), (RGB{0, 0, 0})) << "30 % of 100 pixels filled";
  EXPECT_EQ(at(out, 150, 30), kBlue) << "not ticked when made";
  EXPECT_EQ(at(out, 30, 75), kRed);
  EXPECT_EQ(at(out, 70, 75), (RGB{0, 0, 0})) << "clipped to the scroll area's width";
  EXPECT_EQ(at(out, 30, 95), (RGB{0, 0, 0})) << "clipped to the scroll area's height";

  box->tap();
  Image ticked = draw(*root);
  EXPECT_EQ(at(ticked, 150, 30), kWhite);
  EXPECT_EQ(at(ticked, 133, 47), kBlue) << "the tick frame's own edge";

  // Without its tick frame the ticked box shows; disabled, the disabled frames do.
  box->set_frames({"box", "box_on", "box_off", "", "tick_off"});
  EXPECT_EQ(at(draw(*root), 133, 47), kGreen);
  box->set_frames({"box", "box_on", "box_off", "tick", "tick_off"});
  box->set_enabled(false);
  Image disabled = draw(*root);
  EXPECT_EQ(at(disabled, 150, 30), kRed);
  box->set_ticked(false);
  EXPECT_EQ(at(draw(*root), 150, 30), (RGB{68, 68, 68}));
}

TEST_F(RenderTest, FrameWithoutPictureIsAPlaceholderOfItsBox) {
  auto root = std::make_shared<Node>("Node");
  root->add_child(testing::image_node("i18n_no_such_art", {20, 20}, {160, 80}));
  RenderOptions cn;
  Image a = draw(*root, cn);
  // The fill is sampled at the bottom right, away from the label in the top-left corner.
  RGB border = at(a, 20, 50), fill = at(a, 170, 30), outside = at(a, 19, 50);
  EXPECT_EQ(outside, (RGB{0, 0, 0}));
  EXPECT_NE(border, fill) << "a one-pixel border";
  EXPECT_EQ(at(a, 179, 50), border);
  EXPECT_EQ(at(a, 100, 99), border);
  // Same name, same colour on every draw; the region shows in the words.
  Image again = draw(*root, cn);
  EXPECT_EQ(a.rgba, again.rgba);
  RenderOptions tw;
  tw.region = "zh_tw";
  Image b = draw(*root, tw);
  EXPECT_EQ(at(b, 170, 30), fill);
  EXPECT_NE(a.rgba, b.rgba);
  // Another name, another colour.
  auto other = std::make_shared<Node>("Node");
  other->add_child(testing::image_node("btn_1_up", {20, 20}, {160, 80}));
  EXPECT_NE(at(draw(*other), 170, 30), fill);
}

// Where a placeholder's label ink (its dark type) lies inside a box on the canvas: each
// pixel's ink coverage measured against the fill (at the box's bottom-right corner), so
// fills of other colours give the same mask for the same words.
struct LabelInk {
  int pixels = 0;
  int top = -1, bottom = 1 << 20;  // canvas rows, y up
  std::vector<bool> mask;          // per box pixel, row by row from the box's top
};
LabelInk label_ink(const Image& img, int x0, int y0, int w, int h) {
  auto px = [&](int x, int y) { return img.at(x, img.height - 1 - y); };
  const uint8_t* fill = px(x0 + w - 2, y0 + 1);
  constexpr int kInk = 20;
  int channel = 0;
  for (int c = 1; c < 3; ++c)
    if (fill[c] > fill[channel]) channel = c;
  LabelInk ink;
  for (int y = y0 + h - 1; y >= y0; --y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint8_t* p = px(x, y);
      bool dark = p[0] < 110 && p[1] < 110 && p[2] < 110 &&
                  2 * (fill[channel] - p[channel]) > fill[channel] - kInk;
      ink.mask.push_back(dark);
      if (!dark) continue;
      ++ink.pixels;
      ink.top = std::max(ink.top, y);
      ink.bottom = std::min(ink.bottom, y);
    }
  return ink;
}

TEST_F(RenderTest, APlaceholderLabelTooLongForItsBoxKeepsTheNamesEnd) {
  // Names of one screen share their heads and differ at the end; borders stay out of
  // the mask (the box's inner part only).
  auto label_of = [&](const std::string& name) {
    auto root = std::make_shared<Node>("Node");
    root->add_child(testing::image_node(name, {20, 20}, {90, 60}));
    return label_ink(draw(*root), 22, 22, 86, 56);
  };
  const std::string tail = "role_career_panel_xingbie";
  LabelInk one = label_of("create_" + tail + "1"), two = label_of("create_" + tail + "2");
  LabelInk other_head = label_of("zhiye_dikuang_" + tail + "1");
  ASSERT_GT(one.pixels, 20);
  EXPECT_NE(one.mask, two.mask) << "the distinguishing ends must show";
  EXPECT_EQ(one.mask, other_head.mask) << "the head gives way, the same end shows the same";
  // A name that fits is whole, and differs from a cut one.
  LabelInk whole = label_of("xingbie1");
  ASSERT_GT(whole.pixels, 10);
  EXPECT_NE(whole.mask, one.mask);
  // Small type in the top-left corner, clear of the middle.
  EXPECT_LE(one.top, 20 + 60 - 2);
  EXPECT_GE(one.bottom, 20 + 60 - 2 - 16);
}

TEST_F(RenderTest, APlaceholderLabelKeepsClearOfTheWordsDrawnOverItsBox) {
  struct Case {
    const char* what;
    std::function<void(Node& root)> add;  // the placeholder's box spans x 20..180, y 20..100
    enum { top_left, bottom_left, none } where;
  };
  auto text = [](const std::string& words, Vec2 pos, Vec2 anchor) {
    auto t = std::make_shared<GUIText>("txt");
    t->set_font_size(20);
    t->set_color({255, 0, 0});
    t->set_text(words);
    t->set_anchor(anchor);
    t->set_position(pos);
    return t;
  };
  auto button = [](std::string title) {
    auto b = std::make_shared<GUIButton>("btn");
    b->set_frames("btn_no_such_up", "");
    b->set_title(std::move(title));
    b->set_title_font_size(24);
    b->set_title_color({255, 0, 0});
    b->set_anchor({0, 0});
    b->set_position({20, 20});
    b->set_size({160, 80});
    return b;
  };
  const Case cases[] = {
      {"a button's centred title", [&](Node& root) { root.add_child(button("OK")); }, Case::top_left},
      {"a title as wide and tall as the box",
       [&](Node& root) {
         auto b = button("WWWWWWWW");
         b->set_title_font_size(70);
         root.add_child(b);
       },
       Case::none},
      {"a text child at the top-left",
       [&](Node& root) {
         auto img = testing::image_node("img_no_such_frame", {20, 20}, {160, 80});
         img->add_child(text("ab", {2, 78}, {0, 1}));
         root.add_child(img);
       },
       Case::bottom_left},
      {"a later sibling over the whole box",
       [&](Node& root) {
         root.add_child(testing::image_node("img_no_such_frame", {20, 20}, {160, 80}));
         auto cover = testing::image_node("img_cover_frame", {20, 20}, {160, 80});
         cover->set_visible(false);  // hidden: covers nothing
         root.add_child(cover);
         auto words = text("tip", {20, 20}, {0, 0});
         words->set_text_area({160, 80});
         root.add_child(words);
       },
       Case::none},
      {"an earlier sibling beneath",
       [&](Node& root) {
         root.add_child(text("tip", {20, 90}, {0, 1}));
         root.add_child(testing::image_node("img_no_such_frame", {20, 20}, {160, 80}));
       },
       Case::top_left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = std::make_shared<Node>("Node");
    c.add(*root);
    LabelInk ink = label_ink(draw(*root), 22, 22, 156, 76);
    if (c.where == Case::none) {
      EXPECT_EQ(ink.pixels, 0);
      continue;
    }
    ASSERT_GT(ink.pixels, 20);
    if (c.where == Case::top_left) {
      EXPECT_GE(ink.bottom, 100 - 18);
    } else {
      EXPECT_LE(ink.top, 20 + 18);
    }
  }
  // A box too short for readable type has no label.
  auto root = std::make_shared<Node>("Node");
  root->add_child(testing::image_node("img_no_such_frame", {20, 20}, {160, 9}));
  EXPECT_EQ(label_ink(draw(*root), 21, 21, 158, 7).pixels, 0);
}

TEST_F(RenderTest, AnEmptyFigureHolderDrawsAnOutlineWhereTheFigureWillStand) {
  struct Case {
    const char* name;
    bool child;  // the figure itself added below the holder
    bool outline;
  };
  const Case cases[] = {
      {"node_role", false, true},  {"node_figure_left", false, true}, {"node_role", true, false},
      {"node_roles", false, false}, {"Node", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.child ? " with a child" : ""));
    // Without a size: the figure box at half scale, feet centred on (100, 0): x 30..170.
    auto root = std::make_shared<Node>("Node");
    auto holder = std::make_shared<Node>(c.name);
    holder->set_position({100, 0});
    holder->set_scale(0.5, 0.5);
    if (c.child) holder->add_child(testing::image_node("figure_art", {0, 0}, {0, 0}));
    root->add_child(holder);
    Image out = draw(*root);
    const RGB dark{0, 0, 0};
    for (int x : {30, 169}) {
      RGB edge = at(out, x, 60);
      if (c.outline)
        EXPECT_GT(edge[0] + edge[1] + edge[2], 3 * 150) << x;
      else
        EXPECT_EQ(edge, dark) << x;
    }
    EXPECT_EQ(at(out, 100, 60), dark) << "the inside stays clear";
    EXPECT_EQ(at(out, 28, 60), dark);
  }
  // With a size: the outline of its own box, and its label at the top-left.
  auto root = std::make_shared<Node>("Node");
  auto holder = std::make_shared<Node>("node_figure");
  holder->set_position({20, 10});
  holder->set_size({120, 100});
  root->add_child(holder);
  Image out = draw(*root);
  EXPECT_GT(at(out, 20, 50)[0], 150);
  EXPECT_GT(at(out, 139, 50)[0], 150);
  EXPECT_GT(at(out, 80, 109)[0], 150);
  EXPECT_EQ(at(out, 80, 50), (RGB{0, 0, 0}));
  int label = 0;
  for (int y = 85; y < 106; ++y)
    for (int x = 24; x < 80; ++x) label += at(out, x, y)[0] > 100;
  EXPECT_GT(label, 20) << "the word figure";
}

// A damaged picture is reported with its path and drawn as the placeholder it would be
// without one; the rest of the tree still draws.
TEST_F(RenderTest, DamagedPictureIsReportedAndDrawnAsAPlaceholder) {
  std::ofstream(dir_ / "broken.png") << "not a picture";
  frame("red", 4, 4, [](int, int) { return kRed; });
  auto root = std::make_shared<Node>("Node");
  root->add_child(testing::image_node("broken", {20, 20}, {100, 50}));
  root->add_child(testing::image_node("red", {150, 20}, {20, 20}));
  RenderOptions options;
  options.width = kW;
  options.height = kH;
  options.sprite_dirs = {dir_.string()};
  auto r = Renderer::create(options);
  ASSERT_TRUE(r.ok()) << r.error().format();
  Status s = (*r)->draw(*root);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().message.find((dir_ / "broken.png").string()), std::string::npos) << s.error().message;
  EXPECT_EQ((*r)->stats().placeholders, 1);
  Image out = (*r)->read_pixels();
  EXPECT_NE(at(out, 60, 45), (RGB{31, 31, 36})) << "the placeholder's fill, not the background";
  EXPECT_EQ(at(out, 160, 30), kRed);
}

TEST_F(RenderTest, TextsDrawInkInsideTheirBoxInTheirColour) {
  auto root = std::make_shared<Node>("Node");
  auto text = std::make_shared<GUIText>("label");
  text->set_font_size(24);
  text->set_color({255, 0, 0});
  text->set_anchor({0, 0});
  text->set_position({20, 30});
  text->set_text("提示");
  root->add_child(text);
  Image out = draw(*root);
  Size box = text->size();
  int ink = 0, stray = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      RGB c = at(out, x, y);
      if (c == RGB{0, 0, 0}) continue;
      bool inside = x >= 20 && x < 20 + box.width && y >= 30 && y < 30 + box.height;
      (inside ? ink : stray)++;
      EXPECT_EQ(c[1], 0);
      EXPECT_EQ(c[2], 0);
    }
  EXPECT_GT(ink, 50);
  EXPECT_EQ(stray, 0);
}

// The canvas box holding every non-black pixel in rows y0..y1 (canvas, inclusive); x1 < x0 when none.
struct Ink {
  int x0 = 1 << 20, x1 = -1;
};
Ink ink_in_rows(const Image& img, int y0, int y1) {
  Ink ink;
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.at(x, img.height - 1 - y);
      if (p[0] + p[1] + p[2] == 0) continue;
      ink.x0 = std::min(ink.x0, x);
      ink.x1 = std::max(ink.x1, x);
    }
  return ink;
}

TEST_F(RenderTest, TextsBreakOnlyWhereTheyHaveBreaksOrWrapInTheirArea) {
  auto text_at = [](const std::string& words, Vec2 pos, Vec2 anchor) {
    auto t = std::make_shared<GUIText>("t");
    t->set_font_size(20);
    t->set_anchor(anchor);
    t->set_position(pos);
    t->set_text(words);
    return t;
  };
  {
    // Auto-sized: two lines, the first 160 pixels long and never wrapped.
    auto root = std::make_shared<Node>("Node");
    root->add_child(text_at("一二三四五六七八\n九", {10, 20}, {0, 0}));
    Image out = draw(*root);
    Ink top = ink_in_rows(out, 42, 58), bottom = ink_in_rows(out, 22, 38);
    EXPECT_GT(top.x1, 150);
    EXPECT_LE(top.x1, 170);
    EXPECT_LT(bottom.x1, 35);
    EXPECT_GE(bottom.x1, 15);
  }
  {
    // A 60 x 80 area wraps nine characters into three lines of three, right-aligned.
    auto root = std::make_shared<Node>("Node");
    auto t = text_at("一二三四五六七八九", {100, 10}, {0, 0});
    t->set_text_area({70, 80});
    t->set_alignment(HAlign::right, VAlign::top);
    root->add_child(t);
    Image out = draw(*root);
    for (int line = 0; line < 3; ++line) {
      Ink ink = ink_in_rows(out, 90 - 20 * (line + 1) + 2, 90 - 20 * line - 2);
      EXPECT_GE(ink.x0, 108) << "line " << line;  // three characters, right-aligned in 70
      EXPECT_LE(ink.x1, 170) << "line " << line;
      EXPECT_GT(ink.x1, 160) << "line " << line;
    }
    EXPECT_LT(ink_in_rows(out, 12, 28).x1, 0) << "a fourth line is empty";
  }
  {
    // Alignment lines up the lines of an auto-sized text: right-aligned, the short
    // second line ends where the long first one does, at the box's right edge (90).
    auto root = std::make_shared<Node>("Node");
    auto t = text_at("一二三四\n五", {10, 20}, {0, 0});
    t->set_alignment(HAlign::right, VAlign::top);
    root->add_child(t);
    Image out = draw(*root);
    Ink top = ink_in_rows(out, 42, 58), bottom = ink_in_rows(out, 22, 38);
    EXPECT_GT(bottom.x0, 68);
    EXPECT_GT(bottom.x1, 80);
    EXPECT_LE(bottom.x1, 90);
    EXPECT_NEAR(bottom.x1, top.x1, 3);
  }
  {
    // Latin glyphs wider than the design rule's half size: anchored at the right, the
    // words grow to the left of the anchor and are not cut.
    auto root = std::make_shared<Node>("Node");
    root->add_child(text_at("WWWW", {150, 60}, {1, 0.5}));
    Image out = draw(*root);
    Ink ink = ink_in_rows(out, 50, 70);
    EXPECT_LE(ink.x1, 150);
    EXPECT_LT(ink.x0, 150 - 40 - 10);
  }
}

TEST_F(RenderTest, MaskedEditBoxShowsBulletsNotTheValue) {
  auto draw_box = [&](const std::string& value, bool masked) {
    auto root = std::make_shared<Node>("Node");
    auto edit = std::make_shared<GUIEditBox>("psw");
    edit->set_anchor({0, 0});
    edit->set_position({10, 40});
    edit->set_size({180, 40});
    edit->set_masked(masked);
    edit->set_value(value);
    root->add_child(edit);
    return draw(*root).rgba;
  };
  EXPECT_EQ(draw_box("abc123", true), draw_box("zyx987", true));
  EXPECT_NE(draw_box("abc123", false), draw_box("zyx987", false));
  EXPECT_NE(draw_box("abc123", true), draw_box("", true));
}

TEST_F(RenderTest, SecretBoxShownInClearIsBulletsInPicturesForFiles) {
  // A password unmasked by its show-password box reads on screen, but a picture
  // that goes to a file draws it as bullets, like the masked box.
  auto draw_box = [&](const std::string& value, bool masked, bool mask_secrets) {
    auto root = std::make_shared<Node>("Node");
    auto edit = std::make_shared<GUIEditBox>("psw");
    edit->set_anchor({0, 0});
    edit->set_position({10, 40});
    edit->set_size({180, 40});
    edit->set_secret(true);
    edit->set_masked(masked);
    edit->set_value(value);
    root->add_child(edit);
    RenderOptions options;
    options.mask_secrets = mask_secrets;
    return draw(*root, options).rgba;
  };
  EXPECT_NE(draw_box("abc123", false, false), draw_box("zyx987", false, false));
  EXPECT_EQ(draw_box("abc123", false, true), draw_box("zyx987", false, true));
  EXPECT_EQ(draw_box("abc123", false, true), draw_box("abc123", true, false));
}

}  // namespace
}  // namespace court::engine
