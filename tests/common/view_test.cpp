// The view base (answers only while open, modal views), required controls, the
// parts screens share, the placeholder view and the registry.
#include "common/view.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/clock.h"
#include "common/layout_fixture.h"
#include "common/view_parts.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace court::common {
namespace {

// Opens views on a real engine::Scene driven by a ManualClock and checks how they enter the scene,
// what they hear while open and what they leave behind. FailingView and PanelView supply only the
// build step, and the open and close of the View base do the work around it. Results are read from
// the scene's children and from the node that a tap returns. The control lookups run on a layout
// loaded from the fixture folder instead, and the registry test needs no scene.
struct SceneFixture : ::testing::Test {
  // Stands before scene, whose initialiser uses it; members are built in the order of declaration.
  ManualClock clock;
  engine::Scene scene{clock};
};

using ViewTest = SceneFixture;

TEST_F(ViewTest, PlaceholderOpensAGroupAndCloseRemovesIt) {
  PlaceholderView v("ShopView", {"9", "2", "91006"});
  EXPECT_EQ(v.class_name(), "ShopView");
  EXPECT_EQ(v.args(), (std::vector<std::string>{"9", "2", "91006"}));
  int closed = 0;
  v.on_closed([&](View&) { ++closed; });
  ASSERT_TRUE(v.open(scene).ok());
  ASSERT_EQ(scene.root().children().size(), 1u);
  EXPECT_EQ(scene.root().children()[0]->name(), "ShopView");
  EXPECT_FALSE(v.open(scene).ok()) << "opening twice must fail";
  v.close();
  // The second close finds the view already shut and must not call the listener again, so closed
  // stays at 1.
  v.close();
  EXPECT_TRUE(scene.root().children().empty());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(v.is_open());
}

// Arguments are joined by a comma and a space inside brackets. With no arguments the brackets go
// too, so HeroView stands alone.
TEST(PlaceholderView, ItsCaptionIsTheClassAndItsArguments) {
  struct Case {
    std::string cls;
    std::vector<std::string> args;
    std::string caption;
  };
  const Case cases[] = {
      {"ShopView", {"5", "1"}, "ShopView (5, 1)"},
      {"FashionView", {"powered"}, "FashionView (powered)"},
      {"HeroView", {}, "HeroView"},
  };
  for (const Case& c : cases) {
    PlaceholderView v(c.cls, c.args);
    EXPECT_EQ(v.caption(), c.caption);
    EXPECT_TRUE(v.modal());
  }
}

class FailingView : public View {
 public:
  using View::View;

 protected:
  // Fails before anything is added to the scene, and open must pass this error on unchanged.
  Result<engine::Node*> build(engine::Scene&) override { return Error("no layout"); }
};

TEST_F(ViewTest, FailedBuildLeavesNothing) {
  FailingView v("X", {});
  auto st = v.open(scene);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "no layout");
  EXPECT_FALSE(v.is_open());
  EXPECT_TRUE(scene.root().children().empty());
}

// A view of one panel with a button, which hands out wrapped callbacks.
class PanelView : public View {
 public:
  explicit PanelView(bool modal) : View("PanelView", {}) { set_modal(modal); }
  // Lets a test call while_open at a moment of its own choosing: before, during or after an
  // opening.
  std::function<void(int)> wrap(std::function<void(int)> fn) { return while_open(std::move(fn)); }
  // A callback wrapped while building, called later.
  std::function<void(int)> made_in_build;
  std::vector<int> heard;

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override {
    auto root = std::make_shared<engine::Node>("PanelView");
    auto button = std::make_shared<engine::GUIButton>("btn_panel");
    button->set_size({100, 60});
    // The position is the button's centre, so it spans 950 to 1050 across and 570 to 630 up, clear
    // of the {200, 100} tapped in the modal test.
    button->set_position({1000, 600});
    root->add_child(button);
    // Wrapped while open is still running, so it must already count as part of the opening being
    // built.
    made_in_build = while_open([this](int v) { heard.push_back(v); });
    return &scene.add(root);
  }
};

