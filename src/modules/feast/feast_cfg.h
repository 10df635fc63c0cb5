// The feast's thirteen tables as records (kinds, actions, ladder, ranks, visits, end
// rows, flowers, gift money, prizes, sugar boxes, quiz, banter, festival NPCs), the
// readers of its own cell forms, and one loader of them all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::feast {

using common::ItemCount;

// ---- The feast's cell forms (errors at the column within the cell) --------------------

// A kind's rules text: two to four lines, each beginning "·" and ended by
// "{newline}" (the last may stand without it). Returns the lines without the
// "{newline}" marks.
Result<std::vector<std::string>> read_feast_desc(std::string_view text);

// An item list of exactly one group {itemId,count} (a prize, a sugar box's content).
Result<ItemCount> read_one_item(std::string_view text);

// ---- Records --------------------------------------------------------------------------

// feast_feast_base: one feast kind.
struct FeastKind {
  int32_t id = 0;
  int32_t type = 0;   // 1 wedding, 2 and 3 personal
  int32_t round = 0;  // the reward set
  std::vector<ItemCount> cost;
  int32_t num = 0;    // guests a feast takes
  int32_t time = 0;   // seconds
  std::string title;
  std::vector<std::string> desc;  // the lines of the rules text
  int line = 0;
};

// feast_feast_action: one action kind.
struct FeastAction {
  int32_t type = 0;
  int32_t contr = 0;
  std::vector<ItemCount> cost;
  int32_t number = 0;  // uses a feast; 0 no limit
  std::vector<ItemCount> reward;
  int line = 0;
};

// feast_feast_cumulate: one ladder step of a reward set.
struct FeastStep {
  int32_t id = 0;
  int32_t round = 0;
  int32_t contr = 0;
  std::vector<ItemCount> reward;
  int line = 0;
};

// feast_feast_rank: the reward of one place of a reward set.
struct FeastRank {
  int32_t id = 0;
  int32_t round = 0;
  int32_t number = 0;  // the place 1-10
  std::vector<ItemCount> reward;
  int line = 0;
};

// feast_feast_npc_reward: one NPC visit of a reward set.
struct FeastVisit {
  int32_t id = 0;
  int32_t round = 0;
  int32_t number = 0;  // the atmosphere it comes at
  int32_t npcid = 0;
  std::string content;
  int line = 0;
};

// feast_feast_over_reward: one end row (it names its reward set only).
struct FeastEnd {
  int32_t round = 0;
  int line = 0;
};

// feast_feast_flower: a flower (type 1) or a screen effect (type 2).
struct FeastFlower {
  int32_t id = 0;
  int32_t type = 0;
  int32_t flower_id = 0;
  std::string effect_id;
  int32_t count = 0;
  std::vector<ItemCount> cost;
  int32_t contr = 0;
  int32_t charisma = 0;
  int line = 0;
};
inline constexpr int32_t kFlowerItem = 1;
inline constexpr int32_t kFlowerEffect = 2;

// feast_feast_gift: one gift-money option.
struct FeastGift {
  int32_t id = 0;
  std::vector<ItemCount> cost;
  std::string name;
  int line = 0;
};

// feast_feast_draw_reward: a prize (its one item group is the row's key), its price
// and its stock a feast.
struct FeastPrize {
  std::string key;  // the `id` cell as written
  ItemCount prize{0, 0};
  std::vector<ItemCount> cost;
  int32_t count = 0;
  int line = 0;
};

// feast_feast_sugar_box: one content of the wedding sugar box.
struct FeastSugarBox {
  int32_t reward_id = 0;
  ItemCount item{0, 0};
  int line = 0;
};

// feast_feast_question: one quiz question.
struct FeastQuestion {
  int32_t id = 0;
  std::string question;
  std::string answer1, answer2, answer3, answer4;
  int32_t result = 0;  // 1-4
  int line = 0;
  // The text of answer 1-4 (empty for another number).
  const std::string& answer(int32_t k) const;
};

// feast_feast_word: the banter of one game of rock-paper-scissors.
struct FeastWord {
  int32_t id = 0;
  std::string content1;  // the taunt
  std::string content2;  // the retort
  int line = 0;
};

// feast_festival_npc: an NPC of the festival feasts (listed only).
struct FestivalNpc {
  int32_t id = 0;
  int32_t npc_id = 0;
  std::string npc_name;
  int line = 0;
};

const common::TableBinding<FeastKind>& feast_base_binding();
const common::TableBinding<FeastAction>& feast_action_binding();
const common::TableBinding<FeastStep>& feast_cumulate_binding();
const common::TableBinding<FeastRank>& feast_rank_binding();
const common::TableBinding<FeastVisit>& feast_npc_reward_binding();
const common::TableBinding<FeastEnd>& feast_over_reward_binding();
const common::TableBinding<FeastFlower>& feast_flower_binding();
const common::TableBinding<FeastGift>& feast_gift_binding();
const common::TableBinding<FeastPrize>& feast_draw_reward_binding();
const common::TableBinding<FeastSugarBox>& feast_sugar_box_binding();
const common::TableBinding<FeastQuestion>& feast_question_binding();
const common::TableBinding<FeastWord>& feast_word_binding();
const common::TableBinding<FestivalNpc>& festival_npc_binding();

// Every feast table, in file order.
struct FeastTables {
  std::vector<FeastKind> kinds;
  std::vector<FeastAction> actions;
  std::vector<FeastStep> steps;
  std::vector<FeastRank> ranks;
  std::vector<FeastVisit> visits;
  std::vector<FeastEnd> ends;
  std::vector<FeastFlower> flowers;
  std::vector<FeastGift> gifts;
  std::vector<FeastPrize> prizes;
  std::vector<FeastSugarBox> sugar_boxes;
  std::vector<FeastQuestion> questions;
  std::vector<FeastWord> words;
  std::vector<FestivalNpc> festival_npcs;
};

// Reads the thirteen tables through the loader; the first bad cell fails at its
// position.
Result<FeastTables> read_feast_tables(common::DataManager& data);
// The same, then the table rules of feast_check.h: tables with a fault do not load
// (the first fault is the error), so every rule may rely on what they hold.
Result<FeastTables> load_feast_tables(common::DataManager& data);

}  // namespace court::modules::feast
