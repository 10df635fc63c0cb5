// The effect catalogue (`effect_effect`) and the loading hints of effects and mounts
// (`res/shape/effect/effect_ext_data`, `res/shape/horse_ext_data`), read once.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/table_binding.h"

namespace court::effect {

// An effect id: five digits, "_", lower-case latin words of letters and digits
// joined by "_" ("10001_daoguang1"). Checked before a path is made from one.
bool valid_effect_id(std::string_view id);
Status check_effect_id(std::string_view id);

struct EffectRow {
  std::string id;
  int32_t show_type = 0;
  int32_t i18n_flag = 0;
  int32_t effect_type = 1;
  int32_t play_times = 1;
  int32_t hierarchy = 1;
  int32_t duration = 0;  // ms; 0: the animation's own length
  int32_t scale = 100;   // percent
  int32_t battle_fps = 24;
  int line = 0;
  friend bool operator==(const EffectRow& a, const EffectRow& b) {
    return a.id == b.id && a.show_type == b.show_type && a.i18n_flag == b.i18n_flag &&
           a.effect_type == b.effect_type && a.play_times == b.play_times && a.hierarchy == b.hierarchy &&
           a.duration == b.duration && a.scale == b.scale && a.battle_fps == b.battle_fps;
  }
};

const common::TableBinding<EffectRow>& effect_effect_binding();

// The settings an id without a catalogue row plays with: the ones every shown row
// shares (0, 0, 1, 1, 1, 0, 100, 24).
EffectRow default_effect_row(std::string_view id);

// One hints file: the ids loaded as 32-bit textures and the sheet counts.
struct TextureHints {
  std::set<std::string, std::less<>> rgba8888;
  std::map<std::string, int, std::less<>> sheets;
  bool is_32bit(std::string_view id) const { return rgba8888.contains(id); }
  int sheet_count(std::string_view id) const {
    auto it = sheets.find(id);
    return it == sheets.end() ? 1 : it->second;
  }
};

// Reads a hints file (`dic:str id:str value:int`): dic `rgba888_dic` (value 1) or
// `multi_img_dic` (value 2 to 4), each id once per dic. `valid_key` checks the ids.
// Any fault: `path:line:column`, nothing loads.
Result<TextureHints> load_hints(const std::string& path, bool (*valid_key)(std::string_view));

// The 1-based character column where cell `col` of `row` starts in its file.
int cell_column(const common::ConfigTable& table, const common::ConfigRow& row, size_t col);

// A mount key: [a-z0-9_]+.
bool valid_mount_key(std::string_view key);

inline constexpr std::string_view kEffectHintsPath = "res/shape/effect/effect_ext_data.tsv";
inline constexpr std::string_view kMountHintsPath = "res/shape/horse_ext_data.tsv";

class EffectDataReader {
 public:
  // Loads the catalogue through `data` and both hints files under `base_dir`.
  static Result<EffectDataReader> load(common::DataManager& data, const std::string& base_dir);
  EffectDataReader(std::vector<EffectRow> rows, TextureHints effects, TextureHints mounts);

  // The catalogue row of exactly this id, or null.
  const EffectRow* find(std::string_view id) const;
  // The row, or the shared settings when there is none (`has_row` says which).
  EffectRow settings(std::string_view id, bool* has_row = nullptr) const;
  bool is_32bit(std::string_view id) const { return effects_.is_32bit(id); }
  int sheet_count(std::string_view id) const { return effects_.sheet_count(id); }
  bool mount_is_32bit(std::string_view key) const { return mounts_.is_32bit(key); }
  int mount_sheet_count(std::string_view key) const { return mounts_.sheet_count(key); }

  const std::vector<EffectRow>& rows() const { return rows_; }
  const TextureHints& effect_hints() const { return effects_; }
  const TextureHints& mount_hints() const { return mounts_; }

 private:
  std::vector<EffectRow> rows_;
  std::map<std::string, size_t, std::less<>> by_id_;
  TextureHints effects_;
  TextureHints mounts_;
};

}  // namespace court::effect
