// Planning and playing effects.
#include "effect/effect_manager.h"

#include <cstdio>
#include <filesystem>

#include "common/data_manager.h"

namespace court::effect {

namespace {

// "<id>_001": the frames of an effect, numbered from 1 over all its sheets.
std::string frame_name(std::string_view id, int n) {
  // Room for '_', up to six digits and the terminator; numbers below 100 are padded to three
  // digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "_%03d", n);
  return std::string(id) + buf;
}

// Reads `<sheet>.tsv` (name, x, y, width, height) into the registry.
Status read_frame_list(const std::string& path, const std::string& sheet_file, engine::PixelFormat format,
                       EffectSheet& sheet, engine::SpriteFrameRegistry& frames) {
  auto table = common::load_table_file("frames", path);
  if (!table.ok()) return table.error();
  auto cols = common::resolve_columns(*table, std::vector<common::FieldSchema>{
                                                  {"name", common::CellForm::text, {}, {}},
                                                  {"x", common::CellForm::integer, {}, {}},
                                                  {"y", common::CellForm::integer, {}, {}},
                                                  {"width", common::CellForm::integer, {}, {}},
                                                  {"height", common::CellForm::integer, {}, {}}});
  if (!cols.ok()) return cols.error();
  const auto& c = *cols;
  for (const common::ConfigRow& row : table->rows()) {
    std::string name(row.str_at(c[0]));
    const int32_t x = row.int_at(c[1]), y = row.int_at(c[2]), w = row.int_at(c[3]), h = row.int_at(c[4]);
    // A position of 0 is allowed, a width or height of 0 is not.
    if (x < 0 || y < 0 || w <= 0 || h <= 0) {
      return Error{"frame " + name + ": the rectangle must lie in the sheet with a positive size",
                   {path, row.line(), 1}};
    }
    // The registry gets the name before the next line moves it into the sheet.
    frames.add_sheet_frame(name, {sheet_file, {double(x), double(y), double(w), double(h)}, format});
    sheet.frames.push_back(std::move(name));
  }
  return {};
}

}  // namespace

// A set duration wins even over endless looping. Otherwise the time is frames times plays over
// fps, rounded up so that the last frame is not cut: 8 frames played once at 24 fps give (8000 +
// 23) / 24 = 334 ms. fps must not be 0.
int64_t EffectPlan::length_ms() const {
  if (duration_ms > 0) return duration_ms;
  if (plays == 0) return -1;
  const int64_t n = static_cast<int64_t>(frames.size()) * plays;
  return (n * 1000 + fps - 1) / fps;
}

Result<EffectPlan> plan_effect(const EffectDataReader& data, const std::string& base_dir, Region region,
                               std::string_view id, bool in_battle, engine::SpriteFrameRegistry& frames) {
  // Must come first: the id becomes part of the file paths below.
  if (Status st = check_effect_id(id); !st.ok()) return st.error();
  EffectPlan plan;
  plan.settings = data.settings(id, &plan.has_row);
  const EffectRow& s = plan.settings;
  plan.fps = in_battle ? s.battle_fps : kFpsOutsideBattle;
  plan.plays = s.play_times;
  // Divides by 100.0 to keep the fraction: 150 becomes 1.5, where integer division would give 1.
  plan.scale = s.scale / 100.0;
  plan.layer = s.hierarchy;
  plan.duration_ms = s.duration;

  const engine::PixelFormat format = data.is_32bit(id) ? engine::PixelFormat::RGBA8888 : engine::kDefaultPixelFormat;
  // Rows with i18nFlag 1 take their art from a folder named after the region; the others share one
  // folder.
  const std::string folder =
      "res/effect/" + (s.i18n_flag == 1 ? std::string(region_name(region)) + "/" : std::string());
  const int count = data.sheet_count(id);
  bool any_art = false;
  for (int n = 1; n <= count; ++n) {
    EffectSheet sheet;
    // The first sheet has no number, later ones do: '10001_daoguang1', then '10001_daoguang1_2'.
    const std::string stem = folder + std::string(id) + (n == 1 ? "" : "_" + std::to_string(n));
    sheet.file = stem + ".png";
    sheet.format = format;
    const std::string list = base_dir + "/" + stem + ".tsv";
    // A sheet needs both its picture and its frame list. One lacking either stays in the plan
    // without frames, and the effect plays the frames of the other sheets.
    if (std::filesystem::exists(base_dir + "/" + sheet.file) && std::filesystem::exists(list)) {
      if (Status st = read_frame_list(list, sheet.file, format, sheet, frames); !st.ok()) return st.error();
      any_art = true;
    } else {
      sheet.placeholder = true;
    }
    plan.sheets.push_back(std::move(sheet));
  }
  if (!any_art) {
    // No art: eight placeholder frames, spread in turn over the sheets.
    for (int f = 1; f <= kPlaceholderFrames; ++f) {
      // With three sheets, frames 1 to 8 go to sheets 0, 1, 2, 0, 1, 2, 0, 1. `count` is at least
      // 1 here, as sheet_count answers 1 for an unlisted id.
      EffectSheet& sheet = plan.sheets[static_cast<size_t>((f - 1) % count)];
      std::string name = frame_name(id, f);
      frames.add_sheet_frame(name, {sheet.file, {0, 0, 128, 128}, format});
      sheet.frames.push_back(name);
    }
    // Listed by number rather than sheet by sheet, which with three sheets would play 1, 4, 7, 2
    // and so on.
    for (int f = 1; f <= kPlaceholderFrames; ++f) plan.frames.push_back(frame_name(id, f));
  } else {
    for (const EffectSheet& sheet : plan.sheets) plan.frames.insert(plan.frames.end(), sheet.frames.begin(), sheet.frames.end());
  }
  return plan;
}

// The base class reads the id from the parameter before plan_ takes it over; bases are initialised
// first. The animation refers to this node and is owned by it.
EffectNode::EffectNode(engine::Scheduler& scheduler, EffectPlan plan) : GUIImage(plan.settings.id), plan_(std::move(plan)) {
  set_scale(plan_.scale, plan_.scale);
  set_position({0, 0});
  if (!plan_.frames.empty()) set_frame(plan_.frames.front());
  animation_ = std::make_unique<engine::FrameAnimation>(
      scheduler, *this, engine::FrameAnimationSpec{plan_.frames, plan_.fps, plan_.plays, plan_.duration_ms});
}

// Nothing is added to the group when planning fails. The returned pointer is good only while the
// node lives, and the node leaves the group when its animation ends, so callers must not keep it
// beyond that.
Result<EffectNode*> EffectManager::play(std::string_view id, engine::Node& group, bool in_battle) {
  auto plan = plan_effect(data_, base_dir_, region_, id, in_battle, frames_);
  if (!plan.ok()) return plan.error();
  auto node = std::make_shared<EffectNode>(scheduler_, std::move(*plan));
  // The constructor has already set the first frame, so the node takes that frame's size.
  if (const engine::SpriteFrame* f = frames_.find(node->frame())) node->set_size(f->size);
  // Over every effect of a layer up to its own, under the first of a higher layer.
  size_t at = group.children().size();
  for (size_t i = 0; i < group.children().size(); ++i) {
    // Children that are not effects are passed over. With layers 1, 1, 3 in the group, a new
    // effect of layer 1 goes in at index 2 and one of layer 3 at the end.
    const auto* other = dynamic_cast<const EffectNode*>(group.children()[i].get());
    if (other && other->plan().layer > node->plan().layer) {
      at = i;
      break;
    }
  }
  EffectNode& added = static_cast<EffectNode&>(group.insert_child(at, node));
  // Removed at its end; the animation may go with the node inside this call.
  added.animation().on_end([&added] { added.remove_from_parent(); });
  // Started only after the end handler is set, so no end can be missed.
  added.animation().play();
  return &added;
}

}  // namespace court::effect
