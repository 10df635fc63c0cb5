// The view base every screen driver derives from, the placeholder view, and the view
// registry that maps view classes to factories for the window router.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace court::engine {
class Node;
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

 protected:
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
  // The tree removed by close(), kept until the view goes: close() may run inside a
  // tap handler of a node of that tree, which must outlive its own call.
  std::shared_ptr<engine::Node> closed_tree_;
  std::vector<std::function<void(View&)>> closed_callbacks_;
};

// ---- PlaceholderView ----------------------------------------------------------------
// Stands in for a view class whose real view has not been written yet: it records its
// class and arguments and shows an empty group named after the class.
class PlaceholderView : public View {
 public:
  using View::View;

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
