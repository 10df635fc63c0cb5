// The notice board's paging and sizing, and the agreement screen.
#include "login/board_views.h"

#include <algorithm>
#include <memory>

#include "engine/scene.h"
#include "engine/text_metrics.h"
#include "platform/device_status.h"

namespace court::login {

using engine::GUIText;
using engine::Node;
using M = BoardMetrics;

namespace {

// Accepts a null node and does nothing. The handler is moved into the node's own callback, so
// whatever it captures must live as long as the node can be tapped.
void on_tap(Node* node, std::function<void()> fn) {
  if (!node) return;
  node->set_on_tap([fn = std::move(fn)](Node&) { fn(); });
}

// A wrapped text of the body's font, its top-left corner at (x, top).
GUIText& add_body(Node& parent, std::string name) {
  // The parent holds the text from here on; the reference returned is good only while the parent
  // keeps that child.
  auto t = std::make_shared<GUIText>(std::move(name));
  t->set_font_size(M::kBodyFont);
  t->set_color({120, 96, 72});
  t->set_anchor({0, 1});
  t->set_alignment(engine::HAlign::left, engine::VAlign::top);
  return static_cast<GUIText&>(parent.add_child(std::move(t)));
}

// `top` is measured from the bottom of the inner area, as the text hangs down from its top-left
// corner. The left margin is half of what the width leaves over: (694 - 654) / 2 = 20.
void set_body(GUIText& t, const std::string& text, double top) {
  t.set_text_area({M::kBodyWidth, body_height(text)});
  t.set_text(text);
  t.set_position({(M::kInnerWidth - M::kBodyWidth) / 2, top});
}

const BoardHooks* hooks_of(const common::FeatureContext& c) { return c.find<BoardHooks>(); }

// Without hooks or a message function the words are dropped silently.
void say(const common::FeatureContext& c, const std::string& words) {
  if (const BoardHooks* h = hooks_of(c); h && h->message) h->message(words);
}

}  // namespace

// One line takes exactly the font size, with no extra spacing: three wrapped lines are 3 * 22 =
// 66. It must wrap with the same font and width as add_body and set_body use, or the scroll area
// would not fit its text.
double body_height(std::string_view text) {
  if (text.empty()) return 0;
  return static_cast<double>(engine::wrap_lines(text, M::kBodyFont, M::kBodyWidth).size()) * M::kBodyFont;
}

// With "3" accepted, version 3 is not due and version 4 is. A mark newer than the current version
// also counts as accepted.
bool agreement_due(const std::optional<std::string>& accepted, int64_t current) {
  if (!accepted) return true;
  try {
    size_t used = 0;
    const long long v = std::stoll(*accepted, &used);
    // stoll stops at the first character it cannot use, so "3x" reads as 3 with one character used
    // of two; the length test makes that unreadable rather than version 3.
    return used != accepted->size() || v < current;
  } catch (...) {
    return true;  // an unreadable mark is no acceptance
  }
}

// ---- LoginNoticeView ----------------------------------------------------------------

LoginNoticeView::LoginNoticeView(common::FeatureContext& context)
    : common::View(std::string(kClass), {}), context_(context) {
  set_modal(true);  // taps beside the frame reach nothing behind either
}

Result<Node*> LoginNoticeView::build(engine::Scene& scene) {
  auto layout = context_.layouts().load(kNoticeLayout);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  // Building starts from nothing, so notices and a page number from an earlier build do not show
  // before the new answer.
  notices_.clear();
  page_ = 0;
  loaded_ = false;
  common::Controls c(**layout, tree_);
  info_ = c.require<engine::GUIScrollView>({"node_info"});
  title_ = c.require<GUIText>({"node_info", "lb_title"});
  name_ = c.require<GUIText>({"node_info", "lb_name"});
  date_ = c.require<GUIText>({"node_info", "lb_date"});
  page_group_ = c.require({"node_page_num"});
  page_num_ = c.require<GUIText>({"node_page_num", "lb_page_num"});
  left_ = c.require<engine::GUIButton>({"node_page_num", "btn_left"});
  right_ = c.require<engine::GUIButton>({"node_page_num", "btn_right"});
  empty_ = c.require({"node_empty"});
  Node* ok = c.require({"btn_ok"});
  // The controls are looked up first and tested once here; none of the pointers may be used above
  // this line, as a missing one is reported only through the status.
  if (!c.status().ok()) return c.status().error();
  body_ = &add_body(*info_, "lb_body");
  // Nothing of the samples shows: every group waits for the notices.
  info_->set_visible(false);
  page_group_->set_visible(false);
  empty_->set_visible(false);
  on_tap(left_, [this] { turn(-1); });
  on_tap(right_, [this] { turn(1); });
  on_tap(ok, [this] { close(); });

  if (auto* service = context_.find<service::GameService>()) {
    service->board_notices({}, while_open([this](const service::Answer<std::vector<service::BoardNotice>>& a) {
      // Set for a refusal as well: it says that an answer came, not that there are notices. A
      // refusal leaves the list empty, so the player gets the reason and the empty group.
      loaded_ = true;
      if (!a.ok()) say(context_, context_.words().word("reason." + std::string(service::reason_name(a.reason()))));
      if (a.ok()) notices_ = a.value();
      const bool any = !notices_.empty();
      empty_->set_visible(!any);
      info_->set_visible(any);
      page_group_->set_visible(any);
      if (any) show_page(0);
    }));
  }
  auto wrapper = std::make_shared<Node>(class_name());
  wrapper->add_child(tree_.root);
  return &scene.add(std::move(wrapper));
}

void LoginNoticeView::turn(int by) {
  if (notices_.empty()) return;
  // Signed on purpose: page_ is unsigned, and 0 - 1 would wrap to a huge page instead of failing
  // the test below.
  const long next = static_cast<long>(page_) + by;
  if (next < 0 || next >= static_cast<long>(notices_.size())) return;
  show_page(static_cast<size_t>(next));
}

// Needs a page below notices_.size(), which turn and the answer check before calling.
void LoginNoticeView::show_page(size_t page) {
  page_ = page;
  const service::BoardNotice& n = notices_[page];
  const double body_h = body_height(n.body);
  // The area is at least the visible height and grows with the body: 5 lines need 40 + 50 + 110 =
  // 200 and get 310, 20 lines need 530 and get 530. Title and body are placed down from this
  // height, signer and date up from 0, so a longer body pushes the two groups apart.
  const double inner_h = std::max(M::kNoticeHeight, M::kBodyTop + M::kBodyBottom + body_h);
  info_->set_inner_size({M::kInnerWidth, inner_h});
  info_->set_offset({0, 0});  // the top, on opening and after each turn
  title_->set_text(n.title);
  title_->set_position({M::kInnerWidth / 2, inner_h - M::kTitleFromTop});
  name_->set_text(n.signer);
  name_->set_position({M::kInnerWidth, M::kNameFromBottom});
  // Without hooks the date is shown in UTC.
  const int offset = hooks_of(context_) ? hooks_of(context_)->utc_offset_minutes : 0;
  date_->set_text(platform::date_text(platform::local_date_at(n.unix_date, offset)));
  date_->set_position({M::kInnerWidth, M::kDateFromBottom});
  set_body(*body_, n.body, inner_h - M::kBodyTop);
  page_num_->set_text(std::to_string(page + 1) + "/" + std::to_string(notices_.size()));
  // No wrap: the first page has no page before it, the last none after it.
  left_->set_enabled(page > 0);
  right_->set_enabled(page + 1 < notices_.size());
}

// ---- UserProtoView ------------------------------------------------------------------

UserProtoView::UserProtoView(common::FeatureContext& context)
    : common::View(std::string(kClass), {}), context_(context) {
  set_modal(true);
}

Result<Node*> UserProtoView::build(engine::Scene& scene) {
  auto layout = context_.layouts().load(kAgreementLayout);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  // Forgets the version of an earlier build, so OK cannot accept it before this build's text has
  // arrived.
  version_.reset();
  common::Controls c(**layout, tree_);
  auto* info = c.require<engine::GUIScrollView>({"node_info"});
  Node* ok = c.require({"btn_ok"});
  if (!c.status().ok()) return c.status().error();
  text_ = &add_body(*info, "lb_text");
  on_tap(ok, [this] {
    // Accepts only what was shown: an OK before the text came records nothing.
    const BoardHooks* h = hooks_of(context_);
    if (version_ && h && h->device_set) h->device_set(kAcceptedAgreementKey, std::to_string(*version_));
    close();
  });
  if (auto* service = context_.find<service::GameService>()) {
    const std::string region(region_name(context_.region()));
    service->agreement({region}, while_open([this, info](const service::Answer<service::Agreement>& a) {
      if (!a.ok()) {
        say(context_, context_.words().word("reason." + std::string(service::reason_name(a.reason()))));
        // version_ stays unset here, so OK after a refusal closes the screen without recording an
        // acceptance.
        return;
      }
      // Set in the same callback as the text, which keeps the version that OK records the one on
      // show.
      version_ = a.value().version;
      const double h = body_height(a.value().text);
      // There is no title or signer band here, so the text alone sets the height: 10 lines are 220
      // and get 350, 20 lines get 440. The text starts at the very top, inner_h.
      const double inner_h = std::max(M::kAgreementHeight, h);
      info->set_inner_size({M::kInnerWidth, inner_h});
      info->set_offset({0, 0});
      set_body(*text_, a.value().text, inner_h);
    }));
  }
  auto wrapper = std::make_shared<Node>(class_name());
  wrapper->add_child(tree_.root);
  return &scene.add(std::move(wrapper));
}

// ---- Registration -------------------------------------------------------------------

void register_board(common::FeatureRegistry& registry) {
  // Both views take only the feature context and ignore the class name and arguments. They keep a
  // reference to the context, so it must outlive them.
  registry.feature("board")
      .layout(std::string(kNoticeLayout))
      .layout(std::string(kAgreementLayout))
      .view(std::string(LoginNoticeView::kClass),
            [](common::FeatureContext& context, const std::string&, const std::vector<std::string>&) {
              return std::make_unique<LoginNoticeView>(context);
            })
      .view(std::string(UserProtoView::kClass),
            [](common::FeatureContext& context, const std::string&, const std::vector<std::string>&) {
              return std::make_unique<UserProtoView>(context);
            });
}

}  // namespace court::login
