// Drawing node trees: geometry per node kind, frames and placeholders, texts, clipping, programs.
#include "engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "base/utf8.h"
#include "engine/png_io.h"

namespace court::engine {

namespace {

// A piece of a picture: a box in the node's own space and the part of the picture on it.
struct Piece {
  double x0, y0, x1, y1;  // own space, y up: (x0, y0) bottom-left
  double u0, v0, u1, v1;  // picture, v from the top: (u0, v0) at (x0, y0), so v0 > v1
};

// 9-slice cut: corners keep their pixels, borders stretch one way, the centre both.
// Borders wider than the box shrink in proportion so they never overlap.
std::vector<Piece> slice_pieces(Size box, Size pic, const Rect& in) {
  // The rectangle holds the left and top borders and the size of the centre; the right and bottom
  // borders are what remains of the picture, and not less than 0.
  double l = in.x, t = in.y, cw = in.width, ch = in.height;
  double r = std::max(0.0, pic.width - l - cw), b = std::max(0.0, pic.height - t - ch);
  double kx = l + r > box.width && l + r > 0 ? box.width / (l + r) : 1.0;
  // With top and bottom borders of 20 each and a box 30 high, ky is 0.75: both borders become 15
  // high and the middle row vanishes.
  double ky = t + b > box.height && t + b > 0 ? box.height / (t + b) : 1.0;
  const double xs[4] = {0, l * kx, box.width - r * kx, box.width};
  const double ys[4] = {box.height, box.height - t * ky, b * ky, 0};  // top to bottom
  // The texture cuts use the unshrunk borders, so a narrowed border still shows its whole part of
  // the picture.
  const double us[4] = {0, l / pic.width, (l + cw) / pic.width, 1};
  const double vs[4] = {0, t / pic.height, (t + ch) / pic.height, 1};
  std::vector<Piece> out;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Strips without extent are skipped, such as a border of 0 or a centre squeezed out by its
      // borders.
      if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1]) continue;
      // Row 0 is the top one, so the piece's lower edge and its larger v both come from index row
      // + 1.
      out.push_back({xs[col], ys[row + 1], xs[col + 1], ys[row], us[col], vs[row + 1], us[col + 1], vs[row]});
    }
  return out;
}

// Letters, digits, '_' and '-' alone pass. With no dot or slash, a name cannot point outside the
// folder it is joined to. The cast is needed because isalnum is undefined for negative char
// values.
bool safe_frame_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

bool safe_picture_path(std::string_view path) {
  if (path.empty() || !path.ends_with(".png")) return false;
  size_t from = 0;
  while (true) {
    const size_t slash = path.find('/', from);
    const std::string_view seg = path.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
    // An empty segment means a leading or doubled slash, so absolute paths fail here along with
    // steps up the tree such as "a/../b.png".
    if (seg.empty() || seg == "." || seg == "..") return false;
    for (char c : seg)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
    if (slash == std::string_view::npos) return true;
    from = slash + 1;
  }
}

// Takes the second path segment and the word between the last '_' and the last dot:
// "card/hero/x_1_head.png" gives "hero head". Paths under "npc" show "npc" in place of the
// segment.
std::string picture_label(std::string_view path) {
  std::string_view kind = path;
  if (size_t a = path.find('/'); a != std::string_view::npos) {
    const size_t b = path.find('/', a + 1);
    kind = path.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
    if (path.substr(0, a) == "npc") kind = "npc";
  }
  std::string_view piece;
  const size_t under = path.rfind('_'), dot = path.rfind('.');
  if (under != std::string_view::npos && dot != std::string_view::npos && dot > under) piece = path.substr(under + 1, dot - under - 1);
  return std::string(kind) + (piece.empty() ? "" : " " + std::string(piece));
}

