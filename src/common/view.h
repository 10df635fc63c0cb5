// The view base every screen driver derives from, the lookup of a screen's required
// controls, the placeholder view, and the view registry that maps view classes to
// factories for the window router.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/result.h"
#include "common/layout.h"
#include "engine/node.h"

namespace court::engine {
class Scene;
}  // namespace court::engine

namespace court::common {

// ---- View ---------------------------------------------------------------------------
// A view owns one node tree while it is open. open() builds the tree into the scene,
// close() removes that tree again; nothing of the view stays in the scene after close.
class View {
 public:
  View(std::string class_name, std::vector<std::string> args);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // The class this view was opened as and the window-id arguments it was handed.
  const std::string& class_name() const { return class_name_; }
  const std::vector<std::string>& args() const { return args_; }

  // Builds the tree and adds it to the scene. Fails if the view is already open or
  // build() fails; on failure nothing stays in the scene.
  Status open(engine::Scene& scene);

  // Removes the tree from the scene; runs the closed callbacks once. Safe to call twice.
  void close();

  bool is_open() const { return root_ != nullptr; }
  engine::Node* root() const { return root_; }
  engine::Scene* scene() const { return scene_; }

  // Called after the view has closed (the router uses it to drop the view).
  void on_closed(std::function<void(View&)> callback);

  // A modal view's root takes every tap that none of the view's own nodes takes,
  // anywhere on the screen (engine::Node::modal): while a board or popup is open,
  // nothing beneath it reacts, while views opened over it still do.
  bool modal() const { return modal_; }

  // Wraps `fn` (a service answer, a timer's work) so that it runs only while this view
  // lives and is open: an answer that arrives after the view closed, or after it is
  // gone, is dropped. Made while open or while building; a view opened again does not
  // revive the wrappers of its earlier opening.
  template <class F>
  auto while_open(F fn) const {
    return [token = std::weak_ptr<const char>(open_token_), fn = std::move(fn)](auto&&... args) mutable -> void {
      if (token.expired()) return;
      fn(std::forward<decltype(args)>(args)...);
    };
  }

 protected:
  // Makes the view modal from its next open on.
  void set_modal(bool modal) { modal_ = modal; }

  // Builds the view's tree, adds its root to `scene` and returns that root (the base
  // removes it on close). Binding handlers and filling texts belong here too.
  virtual Result<engine::Node*> build(engine::Scene& scene) = 0;

  // Hook run just before the tree is removed.
  virtual void before_close() {}

 private:
  std::string class_name_;
  std::vector<std::string> args_;
  engine::Scene* scene_ = nullptr;
  engine::Node* root_ = nullptr;
  bool modal_ = false;
  // Lives from the start of build() to close(); while_open() wrappers watch it.
  std::shared_ptr<const char> open_token_;
  // The tree removed by close(), kept until the view goes: close() may run inside a
  // tap handler of a node of that tree, which must outlive its own call.
  std::shared_ptr<engine::Node> closed_tree_;
  std::vector<std::function<void(View&)>> closed_callbacks_;
};

// ---- Required controls -------------------------------------------------------------
// A screen finds the controls it drives by path from its layout's root; a missing one
// (or one of another kind) fails the screen's open with an error that names the layout
// and the path: "layout res/ui/mainui/mainui lacks node_right_top/node_state/time_label".

// The node at `path` below the root of `tree`, built from `layout`, as a T (any kind
// for engine::Node).
template <class T = engine::Node>
Result<T*> require(const Layout& layout, const LayoutResult& tree, std::span<const std::string_view> path);
template <class T = engine::Node>
Result<T*> require(const Layout& layout, const LayoutResult& tree, std::initializer_list<std::string_view> path) {
  return require<T>(layout, tree, std::span<const std::string_view>(path.begin(), path.size()));
}
template <class T = engine::Node>
Result<T*> require(const Layout& layout, const LayoutResult& tree, const std::vector<std::string>& path) {
  std::vector<std::string_view> steps(path.begin(), path.end());
  return require<T>(layout, tree, std::span<const std::string_view>(steps));
}

namespace detail {
Result<engine::Node*> require_node(const Layout& layout, const LayoutResult& tree,
                                   std::span<const std::string_view> path, std::optional<engine::NodeKind> kind);
}  // namespace detail

template <class T>
Result<T*> require(const Layout& layout, const LayoutResult& tree, std::span<const std::string_view> path) {
  std::optional<engine::NodeKind> kind;
  if constexpr (!std::is_same_v<T, engine::Node>) kind = T::kKind;
  auto n = detail::require_node(layout, tree, path, kind);
  if (!n.ok()) return n.error();
  return static_cast<T*>(*n);
}

// The same lookups one after another, keeping the first fault, so that a build reads
// as its list of controls and one check:
//
//   Controls c(layout, tree_);
//   bar_ = c.require({"node_right_bottom", "node_btn_bottom"});
//   time_label_ = c.require<engine::GUIText>({"node_right_top", "node_state", "time_label"});
//   if (auto st = c.status(); !st.ok()) return st.error();
class Controls {
 public:
  // Both must outlive the lookups.
  Controls(const Layout& layout, const LayoutResult& tree) : layout_(layout), tree_(tree) {}

