// The renderer: draws a node tree into an offscreen framebuffer with GL ES 2, for read-back and PNG.
#pragma once

#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/font.h"
#include "engine/gl_program.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "engine/program_library.h"
#include "engine/render_target.h"
#include "engine/sprite_frames.h"
#include "engine/texture.h"

namespace court::engine {

inline constexpr int kCanvasWidth = 1334;
inline constexpr int kCanvasHeight = 750;

struct RenderOptions {
  // The framebuffer: the canvas, or a given screen size.
  int width = kCanvasWidth;
  int height = kCanvasHeight;
  // Folders searched in order for `<flat name>.png`; an `i18n_` frame is first looked
  // for under `<folder>/<region>/`. A frame found nowhere is drawn as a placeholder.
  std::vector<std::string> sprite_dirs;
  // The region whose `i18n_` pictures are wanted; placeholders of `i18n_` frames show it.
  std::string region = "zh_cn";
  // Frames loaded as 32-bit RGBA8888; the others load as kDefaultPixelFormat.
  std::set<std::string, std::less<>> rgba8888_frames;
  // Frames that are rectangles of sheet pictures (SpriteFrame::sheet) are looked up
  // here, and their sheets read from `sheet_dir` + "/" + the sheet's file. Null: no
  // frame is a sheet rectangle.
  const SpriteFrameRegistry* frames = nullptr;
  std::string sheet_dir;
  std::string font_path = kDefaultFontPath;
  // Draw secret boxes (passwords) as bullets even while they show in clear: for
  // pictures that are written to files, so no password is ever stored in one.
  bool mask_secrets = false;
  // Pictures: an image whose frame begins with `picture_prefix` shows the file of the
  // rest of its path under `picture_dir` ("res/shape/role/hair/0/10001/hair_1.png"),
  // in the image's own picture format. The path is checked before any file opens
  // (segments of [A-Za-z0-9_.-], none empty, "." or ".."); an empty `picture_dir`
  // opens none. A picture without a file draws as a placeholder (picture_placeholder).
  std::string picture_prefix = "res/shape/";
  std::string picture_dir;
  // What the framebuffer holds before the tree is drawn (0 to 1).
  float background[4] = {0.12f, 0.12f, 0.14f, 1.0f};
};

// ---- Placeholders
// A frame without a picture draws as a placeholder of its box: a fill coloured by the
// frame's name, a one-pixel border, and a label in small type (8 to 11 pixels) in a
// corner: the name, and the region for an `i18n_` frame. Where the box is too narrow
// for the whole name its head gives way ("...role_xingbie1"): names of one screen
// share their heads and differ at the end. The label keeps out of the middle, where
// titles and texts are centred: it stands at the top-left corner, or at the bottom-left
// one where something is drawn over the top-left (its button title, a text, picture or
// control among its children or later siblings), and is left out where both are
// covered and in a box too small for readable type.
//
// A figure holder is an empty plain node (no children) named `node_role` or
// `node_figure...`: a figure will stand there. It draws as an outline labelled "figure",
// of its box, or, when it has no size, of a kFigureBox whose bottom edge is centred on
// the node's origin (the figure's feet). Once a figure is added below it, the holder
// draws nothing of its own.
inline constexpr Size kFigureBox{280, 560};
bool is_figure_holder(const Node& node);

// A picture path below the picture folder that may be opened: segments of
// [A-Za-z0-9_.-] joined by "/", none empty, "." or "..", ending in ".png".
bool safe_picture_path(std::string_view path);
// A picture without its file draws as a placeholder of the image's box (the figure
// gives each kind a box of its own), coloured from its path, bordered, with the kind
// and the piece written small ("clothes 1"; the second segment of the path and the
// number after its last "_"), uploaded in the picture's own format.
std::string picture_label(std::string_view path);

// What the last draw did, for checks and the command's summary.
struct RenderStats {
  int nodes_drawn = 0;
  int placeholders = 0;           // frames and pictures drawn as placeholders (each use)
  int placeholder_sheets = 0;     // sheets without a picture, drawn from a placeholder sheet (each once)
  size_t texture_bytes_8888 = 0;  // GL-side bytes of the frames used, loaded as RGBA8888
  size_t texture_bytes_4444 = 0;  // ... and as RGBA4444
  std::vector<Error> problems;   // programs that fell back, draws that failed
};

// Needs a current GL context for its whole life (engine::GlContext).
class Renderer {
 public:
  // `programs` gives per-node programs and the grey program for disabled controls;
  // it may be null, and then every node draws with the standard program.
  static Result<std::unique_ptr<Renderer>> create(RenderOptions options, ProgramLibrary* programs = nullptr);