namespace {

// Gives the same value for the same text on each run, which std::hash does not promise, so a
// placeholder keeps its colour. The unsigned product wraps by design of the hash.
uint32_t fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// HSV (h in degrees) to 8-bit RGB.
void hsv(double h, double s, double v, uint8_t out[3]) {
  // For h = 90, s = 0.5, v = 0.8: c = 0.4, x = 0.2, m = 0.4. Sector 1 gives (0.2, 0.4, 0), and
  // adding m gives (0.6, 0.8, 0.4), or 153, 204, 102.
  double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  int sector = static_cast<int>(h / 60.0) % 6;
  switch (sector) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  out[0] = static_cast<uint8_t>(std::lround((r + m) * 255));
  out[1] = static_cast<uint8_t>(std::lround((g + m) * 255));
  out[2] = static_cast<uint8_t>(std::lround((b + m) * 255));
}

constexpr size_t kMaxCachedTexts = 512;

// Placeholder labels: small type, inside the border, dark on the light fill.
constexpr int kLabelMaxPx = 11;
// Below this size a label is left out or loses characters instead of shrinking further.
constexpr int kLabelMinPx = 8;
constexpr int kLabelInset = 3;
constexpr Color3 kLabelInk{20, 20, 20};
// Figure holders: a light outline, so it reads over any ground.
constexpr Color3 kFigureInk{235, 235, 240};
constexpr int kFigureLine = 2;

// The comparisons are strict, so boxes that merely touch along an edge do not overlap.
bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The canvas-aligned box holding `box` (a child's own box) mapped by `m`.
Rect bounds(const Affine& m, Size box) {
  Vec2 c[4] = {m.apply({0, 0}), m.apply({box.width, 0}), m.apply({0, box.height}), m.apply({box.width, box.height})};
  double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

int pixels_of(double extent) { return std::clamp(static_cast<int>(std::ceil(extent - 1e-6)), 1, 4096); }

}  // namespace

// The node must be plain and childless: once a real figure is added under it, the outline is no
// longer drawn.
bool is_figure_holder(const Node& node) {
  const std::string& n = node.name();
  return node.kind() == NodeKind::GUINode && node.children().empty() &&
         (n == "node_role" || n.rfind("node_figure", 0) == 0);
}

struct Renderer::Label {
  std::vector<std::string> lines;  // none: no label
  int px = 0;
  Rect box;  // picture pixels from the top-left corner
};

// What a node hands down to its subtree. draw() copies it for each child, so a change made in one
// branch does not reach its siblings.
struct Renderer::Pass {
  bool greyed = false;
  // No value means no clipping, while a rectangle of width or height 0 clips everything away.
  std::optional<std::array<int, 4>> clip;  // framebuffer pixels x, y, width, height
};

Result<std::unique_ptr<Renderer>> Renderer::create(RenderOptions options, ProgramLibrary* programs) {
  // Parts are handed over once all of them exist, and the options are moved last because the steps
  // before read the size and the font path from them.
  std::unique_ptr<Renderer> r(new Renderer());
  auto target = RenderTarget::create(options.width, options.height);
  if (!target) return target.error();
  auto standard = Program::build_standard();
  if (!standard) return standard.error();
  auto font = Font::load(options.font_path);
  if (!font) return font.error();
  r->options_ = std::move(options);
  // A plain pointer that is not owned: the library must outlive the renderer. It may be null, and
  // then the standard program is used.
  r->programs_ = programs;
  r->target_ = std::move(*target);
  r->standard_ = *standard;
  r->font_ = std::move(*font);
  return r;
}

Status Renderer::draw(const Node& root) {
  // Counts and problems belong to one picture, while the texture caches carry over to the next.
  stats_ = {};
  used_.clear();
  const float* bg = options_.background;
  target_->clear(bg[0], bg[1], bg[2], bg[3]);
  // Depth-first with a stack of its own: a tree built in code may be of any depth, and
  // drawing must not run off the end of the call stack. Children draw in order.
  struct Todo {
    const Node* node;
    // Maps the space the node is placed in, its parent's content space, onto the target.
    Affine parent;
    Pass pass;
  };
  // The root starts from the identity, so ancestors it may have play no part in where it is drawn.
  std::vector<Todo> todo{{&root, Affine{}, Pass{}}};
  while (!todo.empty()) {
    Todo t = std::move(todo.back());
    todo.pop_back();
    Affine inner;
    // This call updates t.pass and fills `inner`, which the children pushed below inherit. A
    // hidden node returns false and its subtree is dropped.
    if (!draw_node(*t.node, t.parent, t.pass, inner)) continue;
    const auto& kids = t.node->children();
    // Pushed in reverse so the first child is popped first and its whole subtree is drawn before
    // its next sibling, which then covers it.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back({it->get(), inner, t.pass});
  }
  // A problem does not stop the picture: the rest is drawn, and the first problem stands for them
  // all in the result.
  if (!stats_.problems.empty()) return stats_.problems.front();
  return Status::success();
}

Status Renderer::write_png(const std::string& path) const { return target_->write_png(path); }

std::optional<std::string> Renderer::frame_path(std::string_view flat_name) const {
  if (!safe_frame_name(flat_name)) return std::nullopt;
  std::string file = std::string(flat_name) + ".png";
  bool regional = flat_name.rfind("i18n_", 0) == 0;
  // Earlier folders win, even over a regional file in a later one. For "i18n_title" and region
  // "en" the order is dir1/en, dir1, dir2/en, dir2.
  for (const std::string& dir : options_.sprite_dirs) {
    // With an error code the check does not throw, and a folder that cannot be read counts as
    // lacking the file.
    std::error_code ec;
    if (regional) {
      std::string p = dir + "/" + options_.region + "/" + file;
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    std::string p = dir + "/" + file;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<std::string> Renderer::picture_file(std::string_view path) const {
  // No picture folder or a refused path gives no file, and picture() then draws a placeholder.
  if (options_.picture_dir.empty() || !safe_picture_path(path)) return std::nullopt;
  std::string p = options_.picture_dir + "/" + std::string(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  return p;
}

const Renderer::Loaded* Renderer::picture(std::string_view path, const Node& node, PixelFormat format) {
  const Size box = node.size();
  // The box size is in the key because a placeholder is painted at exactly that size, and the
  // format because it decides the texture's contents.
  const std::string key = "picture:" + std::string(path) + "@" + pixel_format_name(format) + "@" +
                          std::to_string(pixels_of(box.width)) + "x" + std::to_string(pixels_of(box.height));
  const Loaded* found = nullptr;
  if (auto it = frames_.find(key); it != frames_.end()) {
    found = &it->second;
  } else {
    if (!safe_picture_path(path)) {
      // The placeholder made below is cached under the same key, so later pictures that find it do
      // not report this problem again.
      stats_.problems.push_back(Error("picture path refused (it would leave the picture folder): " + std::string(path)));
    } else if (auto file = picture_file(path)) {
      auto image = read_png(*file);
      if (!image) stats_.problems.push_back(image.error());
      else found = store(frames_, key, *image, format, false);
    }
    if (!found) {
      // Coloured from the path, bordered, its kind and piece small at the top-left.
      Label label = placeholder_label(picture_label(path), box);
      // The colour comes from the full path but the words from the short label, so the image is
      // made without a label and the words are drawn separately.
      Image img = placeholder_image(path, box, {});
      if (!label.lines.empty())
        font_->draw_lines(img, Rect{label.box.x, label.box.y, img.width - 2.0 * kLabelInset, label.box.height + kLabelInset},
                          label.lines, label.px, HAlign::left, VAlign::top, kLabelInk);
      found = store(frames_, key, img, format, true);
    }
  }
  if (!found) return nullptr;
  // Counted per use, while the bytes below count once per texture in a picture. Unlike in frame(),
  // a placeholder's bytes count here too.
  if (found->placeholder) ++stats_.placeholders;
  if (used_.insert(found->texture.get()).second) {
    (found->texture->format() == PixelFormat::RGBA8888 ? stats_.texture_bytes_8888 : stats_.texture_bytes_4444) +=
        found->texture->bytes();
  }
  return found;
}

PixelFormat Renderer::format_of(std::string_view flat_name) const {
  return options_.rgba8888_frames.count(flat_name) ? PixelFormat::RGBA8888 : kDefaultPixelFormat;
}

Renderer::Label Renderer::placeholder_label(std::string_view flat_name, Size box) {
  const int w = pixels_of(box.width), h = pixels_of(box.height);
  std::vector<std::string> lines = {std::string(flat_name)};
  if (flat_name.rfind("i18n_", 0) == 0) lines.push_back("[" + options_.region + "]");
  const int count = static_cast<int>(lines.size());
  const double room = w - 2.0 * kLabelInset;
  // A 24 pixel high box leaves 18, so one line gets the maximum of 11 and two lines get 9. At 20
  // high two lines would get 7, below the minimum, and the label is dropped.
  int px = std::min(kLabelMaxPx, (h - 2 * kLabelInset) / count);
  if (px < kLabelMinPx || room <= 0) return {};
  double wide = font_->line_width(lines.front(), px);
  // Shrinks in proportion: 100 wide at 11 pixels with room for 80 gives 8.8, cut down to 8.
  if (wide > room) px = std::max(kLabelMinPx, static_cast<int>(px * room / wide));
  // Still too wide: the head gives way, one character at a time.
  std::string name = lines.front();
  for (size_t cut = 0; font_->line_width(lines.front(), px) > room;) {
    // Steps one byte, then past UTF-8 continuation bytes (10xxxxxx), so the cut does not split a
    // character. The text is rebuilt from the full name each round, which keeps a single "..." in
    // front.
    do ++cut;
    while (cut < name.size() && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80);
    if (cut >= name.size()) return {};  // not even one character fits
    lines.front() = "..." + name.substr(cut);
  }
  double width = 0;
  // A region line wider than the room is not shortened, but its width is capped so the box stays
  // inside the borders.
  for (const std::string& l : lines) width = std::max(width, std::min(room, font_->line_width(l, px)));
  return {std::move(lines), px, Rect{double(kLabelInset), double(kLabelInset), std::ceil(width), double(px * count)}};
}

Image Renderer::placeholder_image(std::string_view flat_name, Size box, const Label& label) {
  Image img(pixels_of(box.width), pixels_of(box.height));
  uint8_t fill[3], edge[3];
  // Fill and edge share a hue taken from the name, so equal names match in colour at any size.
  double hue = fnv1a(flat_name) % 360;
  hsv(hue, 0.45, 0.78, fill);
  hsv(hue, 0.6, 0.4, edge);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // The border is one pixel wide; an image one or two pixels across is all border.
      bool border = x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1;
      uint8_t* p = img.at(x, y);
      const uint8_t* c = border ? edge : fill;
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
  if (!label.lines.empty())
    font_->draw_lines(img, Rect{label.box.x, label.box.y, img.width - 2.0 * kLabelInset, label.box.height + kLabelInset},
                      label.lines, label.px, HAlign::left, VAlign::top, kLabelInk);
  return img;
}

// Wraps load_frame() with the counting, which has to happen for cached frames as well because the
// counts start at zero for each picture.
const Renderer::Loaded* Renderer::frame(std::string_view flat_name, const Node& node) {
  const Loaded* found = load_frame(flat_name, node);
  if (!found) return nullptr;
  // A placeholder counts once per use and adds no bytes. Other textures add theirs on first use in
  // the picture, so frames cut from one sheet count that sheet once.
  if (found->placeholder) {
    ++stats_.placeholders;
  } else if (used_.insert(found->texture.get()).second) {
    (found->texture->format() == PixelFormat::RGBA8888 ? stats_.texture_bytes_8888 : stats_.texture_bytes_4444) +=
        found->texture->bytes();
    if (found->placeholder_sheet) ++stats_.placeholder_sheets;
  }
  return found;
}

const Renderer::Loaded* Renderer::load_sheet_frame(std::string_view flat_name, const SheetRect& sheet) {
  // The sheet's file comes from data: only plain relative paths are read.
  const bool safe = !sheet.sheet.empty() && sheet.sheet.front() != '/' && sheet.sheet.find("..") == std::string::npos;
  // The same sheet asked for in two formats becomes two textures.
  const std::string key = sheet.sheet + "@" + pixel_format_name(sheet.format);
  auto it = sheets_.find(key);
  if (it == sheets_.end()) {
    std::optional<Image> picture;
    // A refused sheet name or an unset folder is not reported as a problem; it leads to a
    // placeholder sheet.
    if (safe && !options_.sheet_dir.empty()) {
      std::error_code ec;
      std::string path = options_.sheet_dir + "/" + sheet.sheet;
      if (std::filesystem::is_regular_file(path, ec)) {
        auto image = read_png(path);
        if (image) picture = std::move(*image);
        else stats_.problems.push_back(image.error());
      }
    }
    bool placeholder = !picture;
    if (placeholder) {
      // A placeholder sheet in the sheet's own format, big enough for the rectangle.
      const int w = std::max(1, pixels_of(sheet.rect.x + sheet.rect.width));
      const int h = std::max(1, pixels_of(sheet.rect.y + sheet.rect.height));
      picture = placeholder_image(sheet.sheet, {double(w), double(h)}, {});
    }
    // Stored as not being a placeholder even when it is one, so that its frames are still sliced
    // and its bytes counted; the flag set below tells the two apart.
    const Loaded* stored = store(sheets_, key, *picture, sheet.format, false);
    if (!stored) return nullptr;
    // store() returns a const pointer, so the entry is looked up again to set the flag.
    it = sheets_.find(key);
    it->second.placeholder_sheet = placeholder;
  }
  // The copy refers to the sheet's texture and adds the frame's own size and rectangle;
  // draw_picture() uses them to sample just that part.
  Loaded frame = it->second;
  frame.size = {sheet.rect.width, sheet.rect.height};
  frame.sub = sheet.rect;
  // The cache is a std::map, so this pointer stays valid while other frames are added.
  return &frames_.emplace(std::string(flat_name), std::move(frame)).first->second;
}

const Renderer::Loaded* Renderer::load_frame(std::string_view flat_name, const Node& node) {
  // The bare name finds real pictures and sheet frames, which serve nodes of any size.
  // Placeholders are kept under longer keys that depend on the node.
  if (auto it = frames_.find(flat_name); it != frames_.end()) return &it->second;
  if (options_.frames) {
    if (const SpriteFrame* f = options_.frames->find(flat_name); f && f->sheet) return load_sheet_frame(flat_name, *f->sheet);
  }
  // The label goes to the first corner, top-left then bottom-left, that nothing of the
  // node lies over (own space is y up).
  const Size box = node.size();
  // The label is laid out before the cache is asked, because its position is part of the
  // placeholder's key.
  Label label = placeholder_label(flat_name, box);
  const std::vector<Rect> covered = covered_parts(node);
  auto clear_at = [&](double top) {
    // Turns a distance from the top into a y-up position: in a box 40 high, a label 11 high placed
    // 3 from the top starts at y = 40 - 3 - 11 = 26.
    const Rect own{label.box.x, box.height - top - label.box.height, label.box.width, label.box.height};
    return std::none_of(covered.begin(), covered.end(), [&](const Rect& r) { return overlap(r, own); });
  };
  if (!label.lines.empty() && !clear_at(label.box.y)) {
    label.box.y = pixels_of(box.height) - kLabelInset - label.box.height;
    // Both corners are covered, so the placeholder goes without words.
    if (!clear_at(label.box.y)) label = {};
  }
  std::string placeholder_key = std::string(flat_name) + "@" + std::to_string(pixels_of(box.width)) + "x" +
                                std::to_string(pixels_of(box.height)) +
                                (label.lines.empty() ? "" : "+label@" + std::to_string(int(label.box.y)));
  // A cached placeholder answers before the disk is searched, so a file added later is not noticed
  // for this key.
  if (auto it = frames_.find(placeholder_key); it != frames_.end()) return &it->second;
  if (auto path = frame_path(flat_name)) {
    auto image = read_png(*path);
    // An unreadable file is reported, and like a failed upload it falls through to the placeholder
    // below.
    if (!image) stats_.problems.push_back(image.error());
    else if (const Loaded* loaded = store(frames_, std::string(flat_name), *image, format_of(flat_name), false))
      return loaded;
  }
  return store(frames_, std::move(placeholder_key), placeholder_image(flat_name, box, label), PixelFormat::RGBA8888,
               true);
}

const Renderer::Loaded* Renderer::store(std::map<std::string, Loaded, std::less<>>& cache, std::string key,
                                        const Image& image, PixelFormat format, bool placeholder) {
  // On failure nothing is cached, so the next use tries the upload again.
  auto texture = Texture::upload(image, format);
  if (!texture) {
    stats_.problems.push_back(texture.error());
    return nullptr;
  }
  Size size{static_cast<double>(image.width), static_cast<double>(image.height)};
  // emplace keeps an entry that already has this key, so callers look the key up before they build
  // an image.
  return &cache.emplace(std::move(key), Loaded{*texture, size, placeholder}).first->second;
}

const Renderer::Loaded* Renderer::text(const std::vector<std::string>& lines, int px, HAlign h, VAlign v, Size box) {
  // Colour is not in the key: it is applied as a tint when drawn, so one texture serves a text in
  // several colours.
  std::string key = std::to_string(px) + "|" + std::to_string(static_cast<int>(h)) + std::to_string(static_cast<int>(v)) +
                    "|" + std::to_string(pixels_of(box.width)) + "x" + std::to_string(pixels_of(box.height));
  // The line break before each line keeps {"a", "b"} apart from {"ab"}.
  for (const std::string& l : lines) key += "\n" + l;
  // Use the returned pointer before asking for another text: a miss with a full cache empties it
  // and leaves older pointers dangling.
  if (auto it = texts_.find(key); it != texts_.end()) return &it->second;
  // Texts change while a screen runs (timers, counters): keep the cache bounded.
  if (texts_.size() >= kMaxCachedTexts) texts_.clear();
  Image img(pixels_of(box.width), pixels_of(box.height));
  // White ground at alpha 0, so filtering at the glyphs' edges blends towards white, not black.
  for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
  font_->draw_lines(img, Rect{0, 0, static_cast<double>(img.width), static_cast<double>(img.height)}, lines, px, h, v);
  return store(texts_, std::move(key), img, PixelFormat::RGBA8888, false);
}

void Renderer::draw_picture(const Node& node, const Affine& m, const Pass& pass, const Loaded& pic, Size box,
                            const Slice9* slice9, double fill, float opacity, Color3 tint) {
  // An empty box covers nothing, and the divisions by a piece's width below need a positive one.
  if (box.width <= 0 || box.height <= 0) return;
  std::vector<Piece> pieces;
  if (slice9 && slice9->enabled && !pic.placeholder)
    pieces = slice_pieces(box, pic.size, slice9->insets);
  else
    pieces.push_back({0, 0, box.width, box.height, 0, 1, 1, 0});
  if (fill < 1.0) {
    // With a box 200 wide and fill 0.25 the cut is at 50: a piece from 0 to 200 with u from 0 to 1
    // ends at 50 with u = 0.25. A fill of 0 or less drops all pieces.
    double cut = box.width * std::max(0.0, fill);
    std::vector<Piece> kept;
    for (Piece p : pieces) {
      if (p.x0 >= cut) continue;
      if (p.x1 > cut) {
        // Must come before x1 changes, as the share is taken from the uncut width.
        p.u1 = p.u0 + (p.u1 - p.u0) * (cut - p.x0) / (p.x1 - p.x0);
        p.x1 = cut;
      }
      kept.push_back(p);
    }
    pieces = std::move(kept);
  }
  // Flipping mirrors the picture inside the own box only.
  Affine flip;
  // Maps x to width - x. The fill was cut before this, so a flipped loading bar fills from the
  // right.
  if (node.flipped_x()) flip.a = -1, flip.tx = box.width;
  if (node.flipped_y()) flip.d = -1, flip.ty = box.height;
  // The flip applies first, in own space, and then the node's placement.
  Affine to_target = m.then_inner(flip);

  // The program: grey for a disabled subtree, else the node's own, else the standard.
  const Program* program = standard_.get();
  UniformValues uniforms;
  // Grey takes precedence, so a node's own program and its uniforms are dropped while it is
  // disabled.
  if (pass.greyed) {
    if (programs_) program = programs_->find(kGrayProgram);
    uniforms["gray_val"] = {kGrayValue};
  } else if (!node.program().empty()) {
    if (programs_) program = programs_->find(node.program());
    uniforms = node.program_uniforms();
  }
  // Covers a library that has no program for the name.
  if (!program) program = standard_.get();

  std::vector<Quad> quads;
  for (const Piece& p : pieces) {
    Quad q;
    // Bottom-left, bottom-right, top-left, top-right: the corner order Quad requires.
    const double xs[4] = {p.x0, p.x1, p.x0, p.x1}, ys[4] = {p.y0, p.y0, p.y1, p.y1};
    double us[4] = {p.u0, p.u1, p.u0, p.u1}, vs[4] = {p.v0, p.v0, p.v1, p.v1};
    if (pic.sub) {
      // A sheet frame samples its rectangle of the sheet (rows from the top).
      const double tw = pic.texture->width(), th = pic.texture->height();
      for (int i = 0; i < 4; ++i) {
        // With a rectangle at x = 100, 50 wide, on a sheet 200 wide, u = 0 becomes 0.5 and u = 1
        // becomes 0.75. Slicing and fill worked in fractions of the frame, so they carry over.
        us[i] = (pic.sub->x + us[i] * pic.sub->width) / tw;
        vs[i] = (pic.sub->y + vs[i] * pic.sub->height) / th;
      }
    }
    for (int i = 0; i < 4; ++i) {
      Vec2 at = to_target.apply({xs[i], ys[i]});
      q.corner[i] = {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(us[i]),
                     static_cast<float>(vs[i]), tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, opacity};
    }
    quads.push_back(q);
  }
  // Points into `pass`, which outlives the draw call.
  const int* scissor = pass.clip ? pass.clip->data() : nullptr;
  Status s = target_->draw(*program, uniforms, *pic.texture, quads, Blend::Normal, scissor);
  // Recorded instead of returned, so one failing piece does not cost the rest of the picture.
  if (!s.ok()) stats_.problems.push_back(s.error());
}

// Results are in the node's own space, y up, so load_frame() can test them against a label
// directly. Just direct children are looked at, not their descendants.
std::vector<Rect> Renderer::covered_parts(const Node& node) {
  std::vector<Rect> out;
  const Size box = node.size();
  if (const auto* b = node.as<GUIButton>(); b && !b->title().empty()) {
    const int px = b->title_font_size();
    const double w = font_->line_width(b->title(), px);
    // The title is taken as one centred strip: 60 wide at 20 pixels in a 100 x 40 box covers (20,
    // 10, 60, 20).
    out.push_back({(box.width - w) / 2, (box.height - px) / 2, w, static_cast<double>(px)});
  }
  // Children, and later siblings, that draw something of their own (groups and scroll
  // areas draw nothing themselves).
  auto draws = [](const Node& n) {
    if (!n.visible() || n.kind() == NodeKind::GUINode || n.kind() == NodeKind::GUIScrollView) return false;
    const auto* t = n.as<GUIText>();
    return !t || !t->text().empty();
  };
  for (const NodePtr& c : node.children())
    if (draws(*c)) out.push_back(bounds(c->local_transform(), c->size()));
  const Affine own = node.local_transform();
  // The root has no siblings, and a node scaled to 0 has no inverse to bring theirs into its
  // space.
  if (node.parent() && own.determinant() != 0) {
    const Affine from_parent = own.inverse();
    const auto& siblings = node.parent()->children();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const NodePtr& p) { return p.get() == &node; });
    // Starts after this node, since earlier siblings lie under it. If the node is not found, the
    // loop does not run.
    for (it = it == siblings.end() ? it : it + 1; it != siblings.end(); ++it)
      if (draws(**it)) out.push_back(bounds(from_parent.then_inner((*it)->local_transform()), (*it)->size()));
  }
  return out;
}

void Renderer::draw_figure_holder(const Node& node, const Affine& m, const Pass& pass) {
  Size box = node.size();
  Affine at = m;
  if (box.width <= 0 || box.height <= 0) {
    box = kFigureBox;
    Affine feet;
    // For a node without a size, its origin becomes the middle of the outline's bottom edge, so
    // the figure stands on the node's position.
    feet.tx = -box.width / 2;
    at = m.then_inner(feet);
  }
  // One outline per pixel size is shared by all holders of that size.
  const std::string key = "figure@" + std::to_string(pixels_of(box.width)) + "x" + std::to_string(pixels_of(box.height));
  const Loaded* outline = nullptr;
  if (auto it = frames_.find(key); it != frames_.end()) {
    outline = &it->second;
  } else {
    Image img(pixels_of(box.width), pixels_of(box.height));
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        // Leaves the inside untouched and paints just the ring of kFigureLine pixels.
        if (x >= kFigureLine && y >= kFigureLine && x < img.width - kFigureLine && y < img.height - kFigureLine)
          continue;
        uint8_t* p = img.at(x, y);
        p[0] = kFigureInk.r, p[1] = kFigureInk.g, p[2] = kFigureInk.b, p[3] = 255;
      }
    // A height of 60 gives 24, capped at 16; a height of 30 gives 9; a height of 10 gives -1,
    // raised to 1.
    const int px = std::clamp((img.height - 4 * kLabelInset) / 2, 1, kLabelMaxPx + 5);
    font_->draw_lines(img, Rect{2.0 * kLabelInset, 2.0 * kLabelInset, img.width - 4.0 * kLabelInset, px * 1.0},
                      {"figure"}, px, HAlign::left, VAlign::top, kFigureInk);
    outline = store(frames_, key, img, PixelFormat::RGBA8888, true);
  }
  if (outline) draw_picture(node, at, pass, *outline, box, nullptr);
}

bool Renderer::draw_node(const Node& node, const Affine& parent, Pass& pass, Affine& inner) {
  if (!node.visible()) return false;
  Affine m = parent.then_inner(node.local_transform());
  // Set here and not cleared further down, so an enabled child of a disabled node is grey too.
  if (!node.enabled()) pass.greyed = true;
  ++stats_.nodes_drawn;
  const Size box = node.size();
  // Draws a named frame over the node's box; an empty name means the node has no such picture and
  // draws nothing.
  auto picture = [&](const std::string& frame_name, const Slice9* slice9, double fill = 1.0) {
    if (frame_name.empty()) return;
    if (const Loaded* f = frame(frame_name, node)) draw_picture(node, m, pass, *f, box, slice9, fill);
  };
  auto words = [&](const std::vector<std::string>& lines, int px, HAlign h, VAlign v, Color3 colour,
                   Size area, const Affine& at) {
    if (lines.empty() || px <= 0) return;
    if (const Loaded* t = text(lines, px, h, v, area)) draw_picture(node, at, pass, *t, area, nullptr, 1.0, 1.0f, colour);
  };

  switch (node.kind()) {
    case NodeKind::GUINode:
      if (is_figure_holder(node)) draw_figure_holder(node, m, pass);
      break;
    case NodeKind::GUIImage: {
      const auto* img = node.as<GUIImage>();
      const std::string& f = img->frame();
      if (!options_.picture_prefix.empty() && f.starts_with(options_.picture_prefix)) {
        const std::string_view path = std::string_view(f).substr(options_.picture_prefix.size());
        // Written with this-> because the local lambda of the same name hides the method. Such
        // pictures are stretched to the box without slicing.
        if (const Loaded* p = this->picture(path, node, img->picture_format())) draw_picture(node, m, pass, *p, box, nullptr);
      } else {
        picture(f, &img->slice9());
      }
      break;
    }
    case NodeKind::GUIText: {
      const auto* t = node.as<GUIText>();
      const int px = t->font_size();
      if (!t->auto_sized()) {
        // Wrapped by the real glyphs, so no word runs past the area.
        words(font_->wrap(t->text(), px, box.width), px, t->h_align(), t->v_align(), t->color(), box, m);
        break;
      }
      // The box follows the design rule; where the real glyphs are wider the picture
      // widens about the anchor, so nothing is cut and the anchored point stays.
      std::vector<std::string> lines = t->lines();
      if (t->secret()) {
        // Bullets, one per character: the picture never shows a secret's words.
        for (std::string& l : lines) {
          std::string dots;
          for (size_t i = 0, n = utf8::length(l); i < n; ++i) dots += "\u2022";
          l = dots;
        }
      }
      double real = 0;
      for (const std::string& l : lines) real = std::max(real, font_->line_width(l, px));
      Size area = box;
      Affine at = m;
      if (real > box.width) {
        // A box 100 wide with glyphs 120.4 wide grows to 121. Anchored at 0.5 it moves left by
        // 10.5, at 0 it grows to the right alone, at 1 to the left alone.
        area.width = std::ceil(real);
        Affine shift;
        shift.tx = node.anchor().x * (box.width - area.width);
        at = m.then_inner(shift);
      }
      words(lines, px, t->h_align(), t->v_align(), t->color(), area, at);
      break;
    }
    case NodeKind::GUIButton: {
      const auto* b = node.as<GUIButton>();
      picture(b->normal_frame(), &b->slice9());
      // Drawn after the frame so that the title lies on top of it.
      if (!b->title().empty())
        words({b->title()}, b->title_font_size(), HAlign::center, VAlign::center, b->title_color(), box, m);
      break;
    }
    case NodeKind::GUICheckBox: {
      // The box by state (disabled, else ticked, else plain), then the tick when ticked.
      const auto* c = node.as<GUICheckBox>();
      const GUICheckBox::Frames& f = c->frames();
      // The inherited state is used and not the node's own flag, so a disabled ancestor selects
      // the disabled frames as well.
      picture(pass.greyed ? f.box_disabled : c->ticked() ? f.box_ticked : f.box, nullptr);
      if (c->ticked()) picture(pass.greyed ? f.tick_disabled : f.tick, nullptr);
      break;
    }
    case NodeKind::GUILoadingBar: {
      const auto* l = node.as<GUILoadingBar>();
      // 50 percent becomes a fill of 0.5; at 100 and above nothing is cut.
      picture(l->frame(), nullptr, l->percent() / 100.0);
      break;
    }
    case NodeKind::GUIEditBox: {
      const auto* e = node.as<GUIEditBox>();
      // An empty value gets a dimmer colour than one that has been entered.
      Color3 colour = e->value().empty() ? Color3{150, 150, 150} : Color3{255, 255, 255};
      words({e->display_text(options_.mask_secrets)}, e->font_size(), HAlign::left, VAlign::center, colour, box, m);
      break;
    }
    case NodeKind::GUIScrollView: {
      // Children are clipped to the scroll area's box (its canvas-aligned extent).
      Vec2 c[4] = {m.apply({0, 0}), m.apply({box.width, 0}), m.apply({0, box.height}), m.apply({box.width, box.height})};
      double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
      for (const Vec2& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      // Rounds outwards so that partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to 21.
      int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
      int ix1 = static_cast<int>(std::ceil(x1)), iy1 = static_cast<int>(std::ceil(y1));
      if (pass.clip) {
        const auto& k = *pass.clip;
        // A nested area is cut to the one around it: 80 to 150 inside 0 to 100 leaves 80 to 100.
        ix0 = std::max(ix0, k[0]), iy0 = std::max(iy0, k[1]);
        ix1 = std::min(ix1, k[0] + k[2]), iy1 = std::min(iy1, k[1] + k[3]);
      }
      // Areas that do not meet would give a negative size, which GL rejects; 0 makes the children
      // draw nothing.
      pass.clip = std::array<int, 4>{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
      break;
    }
  }
  inner = m;
  // The shift moves the children and not the node, so a scroll area's clip stays put while its
  // content slides beneath it.
  if (Vec2 shift = node.content_shift(); shift.x != 0 || shift.y != 0) {
    Affine t;
    t.tx = shift.x;
    t.ty = shift.y;
    inner = m.then_inner(t);
  }
  return true;
}

}  // namespace court::engine
