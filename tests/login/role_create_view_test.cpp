// Role creation: careers and their art, sex codes with the ring and the figure, the
// name field and random names, start game with a refusal, back.
#include <gtest/gtest.h>

#include <set>

#include "base/random.h"
#include "i18n/words.h"
#include "login/role_create_view.h"
#include "login/zone_role_fixture.h"
#include "modules/fashion/starting_outfit.h"
#include "modules/figure/figure_composition.h"
#include "modules/figure/shape_composition.h"
#include "modules/role/role_rules.h"

namespace court::login::testing {
namespace {

using common::LayoutExtend;
using engine::GUIButton;
using engine::GUIImage;
using engine::Node;
using common::kSexFemale;
using common::kSexMale;

// Drives the role-creation view by taps on its real layout, over a local service on a manual
// clock, and reads the result from the view, its nodes and the recorded exits. SetUp loads the
// name parts and words and enters zone 1; a test then calls open(), which hands these to a new
// view, and taps nodes. Exits append to created_ and messages_ or raise backs_, so a test can also
// show that nothing was reported. Answers from the service arrive only when run_for() moves the
// clock. A test that wants other figures changes composition_ before open().
class RoleCreateTest : public ZoneRoleFixture {
 protected:
  // The base part runs first because enter(1) uses the service and the session it sets up. Names
  // and words must be filled here, since open() dereferences both optionals.
  void SetUp() override {
    ZoneRoleFixture::SetUp();
    data_ = std::make_unique<common::DataManager>(std::string(COURT_SOURCE_DIR) + "/src/data", Region::zh_cn);
    auto names = NicknameDataReader::load(*data_);
    ASSERT_TRUE(names.ok()) << names.error().format();
    names_.emplace(std::move(names).value());
    auto words = i18n::Words::load(COURT_SOURCE_DIR, Region::zh_cn);
    ASSERT_TRUE(words.ok()) << words.error().format();
    words_.emplace(std::move(words).value());
    enter(1);
  }
  // Takes the sex before the career. The new view is built before the assignment destroys an
  // earlier one, so a test that opens repeatedly resets view_ in between.
  void open(int start_sex = kSexFemale, int start_career = 1) {
    RoleCreateDeps deps{layout("res/ui/login/role_create"), *service_, *composition_, *names_, random_, session_, 1,
                        *words_, start_career, start_sex};
    RoleCreateExits exits;
    exits.created = [this](const service::RoleInfo& r) { created_.push_back(r); };
    exits.back = [this] { ++backs_; };
    exits.show_message = [this](const std::string& m) { messages_.push_back(m); };
    view_ = std::make_unique<RoleCreateView>(deps, exits);
    auto st = view_->open(scene_);
    ASSERT_TRUE(st.ok()) << st.error().format();
  }
  // Returns a value, so it cannot use ASSERT, which needs a void function; a missing node is
  // recorded as a failure and null is returned.
  Node* at(std::initializer_list<std::string_view> path) {
    Node* n = view_->layout().find_path(path);
    EXPECT_NE(n, nullptr);
    return n;
  }
  // Any code other than kSexMale gives the female button.
  Node* sex_button(int sex) { return at({"node_menu", "node_sex", sex == kSexMale ? "btn_sex_male" : "btn_sex_female"}); }
  Node* ring() { return at({"node_menu", "node_sex", "img_sex_select"}); }
  std::string frame(std::string_view name) { return at({"node_info", name})->as<GUIImage>()->frame(); }

