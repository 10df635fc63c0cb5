// Screen layouts: loading `res/ui/<folder>/<name>.layout` into a flat immutable
// description, building fresh node trees from it, and the LayoutExtend lookups.
// The file format is written down in docs/layout-format.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "engine/sprite_frames.h"

namespace court::common {

// ---- Localised texts

// The words of keyed texts: the region's `auto_language`, keyed by the layout's
// folder, the layout's name and the index of the key in build order (from 1).
class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual std::optional<std::string_view> find(std::string_view folder, std::string_view layout,
                                               int index) const = 0;
};

// ---- LayoutExtend: lookups every layout result carries

struct LayoutExtend {
  // The first child of `node` (in build order) named `name`, or nullptr.
  static engine::Node* find_child(const engine::Node& node, std::string_view name);
  // Walks `path` from `from` through children by name; nullptr if a step is missing.
  static engine::Node* find_path(const engine::Node& from, std::initializer_list<std::string_view> path);
  static engine::Node* find_path(const engine::Node& from, const std::vector<std::string>& path);

  // Typed forms: nullptr also when the node is of another kind.
  template <class T>
  static T* find_child_as(const engine::Node& node, std::string_view name) {
    engine::Node* n = find_child(node, name);
    return n ? n->as<T>() : nullptr;
  }
  template <class T>
  static T* find_path_as(const engine::Node& from, std::initializer_list<std::string_view> path) {
    engine::Node* n = find_path(from, path);
    return n ? n->as<T>() : nullptr;
  }
};

// What `create` returns: the new tree's root (a plain node named "Node"), with
// the lookups of LayoutExtend starting at it. Add `root` to the scene.
struct LayoutResult : LayoutExtend {
  engine::NodePtr root;

  using LayoutExtend::find_path;
  engine::Node* find_path(std::initializer_list<std::string_view> path) const {
    return LayoutExtend::find_path(*root, path);
  }
  template <class T>
  T* find_path_as(std::initializer_list<std::string_view> path) const {
    return LayoutExtend::find_path_as<T>(*root, path);
  }
};

// A provider of callbacks by (layout file name, node, callback name). No layout
// registers a callback, so the builder never calls it; it exists for the shape
// of `create`.
using CallBackProvider =
    std::function<void(std::string_view file, engine::Node& node, std::string_view callback)>;

// ---- The description

// Index into a layout's string pool; kNoString when absent.
using StrId = uint32_t;
inline constexpr StrId kNoString = 0xffffffffu;

// One node record, every property filled in (defaults applied on load).
struct NodeRecord {
  engine::NodeKind kind = engine::NodeKind::GUINode;
  int32_t parent = -1;  // index of an earlier record; -1 for the root
  int line = 0;         // line in the layout file, for messages
  StrId name = kNoString;
  std::optional<int> tag;
  engine::Vec2 position;
  engine::Vec2 anchor;
  engine::Size size;
  double scale_x = 1, scale_y = 1;
  double rotation = 0;
  bool flipped_x = false, flipped_y = false;
  bool visible = true;
  bool touchable = false;
  // Frames, one field per meaning (each named for the property that gives it).
  StrId frame = kNoString;  // images, progress bars
  StrId frame_normal = kNoString, frame_pressed = kNoString;  // buttons
  StrId frame_box = kNoString, frame_box_ticked = kNoString, frame_box_disabled = kNoString;  // check boxes
  StrId frame_tick = kNoString, frame_tick_disabled = kNoString;                               // check boxes
  engine::Slice9 slice9;
  // Texts: the literal text; buttons: the literal title (kNoString: none).
  StrId text = kNoString;
  // The number of a keyed text or title (1, 2, ...); 0 when literal.
  int key = 0;
  int font_size = 0;  // texts: font size; buttons: title font size
  engine::Color3 color;  // texts: colour; buttons: title colour
  engine::Size text_area;
  engine::HAlign h_align = engine::HAlign::left;
  engine::VAlign v_align = engine::VAlign::top;
  bool bounce = false;
  engine::Size inner_size;
  double percent = 0;
};

// The deepest nesting a layout may have (the root is depth 0). Shipped layouts reach
// depth 4; the bound keeps every walk over a built tree (printing, drawing, freeing)
// far from the end of the stack.
inline constexpr int kMaxLayoutDepth = 64;

// A loaded layout: immutable, built any number of times.
class Layout {
 public:
  // "res/ui/component/cfm_box"
  const std::string& module() const { return module_; }
  const std::string& folder() const { return folder_; }
  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  const std::vector<NodeRecord>& records() const { return records_; }
  const std::string& str(StrId id) const { return strings_[id]; }
  // Keyed texts and titles in all.
  int key_count() const { return key_count_; }

  // Builds a fresh tree. Keyed texts take the words of the text source the
  // layout was loaded with (empty words where it has none).
  LayoutResult create(const CallBackProvider& callBackProvider = {}) const;
  // The words a text or title record shows when built: its literal text, or the
  // text source's words for its key.
  std::string words(const NodeRecord& r) const;

  // Parses and validates layout text. `file` names it in messages; `module` is
  // its module path. Frames must be known to `frames`.
  static Result<Layout> parse(std::string_view text, const std::string& file,
                              const std::string& module, const engine::SpriteFrameRegistry& frames,
                              const TextSource* texts);

 private:
  std::string module_, folder_, name_, file_;
  std::vector<NodeRecord> records_;
  std::vector<std::string> strings_;
  int key_count_ = 0;
  const TextSource* texts_ = nullptr;
};

// ---- Loading by module path

// "res/ui/<folder>/<name>" with folder and name of [a-z0-9_]; errors otherwise.
struct ModulePath {
  std::string folder;
  std::string name;
};
Result<ModulePath> parse_module_path(std::string_view module);

// Loads layouts by module path from a base directory holding `res/`, once each.
// The frames and texts must outlive the library and every layout it gives.
class LayoutLibrary {
 public:
  LayoutLibrary(std::filesystem::path base_dir, const engine::SpriteFrameRegistry& frames,
                const TextSource* texts);

  // The layout at `<base_dir>/<module>.layout`, loaded on first use.
  Result<const Layout*> load(std::string_view module);

  // Every module path under `<base_dir>/res/ui`, sorted.
  std::vector<std::string> list_modules() const;

 private:
  std::filesystem::path base_dir_;
  const engine::SpriteFrameRegistry& frames_;
  const TextSource* texts_;
  std::map<std::string, std::unique_ptr<Layout>, std::less<>> loaded_;
};

// ---- Design width

// The recorded size of an auto-sized text from its design words: one font size
// per full-width character, half per digit, Latin letter or narrow punctuation
// mark, one font size of height per line.
engine::Size design_size(std::string_view text, int font_size);
// Recorded width over font size, in characters.
double design_width_chars(const NodeRecord& text_record);

}  // namespace court::common
