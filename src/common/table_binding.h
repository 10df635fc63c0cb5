// Typed table records: a table's schema (each field once, with its kind and its
// notation) and the one binding from a table to a vector of records.
//
// A feature names each field it reads once, with the member that receives it:
//
//   TableBinding<ActivateWin> b("activate_win");
//   b.field<CellForm::view_class>("win", &ActivateWin::win)
//    .field<CellForm::integer>("id", &ActivateWin::id);
//   Result<std::vector<ActivateWin>> rows = b.load(data);
//
// The binding resolves the columns once, checks their kinds, reads every notation
// cell through the notation reader at load and reports a bad cell at its
// `path:line:column`. Its schema() is what `court check` reads every shipped cell
// through, so a malformed notation is found by the check, not when a screen opens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/window_id.h"

namespace court::common {

// ---- Forms of a cell ----------------------------------------------------------------

// What a field holds and which reader reads it. Every form but `integer` is a
// string cell.
enum class CellForm : uint8_t {
  integer,            // an int (or the key) field
  text,               // plain text, read as written
  markup,             // display text with text markup (common/markup.h)
  item_list,          // {itemId,count},...
  attribute_list,     // {attrId,value},...
  weighted_list,      // {choice,weight},... summing to 10000
  weighted_list_100,  // the same summing to 100 (the drink making list)
  id_list,            // 1,2,3
  screen_point,       // {x,y}
  min_max,            // {min,max}
  star_values,        // {1,a},{2,b},{3,c}
  part_types,         // {partType,id},...
  where_to_get,       // {"label","window id"},...
  progress_text,      // "等级达到%d/15"
  number_string,      // "0.86"
  icon_name,          // a flat frame name
  window_id,          // one window id, "" allowed
  view_class,         // a bare view class or "" (the class a feature owns)
  custom,             // a feature's own token form (FieldSchema::custom reads it)
};

// "int", "text", "item list", ...: the form as errors and documents name it.
std::string_view cell_form_name(CellForm form);

// Reads a string cell in a form and drops the value. Errors carry the 1-based
// character column within the text (at_cell() moves them to the cell).
Status check_cell(CellForm form, std::string_view text);

// Reader of a custom form: the error column is within the text, as above.
using CellCheck = std::function<Status(std::string_view text)>;

// One field of a schema.
struct FieldSchema {
  std::string name;
  CellForm form = CellForm::text;
  CellCheck custom;          // CellForm::custom only
  std::string custom_name;   // CellForm::custom only: what the form is called
  bool is_integer() const { return form == CellForm::integer; }
  std::string form_name() const;
};

// A table as a feature reads it: the fields it names (a table may hold more).
struct TableSchema {
  std::string table;
  std::vector<FieldSchema> fields;
  // The schema field of that name, or null.
  const FieldSchema* field(std::string_view name) const;
};

// The column of each schema field, in schema order. A missing field or a field of
// the other kind is an error at the table's header.
Result<std::vector<size_t>> resolve_columns(const ConfigTable& table, std::span<const FieldSchema> fields);

// Reads every cell of every schema field in its form; appends one error per bad
// cell (or one for a missing column) at its position. Returns the cells read.
size_t check_table(const ConfigTable& table, const TableSchema& schema, std::vector<Error>& errors);

// The error of a cell's reader moved to the cell, its message led by the field.
Error cell_error(const ConfigTable& table, const ConfigRow& row, size_t column, std::string_view field,
                 const Error& error);

// ---- The value each form reads into --------------------------------------------------

template <CellForm F>
struct FormValue;
template <> struct FormValue<CellForm::integer> { using type = int32_t; };
template <> struct FormValue<CellForm::text> { using type = std::string; };
template <> struct FormValue<CellForm::markup> { using type = std::string; };
template <> struct FormValue<CellForm::item_list> { using type = std::vector<ItemCount>; };
template <> struct FormValue<CellForm::attribute_list> { using type = std::vector<AttrValue>; };
template <> struct FormValue<CellForm::weighted_list> { using type = std::vector<WeightedChoice>; };
template <> struct FormValue<CellForm::weighted_list_100> { using type = std::vector<WeightedChoice>; };
template <> struct FormValue<CellForm::id_list> { using type = std::vector<int32_t>; };
template <> struct FormValue<CellForm::screen_point> { using type = std::optional<ScreenPoint>; };
template <> struct FormValue<CellForm::min_max> { using type = std::optional<MinMax>; };
template <> struct FormValue<CellForm::star_values> { using type = std::optional<StarValues>; };
template <> struct FormValue<CellForm::part_types> { using type = std::vector<PartTypeId>; };
template <> struct FormValue<CellForm::where_to_get> { using type = std::vector<WhereToGet>; };
template <> struct FormValue<CellForm::progress_text> { using type = std::optional<ProgressText>; };
template <> struct FormValue<CellForm::number_string> { using type = std::optional<Decimal>; };
template <> struct FormValue<CellForm::icon_name> { using type = std::optional<IconName>; };
template <> struct FormValue<CellForm::window_id> { using type = WindowId; };
template <> struct FormValue<CellForm::view_class> { using type = std::string; };

// Reads one string cell in a form (not integer, not custom).
template <CellForm F>
Result<typename FormValue<F>::type> read_form(std::string_view text);
template <>
Result<std::string> read_form<CellForm::text>(std::string_view text);
template <>
Result<std::string> read_form<CellForm::markup>(std::string_view text);
template <>
Result<std::vector<ItemCount>> read_form<CellForm::item_list>(std::string_view text);
template <>
Result<std::vector<AttrValue>> read_form<CellForm::attribute_list>(std::string_view text);
template <>
Result<std::vector<WeightedChoice>> read_form<CellForm::weighted_list>(std::string_view text);
template <>
Result<std::vector<WeightedChoice>> read_form<CellForm::weighted_list_100>(std::string_view text);
template <>
Result<std::vector<int32_t>> read_form<CellForm::id_list>(std::string_view text);
template <>
Result<std::optional<ScreenPoint>> read_form<CellForm::screen_point>(std::string_view text);
template <>
Result<std::optional<MinMax>> read_form<CellForm::min_max>(std::string_view text);
template <>
Result<std::optional<StarValues>> read_form<CellForm::star_values>(std::string_view text);
template <>
Result<std::vector<PartTypeId>> read_form<CellForm::part_types>(std::string_view text);
template <>
Result<std::vector<WhereToGet>> read_form<CellForm::where_to_get>(std::string_view text);
template <>
Result<std::optional<ProgressText>> read_form<CellForm::progress_text>(std::string_view text);
template <>
Result<std::optional<Decimal>> read_form<CellForm::number_string>(std::string_view text);
template <>
Result<std::optional<IconName>> read_form<CellForm::icon_name>(std::string_view text);
template <>
Result<WindowId> read_form<CellForm::window_id>(std::string_view text);
template <>
Result<std::string> read_form<CellForm::view_class>(std::string_view text);

// ---- The binding --------------------------------------------------------------------

template <class R>
class TableBinding {
 public:
  explicit TableBinding(std::string table) { schema_.table = std::move(table); }

