// The shared dialogs through component::Dialogs: the confirm box with its per-day
// record, the items-obtained popup, the operation-succeeded popup, the rules panel
// and the window frame, driven by taps on the scene.
#include "component/dialogs.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/clock.h"
#include "common/layout_frames.h"
#include "component/opt_suc_view.h"
#include "component/rule_tips_view.h"
#include "engine/scene.h"
#include "platform/temp_folder.h"

namespace court::component {
namespace {

using common::LayoutExtend;
using engine::Node;

// Adds an empty figure node per call, named as the stand-in does.
class FakeFigures final : public common::FigureComposition {
 public:
  // The holder keeps the node, so the returned reference lasts as long as the child stays there.
  // Only the sex of the look is used.
  Node& compose_role(Node& holder, const common::RoleLook& look) override {
    return holder.add_child(std::make_shared<Node>("figure_role_" + std::to_string(look.sex)));
  }
  Node& compose_npc(Node& holder, int npc_id) override {
    return holder.add_child(std::make_shared<Node>("figure_npc_" + std::to_string(npc_id)));
  }
};

// A file system whose writes fail.
class FailingOps final : public platform::FileOps {
 public:
  // Off at first, so that storage opens and writes as usual until a test turns it on.
  bool fail = false;
  Status write_flushed(const std::string& path, std::string_view bytes) override {
    if (fail) return Error{"disk full"};
    return FileOps::write_flushed(path, bytes);
  }
};

// Holds everything Dialogs works with. The members it is given are declared before it, so they are
// destroyed after it. Frames, layouts, storage and the dialogs are filled in SetUp, because their
// loading can fail and must be checked.
struct DialogFixture : ::testing::Test {
  platform::testing::TempDir dir{"dialogs_"};
  ManualClock clock{0, 1767225600 + 3600};  // 2026-01-01 01:00 UTC
  engine::Scene scene{clock};
  engine::SpriteFrameRegistry frames;
  std::unique_ptr<common::LayoutLibrary> layouts;
  common::DataManager data{std::string(COURT_FIXTURES) + "/component", Region::zh_cn};
  platform::StandInDeviceStatus device{clock};
  // Shared with storage, so a test can make later writes fail through this pointer after storage
  // is open.
  std::shared_ptr<FailingOps> ops = std::make_shared<FailingOps>();
  std::optional<platform::DeviceStorage> storage;
  FakeFigures figures;
  common::ItemDisplay items;
  std::vector<std::string> problems;
  std::unique_ptr<Dialogs> dialogs;

  void SetUp() override {
    auto f = common::load_sprite_frames(COURT_SOURCE_DIR);
    ASSERT_TRUE(f.ok()) << f.error().format();
    frames = std::move(*f);
    layouts = std::make_unique<common::LayoutLibrary>(COURT_SOURCE_DIR, frames, nullptr);
    auto s = platform::DeviceStorage::open(dir.path().string(), ops);
    ASSERT_TRUE(s.ok()) << s.error().format();
    storage.emplace(std::move(*s));
    // Comes last, since it takes the layouts and the address of the storage filled above. Errors
    // that Dialogs reports instead of returning are collected in problems.
    dialogs = std::make_unique<Dialogs>(DialogsDeps{scene, *layouts, frames, data, device, &*storage, figures, items,
                                                    [this](const Error& e) { problems.push_back(e.message); }});
  }

