// The scene's top layer: its trees stay above every tree added later, in their order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "engine/scene.h"

namespace court::engine {
namespace {

std::vector<std::string> names(const Scene& s) {
  std::vector<std::string> out;
  for (const auto& c : s.root().children()) out.push_back(c->name());
  return out;
}

TEST(SceneLayers, TopTreesStayAboveTreesAddedLater) {
  ManualClock clock;
  Scene scene(clock);
  scene.add(std::make_shared<Node>("Main"));
  Node& overlay = scene.add_top(std::make_shared<Node>("Overlay"));
  scene.add(std::make_shared<Node>("Popup"));
  scene.add_top(std::make_shared<Node>("Overlay2"));
  scene.add(std::make_shared<Node>("Popup2"));
  EXPECT_EQ(names(scene), (std::vector<std::string>{"Main", "Popup", "Popup2", "Overlay", "Overlay2"}));
  scene.remove(overlay);
  scene.add(std::make_shared<Node>("Popup3"));
  EXPECT_EQ(names(scene), (std::vector<std::string>{"Main", "Popup", "Popup2", "Popup3", "Overlay2"}));
  // A top tree taken out another way no longer holds the others down.
  NodePtr gone = scene.root().children().back();
  gone->remove_from_parent();
  scene.add(std::make_shared<Node>("Popup4"));
  EXPECT_EQ(names(scene).back(), "Popup4");
}

}  // namespace
}  // namespace court::engine
