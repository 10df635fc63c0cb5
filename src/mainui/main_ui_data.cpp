// Reading the main screen's tables.
#include "mainui/main_ui_data.h"

#include <map>

namespace court::mainui {

namespace {

// Turns the two config tables into one checked MainUIData. Each table has a binding that maps its
// columns to row fields, with node path cells split into steps by read_node_path. The load reads
// both tables first and then checks the rows against each other, with the path joined by slashes
// as the key of a button. The first fault ends the load and is returned as its error.
std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& step : path) {
    if (!out.empty()) out += '/';
    out += step;
  }
  return out;
}

// An error about the cell of `field` in the row on `line`.
Error at_field(const common::ConfigTable& table, int line, std::string_view field, std::string message) {
  // Lines count from 1 and row indexes from 0. If the row or the column is not found, the error
  // falls back to column 1 of the line.
  const common::ConfigRow* row = table.row(static_cast<size_t>(line - 1));
  auto column = table.column(field);
  SourcePos pos = row && column ? table.position(*row, *column) : SourcePos{table.path(), line, 1};
  return Error(std::string(field) + ": " + message, pos);
}

}  // namespace

Result<std::vector<std::string>> read_node_path(std::string_view text) {
  std::vector<std::string> steps;
  size_t start = 0;
  while (true) {
    size_t end = text.find('/', start);
    std::string_view step = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Catches empty text, a slash at either end and a doubled slash. In "a//b" the second step
    // starts at offset 2 and is empty, so the error names column 3.
    if (step.empty()) {
      return Error(text.empty() ? "a node path must name a node" : "a node path has an empty step",
                   SourcePos{"", 1, static_cast<int>(start) + 1});
    }
    steps.emplace_back(step);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return steps;
}

const common::TableBinding<MainButtonRow>& MainUIData::button_binding() {
  // Built on the first call and shared by later ones, so the returned reference stays good while
  // the program runs.
  static const auto kBinding = [] {
    common::TableBinding<MainButtonRow> b("mainui_button");
    b.field("button", "node path", &read_node_path, &MainButtonRow::button)
        .field<common::CellForm::view_class>("view", &MainButtonRow::view)
        .line(&MainButtonRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<MainSlotRow>& MainUIData::slot_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MainSlotRow> b("mainui_slot");
    b.field<common::CellForm::integer>("slot", &MainSlotRow::slot)
        .field("button", "node path", &read_node_path, &MainSlotRow::button)
        .line(&MainSlotRow::line);
    return b;
  }();
  return kBinding;
}

Result<MainUIData> MainUIData::load(common::DataManager& data) {
  auto button_table = data.get(button_binding().schema().table);
  if (!button_table.ok()) return button_table.error();
  auto slot_table = data.get(slot_binding().schema().table);
  if (!slot_table.ok()) return slot_table.error();
  auto buttons = button_binding().read(**button_table);
  if (!buttons.ok()) return buttons.error();
  auto slots = slot_binding().read(**slot_table);
  if (!slots.ok()) return slots.error();

  std::map<std::string, int> listed;  // button path to its line
  for (const MainButtonRow& b : *buttons) {
    // A button that opens nothing would take taps and do nothing.
    if (b.view.empty()) return at_field(**button_table, b.line, "view", "a button must name the view it opens");
    // emplace leaves an existing entry as it is, so for a repeated path `it` still holds the line
    // of the first row.
    auto [it, fresh] = listed.emplace(joined(b.button), b.line);
    if (!fresh) {
      return at_field(**button_table, b.line, "button",
                      it->first + " is listed twice (first on line " + std::to_string(it->second) + ")");
    }
  }
  for (const MainSlotRow& s : *slots) {
    std::string path = joined(s.button);
    // All buttons are in `listed` by now, so a slot may name a button from any row of the other
    // table.
    if (!listed.count(path)) {
      return at_field(**slot_table, s.line, "button", path + " is not a button of mainui_button");
    }
  }
  return MainUIData{std::move(buttons).value(), std::move(slots).value()};
}

const std::vector<std::string>* MainUIData::slot_button(int slot) const {
  // The first row with this slot number wins. The result points into `slots`, so it must not
  // outlive this object or a change to that vector.
  for (const MainSlotRow& s : slots) {
    if (s.slot == slot) return &s.button;
  }
  return nullptr;
}

}  // namespace court::mainui