  // The node at a path from the scene's root ("CfmBox/Node/btn_ok"), or null.
  Node* at(std::initializer_list<std::string_view> path) {
    Node* n = &scene.root();
    for (std::string_view step : path) {
      // Once a step is missing, n stays null for the rest of the path.
      n = n ? n->child_by_name(step) : nullptr;
    }
    return n;
  }
  // Gives the node at the path as a T, or null when the path leads nowhere.
  template <class T>
  T* at_as(std::initializer_list<std::string_view> path) {
    Node* n = at(path);
    return n ? n->as<T>() : nullptr;
  }
  // Moves the clock from 01:00 on one day to 01:00 on the next, so the date changes by exactly
  // one.
  void next_day() { clock.set_unix_seconds(clock.unix_seconds() + 86400); }
};

// ---- Confirm box ------------------------------------------------------------------

TEST_F(DialogFixture, ConfirmBoxAsOneTable) {
  // Every case asks the same question twice. The first box is answered by the tick and the button
  // of the case; the second question, on the same day or the next, shows whether that answer was
  // remembered.
  enum Button { ok, cancel, close_btn };
  struct Case {
    const char* what;
    std::optional<std::string> key;
    std::optional<std::string> title;
    bool tick;
    Button button;
    bool next_day;  // asked again the next day instead of the same day
    // What the first box says and does, then what asking again does.
    const char* heard;
    // Whether the entry exists after the first answer. It takes a key, a tick and OK together: a
    // ticked cancel or close records nothing.
    bool recorded;
    const char* heard_again;  // "" when the box opens again
  } cases[] = {
      {"no key, no title, OK", std::nullopt, std::nullopt, false, ok, false, "confirmed", false, ""},
      {"title given, cancel", std::nullopt, "出售", false, cancel, false, "declined", false, ""},
      {"close declines", std::nullopt, std::nullopt, false, close_btn, false, "declined", false, ""},
      {"key, unticked OK", "sell_all", std::nullopt, false, ok, false, "confirmed", false, ""},
      {"key, ticked OK, same day", "sell_all", std::nullopt, true, ok, false, "confirmed", true, "confirmed at once"},
      {"key, ticked OK, next day", "sell_all", std::nullopt, true, ok, true, "confirmed", true, ""},
      {"key, ticked cancel", "sell_all", std::nullopt, true, cancel, false, "declined", false, ""},
      {"key, ticked close", "sell_all", "标题", true, close_btn, false, "declined", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the record, or a ticked OK from an earlier case would answer this one without a box.
    ASSERT_TRUE(storage->remove(PerDayChoices::kEntry).ok());
    std::vector<std::string> heard;
    int oks = 0, declines = 0;
    // confirm takes the spec by move, so each question needs one built afresh.
    auto ask = [&] {
      ConfirmSpec spec;
      spec.message = "确定要出售吗？";
      spec.title = c.title;
      spec.per_day_key = c.key;
      spec.on_ok = [&] { ++oks; };
      spec.on_decline = [&] { ++declines; };
      // Also runs when no box opens, which makes it the way to tell a confirmation by tap from one
      // taken from the record.
      spec.heard = [&](ConfirmOutcome o) {
        heard.push_back(o == ConfirmOutcome::confirmed ? "confirmed"
                        : o == ConfirmOutcome::declined ? "declined"
                                                        : "confirmed at once");
      };
      return dialogs->confirm(std::move(spec));
    };
    ASSERT_TRUE(ask().ok());
    ASSERT_NE(at({"CfmBox", "Node"}), nullptr);
    EXPECT_EQ(at_as<engine::GUIText>({"CfmBox", "Node", "txt_title"})->text(), c.title.value_or("提示"));
    EXPECT_EQ(at_as<engine::GUIText>({"CfmBox", "Node", "txt_content"})->text(), "确定要出售吗？");
    // Without a key there is nothing to record under, so the tick group is hidden. Its nodes still
    // exist, which is why the tick box can be read in every case.
    EXPECT_EQ(at({"CfmBox", "Node", "node_tip"})->visible(), c.key.has_value());
    auto* ck = at_as<engine::GUICheckBox>({"CfmBox", "Node", "node_tip", "ck_box"});
    EXPECT_FALSE(ck->ticked());
    if (c.tick) scene.tap_node(*ck);
    const char* button = c.button == ok ? "btn_ok" : c.button == cancel ? "btn_cancel" : "btn_close";
    scene.tap_node(*at({"CfmBox", "Node", button}));
    EXPECT_EQ(at({"CfmBox"}), nullptr) << "the box closes";
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], c.heard);
    EXPECT_EQ(oks, c.button == ok ? 1 : 0);
    // The close button counts as a decline, just like cancel.
    EXPECT_EQ(declines, c.button == ok ? 0 : 1);
    EXPECT_EQ(storage->get(PerDayChoices::kEntry).has_value(), c.recorded);

    // Kept to set the clock back at the end of the round; a case that moves on a day would
    // otherwise change the date for those after it.
    const int64_t today = clock.unix_seconds();
    if (c.next_day) next_day();
    heard.clear();
    ASSERT_TRUE(ask().ok());
    // With the choice recorded for today, confirm answers within the call itself, so heard is
    // filled as soon as ask returns.
    if (*c.heard_again) {
      EXPECT_EQ(at({"CfmBox"}), nullptr) << "no box: the action goes ahead at once";
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_EQ(heard[0], c.heard_again);
    } else {
      ASSERT_NE(at({"CfmBox"}), nullptr);
      EXPECT_FALSE(at_as<engine::GUICheckBox>({"CfmBox", "Node", "node_tip", "ck_box"})->ticked());
      // Takes the box away before the next case, which looks for CfmBox by name from the root.
      scene.tap_node(*at({"CfmBox", "Node", "btn_cancel"}));
    }
    EXPECT_TRUE(problems.empty());
    clock.set_unix_seconds(today);
  }
}

TEST_F(DialogFixture, TheRecordOutlivesTheStorageObjectAndKeepsOneDate) {
  // Asks under the given key, ticks the box and taps OK, which is the one combination that writes
  // to the record.
  auto choose = [&](const char* key) {
    ConfirmSpec spec;
    spec.message = "m";
    spec.per_day_key = key;
    ASSERT_TRUE(dialogs->confirm(std::move(spec)).ok());
    scene.tap_node(*at({"CfmBox", "Node", "node_tip", "ck_box"}));
    scene.tap_node(*at({"CfmBox", "Node", "btn_ok"}));
  };
  choose("a");
  choose("b");
  // A second storage object on the same folder knows only what reached the disk, so it shows that
  // the choices were written and not just held in memory.
  auto fresh = platform::DeviceStorage::open(dir.path().string());
  ASSERT_TRUE(fresh.ok());
  // The record is one line: the date, then the keys in the order chosen, with spaces between.
  EXPECT_EQ(fresh->get(PerDayChoices::kEntry), "2026-01-01 a b");
  PerDayChoices read(&*fresh);
  EXPECT_TRUE(read.chosen("a", device.local_date()));
  next_day();
  // The text held by fresh is unchanged. The choice lapses because the date asked about no longer
  // matches the date in the record.
  EXPECT_FALSE(read.chosen("a", device.local_date())) << "a choice holds for its day only";
  choose("c");
  // Choosing c on the second day drops a and b along with their date, so the list does not grow
  // from day to day.
  EXPECT_EQ(storage->get(PerDayChoices::kEntry), "2026-01-02 c") << "a write on another date starts a new list";
}

TEST_F(DialogFixture, AFailedWriteIsReportedAndTheActionStillRuns) {
  // Set after SetUp has opened the storage, so the write caused by the ticked OK is the one that
  // fails.
  ops->fail = true;
  int oks = 0;
  ConfirmSpec spec;
  spec.message = "m";
  spec.per_day_key = "k";
  spec.on_ok = [&] { ++oks; };
  ASSERT_TRUE(dialogs->confirm(std::move(spec)).ok());
  scene.tap_node(*at({"CfmBox", "Node", "node_tip", "ck_box"}));
  scene.tap_node(*at({"CfmBox", "Node", "btn_ok"}));
  EXPECT_EQ(oks, 1);
  // The failure arrives through the report callback and not as a result of confirm, which had
  // already returned when OK was tapped.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("disk full"), std::string::npos);
}

TEST_F(DialogFixture, AnUnreadableRecordCountsAsNoneAndIsReported) {
  // The first word stands where the date belongs and is not one. The key after it is the one asked
  // about, so taking the record at its word would skip the box.
  ASSERT_TRUE(storage->set(PerDayChoices::kEntry, "yesterday k").ok());
  ConfirmSpec spec;
  spec.message = "m";
  spec.per_day_key = "k";
  ASSERT_TRUE(dialogs->confirm(std::move(spec)).ok());
  EXPECT_NE(at({"CfmBox"}), nullptr);
  EXPECT_EQ(problems.size(), 1u);
}

TEST_F(DialogFixture, ABadKeyOpensNothing) {
  // An empty key, a capital letter, a hyphen, a character outside ASCII and a length of 65 are
  // each refused. The key sell_all used above shows that lower-case letters and an underscore
  // pass.
  for (const std::string& key : {std::string(), std::string("Sell"), std::string("a-b"), std::string("键"),
                                 std::string(65, 'a')}) {
    ConfirmSpec spec;
    spec.message = "m";
    spec.per_day_key = key;
    // Must stay false: a refused key may not be mistaken for a choice already made, which would
    // run the action at once.
    bool ran = false;
    spec.on_ok = [&] { ran = true; };
    EXPECT_FALSE(dialogs->confirm(std::move(spec)).ok()) << key;
    EXPECT_EQ(at({"CfmBox"}), nullptr);
    EXPECT_FALSE(ran);
  }
}

TEST_F(DialogFixture, TheMessageKeepsItsBreaksAndWrapsAt418) {
  ConfirmSpec spec;
  // Holds a line break, something shaped like markup and a printf mark. All of it must come out
  // unchanged, with only the break taking effect.
  spec.message = "第一行\n{string,ff0000,红}%d";
  ASSERT_TRUE(dialogs->confirm(std::move(spec)).ok());
  auto* msg = at_as<engine::GUIText>({"CfmBox", "Node", "txt_content"});
  EXPECT_EQ(msg->text(), "第一行\n{string,ff0000,红}%d") << "plain text, never markup";
  EXPECT_TRUE(msg->auto_sized());
  EXPECT_EQ(msg->lines().size(), 2u);
  scene.tap_node(*at({"CfmBox", "Node", "btn_cancel"}));

  // The spec was moved from, so it is emptied before it is filled again.
  spec = {};
  spec.message = std::string("一二三四五六七八九十一二三四五六七八九十");  // 20 at 24 px: 480 wide
  ASSERT_TRUE(dialogs->confirm(std::move(spec)).ok());
  // Looked up anew, because the earlier text node went away with its box.
  msg = at_as<engine::GUIText>({"CfmBox", "Node", "txt_content"});
  EXPECT_EQ(msg->size().width, 418);
  // At 24 px each, 17 characters take 408 px and an eighteenth would pass 418, so the last three
  // go to a second line.
  EXPECT_EQ(msg->lines().size(), 2u);
  // Heights count upward, so the top edge is y plus the height. It must hold still while the
  // second line extends the text downward.
  EXPECT_EQ(msg->world_box().y + msg->size().height, 471) << "the top edge stays where the layout puts it";
}

TEST_F(DialogFixture, TheBoxKeepsTapsFromTheScreenBehind) {
  auto behind = std::make_shared<engine::GUIButton>("btn_behind");
  behind->set_position({100, 100});
  behind->set_size({100, 100});
  int taps = 0;
  behind->set_on_tap([&](Node&) { ++taps; });
  scene.add(behind);
  ConfirmSpec spec;
  spec.message = "m";
  ASSERT_TRUE(dialogs->confirm(std::move(spec)).ok());
  // This is the centre of the button behind, so the tap would be counted if the box let it
  // through.
  scene.tap({100, 100});
  EXPECT_EQ(taps, 0);
}

// ---- Items obtained -------------------------------------------------------------------

TEST_F(DialogFixture, ItemsShowInOrderInCentredRows) {
  std::vector<common::ItemCount> list;
  // Ids 10000 to 10007 go with counts 1 to 8. Since no two are alike, an entry out of order or
  // with another's count would show.
  for (int i = 0; i < 8; ++i) list.push_back({10000 + i, i + 1});
  ASSERT_TRUE(dialogs->items(list).ok());
  Node* sv = at({"ComItemGetView", "Node", "node_mid", "node_sv"});
  ASSERT_NE(sv, nullptr);
  ASSERT_EQ(sv->children().size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    Node* entry = sv->children()[i].get();
    EXPECT_EQ(entry->name(), "item_" + std::to_string(i + 1));
    EXPECT_EQ(LayoutExtend::find_child_as<engine::GUIImage>(*entry, "img_icon")->frame(),
              "item_" + std::to_string(10000 + i));
    EXPECT_EQ(LayoutExtend::find_child_as<engine::GUIText>(*entry, "txt_count")->text(), std::to_string(i + 1));
    EXPECT_GE(entry->world_box().x - 40, sv->world_box().x) << "nothing reaches past node_sv";
  }
  // Six in the first row, two in the second, each row centred on node_sv.
  EXPECT_EQ(sv->children()[0]->position().y, sv->children()[5]->position().y);
  // A greater y is higher up, so the seventh item lies in a row below the first.
  EXPECT_GT(sv->children()[0]->position().y, sv->children()[6]->position().y);
  // Positions are measured within node_sv. A row is centred when its first and last entries are
  // equally far from the two edges, that is, when their positions add up to the width.
  EXPECT_EQ(sv->children()[6]->position().x + sv->children()[7]->position().x, sv->size().width);
  EXPECT_EQ(sv->children()[0]->position().x + sv->children()[5]->position().x, sv->size().width);
  EXPECT_EQ(at_as<engine::GUIImage>({"ComItemGetView", "Node", "node_mid", "img_role"})->frame(),
            "com_item_get_img_role_2");
  EXPECT_TRUE(at({"ComItemGetView", "Node", "node_mid", "node_deco"})->children().empty());
  scene.tap_node(*at({"ComItemGetView", "Node", "node_mid", "btn_ok"}));
  EXPECT_EQ(at({"ComItemGetView"}), nullptr);
}

TEST_F(DialogFixture, AnEmptyOrMalformedListOpensNothing) {
  // No items, a count of zero, an id of zero, and thirteen entries that are each well formed, so
  // that the length alone is what gets refused.
  std::vector<std::vector<common::ItemCount>> bad = {
      {}, {{10000, 0}}, {{0, 1}}, std::vector<common::ItemCount>(13, {10000, 1})};
  for (const auto& list : bad) {
    EXPECT_FALSE(dialogs->items(list).ok()) << list.size();
    EXPECT_EQ(at({"ComItemGetView"}), nullptr);
  }
}

// ---- Operation succeeded ----------------------------------------------------------

TEST_F(DialogFixture, EachOperationShowsItsParts) {
  // One row for each operation, with a second row for craft and for hero step-up, where the data
  // given changes what shows: a fashion item in place of a plain one, or a figure added.
  struct Case {
    OptOperation op;
    const char* group;
    bool fashion;  // craft of a fashion item
    bool figure;   // a figure given
    // Shown after the open: figure holder, card, node_item, node_fashion, name plate.
    bool shape, card, item, fashion_holder, plate;
    const char* headline;  // the one headline shown in the group
  } cases[] = {
      {OptOperation::facelift, "node_facelift", false, true, true, false, false, false, false, "img_result"},
      {OptOperation::makeup, "node_face_makeup", false, true, true, false, false, false, false, "img_result"},
      {OptOperation::craft, "node_craft", false, false, false, true, true, false, false, "Image_7"},
      {OptOperation::craft, "node_craft", true, false, false, true, false, true, false, "img_fashion"},
      {OptOperation::item_stepup, "node_stepup", false, false, false, true, true, false, false, "img_item"},
      {OptOperation::hero_stepup, "node_stepup", false, false, false, false, false, false, true, "img_hero"},
      {OptOperation::hero_stepup, "node_stepup", false, true, true, false, false, false, true, "img_hero"},
      {OptOperation::inherit, "node_inherit", false, false, false, true, true, false, false, "Image_2"},
      {OptOperation::levelup, "node_levup", false, false, false, true, true, false, false, "img_item"},
      {OptOperation::breach, "node_breach", false, false, false, false, false, false, true, "Image_8"},
      {OptOperation::awake, "node_awake", false, false, false, false, false, false, true, "Image_8"},
  };
  // Every group is checked in every case, so one left visible beside the right one is caught.
  const char* groups[] = {"node_facelift", "node_face_makeup", "node_craft", "node_stepup",
                          "node_inherit",  "node_levup",       "node_breach", "node_awake"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(operation_name(c.op)) + (c.fashion ? " fashion" : "") + (c.figure ? " figure" : ""));
    OptSucSpec spec;
    spec.op = c.op;
    spec.name = "青龙剑";
    spec.hero_level = 35;
    // Craft chooses its holder and its headline by which of the two frames is set. The hero
    // operations are given an item frame as well and must still show no card.
    if (c.fashion) spec.fashion_frame = "fashion_10101";
    else spec.item_frame = "item_30001";
    if (c.figure) spec.figure = common::RoleLook{common::kSexFemale, {}};
    ASSERT_TRUE(dialogs->operation_succeeded(spec).ok());
    for (const char* g : groups) EXPECT_EQ(at({"OptSucView", "Node", g})->visible(), std::string(g) == c.group) << g;
    Node* group = at({"OptSucView", "Node", c.group});
    EXPECT_TRUE(LayoutExtend::find_child(*group, c.headline)->visible());
    // Both step-up headlines lie in the same group, so a visible group does not prove that the
    // right one shows.
    if (c.op == OptOperation::item_stepup || c.op == OptOperation::hero_stepup) {
      EXPECT_NE(at({"OptSucView", "Node", "node_stepup", "img_item"})->visible(),
                at({"OptSucView", "Node", "node_stepup", "img_hero"})->visible())
          << "one step-up headline, not both";
    }
    EXPECT_EQ(at({"OptSucView", "Node", "node_shape"})->visible(), c.shape);
    // The composed figure becomes a child of node_shape; with no figure given the holder stays
    // empty.
    EXPECT_EQ(at({"OptSucView", "Node", "node_shape"})->children().size(), c.figure ? 1u : 0u);
    EXPECT_EQ(at({"OptSucView", "Node", "node_item_info"})->visible(), c.card);
    EXPECT_EQ(at({"OptSucView", "Node", "node_item"})->visible(), c.item);
    EXPECT_EQ(at({"OptSucView", "Node", "node_fashion"})->visible(), c.fashion_holder);
    EXPECT_EQ(at({"OptSucView", "Node", "node_hero_info"})->visible(), c.plate);
    EXPECT_FALSE(at({"OptSucView", "Node", "node_attr"})->visible()) << "no change, no band";
    if (c.card) {
      EXPECT_EQ(at_as<engine::GUIText>({"OptSucView", "Node", "node_item_info", "txt_item_name"})->text(), "青龙剑");
    }
    if (c.plate) {
      EXPECT_EQ(at_as<engine::GUIText>({"OptSucView", "Node", "node_hero_info", "txt_lv"})->text(), "lv.35");
      EXPECT_EQ(at_as<engine::GUIText>({"OptSucView", "Node", "node_hero_info", "txt_name"})->text(), "青龙剑");
    }
    // A point near the top left corner of the canvas. Closing here also clears the way for the
    // next case, which looks for OptSucView by name.
    scene.tap({10, 740});
    EXPECT_EQ(at({"OptSucView"}), nullptr) << "any tap closes it";
  }
}

