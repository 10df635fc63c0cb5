// The main screen's tables: the shipped rows the screen must hold, and tables that
// do not read refused at the cell at fault.
#include "mainui/main_ui_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "platform/temp_folder.h"

namespace court::mainui {
namespace {

// Checks MainUIData::load from both sides. The shipped tables are loaded from the default data
// directory and their rows looked up by path and by slot number; small hand-written tables are
// then saved to a temporary folder and must fail to load with an exact file, line, column and
// message. Rows hold a button as a list of steps, so joined puts the slashes back for comparison:
// {"node_a", "btn_x"} becomes "node_a/btn_x", and an empty list gives "".
std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& step : path) out += (out.empty() ? "" : "/") + step;
  return out;
}

TEST(MainUITables, TheShippedButtonsOpenTheirViewsAndTheSlotsNameTheirButtons) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto tables = MainUIData::load(data);
  ASSERT_TRUE(tables.ok()) << tables.error().format();
  // Scans the rows and returns the view of the first matching path. A button missing from the
  // table yields "(not listed)", so the failure shows that text beside the expected view.
  auto view_of = [&](const std::string& button) -> std::string {
    for (const MainButtonRow& b : tables->buttons) {
      if (joined(b.button) == button) return b.view;
    }
    return "(not listed)";
  };
  struct ButtonCase {
    const char* button;
    const char* view;
  };
  const ButtonCase buttons[] = {
      {"node_right_bottom/node_btn_bottom/btn_hero", "HeroView"},
      {"node_right_bottom/node_btn_bottom/btn_eqm", "ForgeView"},
      {"node_right_bottom/node_btn_bottom/btn_fashion", "FashionView"},
      {"node_right_bottom/node_btn_bottom/btn_cosmetic", "CosmeticView"},
      {"node_right_bottom/node_btn_bottom/btn_ride", "RideView"},
      {"node_right_bottom/node_btn_bottom/btn_hired_ware", "HiredWareView"},
      {"node_right_bottom/node_btn_bottom/btn_friend", "SocialView"},
      {"node_right_bottom/node_btn_bottom/btn_battle", "TrickeryView"},
      {"node_right_bottom/node_btn_right/btn_shop", "ShopView"},
      {"node_right_bottom/node_btn_right/btn_bag", "BagView"},
      {"node_right_top/btn_lucky_day", "ActivateOperateLuckyDayView"},
      {"node_right_top/btn_courtyard", "CourtyardUIView"},
      {"node_right_top/btn_guild", "GuildUIView"},
      {"node_special/btn_time_limit", "FightCompeteView"},
      {"node_special/btn_calendar", "ActivityLimitView"},
      {"node_special/btn_identity_cfm", "HealthGameIdentityCfmView"},
  };
  for (const ButtonCase& c : buttons) EXPECT_EQ(view_of(c.button), c.view) << c.button;

  struct SlotCase {
    int slot;
    const char* button;  // "" for none
  };
  const SlotCase slots[] = {
      {1, "node_right_bottom/node_btn_bottom/btn_battle"},    {2, "node_right_top/btn_courtyard"},
      {5, "node_right_bottom/node_btn_bottom/btn_fashion"},   {6, "node_right_bottom/node_btn_bottom/btn_eqm"},
      {7, "node_right_bottom/node_btn_bottom/btn_hero"},      {20, "node_right_bottom/node_btn_bottom/btn_hired_ware"},
      {3, ""},
  };
  for (const SlotCase& c : slots) {
    // A slot without a row comes back as a null pointer, which the next line turns into "". That
    // is how the {3, ""} case states that slot 3 has no button.
    const std::vector<std::string>* b = tables->slot_button(c.slot);
    EXPECT_EQ(b ? joined(*b) : "", c.button) << c.slot;
  }
}

// Each case spoils one table and leaves the other well formed, so the reported position can only
// come from the spoiled one.
TEST(MainUITables, RefusedAtTheCellAtFault) {
  const std::string buttons_head = "button:str\tview:str\n";
  const std::string good_buttons = buttons_head + "node_a/btn_x\tShopView\n";
  // Slot 1 names node_a/btn_x, the one button good_buttons lists, so the two good tables agree
  // with each other.
  const std::string good_slots = "slot:key\tbutton:str\n1\tnode_a/btn_x\n";
  struct Case {
    const char* what;
    std::string buttons, slots;
    const char* file;
    // Both count from 1, and a tab takes one column. "node_a/btn_x" fills columns 1 to 12 and the
    // tab is 13, so the view cell starts at 14. An empty step is reported where it would have
    // stood: column 8 in "node_a//btn_x", and column 10, just past the end, for "node_a/" in the
    // slot cell that starts at 3.
    int line, column;
    const char* says;
  };
  const Case cases[] = {
      {"an empty step", buttons_head + "node_a//btn_x\tShopView\n", good_slots, "mainui_button", 2, 8, "empty step"},
      {"no path", buttons_head + "\tShopView\n", good_slots, "mainui_button", 2, 1, "must name a node"},
      {"a window id for a view", buttons_head + "node_a/btn_x\twin_ShopView\n", good_slots, "mainui_button", 2, 14,
       "bare view class"},
      {"no view", buttons_head + "node_a/btn_x\t\n", good_slots, "mainui_button", 2, 14, "must name the view"},
      {"a button twice", good_buttons + "node_a/btn_x\tBagView\n", good_slots, "mainui_button", 3, 1,
       "listed twice (first on line 2)"},
      {"no view field", "button:str\nnode_a/btn_x\n", good_slots, "mainui_button", 1, 1, "no field view"},
      {"a slot on no button", good_buttons, "slot:key\tbutton:str\n1\tnode_a/btn_y\n", "mainui_slot", 2, 3,
       "node_a/btn_y is not a button of mainui_button"},
      {"a slot path with a trailing slash", good_buttons, "slot:key\tbutton:str\n1\tnode_a/\n", "mainui_slot", 2, 10,
       "empty step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps the tables of one case from being read by the next.
    platform::testing::TempDir dir("court_mainui_tables_");
    dir.write("mainui_button.tsv", c.buttons);
    dir.write("mainui_slot.tsv", c.slots);
    common::DataManager data(dir.path().string(), Region::zh_cn);
    auto tables = MainUIData::load(data);
    // Has to stop the test here, because the next line reads an error that exists only when the
    // load failed.
    ASSERT_FALSE(tables.ok());
    const Error& e = tables.error();
    // Only the end of the path is compared, since the folder in front of it is a temporary one.
    EXPECT_TRUE(e.pos.path.ends_with(std::string(c.file) + ".tsv")) << e.format();
    EXPECT_EQ(e.pos.line, c.line) << e.format();
    EXPECT_EQ(e.pos.column, c.column) << e.format();
    EXPECT_NE(e.message.find(c.says), std::string::npos) << e.format();
  }
}

}  // namespace
}  // namespace court::mainui