  // A field in one of the shared forms, into a member of that form's value type.
  template <CellForm F>
  TableBinding& field(std::string name, typename FormValue<F>::type R::*member) {
    static_assert(F != CellForm::custom, "a custom form names its reader");
    schema_.fields.push_back({std::move(name), F, {}, {}});
    readers_.push_back([member](R& r, const ConfigRow& row, size_t col) -> Status {
      if constexpr (F == CellForm::integer) {
        r.*member = row.int_at(col);
      } else {
        auto v = read_form<F>(row.str_at(col));
        if (!v.ok()) return v.error();
        r.*member = std::move(v).value();
      }
      return {};
    });
    return *this;
  }

  // A string field in a feature's own token form: `read` parses it (its error
  // column within the text), `form_name` names the form in errors.
  template <class M>
  TableBinding& field(std::string name, std::string form_name, Result<M> (*read)(std::string_view), M R::*member) {
    schema_.fields.push_back({std::move(name), CellForm::custom,
                              [read](std::string_view t) -> Status {
                                auto v = read(t);
                                if (!v.ok()) return v.error();
                                return {};
                              },
                              std::move(form_name)});
    readers_.push_back([read, member](R& r, const ConfigRow& row, size_t col) -> Status {
      auto v = read(row.str_at(col));
      if (!v.ok()) return v.error();
      r.*member = std::move(v).value();
      return {};
    });
    return *this;
  }

  // The line a record came from, for errors a feature finds after reading.
  TableBinding& line(int R::*member) {
    line_ = member;
    return *this;
  }

  const TableSchema& schema() const { return schema_; }

  // Where the cell of a schema field stands in the row read as record `index`, for
  // the errors a feature finds in the records after reading (the table must be the
  // one read, so the field is there).
  SourcePos position(const ConfigTable& table, size_t index, std::string_view field) const {
    const FieldSchema* f = schema_.field(field);
    auto cols = f ? resolve_columns(table, std::span<const FieldSchema>(f, 1)) : Result<std::vector<size_t>>(Error(""));
    if (!cols.ok() || index >= table.size()) return SourcePos{table.path(), 1, 1};
    return table.position(table.rows()[index], (*cols)[0]);
  }

  // Every row of the table as a record, in stored order; the first bad cell (or a
  // missing field) fails the whole read at its position.
  Result<std::vector<R>> read(const ConfigTable& table) const {
    auto cols = resolve_columns(table, schema_.fields);
    if (!cols.ok()) return cols.error();
    std::vector<R> out;
    out.reserve(table.size());
    for (const ConfigRow& row : table.rows()) {
      R r{};
      for (size_t i = 0; i < readers_.size(); ++i) {
        if (auto st = readers_[i](r, row, (*cols)[i]); !st.ok()) {
          return cell_error(table, row, (*cols)[i], schema_.fields[i].name, st.error());
        }
      }
      if (line_) r.*line_ = row.line();
      out.push_back(std::move(r));
    }
    return out;
  }

  // The table through the loader, then read().
  Result<std::vector<R>> load(DataManager& data) const {
    auto table = data.get(schema_.table);
    if (!table.ok()) return table.error();
    return read(**table);
  }

 private:
  using Reader = std::function<Status(R&, const ConfigRow&, size_t)>;
  TableSchema schema_;
  std::vector<Reader> readers_;
  int R::*line_ = nullptr;
};

}  // namespace court::common
