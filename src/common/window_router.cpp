// The window router: window id -> decision -> opened view or shown text.
#include "common/window_router.h"

#include <utility>

namespace court::common {

// Decides what a window id leads to, acts on that, and words the outcome as one line of text.
// decide() parses the id, asks the gate and then the registry, and changes no router state. open()
// drops closed views, calls decide(), then shows the text or creates the view, opens it in the
// scene and stores it in views_. The view pointer in a decision points into that list, so it is
// good only until a later open() drops the closed view or the router goes away.
std::string describe_acted(const RouteDecision& d) {
  if (d.kind == RouteKind::locked) {
    return "locked " + d.view_class + " (feature " + std::to_string(d.feature_id.value_or(0)) + ")";
  }
  if (d.kind == RouteKind::message) return "message shown";
  return describe(d);
}

std::string describe(const RouteDecision& d) {
  auto call = [&] {
    std::string s = d.view_class + "(";
    for (size_t i = 0; i < d.args.size(); ++i) s += (i ? ", " : "") + d.args[i];
    return s + ")";
  };
  switch (d.kind) {
    case RouteKind::nothing:
      return "nothing";
    case RouteKind::opened:
      return "opened " + call();
    case RouteKind::locked:
      return "locked " + d.view_class + " (feature " + std::to_string(d.feature_id.value_or(0)) +
             "): " + d.text;
    case RouteKind::message:
      return "message: " + d.text;
    case RouteKind::unknown_class:
      return "unknown class " + d.view_class;
    case RouteKind::malformed:
      return "malformed: " + d.text;
    case RouteKind::failed:
      return "failed " + d.view_class + ": " + d.text;
  }
  return "nothing";
}

// The registry, gate and scene are kept by reference or pointer, not owned, so they must outlive
// the router.
WindowRouter::WindowRouter(const ViewRegistry& registry, const FeatureGate& gate,
                           engine::Scene* scene, MessageSink show_message)
    : registry_(registry), gate_(gate), scene_(scene), show_message_(std::move(show_message)) {}

RouteDecision WindowRouter::decide(std::string_view window_id) const {
  RouteDecision d;
  auto parsed = parse_window_id(window_id);
  if (!parsed.ok()) {
    d.kind = RouteKind::malformed;
    d.text = parsed.error().message;
    return d;
  }
  const WindowId& id = *parsed;
  switch (id.kind) {
    case WindowIdKind::none:
      // The decision still holds its defaults here, so an empty id comes back as
      // RouteKind::nothing.
      return d;
    case WindowIdKind::alert:
      d.kind = RouteKind::message;
      d.text = id.text;
      return d;
    case WindowIdKind::fashion_contests:
      d.view_class = std::string(kFashionContestsFinalView);
      break;
    case WindowIdKind::view:
      d.view_class = id.view_class;
      d.args = id.args;
      break;
  }
  d.feature_id = gate_.feature_of_view(d.view_class);
  // The lock is tested before the registry, so a locked class reports its lock text even when no
  // view is registered for it. The feature id stays in the decision for the later outcomes too.
  if (d.feature_id && !gate_.is_open(*d.feature_id)) {
    d.kind = RouteKind::locked;
    d.args.clear();
    d.text = gate_.lock_text(*d.feature_id);
    return d;
  }
  if (!registry_.has(d.view_class)) {
    d.kind = RouteKind::unknown_class;
    d.args.clear();
    d.text = "no view is registered for class " + d.view_class;
    return d;
  }
  d.kind = RouteKind::opened;
  return d;
}

RouteDecision WindowRouter::open(std::string_view window_id) {
  drop_closed();
  RouteDecision d = decide(window_id);
  switch (d.kind) {
    case RouteKind::locked:
    case RouteKind::message:
      // The sink may be empty; the decision is then returned with its text unshown.
      if (show_message_) show_message_(d.text);
      return d;
    case RouteKind::opened:
      break;
    default:
      return d;
  }
  auto view = registry_.create(d.view_class, d.args);
  if (!view) {
    d.kind = RouteKind::failed;
    d.text = "the factory of " + d.view_class + " made no view";
    return d;
  }
  // Without a scene the decision stands, but there is nowhere to show the view.
  if (!scene_) return d;
  // The view joins views_ only after it has opened. On failure the local owner destroys it on
  // return, and the decision's view stays null.
  Status st = view->open(*scene_);
  if (!st.ok()) {
    d.kind = RouteKind::failed;
    d.text = st.error().message;
    return d;
  }
  // The raw pointer must be taken before the move, which leaves the local owner null.
  d.view = view.get();
  views_.push_back(std::move(view));
  return d;
}

std::vector<View*> WindowRouter::open_views() const {
  std::vector<View*> out;
  for (const auto& v : views_) {
    if (v->is_open()) out.push_back(v.get());
  }
  return out;
}

void WindowRouter::drop_closed() {
  std::erase_if(views_, [](const std::unique_ptr<View>& v) { return !v->is_open(); });
}

}  // namespace court::common
