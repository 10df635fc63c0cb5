// What the effects declare.
#include "effect/feature.h"

#include <set>

#include "effect/effect_data_reader.h"

namespace court::effect {

namespace {

// A file that fails to load is reported and the next one is still checked, so one run shows the
// first fault of each.
void check_hints(common::CheckContext& c, common::CheckReport& report) {
  using Valid = bool (*)(std::string_view);
  const std::pair<std::string_view, Valid> files[] = {{kEffectHintsPath, valid_effect_id},
                                                      {kMountHintsPath, valid_mount_key}};
  for (auto [path, valid] : files) {
    auto hints = load_hints(c.base_dir + "/" + std::string(path), valid);
    if (!hints.ok()) {
      report.add(hints.error());
      continue;
    }
    // An id listed in both dics counts twice.
    report.count("hinted ids", hints->rgba8888.size() + hints->sheets.size());
  }
}

// Checks the catalogue of both regions, row by row. One row can yield several faults, and the
// remaining rows are still checked.
void check_catalogue(common::CheckContext& c, common::CheckReport& report) {
  std::set<std::string> read;  // a region without a variant reads the default: once is enough
  for (common::DataManager* data : {&c.zh_cn, &c.zh_tw}) {
    auto table = data->get("effect_effect");
    // When the table cannot be had, its name stands in for the path, so a failure in both regions
    // is reported once.
    const std::string path = table.ok() ? (*table)->path() : "effect_effect";
    if (!read.insert(path).second) continue;
    auto rows = effect_effect_binding().load(*data);
    if (!rows.ok()) {
      report.add(rows.error());
      continue;
    }
    // Starts empty for each file, so the same id in two regional variants is not a repeat.
    std::set<std::string, std::less<>> seen;
    for (const EffectRow& r : *rows) {
      // At the field's cell: "showType: ..." names the field it is about.
      auto fault = [&](const std::string& what) {
        int column = 1;
        const common::ConfigRow* row = table.ok() ? (*table)->row(static_cast<size_t>(r.line - 1)) : nullptr;
        // The text before the first colon is looked up as a column name: 'showType: 2, only 0 is
        // known' leads to the showType cell. Each message below must therefore begin with its
        // field's name and a colon; with an unknown name the column stays 1.
        auto col = table.ok() ? (*table)->column(what.substr(0, what.find(':'))) : std::nullopt;
        if (row && col) column = cell_column(**table, *row, *col);
        report.add(Error{what, {path, r.line, column}});
      };
      if (!valid_effect_id(r.id)) fault("id: '" + r.id + "' is not a well-formed effect id");
      if (!seen.insert(r.id).second) fault("id: " + r.id + " is in the catalogue twice");
      if (r.show_type != 0) fault("showType: " + std::to_string(r.show_type) + ", only 0 is known");
      if (r.effect_type != 1) fault("effectType: " + std::to_string(r.effect_type) + ", only 1 is known");
      if (r.i18n_flag != 0 && r.i18n_flag != 1) fault("i18nFlag: " + std::to_string(r.i18n_flag) + " is not 0 or 1");
      if (r.hierarchy < 1) fault("hierarchy: must be at least 1");
      if (r.scale <= 0) fault("scale: must be positive");
      // The rate is a divisor in EffectPlan::length_ms.
      if (r.battle_fps <= 0) fault("battleFps: must be positive");
      // 0 is valid and means an endless loop.
      if (r.play_times < 0) fault("playTimes: must not be negative");
      if (r.duration < 0) fault("duration: must not be negative");
      report.count("effects");
    }
  }
}

}  // namespace

// The binding registered here is the same object that EffectDataReader::load reads through.
void register_effects(common::FeatureRegistry& registry) {
  registry.feature("effect")
      .table(effect_effect_binding())
      .check("effect hints", check_hints)
      .check("effect catalogue", check_catalogue);
}

// For fields whose cell holds one id. The names are captured by value, so the check does not
// depend on this call's parameters. Only the zh_cn data is looked at.
void effect_id_field(common::FeatureRegistry& registry, std::string table, std::string field) {
  registry.check("effect ids of " + table + "." + field, [table, field](common::CheckContext& c,
                                                                         common::CheckReport& report) {
    auto t = c.zh_cn.get(table);
    if (!t.ok()) {
      report.add(t.error());
      return;
    }
    auto col = (*t)->column(field);
    if (!col) {
      report.add(Error{"table " + table + " has no field " + field});
      return;
    }
    for (const common::ConfigRow& row : (*t)->rows()) {
      std::string_view id = row.str_at(*col);
      // An empty cell names no effect and is no fault, though it is still counted below.
      if (!id.empty() && !valid_effect_id(id)) {
        report.add(Error{field + ": '" + std::string(id) + "' is not a well-formed effect id", {(*t)->path(), row.line(), 1}});
      }
      report.count("effect ids named");
    }
  });
}

// For fields whose cell holds several ids or wraps them in other text: `ids_of` takes the cell
// apart. A missing table or field is reported and ends this check.
void effect_id_field(common::FeatureRegistry& registry, std::string table, std::string field, EffectIdsOf ids_of) {
  registry.check("effect ids of " + table + "." + field, [table, field, ids_of](common::CheckContext& c,
                                                                                 common::CheckReport& report) {
    auto t = c.zh_cn.get(table);
    if (!t.ok()) {
      report.add(t.error());
      return;
    }
    auto col = (*t)->column(field);
    if (!col) {
      report.add(Error{"table " + table + " has no field " + field});
      return;
    }
    for (const common::ConfigRow& row : (*t)->rows()) {
      const SourcePos cell = (*t)->position(row, *col);
      auto ids = ids_of(row.str_at(*col));
      if (!ids.ok()) {
        // The field's name is put before the parser's message and the position it gave is passed
        // on with the cell's. The cell adds nothing to the count.
        report.add(common::at_cell(Error(field + ": " + ids.error().message, ids.error().pos), cell));
        continue;
      }
      for (const std::string& id : *ids) {
        // Unlike in the single-id check, an empty id is a fault here, since it does not match the
        // id pattern.
        if (!valid_effect_id(id)) report.add(Error{field + ": '" + id + "' is not a well-formed effect id", cell});
        report.count("effect ids named");
      }
    }
  });
}

}  // namespace court::effect
