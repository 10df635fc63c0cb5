// The main screen's tables, read once: which view each feature button opens
// (mainui_button) and which button an unlock announcement's outPos slot names
// (mainui_slot).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/table_binding.h"

namespace court::mainui {

// A node path from the layout root, written with its steps joined by `/`
// ("node_right_top/btn_courtyard"); no step is empty. Errors carry the column in the text.
Result<std::vector<std::string>> read_node_path(std::string_view text);

// One row of mainui_button: a feature button and the view class its tap asks the
// window router for.
struct MainButtonRow {
  std::vector<std::string> button;  // path from the layout root
  std::string view;
  int line = 0;
};

// One row of mainui_slot: an outPos slot and the button an announcement flies to.
struct MainSlotRow {
  int slot = 0;
  std::vector<std::string> button;
  int line = 0;
};

struct MainUIData {
  std::vector<MainButtonRow> buttons;  // in table order
  std::vector<MainSlotRow> slots;

  // The bindings of the two tables (their schemas are registered with the screen).
  static const common::TableBinding<MainButtonRow>& button_binding();
  static const common::TableBinding<MainSlotRow>& slot_binding();

  // Reads both tables. Besides a cell that does not read in its form, it refuses (at
  // the cell) a button without a view class, a button listed twice and a slot whose
  // button is not one of mainui_button.
  static Result<MainUIData> load(common::DataManager& data);

  // The button a slot names, or null for a slot without one.
  const std::vector<std::string>* slot_button(int slot) const;
};

}  // namespace court::mainui
