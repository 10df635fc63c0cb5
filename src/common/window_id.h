// Window ids: the strings that tables, buttons and prompts use to name a screen to open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace court::common {

// What a window id asks for.
enum class WindowIdKind {
  none,              // "" : no jump
  alert,             // "alert_" + text : show the text, open nothing
  fashion_contests,  // "fashionContests" : the fashion contest at its final
  view,              // "win_" + class + "_arg"... , or a bare class
};

struct WindowId {
  WindowIdKind kind = WindowIdKind::none;
  std::string text;                // alert: the message (may hold underscores)
  std::string view_class;          // view: the class, camel case, no underscore
  std::vector<std::string> args;   // view: the arguments in order; they stay strings
  bool bare = false;               // view: written without "win_"
};

// The view class that "fashionContests" opens: the vote of the contest's final.
inline constexpr std::string_view kFashionContestsFinalView = "FashionContestsFinalView";

// Parses every form, in this order: "", "alert_", "fashionContests", "win_", bare class.
// Fails on "win_" without a class, an empty argument ("win_ShopView__2", a trailing
// "_"), "alert_" without text, and a class that is not an ASCII name starting with
// a capital letter (so "win_shop view" and stray words are caught by `court check`).
Result<WindowId> parse_window_id(std::string_view id);

// True when the name is a well-formed view class: [A-Z][A-Za-z0-9]*.
bool is_view_class_name(std::string_view name);

// The id as written, the inverse of parse_window_id: "win_HeroView_skill", a bare
// class, "alert_" + text, "fashionContests"; "" for none.
std::string window_id_text(const WindowId& id);

}  // namespace court::common
