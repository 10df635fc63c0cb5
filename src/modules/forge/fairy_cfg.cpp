// The fairy tables' bindings and the one read of them all.
#include "modules/forge/fairy_cfg.h"

#include "common/data_manager.h"

namespace court::modules::forge {

using common::CellForm;

namespace {

// Describes how the columns of seven fairy tables map onto record fields, and loads them all into
// one FairyTables. Each binding is built on first use inside its accessor and then shared by
// reference, so loading and the data checks read a table by the same description. The loader reads
// all the tables before it assembles the result, and the first failure ends it. Two tables have
// the same columns and share the builder below, differing only in table name.
common::TableBinding<FairyLevelRow> level_binding(std::string table) {
  common::TableBinding<FairyLevelRow> b(std::move(table));
  // The column names must match the table's own, and the form decides how a cell is parsed, so it
  // has to fit the type of the member it fills.
  b.field<CellForm::integer>("lev", &FairyLevelRow::lev)
      .field<CellForm::item_list>("cost", &FairyLevelRow::cost)
      .line(&FairyLevelRow::line);
  return b;
}

}  // namespace

const common::TableBinding<FairyLevelRow>& fairy_base_binding() {
  // A function-local static is initialized once, even when threads race to it, and lives until the
  // program ends, so the returned reference can be kept.
  static const auto kBinding = level_binding("fairy_base");
  return kBinding;
}

const common::TableBinding<FairyLevelRow>& fairy_enchant_cost_binding() {
  static const auto kBinding = level_binding("fairy_enchant_cost");
  return kBinding;
}

const common::TableBinding<FairySkinRow>& fairy_skin_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FairySkinRow> b("fairy_skin");
    b.field<CellForm::integer>("id", &FairySkinRow::id)
        .field<CellForm::text>("shape_id", &FairySkinRow::shape_id)
        .field<CellForm::text>("name", &FairySkinRow::name)
        .field<CellForm::integer>("quality", &FairySkinRow::quality)
        .field<CellForm::integer>("get_lev", &FairySkinRow::get_lev)
        .line(&FairySkinRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FairyIndexRow>& fairy_index_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FairyIndexRow> b("fairy_index");
    b.field<CellForm::integer>("lev", &FairyIndexRow::lev)
        .field<CellForm::id_list>("skill", &FairyIndexRow::skill)
        .line(&FairyIndexRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FairyPoolRow>& fairy_pool_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FairyPoolRow> b("fairy_pool");
    b.field<CellForm::integer>("pool_id", &FairyPoolRow::pool_id)
        .field<CellForm::integer>("lev", &FairyPoolRow::lev)
        .field<CellForm::integer>("rate", &FairyPoolRow::rate)
        .field<CellForm::weighted_list>("skill", &FairyPoolRow::skill)
        .line(&FairyPoolRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FairyQualityRow>& fairy_quality_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FairyQualityRow> b("fairy_quality");
    b.field<CellForm::integer>("id", &FairyQualityRow::id)
        .field<CellForm::integer>("quality", &FairyQualityRow::quality)
        .line(&FairyQualityRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FairyOffsetRow>& fairy_offset_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FairyOffsetRow> b("fairy_offset");
    b.field<CellForm::integer>("hero_id", &FairyOffsetRow::hero_id)
        .field<CellForm::integer>("xoffset", &FairyOffsetRow::xoffset)
        .field<CellForm::integer>("yoffset", &FairyOffsetRow::yoffset)
        .field<CellForm::integer>("battle_xoffset", &FairyOffsetRow::battle_xoffset)
        .field<CellForm::integer>("battle_yoffset", &FairyOffsetRow::battle_yoffset)
        .line(&FairyOffsetRow::line);
    return b;
  }();
  return kBinding;
}

Result<FairyTables> load_fairy_tables(common::DataManager& data) {
  FairyTables t;
  // Each result is tested before the next table is read, so the error returned is that of the
  // first table to fail in this order.
  auto levels = fairy_base_binding().load(data);
  if (!levels.ok()) return levels.error();
  auto skins = fairy_skin_binding().load(data);
  if (!skins.ok()) return skins.error();
  auto index = fairy_index_binding().load(data);
  if (!index.ok()) return index.error();
  auto pools = fairy_pool_binding().load(data);
  if (!pools.ok()) return pools.error();
  auto qualities = fairy_quality_binding().load(data);
  if (!qualities.ok()) return qualities.error();
  auto enchant = fairy_enchant_cost_binding().load(data);
  if (!enchant.ok()) return enchant.error();
  auto offsets = fairy_offset_binding().load(data);
  if (!offsets.ok()) return offsets.error();
  // The rows are moved out of their results, which must not be read afterwards. The member pointer
  // names the column that lookups go by.
  t.levels = common::KeyedRows<FairyLevelRow>(std::move(levels).value(), &FairyLevelRow::lev);
  t.skins = common::KeyedRows<FairySkinRow>(std::move(skins).value(), &FairySkinRow::id);
  // The family and pool rows stay plain vectors without a key lookup; a caller that wants a
  // certain level or pool has to search them.
  t.index = std::move(index).value();
  t.pools = std::move(pools).value();
  t.qualities = common::KeyedRows<FairyQualityRow>(std::move(qualities).value(), &FairyQualityRow::id);
  t.enchant = common::KeyedRows<FairyLevelRow>(std::move(enchant).value(), &FairyLevelRow::lev);
  t.offsets = common::KeyedRows<FairyOffsetRow>(std::move(offsets).value(), &FairyOffsetRow::hero_id);
  return t;
}

}  // namespace court::modules::forge
