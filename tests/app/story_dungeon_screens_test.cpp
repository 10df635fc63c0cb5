// The story-dungeon screens over the whole client and the local service: the chapter
// cards, the section map with its plates and counts, sections played and skipped that
// both finish, a locked plate, the reward popup in both states, and the zh_tw words.
#include <gtest/gtest.h>

#include <string>

#include "app/main_screen_fixture.h"
#include "engine/widgets.h"
#include "localservice/operator_forms.h"

namespace court::app {
namespace {

// Drives the story-dungeon windows by node path on the real client and reads back their texts,
// image frames and enabled state. Progress gets into the local service in two ways: through an
// operator form, or by tapping through sections as a player would. The operator route runs before
// the window concerned is opened, so the window is built from the finished state. These prefixes
// are turned into std::string at each use because two C strings cannot be joined with a plus.
constexpr const char* kList = "StoryDungeonChapterView/Node/";
constexpr const char* kMap = "StoryDungeonSectionView/Node/";
constexpr const char* kPopup = "StoryDungeonChapterRewardView/Node/";
constexpr const char* kStory = "StoryView/Node/";

struct StoryDungeonScreensTest : testing::MainScreenTest {
  // Kept apart from boot() so that a test can change the region and boot a second time.
  void SetUp() override { boot(); }
  void boot() {
    boot_to_main(1767225600);  // 2026-01-01
    // The role is raised to level 68 before a window is asked for, since open() accepts nothing
    // but the opened route.
    ASSERT_TRUE(client->service().operator_set_level(role_id(), 68).ok());
    runner->step(100);
  }
  // Takes a bare class name, or a "win_" name ending in a chapter id such as 10001. A failed
  // ASSERT leaves this helper only, and the calling test runs on.
  void open(const std::string& window) {
    ASSERT_EQ(client->router().open(window).kind, common::RouteKind::opened) << window;
    runner->step(100);
  }
  // A tap on a locked plate or a grey button also counts as ok here, so callers must check what
  // the tap did.
  void tap(const std::string& path) {
    ASSERT_TRUE(runner->tap(path).ok()) << path;
    runner->step(100);
  }
  // Changes the service directly, with no screen involved. The form takes its arguments as text,
  // chapter first and count second.
  void operator_finish(int chapter, int count) {
    auto* form = localservice::find_operator_form("story_dungeon");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->run(client->service(), role_id(), {std::to_string(chapter), std::to_string(count)}).ok());
  }
  // A missing node, or one that is not an image, yields a text with its path, so the failed
  // comparison names the culprit instead of crashing.
  std::string frame(const std::string& path) {
    engine::Node* n = node(path);
    auto* image = n ? n->as<engine::GUIImage>() : nullptr;
    return image ? image->frame() : "<no image " + path + ">";
  }
  // A missing node gives false, the same as an enabled one, so true alone proves that the node
  // exists.
  bool grey(const std::string& path) {
    engine::Node* n = node(path);
    return n && !n->enabled_in_tree();
  }
  // Plays the story screen's current section to its end (its one line written out).
  void play_section_to_its_end() {
    // Waits for a line that is both visible and filled, because the node can be shown before its
    // text arrives.
    ASSERT_TRUE(runner->step_until([this] { return shown(std::string(kStory) + "node_text/txt_line") &&
                                                   !text(std::string(kStory) + "node_text/txt_line").empty(); },
                                   5000));
    // Gives the line time to be written out before the tap that moves on to the section's end.
    runner->step(3000);
    tap(std::string(kStory) + "node_scene/panel_tap");
    ASSERT_TRUE(shown(std::string(kStory) + "node_section/node_end"));
  }
};

// The title frame contains the card's own id, so two swapped cards would fail. Chapter 10001 must
// also lie left of 10002.
TEST_F(StoryDungeonScreensTest, CardsCarryTheirOwnTitleArtAndOpenTheirMap) {
  open("StoryDungeonChapterView");
  for (const char* id : {"10001", "10002"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(frame(std::string(kList) + "node_chapter/chapter_" + id + "/Image_2"),
              std::string("i18n_story_dungeon_chapter_title_") + id);
  }
  EXPECT_LT(node(std::string(kList) + "node_chapter/chapter_10001")->position().x,
            node(std::string(kList) + "node_chapter/chapter_10002")->position().x);
  tap(std::string(kList) + "node_chapter/chapter_10002");
  ASSERT_NE(node("StoryDungeonSectionView"), nullptr);
  // Plate 2001 belongs to chapter 10002, which shows that the tapped card chose the map.
  EXPECT_EQ(text(std::string(kMap) + "Node_6/section_2001/txt_name"), "月下独酌");
  tap(std::string(kMap) + "node_top_r/btn_close");
  EXPECT_EQ(node("StoryDungeonSectionView"), nullptr);
  EXPECT_NE(node("StoryDungeonChapterView"), nullptr) << "close goes back to the list";
}

TEST_F(StoryDungeonScreensTest, TheMapReplacesItsSamplesAndMarksTheFirstUnfinishedPlate) {
  operator_finish(10001, 2);
  open("win_StoryDungeonSectionView_10001");
  EXPECT_EQ(text(std::string(kMap) + "node_top_l/Image_25/Text_1_0"), "2/6");
  // Two finished sections bring 6 stars of the chapter's 16.
  EXPECT_EQ(text(std::string(kMap) + "node_bottom_left/Text_2_0"), "6/16");
  EXPECT_EQ(text(std::string(kMap) + "node_top_l/Image_25/Text_1"), "本章进度：");
  // badge expects Image_2 to be shown, grey expects Image_1 to be disabled. With two sections
  // finished, 1001 and 1002 have neither, 1003 has the badge as the next to play, and 1004 to 1006
  // are grey.
  const struct {
    const char* id;
    const char* name;
    bool badge;
    bool grey;
  } plates[] = {{"1001", "初入宫门", false, false}, {"1002", "御花园偶遇", false, false},
                {"1003", "拜见皇后", true, false},  {"1004", "暗流涌动", false, true},
                {"1005", "姐妹情深", false, true},  {"1006", "中秋夜宴", false, true}};
  for (const auto& p : plates) {
    SCOPED_TRACE(p.id);
    const std::string plate = std::string(kMap) + "Node_6/section_" + p.id;
    EXPECT_EQ(text(plate + "/txt_name"), p.name);
    EXPECT_EQ(shown(plate + "/Image_2"), p.badge);
    EXPECT_EQ(grey(plate + "/Image_1"), p.grey);
  }
}

// Starts with no progress, so 1002 is locked until 1001 is finished. The map stays open beneath
// the story screen and must show the new counts once that closes.
TEST_F(StoryDungeonScreensTest, APlayedAndASkippedSectionBothFinishAndALockedPlateDoesNothing) {
  open("win_StoryDungeonSectionView_10001");
  tap(std::string(kMap) + "Node_6/section_1002");
  EXPECT_EQ(node("StoryView"), nullptr) << "a locked plate plays nothing";
  EXPECT_TRUE(said("message: 请先通关前面的小节"));
  tap(std::string(kMap) + "Node_6/section_1001");
  ASSERT_NE(node("StoryView"), nullptr);
  EXPECT_EQ(text(std::string(kStory) + "node_section/node_section_t/txt_section_name"), "初入宫门");
  play_section_to_its_end();  // played
  // Goes straight on to section 1002 within the same story screen, without a return to the map.
  tap(std::string(kStory) + "node_section/node_end/btn_next");
  EXPECT_EQ(text(std::string(kStory) + "node_section/node_section_t/txt_section_name"), "御花园偶遇");
  tap(std::string(kStory) + "node_section/node_section_rt/btn_end");  // skipped
  // The skip only leads to the end panel; this second button closes the story screen.
  tap(std::string(kStory) + "node_section/node_end/btn_end");
  EXPECT_EQ(node("StoryView"), nullptr);
  EXPECT_EQ(text(std::string(kMap) + "node_top_l/Image_25/Text_1_0"), "2/6");
  EXPECT_EQ(text(std::string(kMap) + "node_bottom_left/Text_2_0"), "6/16");
  EXPECT_TRUE(shown(std::string(kMap) + "Node_6/section_1003/Image_2"));
  EXPECT_FALSE(grey(std::string(kMap) + "Node_6/section_1003/Image_1"));
  // A replay of a finished plate credits no stars.
  tap(std::string(kMap) + "Node_6/section_1001");
  tap(std::string(kStory) + "node_section/node_section_rt/btn_end");
  tap(std::string(kStory) + "node_section/node_end/btn_end");
  // Still 6, where crediting the replay would have raised the count.
  EXPECT_EQ(text(std::string(kMap) + "node_bottom_left/Text_2_0"), "6/16");
}

// Six stars reach the row for 4 but not the one for 8, so a single popup shows both states.
TEST_F(StoryDungeonScreensTest, TheRowsPopupClaimsAReachedRowOnce) {
  operator_finish(10001, 2);  // 6 stars
  open("win_StoryDungeonSectionView_10001");
  tap(std::string(kMap) + "node_top_r/Image_23");
  ASSERT_NE(node("StoryDungeonChapterRewardView"), nullptr);
  EXPECT_TRUE(shown(std::string(kPopup) + "node_title"));
  EXPECT_FALSE(shown(std::string(kPopup) + "node_fashion"));
  const std::string rows = std::string(kPopup) + "node_title/Image_7_0_0_3_0_1/";
  EXPECT_EQ(text(rows + "reward_4/Text_1"), "累计4星");
  EXPECT_EQ(text(rows + "reward_16/Text_1"), "累计16星");
  EXPECT_FALSE(grey(rows + "reward_4/Button_1"));
  EXPECT_TRUE(grey(rows + "reward_8/Button_1")) << "not reached";
  // The tap itself succeeds on the grey button, and the absent item window proves that nothing was
  // claimed.
  tap(rows + "reward_8/Button_1");
  EXPECT_EQ(node("ComItemGetView"), nullptr);
  tap(rows + "reward_4/Button_1");
  EXPECT_NE(node("ComItemGetView"), nullptr);
  EXPECT_TRUE(grey(rows + "reward_4/Button_1"));
  EXPECT_EQ(text(rows + "reward_4/Button_1"), "已领取");
  // A lower bound, which leaves room for what the role already held of this item.
  EXPECT_EQ(client->service().role_items(role_id()).value()[10000] >= 800, true);
}

// Chapter 10002 opens the same popup class with node_fashion in place of the rows. The claim needs
// all sections: at 5 the button is grey, at 6 it can be tapped, and afterwards it is grey again
// with the claimed text.
TEST_F(StoryDungeonScreensTest, TheFashionPopupShowsTheSetAndItsStampUntilClaimed) {
  operator_finish(10002, 5);
  open("win_StoryDungeonChapterRewardView_10002");
  const std::string f = std::string(kPopup) + "node_fashion/";
  EXPECT_FALSE(shown(std::string(kPopup) + "node_title"));
  EXPECT_TRUE(shown(std::string(kPopup) + "node_fashion"));
  // Both images named Image_7_0_0 are built; a lookup finds the showcase frame.
  int twins = 0;
  // Goes through the children directly because a path lookup returns one node and could not reveal
  // the second.
  for (const auto& c : node(std::string(kPopup) + "node_fashion")->children()) twins += c->name() == "Image_7_0_0";
  EXPECT_EQ(twins, 2);
  EXPECT_EQ(frame(f + "Image_7_0_0"), "deco_19");
  EXPECT_EQ(text(f + "Image_7_0_0_0/txt_name"), "长\n情");
  EXPECT_TRUE(shown(f + "img_status"));
  EXPECT_TRUE(grey(f + "btn_reward")) << "one section is still open";
  EXPECT_NE(node(f + "node_pieces/piece_10541"), nullptr);
  EXPECT_FALSE(node(f + "node_shape")->children().empty()) << "the figure wears the set";
  // The popup is closed before the progress changes and then opened anew, so it is built from the
  // finished chapter.
  tap(std::string(kPopup) + "btn_close");
  operator_finish(10002, 6);
  open("win_StoryDungeonChapterRewardView_10002");
  EXPECT_FALSE(grey(f + "btn_reward"));
  tap(f + "btn_reward");
  EXPECT_NE(node("ComItemGetView"), nullptr);
  EXPECT_FALSE(shown(f + "img_status"));
  EXPECT_TRUE(grey(f + "btn_reward"));
  EXPECT_EQ(text(f + "btn_reward"), "已领取");
}

// The canvas is 1334 wide: (1624 - 1334) / 2 = 145. The left corner therefore moves by -145 and
// the right one by 145, while the strip takes the full 1624.
TEST_F(StoryDungeonScreensTest, OnAWiderScreenTheCornersMoveAndTheBottomStripSpansIt) {
  client->scene().set_screen({1624, 750});  // 145 canvas pixels beyond each side
  open("win_StoryDungeonSectionView_10001");
  EXPECT_EQ(node(std::string(kMap) + "node_top_l")->position().x, -145);
  EXPECT_EQ(node(std::string(kMap) + "node_top_r")->position().x, 145);
  EXPECT_EQ(node(std::string(kMap) + "node_bottom/Image_1")->size().width, 1624);
  EXPECT_EQ(node(std::string(kMap) + "Node_6")->position().x, 0) << "the plates stay on the canvas";
}

TEST_F(StoryDungeonScreensTest, TheZhTwRegionShowsItsOwnWords) {
  region = Region::zh_tw;
  // SetUp has already booted with the earlier region, so the client must boot again to take up the
  // new one.
  boot();
  open("win_StoryDungeonSectionView_10001");
  EXPECT_EQ(text(std::string(kMap) + "node_top_l/Image_25/Text_1"), "本章進度：");
  EXPECT_EQ(text(std::string(kMap) + "node_bottom/Text_2"), "選擇小節");
  tap(std::string(kMap) + "Node_6/section_1002");
  EXPECT_TRUE(said("message: 請先通關前面的小節"));
  tap(std::string(kMap) + "node_top_r/Image_23");
  const std::string rows = std::string(kPopup) + "node_title/Image_7_0_0_3_0_1/";
  EXPECT_EQ(text(rows + "reward_4/Text_1"), "累計4星");
  EXPECT_EQ(text(rows + "reward_4/Button_1"), "領取");
}

}  // namespace
}  // namespace court::app
