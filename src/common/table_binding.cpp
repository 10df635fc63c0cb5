// Cell forms, schemas and the checks of a table against its schema.
#include "common/table_binding.h"

#include "common/markup.h"

namespace court::common {

// The views point at string literals, so they stay valid for the life of the program. A value that
// matches no case falls through to "?".
std::string_view cell_form_name(CellForm form) {
  switch (form) {
    case CellForm::integer: return "int";
    case CellForm::text: return "text";
    case CellForm::markup: return "text markup";
    case CellForm::item_list: return "item list";
    case CellForm::attribute_list: return "attribute list";
    case CellForm::weighted_list: return "weighted list";
    case CellForm::weighted_list_100: return "weighted list of 100";
    case CellForm::id_list: return "id list";
    case CellForm::screen_point: return "screen point";
    case CellForm::min_max: return "min-max pair";
    case CellForm::star_values: return "star values";
    case CellForm::part_types: return "part types";
    case CellForm::where_to_get: return "where-to-get list";
    case CellForm::progress_text: return "progress text";
    case CellForm::number_string: return "number string";
    case CellForm::icon_name: return "icon name";
    case CellForm::window_id: return "window id";
    case CellForm::view_class: return "view class";
    case CellForm::custom: return "custom";
  }
  return "?";
}

// A custom form is named by its schema field, because the enum alone can't tell one feature's
// token form from another's.
std::string FieldSchema::form_name() const {
  return form == CellForm::custom ? custom_name : std::string(cell_form_name(form));
}

// Scans in schema order, so the first of two fields with the same name is found. The pointer leads
// into `fields` and dangles once that vector grows, for example through a later
// TableBinding::field() call.
const FieldSchema* TableSchema::field(std::string_view name) const {
  for (const FieldSchema& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

namespace {

// The readers return a different Result type per form. Keeping only the error lets check_cell()
// hand them all back as one Status.
template <class T>
Status drop(const Result<T>& r) {
  if (!r.ok()) return r.error();
  return {};
}

}  // namespace

template <>
Result<std::string> read_form<CellForm::text>(std::string_view text) {
  return std::string(text);
}
template <>
Result<std::string> read_form<CellForm::markup>(std::string_view text) {
  // Tokenizing only proves that the markup is well formed. The tokens are thrown away and the
  // record receives the text as written.
  if (auto t = tokenize_markup(text); !t.ok()) return t.error();
  return std::string(text);
}
template <>
Result<std::vector<ItemCount>> read_form<CellForm::item_list>(std::string_view text) {
  return read_item_list(text);
}
template <>
Result<std::vector<AttrValue>> read_form<CellForm::attribute_list>(std::string_view text) {
  return read_attribute_list(text);
}
// Shares its reader with weighted_list_100; only the total passed along differs. Weights of 2500
// and 7500 add up to this form's 10000, while 25 and 75 suit the other one.
template <>
Result<std::vector<WeightedChoice>> read_form<CellForm::weighted_list>(std::string_view text) {
  return read_weighted_list(text, 10000);
}
template <>
Result<std::vector<WeightedChoice>> read_form<CellForm::weighted_list_100>(std::string_view text) {
  return read_weighted_list(text, 100);
}
template <>
Result<std::vector<int32_t>> read_form<CellForm::id_list>(std::string_view text) {
  return read_id_list(text);
}
template <>
Result<std::optional<ScreenPoint>> read_form<CellForm::screen_point>(std::string_view text) {
  return read_screen_point(text);
}
template <>
Result<std::optional<MinMax>> read_form<CellForm::min_max>(std::string_view text) {
  return read_min_max(text);
}
template <>
Result<std::optional<StarValues>> read_form<CellForm::star_values>(std::string_view text) {
  return read_star_values(text);
}
template <>
Result<std::vector<PartTypeId>> read_form<CellForm::part_types>(std::string_view text) {
  return read_part_type_list(text);
}
template <>
Result<std::vector<WhereToGet>> read_form<CellForm::where_to_get>(std::string_view text) {
  return read_where_to_get(text);
}
template <>
Result<std::optional<ProgressText>> read_form<CellForm::progress_text>(std::string_view text) {
  return read_progress_text(text);
}
template <>
Result<std::optional<Decimal>> read_form<CellForm::number_string>(std::string_view text) {
  return read_number_string(text);
}
template <>
Result<std::optional<IconName>> read_form<CellForm::icon_name>(std::string_view text) {
  return read_icon_name(text);
}
template <>
Result<WindowId> read_form<CellForm::window_id>(std::string_view text) {
  auto id = parse_window_id(text);
  if (!id.ok()) return Error(id.error().message, SourcePos{"", 1, 1});
  return id;
}
template <>
Result<std::string> read_form<CellForm::view_class>(std::string_view text) {
  // Emptiness is tested first, so a blank cell is accepted without consulting
  // is_view_class_name().
  if (!text.empty() && !is_view_class_name(text)) {
    return Error("\"" + std::string(text) + "\" must be a bare view class or empty", SourcePos{"", 1, 1});
  }
  return std::string(text);
}

// Runs the same read_form() specializations that TableBinding uses at load, so the check and the
// load agree on what a bad cell is. Integer and text have no notation to break. Custom passes here
// because the enum carries no reader: a caller holding a FieldSchema must call its `custom`, as
// check_table() does.
Status check_cell(CellForm form, std::string_view text) {
  switch (form) {
    case CellForm::integer:
    case CellForm::text:
    case CellForm::custom: return {};
    case CellForm::markup: return drop(read_form<CellForm::markup>(text));
    case CellForm::item_list: return drop(read_form<CellForm::item_list>(text));
    case CellForm::attribute_list: return drop(read_form<CellForm::attribute_list>(text));
    case CellForm::weighted_list: return drop(read_form<CellForm::weighted_list>(text));
    case CellForm::weighted_list_100: return drop(read_form<CellForm::weighted_list_100>(text));
    case CellForm::id_list: return drop(read_form<CellForm::id_list>(text));
    case CellForm::screen_point: return drop(read_form<CellForm::screen_point>(text));
    case CellForm::min_max: return drop(read_form<CellForm::min_max>(text));
    case CellForm::star_values: return drop(read_form<CellForm::star_values>(text));
    case CellForm::part_types: return drop(read_form<CellForm::part_types>(text));
    case CellForm::where_to_get: return drop(read_form<CellForm::where_to_get>(text));
    case CellForm::progress_text: return drop(read_form<CellForm::progress_text>(text));
    case CellForm::number_string: return drop(read_form<CellForm::number_string>(text));
    case CellForm::icon_name: return drop(read_form<CellForm::icon_name>(text));
    case CellForm::window_id: return drop(read_form<CellForm::window_id>(text));
    case CellForm::view_class: return drop(read_form<CellForm::view_class>(text));
  }
  return {};
}

// The result runs parallel to `fields`: entry i is the table column of fields[i], which
// TableBinding::read() relies on to pair readers with cells. It stops at the first field that is
// missing or of the wrong kind, and an empty span gives an empty vector.
Result<std::vector<size_t>> resolve_columns(const ConfigTable& table, std::span<const FieldSchema> fields) {
  std::vector<size_t> cols;
  cols.reserve(fields.size());
  for (const FieldSchema& f : fields) {
    auto c = table.column(f.name);
    SourcePos header{table.path(), 1, 1};
    if (!c) return Error("table " + table.name() + " has no field " + f.name, header);
    // Only integer against string is compared here. Whether a string cell follows its notation is
    // left to the form's reader.
    if (table.fields()[*c].is_integer() != f.is_integer()) {
      return Error("field " + f.name + " of " + table.name() + " must be " +
                       (f.is_integer() ? "an integer" : "a string") + " (" + f.form_name() + ")",
                   header);
    }
    cols.push_back(*c);
  }
  return cols;
}

// `row` must belong to `table`, and `error` must hold a position within the cell's text, not
// within the file.
Error cell_error(const ConfigTable& table, const ConfigRow& row, size_t column, std::string_view field,
                 const Error& error) {
  Error e = at_cell(error, table.position(row, column));
  e.message = std::string(field) + ": " + e.message;
  // `"{""a""}"` is what a spreadsheet writes back for `{"a"}` when its string
  // delimiter is the double quote: name the likely cause.
  if (!table.fields()[column].is_integer()) {
    std::string_view text = row.str_at(column);
    // All three signs are needed: a quote at each end and a doubled quote somewhere. `"{""a""}"`
    // has them, while `"a"` has no doubled quote and gets no hint.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"' && text.find("\"\"") != std::string_view::npos) {
      e.message += " (the cell looks re-quoted by a spreadsheet: save as text with no string delimiter)";
    }
  }
  return e;
}

// Walks field by field, so errors are grouped by schema field and not by row. New errors go after
// those already in `errors`, which lets one vector collect several tables.
size_t check_table(const ConfigTable& table, const TableSchema& schema, std::vector<Error>& errors) {
  size_t cells = 0;
  for (const FieldSchema& f : schema.fields) {
    // Each field is resolved alone through a one-element span. Passing all fields at once would
    // stop at the first missing one and leave the others unchecked.
    auto cols = resolve_columns(table, std::span<const FieldSchema>(&f, 1));
    if (!cols.ok()) {
      errors.push_back(cols.error());
      continue;
    }
    size_t col = (*cols)[0];
    // Integer cells hold no notation, so they are counted without a visit: 200 rows add 200.
    if (f.is_integer()) {
      cells += table.size();
      continue;
    }
    for (const ConfigRow& row : table.rows()) {
      ++cells;
      // A schema field with the custom form must have `custom` set, since calling an empty
      // std::function throws. TableBinding::field() fills it for custom forms.
      Status st = f.form == CellForm::custom ? f.custom(row.str_at(col)) : check_cell(f.form, row.str_at(col));
      if (!st.ok()) errors.push_back(cell_error(table, row, col, f.name, st.error()));
    }
  }
  return cells;
}

}  // namespace court::common