TEST_F(DialogFixture, TheMakeupHeadlineIsFoundThroughItsGroup) {
  OptSucSpec spec;
  spec.op = OptOperation::makeup;
  ASSERT_TRUE(dialogs->operation_succeeded(spec).ok());
  // node_facelift has an img_result too, so the path goes through the makeup group to reach the
  // right one.
  auto* img = at_as<engine::GUIImage>({"OptSucView", "Node", "node_face_makeup", "img_result"});
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->frame(), "i18n_opt_suc_makeup");
}

TEST_F(DialogFixture, FourteenChangesFillThreeCentredColumns) {
  OptSucSpec spec;
  spec.op = OptOperation::levelup;
  // Attribute id goes from 100 * id to 100 * id + 5; for id 3 that is 300 to 305. Each row can
  // thus be told by its numbers as well as by its icon.
  for (int id = 1; id <= 14; ++id) spec.changes.push_back({id, 100 * id, 100 * id + 5});
  ASSERT_TRUE(dialogs->operation_succeeded(spec).ok());
  Node* band = at({"OptSucView", "Node", "node_attr"});
  EXPECT_TRUE(band->visible());
  std::vector<Node*> rows;
  for (const auto& ch : band->children()) {
    // Keeps just the rows, by their name prefix, in the order in which they were added to the
    // band.
    if (ch->name().starts_with("attr_")) rows.push_back(ch.get());
  }
  ASSERT_EQ(rows.size(), 14u);
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(LayoutExtend::find_child_as<engine::GUIImage>(*rows[i], "img_attr")->frame(),
              "attr_icon_" + std::to_string(i + 1));
    EXPECT_EQ(LayoutExtend::find_child_as<engine::GUIText>(*rows[i], "txt_val_1")->text(), std::to_string(100 * (i + 1)));
    EXPECT_EQ(LayoutExtend::find_child_as<engine::GUIText>(*rows[i], "txt_val_2")->text(),
              std::to_string(100 * (i + 1) + 5));
  }
  // Columns of five: the sixth row starts the second column at the first row's height.
  EXPECT_EQ(rows[0]->position().y, rows[5]->position().y);
  EXPECT_GT(rows[5]->position().x, rows[0]->position().x);
  // rows[0] and rows[10] head the first and third columns, with five rows in each of the first two
  // and four in the last. Their outer edges must lie evenly about 667, the middle of the canvas.
  EXPECT_EQ(rows[0]->position().x + rows[10]->position().x + 255, 2 * 667) << "centred";
}

