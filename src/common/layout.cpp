// Layouts: module paths, the library that loads them once, the builder and LayoutExtend.
#include "common/layout.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/excerpt.h"
#include "engine/text_metrics.h"

namespace court::common {

namespace {

using engine::Node;
using engine::NodeKind;

// Plain range comparisons keep the result independent of the locale. Dots, slashes and upper-case
// letters all fail, so ".." can never be a part. The empty case needs its own test because all_of
// is true for an empty range.
bool valid_part(std::string_view s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

void set_common(Node& n, const NodeRecord& r) {
  n.set_tag(r.tag);
  n.set_position(r.position);
  n.set_anchor(r.anchor);
  n.set_size(r.size);
  n.set_scale(r.scale_x, r.scale_y);
  n.set_rotation(r.rotation);
  n.set_flipped(r.flipped_x, r.flipped_y);
  n.set_visible(r.visible);
  n.set_touchable(r.touchable);
}

// A new node of kind T with the properties every kind shares.
template <class T>
std::shared_ptr<T> made(std::string name, const NodeRecord& r) {
  // Keeps the concrete type, so that create can still set the properties of that kind before the
  // pointer becomes a plain NodePtr.
  auto n = std::make_shared<T>(std::move(name));
  set_common(*n, r);
  return n;
}

}  // namespace

// ---- LayoutExtend

engine::Node* LayoutExtend::find_child(const engine::Node& node, std::string_view name) {
  return node.child_by_name(name);
}

// Each step takes the first child of that name and never backtracks: if that child lacks the next
// step, the result is null even when a later sibling of the same name has it. An empty path gives
// `from` itself.
engine::Node* LayoutExtend::find_path(const engine::Node& from, std::initializer_list<std::string_view> path) {
  const Node* n = &from;
  for (std::string_view step : path) {
    if (!(n = n->child_by_name(step))) return nullptr;
  }
  return const_cast<Node*>(n);
}

engine::Node* LayoutExtend::find_path(const engine::Node& from, const std::vector<std::string>& path) {
  const Node* n = &from;
  for (const std::string& step : path) {
    if (!(n = n->child_by_name(step))) return nullptr;
  }
  return const_cast<Node*>(n);
}

// ---- Building

std::string Layout::words(const NodeRecord& r) const {
  // Key 0 marks literal words. The kNoString test must come before the lookup, since that value is
  // no index into strings_. For a keyed record, a missing text source and a missing entry both
  // give empty words.
  if (r.key == 0) return r.text == kNoString ? std::string() : strings_[r.text];
  if (!texts_) return {};
  auto w = texts_->find(folder_, name_, r.key);
  return w ? std::string(*w) : std::string();
}

LayoutResult Layout::create(const CallBackProvider&) const {
  // No layout registers a callback, so the provider is never called.
  LayoutResult result;
  // Maps a record's index to the node made from it. The pointers own nothing; they stay good
  // because each node is held by its parent or by result.root.
  std::vector<Node*> built(records_.size(), nullptr);
  for (size_t i = 0; i < records_.size(); ++i) {
    const NodeRecord& r = records_[i];
    // A copy, because the name is moved into the node while the layout must stay unchanged for the
    // next build.
    std::string name = strings_[r.name];
    engine::NodePtr node;
    switch (r.kind) {
      case NodeKind::GUINode:
      case NodeKind::GUIEditBox:  // never in a layout: refused on load
        node = made<Node>(std::move(name), r);
        break;
      case NodeKind::GUIImage: {
        auto img = made<engine::GUIImage>(std::move(name), r);
        img->set_frame(strings_[r.frame]);
        img->set_slice9(r.slice9);
        node = std::move(img);
        break;
      }
      case NodeKind::GUIText: {
        auto txt = made<engine::GUIText>(std::move(name), r);
        txt->set_font_size(r.font_size);
        txt->set_color(r.color);
        txt->set_alignment(r.h_align, r.v_align);
        // An auto-sized text's box follows the words it shows; an area fixes it.
        txt->set_text_area(r.text_area);
        txt->set_text(words(r));
        node = std::move(txt);
        break;
      }
      case NodeKind::GUIButton: {
        auto btn = made<engine::GUIButton>(std::move(name), r);
        btn->set_frames(strings_[r.frame_normal], strings_[r.frame_pressed]);
        btn->set_title(words(r));
        btn->set_title_font_size(r.font_size);
        btn->set_title_color(r.color);
        btn->set_slice9(r.slice9);
        node = std::move(btn);
        break;
      }
      case NodeKind::GUICheckBox: {
        auto ck = made<engine::GUICheckBox>(std::move(name), r);
        ck->set_frames({strings_[r.frame_box], strings_[r.frame_box_ticked], strings_[r.frame_box_disabled],
                        strings_[r.frame_tick], strings_[r.frame_tick_disabled]});
        node = std::move(ck);
        break;
      }
      case NodeKind::GUIScrollView: {
        auto sv = made<engine::GUIScrollView>(std::move(name), r);
        sv->set_inner_size(r.inner_size);
        sv->set_bounce(r.bounce);
        node = std::move(sv);
        break;
      }
      case NodeKind::GUILoadingBar: {
        auto bar = made<engine::GUILoadingBar>(std::move(name), r);
        bar->set_frame(strings_[r.frame]);
        bar->set_percent(r.percent);
        node = std::move(bar);
        break;
      }
    }
    // Must be taken before the moves below, which leave `node` empty.
    built[i] = node.get();
    // A parent's index is always lower than its child's, so the parent is already built. With
    // parents -1, 0, 0, 1, the fourth record goes under the second one's node. Children are added
    // in record order, which is the order the name lookups search.
    if (r.parent < 0) result.root = std::move(node);
    else built[static_cast<size_t>(r.parent)]->add_child(std::move(node));
  }
  return result;
}

// ---- Module paths and the library

Result<ModulePath> parse_module_path(std::string_view module) {
  constexpr std::string_view kPre = "res/ui/";
  auto bad = [&] {
    return Error("not a layout module path: '" + excerpt(module) +
                 "' (expected res/ui/<folder>/<name>, lower-case letters, digits and '_')");
  };
  // Checked first because substr throws when the text is shorter than the prefix.
  if (!module.starts_with(kPre)) return bad();
  std::string_view rest = module.substr(kPre.size());
  // Splits at the first slash. A further one stays in the name and is refused by valid_part:
  // "res/ui/a/b/c" gives folder "a" and name "b/c".
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return bad();
  std::string_view folder = rest.substr(0, slash), name = rest.substr(slash + 1);
  if (!valid_part(folder) || !valid_part(name)) return bad();
  return ModulePath{std::string(folder), std::string(name)};
}

LayoutLibrary::LayoutLibrary(std::filesystem::path base_dir, const engine::SpriteFrameRegistry& frames,
                             const TextSource* texts)
    : base_dir_(std::move(base_dir)), frames_(frames), texts_(texts) {}

Result<const Layout*> LayoutLibrary::load(std::string_view module) {
  // Only successes are stored, so a module that failed is read again on the next call.
  if (auto it = loaded_.find(module); it != loaded_.end()) return it->second.get();
  auto mp = parse_module_path(module);
  if (!mp) return mp.error();
  // Only checked names reach the path, so the file stays under res/ui.
  std::filesystem::path file = base_dir_ / (std::string(module) + ".layout");
  // Binary mode hands the parser the file's bytes without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error("unknown layout module '" + excerpt(module) + "' (no file " + file.string() + ")");
  std::ostringstream ss;
  ss << in.rdbuf();
  auto layout = Layout::parse(ss.str(), file.string(), std::string(module), frames_, texts_);
  if (!layout) return layout.error();
  auto owned = std::make_unique<Layout>(std::move(layout).value());
  // Taken before `owned` moves into the map. The layout lives on the heap, so its address holds
  // while later loads add entries.
  const Layout* ptr = owned.get();
  loaded_.emplace(std::string(module), std::move(owned));
  return ptr;
}

std::vector<std::string> LayoutLibrary::list_modules() const {
  std::vector<std::string> out;
  std::error_code ec;
  std::filesystem::path ui = base_dir_ / "res" / "ui";
  // The error_code forms make a missing res/ui folder give an empty list instead of an exception.
  for (auto it = std::filesystem::recursive_directory_iterator(ui, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".layout") continue;
    std::filesystem::path rel = std::filesystem::relative(it->path(), base_dir_, ec);
    // Gives the form that load takes, with forward slashes on every platform:
    // <base_dir>/res/ui/login/login.layout becomes "res/ui/login/login". The parts are not checked
    // here; parse_module_path does that on load.
    std::string s = rel.replace_extension().generic_string();
    out.push_back(std::move(s));
  }
  // Directory iteration has no specified order, so sorting keeps the list the same between runs.
  std::sort(out.begin(), out.end());
  return out;
}

// ---- Design width

engine::Size design_size(std::string_view text, int font_size) {
  return engine::measure_text(text, font_size);
}

// A record without a font size gives 0 instead of dividing by zero. A width of 120 at font size 24
// gives 5.
double design_width_chars(const NodeRecord& r) { return r.font_size ? r.size.width / r.font_size : 0; }

}  // namespace court::common
