// Parsing of window ids.
#include "common/window_id.h"

#include "base/excerpt.h"

namespace court::common {

namespace {

// Converts window id strings to WindowId values and back. parse_window_id() tests the empty, alert
// and contest forms first, then cuts the rest at underscores into a class and its arguments, and
// the first rule broken ends the parse with an error quoting an excerpt of the id.
// window_id_text() joins the same fields again with the same constants.
constexpr std::string_view kWin = "win_";
constexpr std::string_view kAlert = "alert_";
constexpr std::string_view kFashionContests = "fashionContests";

Error bad(std::string_view id, std::string why) {
  return Error("bad window id \"" + excerpt(id) + "\": " + why);
}

}  // namespace

bool is_view_class_name(std::string_view name) {
  if (name.empty() || name[0] < 'A' || name[0] > 'Z') return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

Result<WindowId> parse_window_id(std::string_view id) {
  WindowId out;
  if (id.empty()) return out;
  if (id.starts_with(kAlert)) {
    // The message is everything after the prefix, underscores included.
    out.kind = WindowIdKind::alert;
    out.text = std::string(id.substr(kAlert.size()));
    if (out.text.empty()) return bad(id, "alert without a message");
    return out;
  }
  if (id == kFashionContests) {
    out.kind = WindowIdKind::fashion_contests;
    return out;
  }
  out.kind = WindowIdKind::view;
  std::string_view rest = id;
  if (id.starts_with(kWin)) {
    rest = id.substr(kWin.size());
  } else {
    // Remembered so that window_id_text() leaves the prefix off again.
    out.bare = true;
  }
  // Without an underscore, cut is npos: substr(0, npos) takes the whole rest as the class, and the
  // argument loop below does not run.
  size_t cut = rest.find('_');
  std::string_view cls = rest.substr(0, cut);
  if (cls.empty()) return bad(id, "no view class");
  if (!is_view_class_name(cls)) {
    return bad(id, "\"" + excerpt(cls) + "\" is not a view class name");
  }
  if (out.bare && cut != std::string_view::npos) {
    return bad(id, "a view class with arguments must start with \"win_\"");
  }
  out.view_class = std::string(cls);
  // Each pass drops the piece just read and its underscore. For "win_ShopView_2_" the passes yield
  // "2" and then "", so the trailing underscore fails as an empty argument.
  while (cut != std::string_view::npos) {
    rest = rest.substr(cut + 1);
    cut = rest.find('_');
    std::string_view arg = rest.substr(0, cut);
    if (arg.empty()) return bad(id, "empty argument");
    out.args.emplace_back(arg);
  }
  return out;
}

std::string window_id_text(const WindowId& id) {
  switch (id.kind) {
    case WindowIdKind::none: return "";
    case WindowIdKind::alert: return std::string(kAlert) + id.text;
    case WindowIdKind::fashion_contests: return std::string(kFashionContests);
    case WindowIdKind::view: break;
  }
  std::string out = (id.bare ? std::string() : std::string(kWin)) + id.view_class;
  for (const auto& a : id.args) out += "_" + a;
  return out;
}

}  // namespace court::common