TEST_F(DialogFixture, AnUnknownAttributeOpensNothing) {
  // Ids 1 to 14 are accepted in the test above, so 0 and 15 are the nearest ones outside at either
  // end.
  for (int id : {0, 15, 101}) {
    OptSucSpec spec;
    spec.op = OptOperation::levelup;
    spec.changes = {{id, 1, 2}};
    EXPECT_FALSE(dialogs->operation_succeeded(spec).ok()) << id;
    EXPECT_EQ(at({"OptSucView"}), nullptr);
  }
  // A word that names no operation gives an empty result, not some default operation.
  EXPECT_FALSE(parse_operation("polish").has_value());
  EXPECT_EQ(parse_operation("hero_stepup"), OptOperation::hero_stepup);
}

// ---- Rules panel ---------------------------------------------------------------------

TEST_F(DialogFixture, RulesTitleTextAndTaps) {
  ASSERT_TRUE(dialogs->rules(1).ok());
  EXPECT_EQ(at_as<engine::GUIText>({"RuleTipsView", "Node", "txt_title"})->text(), "活动规则");
  auto* text = at_as<engine::GUIText>({"RuleTipsView", "Node", "sv_rules", "txt_rules"});
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "每日可参加一次。\n奖励次日发放。");
  EXPECT_EQ(text->lines().size(), 2u);
  // Inside the frame the tap stays; outside it closes.
  scene.tap({400, 580});
  EXPECT_NE(at({"RuleTipsView"}), nullptr);
  scene.tap({667, 350});
  EXPECT_NE(at({"RuleTipsView"}), nullptr);
  scene.tap({100, 100});
  EXPECT_EQ(at({"RuleTipsView"}), nullptr);

  ASSERT_TRUE(dialogs->rules(2).ok());
  EXPECT_EQ(at_as<engine::GUIText>({"RuleTipsView", "Node", "txt_title"})->text(), "提示") << "an empty title keeps 提示";
  EXPECT_EQ(at_as<engine::GUIScrollView>({"RuleTipsView", "Node", "sv_rules"})->max_offset().y, 0) << "short: no scroll";
  // Closes the panel first, so that finding none after the unknown id 99 shows that nothing was
  // opened for it.
  scene.tap({100, 100});
  EXPECT_FALSE(dialogs->rules(99).ok());
  EXPECT_EQ(at({"RuleTipsView"}), nullptr);
}