TEST_F(ViewTest, AWrappedCallbackRunsOnlyWhileItsOpeningLasts) {
  // Held by pointer so that the view can be destroyed while a callback it wrapped lives on.
  auto view = std::make_unique<PanelView>(false);
  std::vector<int> got;
  auto record = [&](int v) { got.push_back(v); };
  auto before = view->wrap(record);  // made before any opening: never runs
  ASSERT_TRUE(view->open(scene).ok());
  auto first = view->wrap(record);
  first(1);
  before(2);
  view->made_in_build(3);
  view->close();
  first(4);
  view->made_in_build(5);
  ASSERT_TRUE(view->open(scene).ok());
  first(6);  // an answer to the earlier opening stays dropped
  auto second = view->wrap(record);
  second(7);
  EXPECT_EQ(view->heard, std::vector<int>{3}) << "made while building, run while open";
  // Destroys the view while it is open. The callback second must notice this by itself, without
  // reaching into the dead view.
  view.reset();
  second(8);  // the view is gone
  // Of the numbers 1, 2, 4, 6, 7 and 8 sent to record, just 1 and 7 were sent during the opening
  // in which their callback was wrapped.
  EXPECT_EQ(got, (std::vector<int>{1, 7}));
}

TEST_F(ViewTest, AModalViewTakesEveryTapOutsideItsOwnNodesAndNoMore) {
  auto beneath = std::make_shared<engine::GUIButton>("btn_beneath");
  // Covers the whole canvas from its centre, so a tap the view lets through inside the canvas
  // lands here.
  beneath->set_size(engine::kCanvasSize);
  beneath->set_position({667, 375});
  scene.add(beneath);
  for (bool modal : {false, true}) {
    SCOPED_TRACE(modal);
    PanelView view(modal);
    EXPECT_EQ(view.modal(), modal);
    ASSERT_TRUE(view.open(scene).ok());
    // A tap returns the node that took it, or null, and the name tells the two apart. A modal view
    // answers with its root node, although that root was given no size.
    engine::Node* took = scene.tap({200, 100});
    EXPECT_EQ(took ? took->name() : "", modal ? "PanelView" : "btn_beneath");
    took = scene.tap({-150, 375});  // beyond the canvas on a wider screen
    EXPECT_EQ(took ? took->name() : "", modal ? "PanelView" : "");
    took = scene.tap({1000, 600});
    EXPECT_EQ(took ? took->name() : "", "btn_panel");
    view.close();
    // After close the same point reaches the button beneath again, whether or not the view was
    // modal.
    EXPECT_EQ(scene.tap({200, 100}), beneath.get());
  }
}

class RequiredControls : public SceneFixture {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the bodies use layout and tree
    // unchecked.
    auto l = library.load("res/ui/test/taps");
    ASSERT_TRUE(l.ok()) << l.error().format();
    layout = *l;
    tree = layout->create();
  }
  // Stands before library, whose initialiser takes it.
  engine::SpriteFrameRegistry frames = testing::fixture_frames();
  LayoutLibrary library{testing::kLayoutFixtures, frames, nullptr};
  const Layout* layout = nullptr;
  LayoutResult tree;
};

TEST_F(RequiredControls, AMissingControlOrOneOfAnotherKindIsNamedWithItsLayout) {
  struct Case {
    const char* what;
    std::function<Result<engine::Node*>()> find;
    const char* error;  // "" when found
  };
  // Turns a lookup of any widget type into a Result of a plain Node pointer, so that lookups of
  // different types fit one table. An error passes through as it is.
  auto as_node = [](auto r) -> Result<engine::Node*> {
    if (!r.ok()) return r.error();
    return static_cast<engine::Node*>(*r);
  };
  // A missing control is reported by its whole path, whichever step is absent: with node_gone
  // missing, the message still ends in node_gone/btn_inner. A node of the wrong kind is reported
  // with both the kind found and the kind wanted.
  const Case cases[] = {
      {"a button", [&] { return as_node(require<engine::GUIButton>(*layout, tree, {"node_popup", "img_frame", "btn_inner"})); }, ""},
      {"a group of any kind", [&] { return require(*layout, tree, {"node_popup"}); }, ""},
      {"a path from data", [&] { return require(*layout, tree, std::vector<std::string>{"node_popup", "img_deco"}); }, ""},
      {"the last step missing", [&] { return require(*layout, tree, {"node_popup", "img_frame", "btn_gone"}); },
       "layout res/ui/test/taps lacks node_popup/img_frame/btn_gone"},
      {"the first step missing", [&] { return require(*layout, tree, {"node_gone", "btn_inner"}); },
       "layout res/ui/test/taps lacks node_gone/btn_inner"},
      {"another kind", [&] { return as_node(require<engine::GUIButton>(*layout, tree, {"node_popup", "img_frame"})); },
       "layout res/ui/test/taps: node_popup/img_frame is a GUIImage, not a GUIButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<engine::Node*> r = c.find();
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(r.ok()) << r.error().format();
      EXPECT_NE(*r, nullptr);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, c.error);
    }
  }
}

