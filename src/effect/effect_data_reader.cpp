// Reading the effect catalogue and the texture hints.
#include "effect/effect_data_reader.h"

#include <regex>

#include "base/excerpt.h"

namespace court::effect {

// The whole string must match: five digits, then one or more groups of '_' and at least one
// lower-case letter or digit. '10001_daoguang1' passes; '10001', '10001_' and '10001__a' do not.
bool valid_effect_id(std::string_view id) {
  static const std::regex kId("[0-9]{5}_[a-z0-9]+(_[a-z0-9]+)*");
  return std::regex_match(id.begin(), id.end(), kId);
}

Status check_effect_id(std::string_view id) {
  if (valid_effect_id(id)) return {};
  return Error{"'" + excerpt(id) + "' is not an effect id (five digits, '_', lower-case words)"};
}

bool valid_mount_key(std::string_view key) {
  // Without this an empty key would pass, as the loop below would find no wrong character in it.
  if (key.empty()) return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Built on the first call and shared afterwards, so the loader, the registry and the catalogue
// check use one column mapping. `line` keeps the row's place in the file for error positions.
const common::TableBinding<EffectRow>& effect_effect_binding() {
  static const auto kBinding = [] {
    common::TableBinding<EffectRow> b("effect_effect");
    b.field<common::CellForm::text>("id", &EffectRow::id)
        .field<common::CellForm::integer>("showType", &EffectRow::show_type)
        .field<common::CellForm::integer>("i18nFlag", &EffectRow::i18n_flag)
        .field<common::CellForm::integer>("effectType", &EffectRow::effect_type)
        .field<common::CellForm::integer>("playTimes", &EffectRow::play_times)
        .field<common::CellForm::integer>("hierarchy", &EffectRow::hierarchy)
        .field<common::CellForm::integer>("duration", &EffectRow::duration)
        .field<common::CellForm::integer>("scale", &EffectRow::scale)
        .field<common::CellForm::integer>("battleFps", &EffectRow::battle_fps)
        .line(&EffectRow::line);
    return b;
  }();
  return kBinding;
}

// The values come from the member initialisers of EffectRow, so changing one there changes how ids
// without a row play. `line` stays 0, as no table row stands behind the result.
EffectRow default_effect_row(std::string_view id) {
  EffectRow r;
  r.id = std::string(id);
  return r;
}

// Adds up the widths of the cells before `col`, plus one separator each; an integer counts by the
// length of its decimal text. With '10001_daoguang1' (15 characters) in the first cell, the second
// starts at 1 + 15 + 1 = 17.
int cell_column(const common::ConfigTable& table, const common::ConfigRow& row, size_t col) {
  int at = 1;
  for (size_t j = 0; j < col; ++j) {
    const size_t width =
        table.fields()[j].is_integer() ? std::to_string(row.int_at(j)).size() : row.str_at(j).size();
    at += static_cast<int>(width) + 1;
  }
  return at;
}

// Stops at the first fault. The same id may stand in both dics, since each fills its own
// container; a repeat within one dic shows as an insertion that did not happen.
Result<TextureHints> load_hints(const std::string& path, bool (*valid_key)(std::string_view)) {
  auto table = common::load_table_file("hints", path);
  if (!table.ok()) return table.error();
  auto cols = common::resolve_columns(
      *table, std::vector<common::FieldSchema>{{"dic", common::CellForm::text, {}, {}},
                                               {"id", common::CellForm::text, {}, {}},
                                               {"value", common::CellForm::integer, {}, {}}});
  if (!cols.ok()) return cols.error();
  // Character columns of the cells, for positions.
  const size_t c_dic = (*cols)[0], c_id = (*cols)[1], c_value = (*cols)[2];
  TextureHints hints;
  for (const common::ConfigRow& row : table->rows()) {
    auto column_of = [&](size_t col) { return cell_column(*table, row, col); };
    auto fail = [&](size_t col, std::string msg) { return Error{std::move(msg), {path, row.line(), column_of(col)}}; };
    const std::string_view dic = row.str_at(c_dic);
    const std::string id(row.str_at(c_id));
    const int32_t value = row.int_at(c_value);
    if (!valid_key(id)) return fail(c_id, "id: '" + id + "' is not a well-formed id");
    if (dic == "rgba888_dic") {
      if (value != 1) return fail(c_value, "value: a rgba888_dic entry is 1, not " + std::to_string(value));
      if (!hints.rgba8888.insert(id).second) return fail(c_id, "id: " + id + " is twice in rgba888_dic");
    } else if (dic == "multi_img_dic") {
      // A single sheet needs no entry, because sheet_count answers 1 for an id missing here; so 1
      // is refused.
      if (value < 2 || value > 4) return fail(c_value, "value: a sheet count is 2 to 4, not " + std::to_string(value));
      if (!hints.sheets.emplace(id, value).second) return fail(c_id, "id: " + id + " is twice in multi_img_dic");
    } else {
      return fail(c_dic, "dic: '" + std::string(dic) + "' is neither rgba888_dic nor multi_img_dic");
    }
  }
  return hints;
}

Result<EffectDataReader> EffectDataReader::load(common::DataManager& data, const std::string& base_dir) {
  auto rows = effect_effect_binding().load(data);
  if (!rows.ok()) return rows.error();
  auto effects = load_hints(base_dir + "/" + std::string(kEffectHintsPath), valid_effect_id);
  if (!effects.ok()) return effects.error();
  auto mounts = load_hints(base_dir + "/" + std::string(kMountHintsPath), valid_mount_key);
  if (!mounts.ok()) return mounts.error();
  return EffectDataReader(std::move(*rows), std::move(*effects), std::move(*mounts));
}

EffectDataReader::EffectDataReader(std::vector<EffectRow> rows, TextureHints effects, TextureHints mounts)
    : rows_(std::move(rows)), effects_(std::move(effects)), mounts_(std::move(mounts)) {
  // Reads the member, since the parameter `rows` has been moved from. emplace keeps the first row
  // of a repeated id. Indices, unlike pointers, stay right when the reader is copied.
  for (size_t i = 0; i < rows_.size(); ++i) by_id_.emplace(rows_[i].id, i);
}

// The pointer leads into rows_, so it must not outlive the reader.
const EffectRow* EffectDataReader::find(std::string_view id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : &rows_[it->second];
}

EffectRow EffectDataReader::settings(std::string_view id, bool* has_row) const {
  const EffectRow* row = find(id);
  if (has_row) *has_row = row != nullptr;
  return row ? *row : default_effect_row(id);
}

}  // namespace court::effect
