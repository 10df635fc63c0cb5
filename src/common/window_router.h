// The window router: turns a window id into an opened view, a lock text, a message or
// nothing, applying the feature lock of the view's class.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/view.h"
#include "common/window_id.h"

namespace court::common {

// What the router needs of the unlock rules (implemented by the activate feature's
// manager; a class without a feature opens without a lock test).
class FeatureGate {
 public:
  virtual ~FeatureGate() = default;
  // The feature that gates a view class, or none.
  virtual std::optional<int> feature_of_view(std::string_view view_class) const = 0;
  // Whether the feature's two condition tokens hold.
  virtual bool is_open(int feature_id) const = 0;
  // The text shown while the feature is locked.
  virtual std::string lock_text(int feature_id) const = 0;
};

// What one window id leads to.
enum class RouteKind {
  nothing,        // the empty id
  opened,         // a view opened (or, from decide(), would open)
  locked,         // the class's feature is locked: `text` is its forbid text
  message,        // an "alert_" id: `text` is the message
  unknown_class,  // the class is not registered: nothing opens, `text` says why
  malformed,      // the id does not parse: nothing opens, `text` says why
  failed,         // the view's class is known but building its tree failed: `text`
};

struct RouteDecision {
  RouteKind kind = RouteKind::nothing;
  std::string view_class;          // opened / locked / unknown_class
  std::vector<std::string> args;   // opened
  std::optional<int> feature_id;   // the gating feature, when the class has one
  std::string text;                // locked / message / unknown_class / malformed / failed
  View* view = nullptr;            // opened by open(): the live view, owned by the router
};

// "opened FashionView(powered)", "locked 10002: 到达4级可开启暗卫", "message ...",
// "nothing", "unknown class XView", ...: one line, as `court open` prints it.
std::string describe(const RouteDecision& decision);
// The same without the words open() showed the player (a lock text, an alert), for a
// log line beside the line of those words: "locked 10002 HeroView", "message shown".
std::string describe_acted(const RouteDecision& decision);

class WindowRouter {
 public:
  // Shows a lock text or an alert message to the player.
  using MessageSink = std::function<void(const std::string&)>;

  // The scene may be null: then open() decides and shows texts but opens no view.
  WindowRouter(const ViewRegistry& registry, const FeatureGate& gate, engine::Scene* scene,
               MessageSink show_message);

  // What the id leads to for the current unlock state, without acting on it.
  RouteDecision decide(std::string_view window_id) const;

  // Decides and acts: opens the view into the scene, or shows the text.
  RouteDecision open(std::string_view window_id);

  // The views opened by this router that are still open, oldest first.
  std::vector<View*> open_views() const;

 private:
  void drop_closed();

  const ViewRegistry& registry_;
  const FeatureGate& gate_;
  engine::Scene* scene_;
  MessageSink show_message_;
  std::vector<std::unique_ptr<View>> views_;
};

}  // namespace court::common
