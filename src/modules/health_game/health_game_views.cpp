// The real-name form, the under-18 notice and the play-time reminders.
#include "modules/health_game/health_game_views.h"

#include <memory>

#include "common/view_parts.h"
#include "common/window_router.h"
#include "engine/scene.h"
#include "i18n/words.h"
#include "modules/health_game/identity_rules.h"
#include "platform/device_status.h"

namespace court::modules::health_game {

using engine::GUIEditBox;
using engine::Node;

// Runs the real-name form, the under-18 notice and the play-time reminder. The form's build lays
// out the entries and asks the service for the reward; commit checks the input locally, sends it
// and, once accepted, closes the form and either shows a message or opens the notice. busy_ keeps
// a form to one verification at a time. The reminder stands apart, driven by a scheduler timer
// between start and stop.
std::vector<std::string> health_word_keys() { return {std::string(kEmptyEntry), std::string(kAdultVerified), std::string(kRemind)}; }

namespace {

// The word key is made from the reason's name, so each reason that can be shown needs a word under
// "reason." plus that name.
std::string reason_words(const common::WordSource& words, service::Reason r) {
  return words.word("reason." + std::string(service::reason_name(r)));
}

void on_tap(Node* node, std::function<void()> fn) {
  if (!node) return;
  node->set_on_tap([fn = std::move(fn)](Node&) { fn(); });
}

}  // namespace

// ---- HealthGameIdentityCfmView ------------------------------------------------------

HealthGameIdentityCfmView::HealthGameIdentityCfmView(common::FeatureContext& context)
    : common::View(std::string(kClass), {}), context_(context) {
  // The layout has no touch-enabled background: the root keeps taps from the scene.
  set_modal(true);
}

Result<Node*> HealthGameIdentityCfmView::build(engine::Scene& scene) {
  auto layout = context_.layouts().load(kIdentityLayout);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  // The same view may be built again, and a flag left set would make commit ignore every tap.
  busy_ = false;
  common::Controls c(**layout, tree_);
  Node* name_bg = c.require({"node_mid", "img_name_bg"});
  Node* id_bg = c.require({"node_mid", "img_id_bg"});
  Node* item = c.require({"node_mid", "node_item"});
  auto* icon = c.require<engine::GUIImage>({"node_mid", "node_item", "img_item"});
  auto* count = c.require<engine::GUIText>({"node_mid", "node_item", "txt_item_num"});
  Node* close_btn = c.require({"node_mid", "btn_close"});
  Node* delay = c.require({"node_mid", "btn_delay"});
  Node* commit_btn = c.require({"node_mid", "btn_commit"});
  // No control is dereferenced before this point, so one check covers all the lookups above.
  if (!c.status().ok()) return c.status().error();

  // Both entries are secret: neither may reach a printed tree or a transcript.
  name_ = &common::lay_edit_box(*name_bg, {.max_length = kNameMaxChars, .secret = true});
  // Unmasks the name only; the number's box stays as lay_edit_box made it.
  name_->set_masked(false);
  number_ = &common::lay_edit_box(*id_bg, {.max_length = kIdentityChars, .secret = true});

  // The sample item never shows: the slot waits hidden for the service's reward.
  item->set_visible(false);
  auto* service = context_.find<service::GameService>();
  auto* hooks = context_.find<HealthGameHooks>();
  // The session hook may be unset. Without a session or a service no reward is requested and the
  // slot stays hidden.
  std::optional<service::Session> session = hooks && hooks->session ? hooks->session() : std::nullopt;
  if (service && session) {
    const common::ItemDisplay* display = context_.find<common::ItemDisplay>();
    // The callback holds bare pointers to nodes of this tree, so it must go through while_open
    // rather than be passed directly.
    service->real_name_reward({session->token}, while_open([item, icon, count, display](
                                                               const service::Answer<service::RealNameReward>& a) {
      // The reward is only decoration for the form: a refusal leaves the slot hidden and shows no
      // message.
      if (!a.ok()) return;
      const service::ItemCount& reward = a.value().item;
      common::ItemDisplay fallback;
      // The local fallback serves when the context has no ItemDisplay, and it outlives the use of
      // its look here.
      icon->set_frame((display ? display : &fallback)->look(reward.item_id).icon);
      count->set_text(std::to_string(reward.count));
      item->set_visible(true);
    }));
  }

  on_tap(close_btn, [this] { close(); });
  // Delaying does the same as closing: nothing is sent or recorded.
  on_tap(delay, [this] { close(); });
  on_tap(commit_btn, [this] { commit(); });
  auto wrapper = std::make_shared<Node>(class_name());
  wrapper->add_child(tree_.root);
  return &scene.add(std::move(wrapper));
}

void HealthGameIdentityCfmView::message(const std::string& words) const {
  if (auto* hooks = context_.find<HealthGameHooks>(); hooks && hooks->message) hooks->message(words);
}

void HealthGameIdentityCfmView::refuse(const std::string& words) {
  // Only the number is cleared; the name stays, so the player does not have to type it again.
  number_->set_value("");
  message(words);
}

void HealthGameIdentityCfmView::commit() {
  // Drops further taps while a request is out. The flag is set only after every local check has
  // passed, so a refused entry can be corrected and committed at once.
  if (busy_) return;
  const std::string name = name_->value();
  // Normalised before the empty test, so input that normalises to nothing counts as empty, and the
  // checked text is the same text that is sent.
  const std::string number = normalise_identity_number(number_->value());
  const common::WordSource& words = context_.words();
  // Calls message rather than refuse, so a number already typed survives a missing name.
  if (name.empty() || number.empty()) return message(words.word(kEmptyEntry));
  if (auto bad = check_real_name(name)) return refuse(reason_words(words, *bad));
  // The device's date for the form's own check; the service decides on its own date.
  Date today;
  if (auto* device = context_.find<platform::DeviceStatus>()) {
    const platform::LocalDate d = device->local_date();
    today = Date{d.year, d.month, d.day};
  } else {
    // Without a device the date is set so far ahead that no real birth date can lie after it.
    today = Date{9999, 12, 31};
  }
  if (auto bad = check_identity_number(number, today)) return refuse(reason_words(words, *bad));
  auto* service = context_.find<service::GameService>();
  auto* hooks = context_.find<HealthGameHooks>();
  std::optional<service::Session> session = hooks && hooks->session ? hooks->session() : std::nullopt;
  // A missing service is reported with the same words as a missing session.
  if (!service || !session) return refuse(reason_words(words, service::Reason::unknown_session));
  busy_ = true;
  service::VerifyRealNameRequest request{session->token, name, number};
  service->verify_real_name(request, while_open([this](const service::Answer<service::VerifyRealNameReply>& a) {
    // Cleared before the answer is examined, so that a refused player can commit again.
    busy_ = false;
    if (!a.ok()) return refuse(reason_words(context_.words(), a.reason()));
    const bool under_18 = a.value().under_18;
    auto* hooks = context_.find<HealthGameHooks>();
    auto* router = context_.find<common::WindowRouter>();
    // The form closes before the verified hook runs and before the router opens the notice, so the
    // two windows are not open together.
    close();
    if (hooks && hooks->verified) hooks->verified(under_18);
    // An adult gets a message and no window; a player under 18 gets the notice, provided the
    // context has a router.
    if (!under_18) {
      if (hooks && hooks->message) hooks->message(context_.words().word(kAdultVerified));
    } else if (router) {
      router->open(kSuccessWindow);
    }
  }));
}

// ---- HealthGameIdentityCfmSuccessView -----------------------------------------------

HealthGameIdentityCfmSuccessView::HealthGameIdentityCfmSuccessView(common::FeatureContext& context)
    : common::View(std::string(kClass), {}), context_(context) {
  set_modal(true);
}

// The notice only informs: its one button closes it, and nothing is sent.
Result<Node*> HealthGameIdentityCfmSuccessView::build(engine::Scene& scene) {
  auto layout = context_.layouts().load(kIdentitySuccessLayout);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  common::Controls c(**layout, tree_);
  Node* ok = c.require({"node_mid", "btn_cfm"});
  if (!c.status().ok()) return c.status().error();
  on_tap(ok, [this] { close(); });
  auto wrapper = std::make_shared<Node>(class_name());
  wrapper->add_child(tree_.root);
  return &scene.add(std::move(wrapper));
}

// ---- HealthGameRemindView -----------------------------------------------------------

HealthGameRemindView::HealthGameRemindView(engine::Scheduler& scheduler, const common::WordSource& words,
                                           std::function<void(const std::string&)> message)
    : scheduler_(scheduler), words_(words), message_(std::move(message)) {}

// The timer's callback captures this, so it must be cancelled before the object goes.
HealthGameRemindView::~HealthGameRemindView() { stop(); }

void HealthGameRemindView::start() {
  // A second start replaces the running timer. Without this its id would be overwritten, and the
  // old timer would go on firing with no way to cancel it.
  stop();
  hours_ = 0;
  timer_ = scheduler_.every(kIntervalMs, [this] {
    // Counts ticks rather than reading a clock: the first message, one interval after start, says
    // 1 and the third says 3.
    ++hours_;
    if (message_) message_(i18n::fill_placeholder(words_.word(kRemind), "hours", std::to_string(hours_)));
  });
}

// May be called when no timer runs, as start and the destructor do. hours_ keeps its value until
// the next start.
void HealthGameRemindView::stop() {
  if (timer_) scheduler_.cancel(*timer_);
  timer_.reset();
}

}  // namespace court::modules::health_game
