// MiniChatView: the mini chat (`res/ui/mainui/mini_chat`): the newest world lines over
// img_chat_bg, the open and closed strips, btn_chat to the chat view, the settings and
// quick-phrase buttons, and world voice messages recorded with btn_voice_world.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "common/layout.h"
#include "engine/widgets.h"
#include "mainui/widget_deps.h"
#include "modules/chat/chat_manager.h"
#include "platform/voice_manager.h"

namespace court::mainui {

struct MiniChatConstants {
  static constexpr int kLineFont = 20;
  static constexpr engine::Size kArea{320, 137};  // img_chat_bg: the lines that fit show
};

class MiniChatView {
 public:
  static constexpr std::string_view kLayout = "res/ui/mainui/mini_chat";

  explicit MiniChatView(const WidgetDeps& deps) : deps_(deps) {}
  ~MiniChatView();
  MiniChatView(const MiniChatView&) = delete;
  MiniChatView& operator=(const MiniChatView&) = delete;

  Status build(engine::Node& holder, engine::Vec2 at);
  const common::LayoutResult& layout() const { return tree_; }

  bool is_open() const { return open_; }
  // Shows the open or the closed state; closing cancels a recording.
  void set_open(bool open);
  bool recording() const;
  // Drops a recording under way (closing the chat or the screen).
  void cancel_recording();
  // Writes the newest lines that fit over img_chat_bg.
  void refresh_lines();
  // "name：text", or "name：" with the voice words and seconds.
  std::string line_text(const modules::chat::ChatLine& line) const;

 private:
  void on_voice_tap();
  void send_clip(platform::VoiceClip clip);
  void show_tip(bool on);

  const WidgetDeps& deps_;
  AliveToken alive_;
  modules::chat::ChatManager* chat_ = nullptr;
  platform::VoiceManager* voice_ = nullptr;
  int chat_handle_ = 0;
  bool open_ = true;
  common::LayoutResult tree_;
  engine::Node* info_ = nullptr;
  engine::Node* strip_open_ = nullptr;
  engine::Node* strip_closed_ = nullptr;
  engine::Node* tip_ = nullptr;
  engine::GUIText* tip_text_ = nullptr;
  engine::Node* area_ = nullptr;
};

}  // namespace court::mainui