TEST_F(DialogFixture, ALongRuleTextScrollsWhenDragged) {
  ASSERT_TRUE(dialogs->rules(3).ok());
  auto* area = at_as<engine::GUIScrollView>({"RuleTipsView", "Node", "sv_rules"});
  auto* text = at_as<engine::GUIText>({"RuleTipsView", "Node", "sv_rules", "txt_rules"});
  EXPECT_EQ(text->text_area().width, RuleTipsView::kTextWidth);
  EXPECT_GT(text->lines().size(), 39u) << "long lines wrap";
  // Fatal, because the drag checks mean something only when there is text beyond the visible area.
  ASSERT_GT(area->max_offset().y, 0);
  const double top = text->world_box().y;
  // Dragging up by 200 moves the text up by the same 200: the offset and the text's y both grow by
  // it. drag returns the node that took the movement.
  EXPECT_EQ(scene.drag({667, 300}, {667, 500}), area);
  EXPECT_EQ(area->offset().y, 200);
  EXPECT_EQ(text->world_box().y, top + 200);
  // This pull of 4700 goes past the end of the text, and the offset stops at its maximum.
  scene.drag({667, 300}, {667, 5000});
  EXPECT_EQ(area->offset().y, area->max_offset().y);
  EXPECT_NE(at({"RuleTipsView"}), nullptr) << "a drag closes nothing";
}