  std::unique_ptr<common::DataManager> data_;
  std::optional<NicknameDataReader> names_;
  std::optional<i18n::Words> words_;
  modules::figure::EmptyFigureComposition figures_;
  // Points at the counting composition unless a test replaces it; open() reads it, so a change
  // after that does not reach the view.
  common::FigureComposition* composition_ = &figures_;
  // The fixed seed makes the random names the same in each run.
  SeededRandom random_{7};
  // Declared after the names, words, figures and random source it is given, so it is destroyed
  // before them.
  std::unique_ptr<RoleCreateView> view_;
  std::vector<service::RoleInfo> created_;
  std::vector<std::string> messages_;
  int backs_ = 0;
};

TEST_F(RoleCreateTest, TheStartingChoiceIsSetBeforeTheScreenShows) {
  // The ring is built on the male button; a female start moves it at once.
  open(kSexFemale);
  EXPECT_EQ(view_->sex(), kSexFemale);
  EXPECT_EQ(ring()->position(), sex_button(kSexFemale)->position());
  EXPECT_EQ(frame("img_name"), "i18n_create_role_name_1_0");
  EXPECT_EQ(frame("img_desc"), "i18n_create_role_desc_1");
  Node* holder = at({"node_role"});
  // ASSERT, because the next line indexes the first child.
  ASSERT_EQ(holder->children().size(), 1u);
  EXPECT_EQ(holder->children()[0]->name(), "figure_role_0");
  // The starting sex is composed once, not first as a default and then again as the choice.
  EXPECT_EQ(figures_.composed(), 1);
}

TEST_F(RoleCreateTest, AnyStartingChoiceIsShownAndAnOutOfRangeOneFallsBack) {
  struct Case {
    int career, sex, want_career, want_sex;
  };
  // Careers run from 1 to 3, so 0 and 4 lie just outside on either side and become 1; the sex
  // codes 5 and -1 become female.
  for (const Case& c : {Case{2, kSexMale, 2, kSexMale}, Case{3, kSexFemale, 3, kSexFemale},
                        Case{0, 5, 1, kSexFemale}, Case{4, -1, 1, kSexFemale}}) {
    open(c.sex, c.career);
    EXPECT_EQ(view_->career(), c.want_career) << c.career;
    EXPECT_EQ(view_->sex(), c.want_sex) << c.sex;
    EXPECT_EQ(frame("img_name"), career_name_frame(c.want_career));
    EXPECT_EQ(frame("img_desc"), career_desc_frame(c.want_career));
    EXPECT_EQ(ring()->position(), sex_button(c.want_sex)->position());
    ASSERT_EQ(at({"node_role"})->children().size(), 1u);
    EXPECT_EQ(at({"node_role"})->children()[0]->name(), "figure_role_" + std::to_string(c.want_sex));
    // Removes this view before the next round, so that two are not alive while open() builds the
    // new one.
    view_.reset();
  }
}

// The female button shows a frame ending in 2 but its code is 0, so a view that took the code from
// the frame number would fail on the second tap.
TEST_F(RoleCreateTest, SexButtonsGiveTheirCodesNotTheirFrameNumbers) {
  open(kSexFemale);
  EXPECT_EQ(sex_button(kSexMale)->as<GUIButton>()->normal_frame(), "i18n_create_role_xingbie1");
  tap(sex_button(kSexMale));
  EXPECT_EQ(view_->sex(), 1);
  tap(sex_button(kSexFemale));
  EXPECT_EQ(view_->sex(), 0);
}

TEST_F(RoleCreateTest, TheCurrentSexRecomposesNothingTheOtherOneRecomposes) {
  open(kSexMale);
  EXPECT_EQ(ring()->position(), sex_button(kSexMale)->position());
  // The address is kept to show that the same node stays, which a name could not prove: a figure
  // composed again for the same sex would have the same name.
  Node* figure = view_->figure();
  tap(sex_button(kSexMale));
  EXPECT_EQ(figures_.composed(), 1);
  EXPECT_EQ(view_->figure(), figure);
  EXPECT_EQ(ring()->position(), sex_button(kSexMale)->position());

  tap(sex_button(kSexFemale));
  EXPECT_EQ(figures_.composed(), 2);
  Node* holder = at({"node_role"});
  ASSERT_EQ(holder->children().size(), 1u) << "the new figure replaces the old one";
  EXPECT_EQ(holder->children()[0]->name(), "figure_role_0");
  EXPECT_EQ(ring()->position(), sex_button(kSexFemale)->position());
  // Wherever it stands, the ring is first in its group and so behind the buttons.
  EXPECT_EQ(at({"node_menu", "node_sex"})->children().front().get(), ring());
}

TEST_F(RoleCreateTest, TheFigureIsTheChosenSexInTheStartingOutfit) {
  auto shapes = modules::figure::FashionShapeData::load(*data_, std::string(COURT_SOURCE_DIR) + "/res/shape");
  ASSERT_TRUE(shapes.ok()) << shapes.error().format();
  modules::figure::ShapeFigureComposition shaped(
      std::make_shared<const modules::figure::FashionShapeData>(std::move(shapes).value()));
  // Has to come before open(), which passes the composition on.
  composition_ = &shaped;
  // Gathers the record numbers of the parts under the holder. A set is used so that neither draw
  // order nor a record drawn twice matters. The null check is needed because EXPECT does not stop
  // the lambda.
  auto drawn = [&] {
    std::set<int> records;
    const auto* parts = modules::figure::figure_in(*at({"node_role"}));
    EXPECT_NE(parts, nullptr);
    if (parts) {
      for (const auto& p : parts->parts) records.insert(p.record);
      EXPECT_TRUE(parts->missing.empty()) << parts->missing.front();
    }
    return records;
  };
  auto outfit = [](int sex) {
    std::set<int> ids;
    for (auto [type, id] : modules::fashion::starting_outfit(sex)) {
      if (type != 12 && type != 13) ids.insert(id);  // brows and pupils draw only in the enlarged face
    }
    return ids;
  };
  open(kSexFemale);
  EXPECT_EQ(drawn(), outfit(kSexFemale));
  EXPECT_EQ(view_->figure()->scale_x(), RoleCreateView::kFigureScale);
  tap(sex_button(kSexMale));
  EXPECT_EQ(drawn(), outfit(kSexMale));
  // One composition came from open() and one from the tap on the male button.
  EXPECT_EQ(shaped.composed(), 2);
  tap(sex_button(kSexMale));
  EXPECT_EQ(shaped.composed(), 2) << "the same sex composes nothing";
  // shaped is a local of this test while view_ belongs to the fixture and would outlive it, so the
  // view is dropped first.
  view_.reset();
}

TEST_F(RoleCreateTest, CareersSwapBothArtFramesAndCareerOneRestoresThem) {
  open();
  struct Case {
    int career;
    const char* name;
    const char* desc;
  };
  // Career 1 comes last because the layout is built with its art: tapped first, it would pass even
  // if the button did nothing.
  const Case cases[] = {{2, "i18n_create_role_name_2_0", "i18n_create_role_desc_2"},
                        {3, "i18n_create_role_name_3_0", "i18n_create_role_desc_3"},
                        {1, "i18n_create_role_name_1_0", "i18n_create_role_desc_1"}};
  for (const Case& c : cases) {
    tap(at({"node_menu", "node_career", "btn_career_" + std::to_string(c.career)}));
    EXPECT_EQ(view_->career(), c.career);
    EXPECT_EQ(frame("img_name"), c.name);
    EXPECT_EQ(frame("img_desc"), c.desc);
    // Every frame the view sets is a known frame.
    EXPECT_TRUE(frames_.contains(c.name) && frames_.contains(c.desc));
  }
}

TEST_F(RoleCreateTest, RandomNameReplacesWhatTheFieldHolds) {
  open();
  ASSERT_NE(view_->name_box(), nullptr);
  EXPECT_EQ(view_->name_box()->size(), at({"node_name", "Image_6"})->size());
  view_->name_box()->set_value("typed");
  tap(at({"node_name", "btn_random"}));
  std::string first = view_->name();
  EXPECT_NE(first, "typed");
  // The check returns an optional reason for refusal, so no value means the name is allowed.
  EXPECT_FALSE(modules::role::check_role_name(first).has_value()) << first;
  // A draw may give the same name again, so up to 20 taps are allowed and the loop ends at the
  // first different name.
  for (int i = 0; i < 20 && view_->name() == first; ++i) tap(at({"node_name", "btn_random"}));
  EXPECT_NE(view_->name(), first) << "a fresh draw replaces a generated name too";
}

// Tries each family part with each given part of both lists, since a few random draws could miss a
// pair that is too long or not allowed.
TEST_F(RoleCreateTest, EveryGeneratedNamePassesTheServiceRules) {
  const NameParts& p = names_->parts();
  for (const auto& f : p.family) {
    for (const auto* given : {&p.female, &p.male}) {
      for (const auto& g : *given) EXPECT_FALSE(modules::role::check_role_name(f + g).has_value()) << f + g;
    }
  }
}

TEST_F(RoleCreateTest, ARefusedNameKeepsEveryChoice) {
  open();
  tap(at({"node_menu", "node_career", "btn_career_3"}));
  tap(sex_button(kSexMale));
  Node* figure = view_->figure();
  // One character, below the minimum of two.
  view_->name_box()->set_value("王");  // too short
  tap(at({"node_func", "btn_enter"}));
  // The clock is manual and the service answers after 20 ms, so without this step no answer would
  // come.
  run_for(100);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "名字须为2到6个汉字、字母或数字");
  EXPECT_TRUE(created_.empty());
  EXPECT_TRUE(view_->is_open());
  EXPECT_EQ(view_->career(), 3);
  EXPECT_EQ(view_->sex(), kSexMale);
  EXPECT_EQ(view_->name(), "王");
  EXPECT_EQ(view_->figure(), figure);
  EXPECT_EQ(frame("img_name"), "i18n_create_role_name_3_0");
  EXPECT_EQ(ring()->position(), sex_button(kSexMale)->position());

