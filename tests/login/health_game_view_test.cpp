// The real-name form and the under-18 notice driven by taps over a local service: the
// reward before the first draw, what a failed entry keeps, who gets the notice, and
// that neither entry reaches a printed tree or the service's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/text_metrics.h"
#include "login/account_features_fixture.h"
#include "modules/health_game/identity_rules.h"

namespace court::login::testing {
namespace {

namespace hg = modules::health_game;
using service::Reason;

constexpr std::string_view kForm = "HealthGameIdentityCfmView/Node/node_mid";
constexpr std::string_view kNotice = "HealthGameIdentityCfmSuccessView";
constexpr const char* kName = "王小明";

// An identity number of the birth date `yyyymmdd` with its right check character.
std::string number_born(const std::string& yyyymmdd) {
  // Six digits, eight of birth date and three more make the 17 that the check character is
  // computed from; that character is the eighteenth.
  const std::string first17 = "110101" + yyyymmdd + "123";
  return first17 + hg::identity_check_char(first17);
}

// Each test starts with an account already signed in, since a verification belongs to an account.
// The base set-up has to run first, because the quick login works on the device it prepares.
class HealthGameViews : public AccountFeatures {
 protected:
  void SetUp() override {
    AccountFeatures::SetUp();
    quick_login();
  }
  std::string path(std::string_view rest) { return std::string(kForm) + "/" + std::string(rest); }
  void fill(const std::string& name, const std::string& number) {
    type(path("img_name_bg"), name);
    type(path("img_id_bg"), number);
  }
};

TEST_F(HealthGameViews, TheRewardReplacesTheSamplesBeforeItShows) {
  // The form is opened through the router and no time is run before the first checks, so they see
  // the form as it stands before the service has answered.
  router_->open(hg::kIdentityWindow);
  // Before the answer the slot is hidden: neither sample can be drawn.
  ASSERT_NE(at(path("node_item")), nullptr);
  EXPECT_FALSE(at(path("node_item"))->visible());
  run_for(100);
  EXPECT_TRUE(at(path("node_item"))->visible());
  EXPECT_EQ(text(path("node_item/txt_item_num")), std::to_string(hg::kRewardCount));
  EXPECT_NE(text(path("node_item/txt_item_num")), "100");
  auto* icon = at(path("node_item/img_item"))->as<engine::GUIImage>();
  // The icon is looked up from the reward's item id, so the picture and the count are both tied to
  // the reward constants and not to what the layout was built with.
  EXPECT_EQ(icon->frame(), items_.look(hg::kRewardItemId).icon);
  // The example line stays as built and is never an entry.
  EXPECT_EQ(text(path("Text_6_0_0")), "身份证号：110101199003070012");
  EXPECT_EQ(value(path("img_name_bg")), "");
  EXPECT_EQ(value(path("img_id_bg")), "");
}

TEST_F(HealthGameViews, CloseAndLaterSendNothing) {
  for (const char* button : {"btn_close", "btn_delay"}) {
    open(hg::kIdentityWindow);
    // The entries are valid ones, so if nothing is sent it is because of the button and not
    // because the form refused them.
    fill(kName, number_born("19900307"));
    tap(path(button));
    EXPECT_FALSE(shows("HealthGameIdentityCfmView")) << button;
  }
  EXPECT_TRUE(dev().verified.empty());
  // The account is unverified still: a verification now goes through.
  open(hg::kIdentityWindow);
  fill(kName, number_born("19900307"));
  tap(path("btn_commit"));
  // The list holds one flag for each verification, true for a minor. A single false therefore
  // means that one adult was verified and that the two closed forms left nothing behind.
  EXPECT_EQ(dev().verified, std::vector<bool>{false});
}

TEST_F(HealthGameViews, EachSubmissionEndsAsItsEntriesDeserve) {
  struct Case {
    // Besides the entries, a case holds how it must end, the service's reason if it is refused,
    // and a label for the trace. The reason is read in the refused cases alone.
    std::string name;
    std::string number;
    enum { refused, adult, minor } end;
    Reason reason;
    const char* why;
  };
  // The last character is swapped for one that is sure to differ: 0 becomes 1, and anything else,
  // X included, becomes 0. The other 17 stay right, so the check character is the one thing wrong.
  const std::string wrong_check = number_born("19900307").substr(0, 17) +
                                  (number_born("19900307").back() == '0' ? "1" : "0");
  // The ages are reckoned on 2026-12-26, so a birth on 2008-12-26 is 18 that day and one on
  // 2008-12-27 is a day short. The number for 30 February has a correct check character (its
  // weighted sum is 140, the remainder by 11 is 8, and that gives 4), so the date alone must get
  // it refused.
  const Case cases[] = {
      {kName, number_born("19900307"), Case::adult, {}, "valid"},
      {kName, number_born("20081226"), Case::adult, {}, "18 today"},
      {kName, number_born("20081227"), Case::minor, {}, "18 tomorrow"},
      {kName, wrong_check, Case::refused, Reason::bad_identity_number, "wrong check digit"},
      {kName, "110101199002300014", Case::refused, Reason::bad_identity_number, "30 February"},
      {kName, number_born("20261227"), Case::refused, Reason::bad_identity_number, "tomorrow's birth"},
      {kName, number_born("19900307").substr(0, 17), Case::refused, Reason::bad_identity_number, "17 characters"},
      {"王", number_born("19900307"), Case::refused, Reason::bad_real_name, "one character"},
      {"Mei Wang", number_born("19900307"), Case::refused, Reason::bad_real_name, "Latin letters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case on an account of its own.
    dev() = Device{std::move(dev().storage), std::nullopt, {}, {}, {}};
    // The storage still holds the secret of the last quick login. Without forgetting it, the next
    // login would reach the same account, which an earlier case may have verified already.
    ASSERT_TRUE(platform::forget_quick_login_secret(*dev().storage).ok());
    quick_login();
    open(hg::kIdentityWindow);
    fill(c.name, c.number);
    tap(path("btn_commit"));
    if (c.end == Case::refused) {
      // The form stays with the name; the number goes; the reason is the message.
      EXPECT_TRUE(shows("HealthGameIdentityCfmView"));
      EXPECT_EQ(value(path("img_name_bg")), c.name);
      EXPECT_EQ(value(path("img_id_bg")), "");
      EXPECT_EQ(last_message(), reason(c.reason));
      EXPECT_TRUE(dev().verified.empty());
      // Closes the form that the refusal left open, so that the next case starts from a newly
      // opened one.
      tap(path("btn_close"));
      continue;
    }
    EXPECT_FALSE(shows("HealthGameIdentityCfmView"));
    EXPECT_EQ(dev().verified, std::vector<bool>{c.end == Case::minor});
    // The outcomes exclude each other: a minor gets the notice window, and an adult gets a message
    // and no notice.
    EXPECT_EQ(shows(kNotice), c.end == Case::minor);
    if (c.end == Case::adult) {
      EXPECT_EQ(last_message(), word(hg::kAdultVerified));
    }
    if (c.end == Case::minor) {
      tap(std::string(kNotice) + "/Node/node_mid/btn_cfm");
      EXPECT_FALSE(shows(kNotice));
    }
  }
}

TEST_F(HealthGameViews, EmptyEntriesSendNothing) {
  open(hg::kIdentityWindow);
  // The number is valid, so the empty name alone has to stop the sending.
  fill("", number_born("19900307"));
  tap(path("btn_commit"));
  EXPECT_EQ(last_message(), word(hg::kEmptyEntry));
  EXPECT_TRUE(shows("HealthGameIdentityCfmView"));
  EXPECT_TRUE(dev().verified.empty());
}

TEST_F(HealthGameViews, NeitherEntryIsPrintedNorStored) {
  // A minor's number is used, so the entries go through a successful verification before the
  // messages and files are searched.
  const std::string number = number_born("20081227");
  open(hg::kIdentityWindow);
  fill(kName, number);
  EXPECT_EQ(printed().find(kName), std::string::npos);
  EXPECT_EQ(printed().find(number), std::string::npos);
  tap(path("btn_commit"));
  ASSERT_EQ(dev().verified, std::vector<bool>{true});
  for (const std::string& m : dev().messages) {
    EXPECT_EQ(m.find(kName), std::string::npos);
    EXPECT_EQ(m.find(number), std::string::npos);
  }
  // Nothing in the service's folder or the device's holds either entry.
  for (const auto& f : std::filesystem::recursive_directory_iterator(temp_.path())) {
    if (!f.is_regular_file()) continue;
    // The files are read as raw bytes whatever their format, so an entry stored as plain text
    // inside a database file would be found as well.
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find(kName), std::string::npos) << f.path();
    EXPECT_EQ(bytes.str().find(number), std::string::npos) << f.path();
  }
}

TEST_F(HealthGameViews, TheNoticeTextFillsExactlyItsTwoLines) {
  router_->open(hg::kSuccessWindow);
  auto* desc = at(std::string(kNotice) + "/Node/node_mid/txt_desc")->as<engine::GUIText>();
  ASSERT_NE(desc, nullptr);
  const auto lines = desc->lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "由于您未满18岁，已为小主开启防沉迷信息提示。");
  // The first sentence's width in ems times the font size equals the width of the text area to the
  // pixel. A larger font, a narrower area or a longer sentence would break the line.
  EXPECT_DOUBLE_EQ(engine::line_width_em(lines[0]) * desc->font_size(), desc->text_area().width);
  // One pixel less and the first sentence takes a third line.
  desc->set_text_area({desc->text_area().width - 1, desc->text_area().height});
  EXPECT_EQ(desc->lines().size(), 3u);
}

TEST(HealthGameRemind, AMessageAtEachFullHourOfPlay) {
  ManualClock clock;
  engine::Scene scene(clock);
  auto w = i18n::Words::load(COURT_SOURCE_DIR, Region::zh_cn);
  ASSERT_TRUE(w.ok());
  std::vector<std::string> heard;
  hg::HealthGameRemindView remind(scene.scheduler(), *w, [&](const std::string& m) { heard.push_back(m); });
  remind.start();
  // Time goes forward a minute at a time with a tick after each step, as timers run when the
  // scheduler ticks; one big jump would not show at which minute a message came.
  auto pass = [&](int64_t ms) {
    for (int64_t t = 0; t < ms; t += 60000) {
      clock.advance_ms(60000);
      scene.scheduler().tick();
    }
  };
  // After 59 minutes nothing may have been said; the sixtieth brings the message for hour 1 and
  // sixty more the one for hour 2.
  pass(59 * 60000);
  EXPECT_TRUE(heard.empty());
  pass(60000);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], i18n::fill_placeholder(w->word(hg::kRemind), "hours", "1"));
  pass(60 * 60000);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], i18n::fill_placeholder(w->word(hg::kRemind), "hours", "2"));
  remind.stop();
  // Two further hours would bring two more messages if the timer were still running after stop.
  pass(120 * 60000);
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace court::login::testing
