// `court effect ID ...`: how an effect plays (its row or none, sheets with their
// files and formats, frames, rate, plays, scale, layer, playing time), stepped frame
// by frame with --for; `court effect --mount KEY`: a mount's loading hints.
#include <cstdio>
#include <string>

#include "app/shots.h"
#include "args.h"
#include "base/clock.h"
#include "commands.h"
#include "output.h"
#include "common/data_manager.h"
#include "effect/effect_data_reader.h"
#include "effect/effect_manager.h"
#include "engine/scene.h"

namespace court::cli {

// Describes how an effect would play and can run it on a hand-driven clock, with no window and no
// waiting. The reader is loaded first and serves both forms of the command: `--mount` prints a
// mount's hints and returns, while an id goes to `plan_effect`, whose result is printed. The same
// id is then played by an `EffectManager` in a small scene, which `--for` steps and `--png` draws.
// The plan and the manager share one frame registry, and the scene has to exist before either
// option is handled.
const CommandSpec& effect_spec() {
  // The synopsis is also what the usage errors below print, so it has to cover both forms of the
  // command.
  static const CommandSpec kSpec{
      "effect",
      "effect ID [--battle] [--region zh_cn|zh_tw] [--for MS] [--png FILE] | effect --mount KEY",
      "shows how an effect plays, or a mount's loading hints",
      {region_option(), root_option(),
       {"battle", "", "play as in battle (the row's battleFps; 24 outside)"},
       {"for", "MS", "play for MS milliseconds in 16 ms frames, printing each frame change and the end"},
       {"png", "FILE", "draw the effect's first frame at the canvas centre into a PNG"},
       {"mount", "KEY", "the loading hints of a mount instead"}},
      "0 shown, 1 a bad id or unreadable data, 2 bad usage"};
  return kSpec;
}

// Status 2 covers a bad region, root or word count and a bad `--for`; status 1 covers a bad key or
// id and data that cannot be read.
int cmd_effect(const Argv& argv) {
  auto args = parse_args(argv, effect_spec());
  if (!args) return args.exit_code;
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  const std::string base = root->string();
  common::DataManager data(base + "/src/data", *region);
  auto reader = effect::EffectDataReader::load(data, base);
  if (!reader.ok()) {
    std::fprintf(stderr, "%s\n", reader.error().format().c_str());
    return 1;
  }
  const char* format_names[] = {"RGBA8888", "RGBA4444"};
  // Anything other than `RGBA8888` is shown as `RGBA4444`, so a third format would need a name and
  // a case here.
  auto format_name = [&](engine::PixelFormat f) { return format_names[f == engine::PixelFormat::RGBA8888 ? 0 : 1]; };

  // This form returns before the effect options are looked at, so `--for`, `--png` and `--battle`
  // have no effect beside it. An id beside it is refused, as the two forms exclude each other.
  if (auto key = args->get("mount")) {
    if (!args->positional.empty()) {
      std::fprintf(stderr, "usage: court %s\n", effect_spec().synopsis.c_str());
      return 2;
    }
    // The form of the key is checked before the reader is asked about it, so a mistyped key gives
    // an error and not hints for a mount that cannot exist.
    if (!effect::valid_mount_key(*key)) {
      std::fprintf(stderr, "error: '%s' is not a mount key ([a-z0-9_]+)\n", key->c_str());
      return 1;
    }
    const int sheets = reader->mount_sheet_count(*key);
    std::printf("mount %s: %s, %d sheet%s\n", key->c_str(),
                reader->mount_is_32bit(*key) ? "RGBA8888" : "RGBA4444", sheets, sheets == 1 ? "" : "s");
    return 0;
  }
  if (args->positional.size() != 1) {
    std::fprintf(stderr, "usage: court %s\n", effect_spec().synopsis.c_str());
    return 2;
  }
  const std::string id = args->positional[0];
  const bool battle = args->has("battle");
  engine::SpriteFrameRegistry frames;
  auto plan = effect::plan_effect(*reader, base, *region, id, battle, frames);
  if (!plan.ok()) {
    std::fprintf(stderr, "%s\n", plan.error().format().c_str());
    return 1;
  }
  const effect::EffectRow& r = plan->settings;
  // Having no row is not an error: `settings` then carries the shared values, and the rest of the
  // output reads the plan the same way in both cases.
  if (plan->has_row) {
    std::printf("effect %s: row at line %d: showType %d, i18nFlag %d, effectType %d, playTimes %d, hierarchy %d, "
                "duration %d, scale %d, battleFps %d\n",
                id.c_str(), r.line, r.show_type, r.i18n_flag, r.effect_type, r.play_times, r.hierarchy, r.duration,
                r.scale, r.battle_fps);
  } else {
    std::printf("effect %s: no row; plays with the shared settings\n", id.c_str());
  }
  for (size_t i = 0; i < plan->sheets.size(); ++i) {
    const auto& s = plan->sheets[i];
    std::printf("sheet %zu: %s %s%s, %zu frames\n", i + 1, s.file.c_str(), format_name(s.format),
                s.placeholder ? " (placeholder)" : "", s.frames.size());
  }
  // `front()` and `back()` need at least one frame, so this rests on a successful plan having a
  // non-empty frame list.
  std::printf("frames: %zu, %s to %s\n", plan->frames.size(), plan->frames.front().c_str(),
              plan->frames.back().c_str());
  std::printf("rate: %d frames per second (%s)\n", plan->fps, battle ? "in battle" : "outside battle");
  std::printf("plays: %d%s\n", plan->plays, plan->plays == 0 ? " (loops)" : "");
  std::printf("scale: %g\n", plan->scale);
  std::printf("layer: %d\n", plan->layer);
  // A negative length stands for an effect that loops without end, so it must be tested before it
  // is printed as a time.
  const int64_t length = plan->length_ms();
  if (length < 0) std::printf("playing time: endless (loops)\n");
  else std::printf("playing time: %lld ms\n", static_cast<long long>(length));

  // Time moves only when the code below advances this clock, so a run gives the same output each
  // time. The clock is declared before the scene that uses it, and the scene before the manager,
  // so they are destroyed in the reverse order.
  ManualClock clock;
  engine::Scene scene(clock);
  auto group = std::make_shared<engine::Node>("node_effect");
  group->set_position({667, 375});
  scene.add(group);
  effect::EffectManager manager(*reader, base, *region, scene.scheduler(), frames);
  // The effect is started even without `--for` or `--png`, so a failure to play it is reported
  // either way.
  auto node = manager.play(id, *group, battle);
  if (!node.ok()) {
    std::fprintf(stderr, "%s\n", node.error().format().c_str());
    return 1;
  }
  if (auto ms = args->get("for")) {
    int64_t total = 0;
    // `stoll` throws for text that is not a number and for one too large; both become -1, so the
    // test below handles them together with negative input.
    try {
      total = std::stoll(*ms);
    } catch (...) {
      total = -1;
    }
    if (total < 0) {
      std::fprintf(stderr, "error: --for takes milliseconds\n");
      return 2;
    }
    std::string shown = (*node)->frame();
    std::printf("0 ms: %s\n", shown.c_str());
    // Goes in whole 16 ms steps and stops at the last one that fits: `--for 100` makes six steps
    // and ends at 96 ms.
    for (int64_t t = 16; t <= total; t += 16) {
      // The clock has to move before the tick, or the scheduler would see no time pass and the
      // printed times would be one step late.
      clock.advance_ms(16);
      scene.scheduler().tick();
      // An effect that has ended is gone from the group. This test must come before `front()`,
      // which is not valid on an empty list.
      if (group->children().empty()) {
        std::printf("%lld ms: ended\n", static_cast<long long>(t));
        break;
      }
      const auto* img = group->children().front()->as<engine::GUIImage>();
      if (img->frame() != shown) {
        shown = img->frame();
        std::printf("%lld ms: %s\n", static_cast<long long>(t), shown.c_str());
      }
    }
  }
  // Draws the scene as it stands at this point; without `--for` nothing has been ticked, so that
  // is the first frame.
  if (auto png = args->get("png")) return write_scene_png(scene.root(), *png, *region, base);
  return 0;
}

}  // namespace court::cli