// A failed lookup gives null and leaves the list usable, so a view can ask for its controls one
// after another and check status once. Here btn_gone fails, then btn_low, then ck_box is still
// found, and the message is the one for btn_gone.
TEST_F(RequiredControls, ALookupListKeepsItsFirstFault) {
  Controls c(*layout, tree);
  EXPECT_NE(c.require<engine::GUIButton>({"btn_back"}), nullptr);
  EXPECT_TRUE(c.status().ok());
  EXPECT_EQ(c.require({"btn_gone"}), nullptr);
  EXPECT_EQ(c.require<engine::GUICheckBox>({"btn_low"}), nullptr);
  EXPECT_NE(c.require<engine::GUICheckBox>({"node_popup", "img_frame", "ck_box"}), nullptr);
  ASSERT_FALSE(c.status().ok());
  EXPECT_EQ(c.status().error().message, "layout res/ui/test/taps lacks btn_gone");
}

TEST_F(ViewTest, AnEditBoxLiesOverItsFrameAndABackgroundCoversTheCanvas) {
  auto frame = std::make_shared<engine::GUIImage>("img_field");
  frame->set_size({300, 50});
  frame->set_position({400, 200});
  scene.add(frame);
  struct Case {
    EditBoxSpec spec;
    bool masked_and_secret;
  };
  // The second spec leaves out the name and the font size, so the box is compared with the spec's
  // own defaults.
  const Case cases[] = {
      {{.name = "edit_name", .max_length = 6, .font_size = 24}, false},
      {{.max_length = 16, .secret = true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec.name);
    engine::GUIEditBox& box = lay_edit_box(*frame, c.spec);
    EXPECT_EQ(box.parent(), frame.get());
    EXPECT_EQ(box.name(), c.spec.name);
    EXPECT_EQ(box.world_box(), frame->world_box());
    EXPECT_EQ(box.max_length(), static_cast<int>(c.spec.max_length));
    EXPECT_EQ(box.font_size(), c.spec.font_size);
    EXPECT_EQ(box.masked(), c.masked_and_secret);
    EXPECT_EQ(box.secret(), c.masked_and_secret);
    EXPECT_TRUE(box.touchable());
    EXPECT_EQ(scene.tap({400, 200}), &box);
    // Taken out before the next round, or two boxes would lie over the same frame.
    box.remove_from_parent();
  }
  auto holder = std::make_shared<engine::Node>("holder");
  engine::GUIImage& bg = add_canvas_background(*holder, "img_bg", "bg_frame");
  scene.add(holder);
  EXPECT_EQ(bg.frame(), "bg_frame");
  EXPECT_EQ(bg.world_box(), (engine::Rect{0, 0, engine::kCanvasSize.width, engine::kCanvasSize.height}));
  // The background covers the canvas but takes no taps.
  EXPECT_FALSE(bg.touchable());
}

TEST(ViewRegistry, RealViewReplacesPlaceholderButNotTheOtherWay) {
  ViewRegistry reg;
  reg.add_placeholder("FashionView");
  EXPECT_NE(dynamic_cast<PlaceholderView*>(reg.create("FashionView", {}).get()), nullptr);
  reg.add("FashionView", [](const std::string& cls, const std::vector<std::string>& args) {
    return std::make_unique<FailingView>(cls, args);
  });
  // Registering a placeholder after the real view must not displace it, so the order of
  // registration does not matter.
  reg.add_placeholder("FashionView");
  // The cast would also give null if no view were made at all; the create that follows rules this
  // out.
  EXPECT_EQ(dynamic_cast<PlaceholderView*>(reg.create("FashionView", {}).get()), nullptr);

  auto v = reg.create("FashionView", {"powered"});
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->class_name(), "FashionView");
  EXPECT_EQ(v->args(), std::vector<std::string>{"powered"});
  // An unknown class gives null, not a placeholder.
  EXPECT_EQ(reg.create("NoSuchView", {}), nullptr);
  EXPECT_FALSE(reg.has("NoSuchView"));
}

}  // namespace
}  // namespace court::common