// ---- Window frame --------------------------------------------------------------------

TEST_F(DialogFixture, TheWindowFrameClosesItsWindowAndMovesOnAWideScreen) {
  // Set before the frame is made. At this size each side gains a margin of 145 canvas pixels,
  // which the corner groups should take up.
  scene.set_screen({2436, 1125});  // wider than the canvas: margins at the sides
  auto window = std::make_shared<Node>("FashionView");
  window->add_child(std::make_shared<Node>("Node"));
  scene.add(window);
  bool closed = false;
  // An unknown title frame must be refused before anything is attached, so the window keeps its
  // single child.
  EXPECT_FALSE(dialogs->window_frame(*window, "no_such_frame", [] {}).ok());
  EXPECT_EQ(window->children().size(), 1u);
  // The callback removes the window while the tap on the window's own button is still being
  // handled. The local window pointer keeps the nodes alive through it.
  ASSERT_TRUE(dialogs->window_frame(*window, "title_bg_3", [&] {
    closed = true;
    scene.remove(*window);
  }).ok());
  ASSERT_EQ(window->children().size(), 2u);
  EXPECT_EQ(window->children().back()->name(), "WindowFrame") << "the last child of its window";
  EXPECT_EQ(at_as<engine::GUIImage>({"FashionView", "WindowFrame", "Node", "node_left_top", "img_win_title"})->frame(),
            "title_bg_3");
  Node* right = at({"FashionView", "WindowFrame", "Node", "node_right_top"});
  Node* left = at({"FashionView", "WindowFrame", "Node", "node_left_top"});
  // The groups move apart by the margin, the right one in the positive direction and the left one
  // in the negative.
  EXPECT_GT(right->position().x, 0);
  EXPECT_LT(left->position().x, 0);
  scene.tap_node(*at({"FashionView", "WindowFrame", "Node", "node_right_top", "btn_close"}));
  EXPECT_TRUE(closed);
  EXPECT_EQ(at({"FashionView"}), nullptr);
}

}  // namespace
}  // namespace court::component
