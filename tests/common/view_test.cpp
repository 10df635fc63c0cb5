// The view base, the placeholder view and the registry.
#include "common/view.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "engine/scene.h"

namespace court::common {
namespace {

struct SceneFixture : ::testing::Test {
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
  v.close();
  EXPECT_TRUE(scene.root().children().empty());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(v.is_open());
}

class FailingView : public View {
 public:
  using View::View;

 protected:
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

TEST(ViewRegistry, RealViewReplacesPlaceholderButNotTheOtherWay) {
  ViewRegistry reg;
  reg.add_placeholder("FashionView");
  EXPECT_NE(dynamic_cast<PlaceholderView*>(reg.create("FashionView", {}).get()), nullptr);
  reg.add("FashionView", [](const std::string& cls, const std::vector<std::string>& args) {
    return std::make_unique<FailingView>(cls, args);
  });
  reg.add_placeholder("FashionView");
  EXPECT_EQ(dynamic_cast<PlaceholderView*>(reg.create("FashionView", {}).get()), nullptr);

  auto v = reg.create("FashionView", {"powered"});
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->class_name(), "FashionView");
  EXPECT_EQ(v->args(), std::vector<std::string>{"powered"});
  EXPECT_EQ(reg.create("NoSuchView", {}), nullptr);
  EXPECT_FALSE(reg.has("NoSuchView"));
}

}  // namespace
}  // namespace court::common
