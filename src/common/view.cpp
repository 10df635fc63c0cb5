// The view base, the placeholder view and the view registry.
#include "common/view.h"

#include <utility>

#include "common/view_parts.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace court::common {

View::View(std::string class_name, std::vector<std::string> args)
    : class_name_(std::move(class_name)), args_(std::move(args)) {}

View::~View() = default;

Status View::open(engine::Scene& scene) {
  if (root_) return Error("view " + class_name_ + " is already open");
  // Answers asked for while building are answered only while this opening lasts.
  open_token_ = std::make_shared<const char>('\0');
  auto built = build(scene);
  if (!built.ok() || *built == nullptr) {
    // Wrappers made by while_open during the failed build expire here, so late answers cannot
    // reach a view that never opened.
    open_token_.reset();
    if (!built.ok()) return built.error();
    return Error("view " + class_name_ + " built no tree");
  }
  // Set only once the build has succeeded, so is_open() is false while build() runs and a close()
  // called from it does nothing.
  scene_ = &scene;
  root_ = *built;
  // Read after build(), so a set_modal call made while building still counts for this opening.
  if (modal_) root_->set_modal(true);
  return {};
}

void View::close() {
  if (!root_) return;
  // Reset before the hook runs, so any while_open wrapper called from before_close is already
  // dropped, while root_ and scene_ can still be used there.
  open_token_.reset();
  before_close();
  // Taking over the removed tree also releases the one kept from an earlier close.
  if (engine::Node* parent = root_->parent()) closed_tree_ = parent->remove_child(*root_);
  // Cleared before the callbacks, so they see a closed view and a nested close() returns at once.
  root_ = nullptr;
  scene_ = nullptr;
  // The loop walks a copy because a callback may call on_closed, which can reallocate the member
  // vector; a callback added that way first runs at the next close. Callbacks stay registered, so
  // a view opened again runs them again.
  auto callbacks = closed_callbacks_;
  for (auto& cb : callbacks) cb(*this);
}

void View::on_closed(std::function<void(View&)> callback) {
  closed_callbacks_.push_back(std::move(callback));
}

namespace detail {

Result<engine::Node*> require_node(const Layout& layout, const LayoutResult& tree,
                                   std::span<const std::string_view> path, std::optional<engine::NodeKind> kind) {
  std::string joined;
  for (std::string_view step : path) {
    if (!joined.empty()) joined += '/';
    joined += step;
  }
  engine::Node* n = tree.root.get();
  // Once a step is not found, `n` stays null for the rest of the path. An empty path gives the
  // root itself.
  for (std::string_view step : path) {
    n = n ? LayoutExtend::find_child(*n, step) : nullptr;
  }
  if (!n) return Error("layout " + layout.module() + " lacks " + joined);
  // The kind must match exactly; without one, any node passes. The static_cast in require<T>
  // relies on this check.
  if (kind && n->kind() != *kind) {
    return Error("layout " + layout.module() + ": " + joined + " is a " + std::string(engine::kind_name(n->kind())) +
                 ", not a " + std::string(engine::kind_name(*kind)));
  }
  return n;
}

}  // namespace detail

PlaceholderView::PlaceholderView(std::string class_name, std::vector<std::string> args)
    : View(std::move(class_name), std::move(args)) {
  set_modal(true);  // it stands for a screen of its own: nothing beneath reacts
}

std::string PlaceholderView::caption() const {
  std::string out = class_name();
  // The first pass adds " (" and later ones ", ", so the closing bracket is due only if the loop
  // ran: "ShopView", then " (5", then ", 1", then ")".
  for (size_t i = 0; i < args().size(); ++i) out += (i ? ", " : " (") + args()[i];
  return args().empty() ? out : out + ")";
}

Result<engine::Node*> PlaceholderView::build(engine::Scene& scene) {
  constexpr engine::Size kPanel{640, 320}, kClose{96, 56};
  auto root = std::make_shared<engine::Node>(class_name());
  add_canvas_background(*root, "img_bg", class_name());

  auto panel = std::make_shared<engine::GUIImage>("panel");
  panel->set_frame("placeholder_panel");
  panel->set_size(kPanel);
  panel->set_position({engine::kCanvasSize.width / 2, engine::kCanvasSize.height / 2});
  root->add_child(panel);

  auto caption_text = std::make_shared<engine::GUIText>("txt_class");
  caption_text->set_font_size(32);
  caption_text->set_text(caption());
  caption_text->set_position({kPanel.width / 2, kPanel.height / 2});
  panel->add_child(caption_text);

  auto close_button = std::make_shared<engine::GUIButton>("btn_close");
  close_button->set_frames("btn_close", "btn_close");
  close_button->set_size(kClose);
  // Half the button's size plus a margin of 12 is taken from the panel's far edges: 640 - 48 - 12
  // = 580 and 320 - 28 - 12 = 280.
  close_button->set_position({kPanel.width - kClose.width / 2 - 12, kPanel.height - kClose.height / 2 - 12});
  // Closing inside the button's own tap is safe: the view keeps the closed tree.
  close_button->set_on_tap([this](engine::Node&) { close(); });
  panel->add_child(close_button);
  return &scene.add(std::move(root));
}

void ViewRegistry::add(const std::string& class_name, ViewFactory factory) {
  factories_[class_name] = std::move(factory);
}

void ViewRegistry::add_placeholder(const std::string& class_name) {
  // try_emplace leaves an existing entry alone, so a real view keeps its factory whether add() ran
  // before or after this call.
  factories_.try_emplace(class_name, [](const std::string& cls, const std::vector<std::string>& args) {
    return std::make_unique<PlaceholderView>(cls, args);
  });
}

bool ViewRegistry::has(std::string_view class_name) const {
  return factories_.find(class_name) != factories_.end();
}

std::unique_ptr<View> ViewRegistry::create(std::string_view class_name,
                                           const std::vector<std::string>& args) const {
  auto it = factories_.find(class_name);
  if (it == factories_.end()) return nullptr;
  // The factory takes a std::string, so it gets the stored key rather than the view that was
  // passed in.
  return it->second(it->first, args);
}

}  // namespace court::common