  // Three characters, so it is accepted. Career and sex are not tapped again: the role created
  // must carry the 3 and male chosen before the refusal.
  view_->name_box()->set_value("李子墨");
  tap(at({"node_func", "btn_enter"}));
  run_for(100);
  ASSERT_EQ(created_.size(), 1u);
  EXPECT_EQ(created_[0].career, 3);
  EXPECT_EQ(created_[0].sex, kSexMale);
  EXPECT_EQ(created_[0].name, "李子墨");
}

TEST_F(RoleCreateTest, BackClosesWithoutARole) {
  open();
  tap(at({"node_func", "btn_back"}));
  EXPECT_FALSE(view_->is_open());
  EXPECT_EQ(backs_, 1);
  EXPECT_TRUE(created_.empty());
}

TEST(NicknameDataReaderLoad, BadTablesNameTheirPlace) {
  struct Case {
    const char* table;
    const char* error;
  };
  const Case cases[] = {
      {"id:key\tpart:int\ttext:str\n1\t1\t李\n2\t4\t玉\n",
       "nickname_name_part.tsv:3:3: error: unknown name part 4 (1 family, 2 female, 3 male)"},
      {"id:key\tpart:int\ttext:str\n1\t1\t李\n2\t2\t玉\n",
       "nickname_name_part.tsv:1:1: error: table nickname_name_part needs rows of every part 1, 2 and 3"},
      {"id:key\tpart:str\ttext:str\n1\ta\t李\n",
       "nickname_name_part.tsv:1:1: error: field part of nickname_name_part must be an integer (int)"},
  };
  for (const Case& c : cases) {
    platform::testing::TempDir dir("court_names_");
    dir.write("nickname_name_part.tsv", c.table);
    common::DataManager data(dir.path().string(), Region::zh_cn);
    auto names = NicknameDataReader::load(data);
    // ASSERT, because error() is read next and a result that loaded has none.
    ASSERT_FALSE(names.ok()) << c.table;
    std::string got = names.error().format();
    // Only the end is compared, so whatever stands before the file name, such as the temporary
    // folder, does not matter.
    EXPECT_TRUE(got.ends_with(c.error)) << got;
  }
}

}  // namespace
}  // namespace court::login::testing