  // The control, or null (and status() fails) when it is missing.
  template <class T = engine::Node>
  T* require(std::initializer_list<std::string_view> path) {
    return keep(common::require<T>(layout_, tree_, path));
  }
  template <class T = engine::Node>
  T* require(const std::vector<std::string>& path) {
    return keep(common::require<T>(layout_, tree_, path));
  }

  // Success, or the error of the first control missing.
  const Status& status() const { return status_; }

 private:
  template <class T>
  T* keep(Result<T*> found) {
    if (found.ok()) return *found;
    if (status_.ok()) status_ = found.error();
    return nullptr;
  }

  const Layout& layout_;
  const LayoutResult& tree_;
  Status status_;
};

// ---- PlaceholderView ----------------------------------------------------------------
// Stands in for a view class whose real view has not been written yet: it records its
// class and arguments and shows a modal screen that says which view it stands for and
// closes again, so a run can open a feature screen and come back. Built in code, no
// layout; the nodes, by path from the scene's root (ShopView opened as win_ShopView_5_1):
//
//   ShopView                    the root, modal: it takes every tap outside its nodes
//   ShopView/img_bg             the whole canvas, frame named after the class
//   ShopView/panel              the centred panel, frame `placeholder_panel`
//   ShopView/panel/txt_class    the class and its arguments: "ShopView (5, 1)"
//   ShopView/panel/btn_close    a tap closes the view
//
// No picture is shipped for these frames: they draw as labelled placeholders.
class PlaceholderView : public View {
 public:
  PlaceholderView(std::string class_name, std::vector<std::string> args);

  // "ShopView (5, 1)", or the class alone when it has no arguments.
  std::string caption() const;

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;
};

// ---- ViewRegistry -------------------------------------------------------------------
// The window router opens only classes registered here.
using ViewFactory =
    std::function<std::unique_ptr<View>(const std::string& class_name, const std::vector<std::string>& args)>;

class ViewRegistry {
 public:
  // Registers (or replaces: a real view replaces its placeholder) the factory of a class.
  void add(const std::string& class_name, ViewFactory factory);

  // Registers a class that opens a PlaceholderView, unless the class is already registered.
  void add_placeholder(const std::string& class_name);

  bool has(std::string_view class_name) const;

  // A fresh, unopened view of the class, or nullptr for an unknown class.
  std::unique_ptr<View> create(std::string_view class_name, const std::vector<std::string>& args) const;

 private:
  std::map<std::string, ViewFactory, std::less<>> factories_;
};

}  // namespace court::common
