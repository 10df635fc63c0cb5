// Playing effects: EffectManager turns an effect id into its sheets, frames and
// settings and adds an EffectNode (an image named after the id, animating its frames)
// to the group that asked for it, in the layer of its `hierarchy`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/region.h"
#include "base/result.h"
#include "effect/effect_data_reader.h"
#include "engine/frame_animation.h"
#include "engine/scheduler.h"
#include "engine/sprite_frames.h"
#include "engine/widgets.h"

namespace court::effect {

// Frames an effect without art plays: placeholders spread over its sheets.
inline constexpr int kPlaceholderFrames = 8;
// The frame rate outside battle.
inline constexpr int kFpsOutsideBattle = 24;

struct EffectSheet {
  std::string file;  // "res/effect/10001_daoguang1.png", relative to the base folder
  engine::PixelFormat format = engine::kDefaultPixelFormat;
  bool placeholder = false;  // no picture (or no frame list) on disk
  std::vector<std::string> frames;
};

// Everything a play of one id needs, decided before anything is shown.
struct EffectPlan {
  EffectRow settings;
  bool has_row = false;
  std::vector<EffectSheet> sheets;
  std::vector<std::string> frames;  // in playing order
  int fps = kFpsOutsideBattle;
  int plays = 1;     // 0 loops
  double scale = 1;  // scale / 100
  int layer = 1;
  int64_t duration_ms = 0;
  // The playing time in ms (-1: loops for ever).
  int64_t length_ms() const;
};

// Plans a play of `id`: a malformed id is an error (no path is made from it); a
// frame list that does not read is an error with its position. Registers the frames
// of every sheet in `frames` (sheet rectangles; placeholders without art).
Result<EffectPlan> plan_effect(const EffectDataReader& data, const std::string& base_dir, Region region,
                               std::string_view id, bool in_battle, engine::SpriteFrameRegistry& frames);

// One effect on screen: an image named after its id, stepping through its frames.
class EffectNode : public engine::GUIImage {
 public:
  EffectNode(engine::Scheduler& scheduler, EffectPlan plan);
  const EffectPlan& plan() const { return plan_; }
  engine::FrameAnimation& animation() { return *animation_; }

 private:
  EffectPlan plan_;
  std::unique_ptr<engine::FrameAnimation> animation_;
};

class EffectManager {
 public:
  // All must outlive the manager.
  EffectManager(const EffectDataReader& data, std::string base_dir, Region region, engine::Scheduler& scheduler,
                engine::SpriteFrameRegistry& frames)
      : data_(data), base_dir_(std::move(base_dir)), region_(region), scheduler_(scheduler), frames_(frames) {}

  // Adds the effect to `group` over the effects of lower layers and of its own layer
  // played before it, under those of higher layers; starts it; removes it from the
  // group at its end.
  Result<EffectNode*> play(std::string_view id, engine::Node& group, bool in_battle);

 private:
  const EffectDataReader& data_;
  std::string base_dir_;
  Region region_;
  engine::Scheduler& scheduler_;
  engine::SpriteFrameRegistry& frames_;
};

}  // namespace court::effect
