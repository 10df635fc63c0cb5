// The mini chat.
#include "mainui/mini_chat_view.h"

#include <vector>

#include "common/window_router.h"
#include "engine/text_metrics.h"
#include "i18n/words.h"
#include "modules/chat/chat_rules.h"
#include "service/game_service.h"

namespace court::mainui {

namespace chat = modules::chat;

// Shows the latest world chat lines and records voice messages inside a holder node. The build
// wires the taps and subscribes to the chat, and each new line then redraws the whole list. A
// first voice tap starts a recording and a second one stops it; a clip that is kept goes on to the
// game service. Callbacks handed to the recorder and the service watch alive_, as they may come
// after this object is gone. Destruction drops the chat subscription first and then cancels a
// running recording.
MiniChatView::~MiniChatView() {
  if (chat_ && chat_handle_) chat_->unsubscribe(chat_handle_);
  cancel_recording();
}

Status MiniChatView::build(engine::Node& holder, engine::Vec2 at) {
  // Either manager may be missing: without the chat the list stays empty, and without the voice
  // manager voice taps do nothing.
  chat_ = deps_.context.find<chat::ChatManager>();
  voice_ = deps_.context.find<platform::VoiceManager>();
  auto layout = deps_.context.layouts().load(kLayout);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  common::Controls c(**layout, tree_);
  info_ = c.require({"node_info"});
  strip_open_ = c.require({"node_operation", "node_open"});
  strip_closed_ = c.require({"node_operation", "node_close"});
  tip_ = c.require({"node_voice_tip"});
  tip_text_ = c.require<engine::GUIText>({"node_voice_tip", "voice_tip"});
  area_ = c.require({"node_info", "img_chat_bg"});
  engine::Node* voice = c.require({"node_info", "btn_voice_world"});
  struct Opener {
    const char* button;
    const char* window_id;
  };
  const Opener openers[] = {
      {"btn_chat", "win_ChatView"}, {"btn_setup", "SetupView"}, {"btn_daily_word", "DailyWordView"}};
  std::vector<std::pair<engine::Node*, std::string>> buttons;
  for (const Opener& o : openers) buttons.emplace_back(c.require({"node_info", o.button}), o.window_id);
  if (!c.status().ok()) return c.status();

  for (auto& [button, window_id] : buttons) {
    // The window id is captured by value, since the list of buttons ends with this method. The
    // router is looked up at the tap, and without one the tap does nothing.
    button->set_on_tap([this, id = window_id](engine::Node& n) {
      if (auto* router = deps_.context.find<common::WindowRouter>()) {
        deps_.say("tap " + n.name() + ": " + common::describe_acted(router->open(id)));
      }
    });
  }
  voice->set_on_tap([this](engine::Node&) { on_voice_tap(); });
  // Both strips take taps; the arrow on the open one is a mark, so its taps reach the strip.
  strip_open_->set_touchable(true);
  strip_closed_->set_touchable(true);
  strip_open_->set_on_tap([this](engine::Node&) {
    set_open(false);
    deps_.say("tap node_open: chat closed");
  });
  strip_closed_->set_on_tap([this](engine::Node&) {
    set_open(true);
    deps_.say("tap node_close: chat opened");
  });
  show_tip(false);
  set_open(true);
  tree_.root->set_position(at);
  holder.add_child(tree_.root);
  // The subscription covers only lines still to come; the refresh after it draws those the chat
  // already holds.
  if (chat_) chat_handle_ = chat_->subscribe([this](const chat::ChatLine&) { refresh_lines(); });
  refresh_lines();
  return Status::success();
}

void MiniChatView::set_open(bool open) {
  open_ = open;
  info_->set_visible(open);
  strip_open_->set_visible(open);
  strip_closed_->set_visible(!open);
  // The voice button sits in the hidden info node, so a recording left running could no longer be
  // stopped by a tap.
  if (!open) cancel_recording();
}

bool MiniChatView::recording() const { return voice_ && voice_->recording(); }

void MiniChatView::show_tip(bool on) {
  tip_->set_visible(on);
  if (on) tip_text_->set_text(deps_.context.words().word("chat.voice_hint"));
}

void MiniChatView::cancel_recording() {
  // Lets callers cancel without asking first, and ensures that voice_ is not null below.
  if (!recording()) return;
  voice_->cancel();
  show_tip(false);
  deps_.say("voice: recording cancelled");
}

void MiniChatView::on_voice_tap() {
  if (!voice_) return;
  if (!voice_->recording()) {
    // Takes the clip of a recording that ends without a second tap. The watch is tested before
    // anything else, because `this` may no longer exist; the shortest length is not checked on
    // this path.
    voice_->start([this, alive = alive_.watch()](platform::VoiceClip clip) {
      if (alive.expired()) return;
      show_tip(false);
      deps_.say("voice: recording stopped at " + std::to_string(clip.ms / 1000) + " s");
      send_clip(std::move(clip));
    });
    show_tip(true);
    deps_.say("tap btn_voice_world: recording");
    return;
  }
  auto clip = voice_->stop();
  show_tip(false);
  // The tip is already hidden at this point, so a stop that yields no clip still leaves the
  // display right.
  if (!clip) return;
  // A clip of exactly kMinVoiceMs is long enough; a shorter one is noted and dropped before it
  // reaches the service.
  if (clip->ms < chat::ChatConstants::kMinVoiceMs) {
    deps_.say("tap btn_voice_world: recording dropped (" + std::to_string(clip->ms) + " ms, under 1 s)");
    return;
  }
  deps_.say("tap btn_voice_world: recording of " + std::to_string(clip->ms) + " ms sent");
  send_clip(std::move(*clip));
}

void MiniChatView::send_clip(platform::VoiceClip clip) {
  auto* service = deps_.context.find<service::GameService>();
  if (!service) return;
  service->send_voice({deps_.session, std::move(clip.pcm)},
                      [this, alive = alive_.watch()](const service::Answer<service::Accepted>& a) {
                        // Only a refusal is reported; an accepted message adds no note here.
                        if (alive.expired() || a.ok()) return;
                        deps_.say("voice refused: " + std::string(service::reason_name(a.reason())));
                      });
}

std::string MiniChatView::line_text(const chat::ChatLine& line) const {
  // Player text is joined, never put into words as a format.
  std::string out = line.sender + deps_.context.words().word("chat.said");
  if (!line.is_voice()) return out + line.text;
  return out + i18n::fill_placeholder(deps_.context.words().word("chat.voice_line"), "seconds",
                                      std::to_string(chat::shown_seconds(line.voice_ms)));
}

void MiniChatView::refresh_lines() {
  // Collected first and removed afterwards, so the child list does not change while it is walked.
  // The name prefix spares the area's other children.
  std::vector<engine::Node*> old;
  for (const auto& child : area_->children()) {
    if (child->name().rfind("chat_line_", 0) == 0) old.push_back(child.get());
  }
  for (engine::Node* n : old) area_->remove_child(*n);
  if (!chat_) return;
  constexpr int kFont = MiniChatConstants::kLineFont;
  const int rows_room = static_cast<int>(MiniChatConstants::kArea.height / kFont);
  // Newest first, until the next would not fit; then laid out from the top.
  struct Shown {
    std::string text;
    int rows;
  };
  std::vector<Shown> shown;
  int rows = 0;
  const auto& lines = chat_->world();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    std::string text = line_text(*it);
    const int n = static_cast<int>(engine::wrap_lines(text, kFont, MiniChatConstants::kArea.width).size());
    // Stops at the first line that does not fit, even if an older one would, so the list has no
    // gaps. With room for 5 rows and lines of 2 rows each, two are shown, as 4 + 2 exceeds 5.
    if (rows + n > rows_room) break;
    rows += n;
    shown.push_back({std::move(text), n});
  }
  // The block stands on the area's bottom edge: the newest line is the lowest.
  double y = rows * kFont;
  for (size_t i = 0; i < shown.size(); ++i) {
    // `shown` runs from newest to oldest, so it is read from its end to put the oldest line on
    // top.
    const Shown& s = shown[shown.size() - 1 - i];
    auto t = std::make_shared<engine::GUIText>("chat_line_" + std::to_string(i + 1));
    t->set_font_size(kFont);
    t->set_text(s.text);
    t->set_text_area({MiniChatConstants::kArea.width, static_cast<double>(s.rows * kFont)});
    // Anchored at its top edge, so y is the top of the line. For an older line of 2 rows above a
    // newest of 1, y is 3 fonts and then 1 font, and the newest ends at 0.
    t->set_anchor({0, 1});
    t->set_position({0, y});
    y -= s.rows * kFont;
    area_->add_child(std::move(t));
  }
}

}  // namespace court::mainui
