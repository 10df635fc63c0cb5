// A view opened by kind opens for its kinds and refuses any other argument.
#include "common/kind_placeholder_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "engine/scene.h"

namespace court::common {
namespace {

// Opens a KindPlaceholderView with several argument lists and checks that only a single argument
// among its kinds is accepted. No argument at all, or a second one after a valid kind, is refused
// too.
TEST(KindPlaceholderViewTest, OpensForItsKindsOnly) {
  ManualClock clock;
  engine::Scene scene{clock};
  struct Case {
    std::vector<std::string> args;
    bool opens;
  };
  for (const Case& c : {Case{{"4"}, true}, Case{{"5"}, true}, Case{{"6"}, false}, Case{{}, false},
                        Case{{"4", "1"}, false}}) {
    KindPlaceholderView v("BiographyChapterView", c.args, {"4", "5"});
    auto st = v.open(scene);
    EXPECT_EQ(st.ok(), c.opens) << c.args.size();
    if (!st.ok()) {
      EXPECT_NE(st.error().message.find("BiographyChapterView opens as kind 4 or 5"), std::string::npos)
          << st.error().message;
      // A refused open must leave the scene as it was, with no child under the root.
      EXPECT_EQ(scene.root().children().size(), 0u) << "nothing stays in the scene";
    }
    // close() is called after a refused open as well.
    v.close();
  }
}

}  // namespace
}  // namespace court::common