  // Clears the framebuffer and draws `root` and its subtree: children over their
  // parent, later siblings over earlier ones, hidden subtrees skipped.
  Status draw(const Node& root);
  const RenderStats& stats() const { return stats_; }
  // The framebuffer's pixels, top row first.
  Image read_pixels() const { return target_->read_pixels(); }
  Status write_png(const std::string& path) const;

  // The picture of a frame as the renderer would load it, with the format the options
  // choose; nullopt for a frame without a PNG. Frames from untrusted names never
  // reach the file system: only [A-Za-z0-9_-] names are looked up.
  std::optional<std::string> frame_path(std::string_view flat_name) const;
  PixelFormat format_of(std::string_view flat_name) const;
  // The file of a picture path (without the prefix), or nullopt: a refused path or no
  // file. A refused path never reaches the file system.
  std::optional<std::string> picture_file(std::string_view path) const;

 private:
  Renderer() = default;
  struct Loaded {
    std::shared_ptr<const Texture> texture;
    Size size;          // the picture's own pixels
    bool placeholder = false;
    std::optional<Rect> sub;         // a sheet frame: its rectangle in the texture's pixels
    bool placeholder_sheet = false;  // ... of a sheet without a picture
  };
  // A sheet frame's texture: its sheet, loaded once in the sheet's format.
  const Loaded* load_sheet_frame(std::string_view flat_name, const SheetRect& sheet);
  struct Pass;
  struct Label;
  // Draws the node itself (false when hidden: its subtree is skipped); `pass` and
  // `inner` become what its children are drawn with.
  bool draw_node(const Node& node, const Affine& parent, Pass& pass, Affine& inner);
  // The texture of a frame of `node` for one use in this draw (counted in stats_),
  // loaded once; a placeholder's label keeps clear of the node's words.
  const Loaded* frame(std::string_view flat_name, const Node& node);
  const Loaded* load_frame(std::string_view flat_name, const Node& node);
  // A picture of an image (counted like a frame): its file, or its placeholder.
  const Loaded* picture(std::string_view path, const Node& node, PixelFormat format);
  // Uploads `image` and keeps it in `cache` under `key`; nullptr (and a problem) on failure.
  const Loaded* store(std::map<std::string, struct Loaded, std::less<>>& cache, std::string key, const Image& image,
                      PixelFormat format, bool placeholder);
  const Loaded* text(const std::vector<std::string>& lines, int px, HAlign h, VAlign v, Size box);
  void draw_picture(const Node& node, const Affine& m, const Pass& pass, const Loaded& picture, Size box,
                    const Slice9* slice9, double fill = 1.0, float opacity = 1.0f, Color3 tint = {});
  // The placeholder's label for a box (no lines where the box has no room for one).
  Label placeholder_label(std::string_view flat_name, Size box);
  Image placeholder_image(std::string_view flat_name, Size box, const Label& label);
  // What is drawn over the node's own frame, in its own space: a button's title, and
  // the children and later siblings that draw (texts, pictures, controls).
  std::vector<Rect> covered_parts(const Node& node);
  void draw_figure_holder(const Node& node, const Affine& m, const Pass& pass);

  RenderOptions options_;
  ProgramLibrary* programs_ = nullptr;
  std::shared_ptr<const Program> standard_;
  std::unique_ptr<RenderTarget> target_;
  std::unique_ptr<Font> font_;
  std::map<std::string, Loaded, std::less<>> frames_;
  std::map<std::string, Loaded, std::less<>> texts_;
  std::map<std::string, Loaded, std::less<>> sheets_;  // by file and format
  std::set<const Texture*> used_;  // frames the current draw has counted
  RenderStats stats_;
};

}  // namespace court::engine
