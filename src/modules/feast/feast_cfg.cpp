// The feast's cell readers, table bindings and loader.
#include "modules/feast/feast_cfg.h"

#include "base/utf8.h"
#include "common/markup.h"
#include "common/table_read.h"
#include "modules/feast/feast_check.h"

namespace court::modules::feast {

using common::CellForm;

namespace {

Error fail_col(int column, std::string msg) { return Error(std::move(msg), SourcePos{"", 1, column}); }

constexpr std::string_view kNewline = "{newline}";
// The mark takes two bytes in UTF-8, so size() is 2 and the reader below measures in bytes. Only
// the error columns go through utf8::column_of.
constexpr std::string_view kBullet = "·";
constexpr size_t kDescMinLines = 2;
constexpr size_t kDescMaxLines = 4;

}  // namespace

// Cuts the text at each {newline} by byte offsets. For "·a{newline}·b{newline}" the first mark is
// at 3 and the next line starts at 3 + 9 = 12; its mark is at 15, start becomes 24, the text's
// size, and the loop ends with "·a" and "·b". Without the closing mark the second line runs to the
// end of the text and the result is the same.
Result<std::vector<std::string>> read_feast_desc(std::string_view text) {
  // The text must be markup the client can show at all before its lines are read.
  auto tokens = common::tokenize_markup(text);
  if (!tokens.ok()) return tokens.error();
  // The loop splits at the written mark alone, so a real line feed would otherwise stay hidden
  // inside a line.
  if (auto lf = text.find('\n'); lf != std::string_view::npos) {
    return fail_col(utf8::column_of(text, lf), "a rules line ends with {newline}, not a line feed");
  }
  std::vector<std::string> lines;
  size_t start = 0;
  // A closing mark leaves start at the text's size, so it adds no empty last line. An empty text
  // skips the loop and fails the minimum check below.
  while (start < text.size()) {
    const size_t mark = text.find(kNewline, start);
    const size_t end = mark == std::string_view::npos ? text.size() : mark;
    const std::string_view line = text.substr(start, end - start);
    // substr shortens its count to what is there, so a line shorter than the bullet compares
    // unequal instead of reading past its end. Two marks in a row give an empty line, which fails
    // here.
    if (line.substr(0, kBullet.size()) != kBullet) {
      return fail_col(utf8::column_of(text, start), "a rules line begins with \"·\"");
    }
    if (line.size() == kBullet.size()) return fail_col(utf8::column_of(text, start), "a rules line holds text after \"·\"");
    // Tested before the line is added, so the error points at the start of the fifth line.
    if (lines.size() == kDescMaxLines) {
      return fail_col(utf8::column_of(text, start), "a rules text holds at most four lines");
    }
    // The bullet stays in the stored line. The copy into a string frees the result from the
    // lifetime of text.
    lines.emplace_back(line);
    start = mark == std::string_view::npos ? text.size() : mark + kNewline.size();
  }
  // Too few lines are reported at the end of the text, where the next line would have to go.
  if (lines.size() < kDescMinLines) {
    return fail_col(utf8::column_of(text, text.size()), "a rules text holds two to four lines, each ended by {newline}");
  }
  return lines;
}

// Parses the cell as an ordinary item list, then narrows it to one group with a positive count.
Result<ItemCount> read_one_item(std::string_view text) {
  auto list = common::read_item_list(text);
  if (!list.ok()) return list.error();
  if (list->size() != 1) {
    // The parsed list carries no columns, so the text is parsed again as notation just to place
    // the error: at the second entry when there is one, otherwise at the end of the text.
    auto n = common::read_notation(text);
    const int column = n.ok() && n->size() > 1 ? (*n)[1].column : utf8::column_of(text, text.size());
    return fail_col(column, "expected one group {itemId,count}");
  }
  // The size check above guarantees that front() exists.
  if (list->front().count <= 0) return fail_col(1, "the count must be positive");
  return list->front();
}

// Returns a reference into the record, so it is valid as long as the question is. For other
// numbers it refers to a static empty string, which outlives the call.
const std::string& FeastQuestion::answer(int32_t k) const {
  static const std::string kNone;
  switch (k) {
    case 1: return answer1;
    case 2: return answer2;
    case 3: return answer3;
    case 4: return answer4;
    default: return kNone;
  }
}

// The static local is built on the first call, and C++ makes that initialization thread-safe.
// Callers may keep the reference, as Cells in the checks does. The other bindings below follow the
// same pattern.
const common::TableBinding<FeastKind>& feast_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastKind> b("feast_feast_base");
    // The desc column goes through read_feast_desc, so a malformed rules text already fails while
    // the table is read, before any rule between rows is checked.
    b.field<CellForm::integer>("id", &FeastKind::id)
        .field<CellForm::integer>("type", &FeastKind::type)
        .field<CellForm::integer>("round", &FeastKind::round)
        .field<CellForm::item_list>("cost", &FeastKind::cost)
        .field<CellForm::integer>("num", &FeastKind::num)
        .field<CellForm::integer>("time", &FeastKind::time)
        .field<CellForm::text>("title", &FeastKind::title)
        .field("desc", "feast rules text", &read_feast_desc, &FeastKind::desc)
        .line(&FeastKind::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastAction>& feast_action_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastAction> b("feast_feast_action");
    // The column names here are also the ones feast_faults passes when it asks for a cell's
    // position, so a renamed column has to change in both places.
    b.field<CellForm::integer>("type", &FeastAction::type)
        .field<CellForm::integer>("contr", &FeastAction::contr)
        .field<CellForm::item_list>("cost", &FeastAction::cost)
        .field<CellForm::integer>("number", &FeastAction::number)
        .field<CellForm::item_list>("reward", &FeastAction::reward)
        .line(&FeastAction::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastStep>& feast_cumulate_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastStep> b("feast_feast_cumulate");
    b.field<CellForm::integer>("id", &FeastStep::id)
        .field<CellForm::integer>("round", &FeastStep::round)
        .field<CellForm::integer>("contr", &FeastStep::contr)
        .field<CellForm::item_list>("reward", &FeastStep::reward)
        .line(&FeastStep::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastRank>& feast_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastRank> b("feast_feast_rank");
    b.field<CellForm::integer>("id", &FeastRank::id)
        .field<CellForm::integer>("round", &FeastRank::round)
        .field<CellForm::integer>("number", &FeastRank::number)
        .field<CellForm::item_list>("reward", &FeastRank::reward)
        .line(&FeastRank::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastVisit>& feast_npc_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastVisit> b("feast_feast_npc_reward");
    // The number column is the atmosphere value that feast_faults requires to rise from visit to
    // visit within a round.
    b.field<CellForm::integer>("id", &FeastVisit::id)
        .field<CellForm::integer>("round", &FeastVisit::round)
        .field<CellForm::integer>("number", &FeastVisit::number)
        .field<CellForm::integer>("npcid", &FeastVisit::npcid)
        .field<CellForm::text>("content", &FeastVisit::content)
        .line(&FeastVisit::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastEnd>& feast_over_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastEnd> b("feast_feast_over_reward");
    b.field<CellForm::integer>("round", &FeastEnd::round).line(&FeastEnd::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastFlower>& feast_flower_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastFlower> b("feast_feast_flower");
    // effect_id is read as text while flower_id is an integer, so "no effect" is an empty string
    // and "no flower" is 0.
    b.field<CellForm::integer>("id", &FeastFlower::id)
        .field<CellForm::integer>("type", &FeastFlower::type)
        .field<CellForm::integer>("flower_id", &FeastFlower::flower_id)
        .field<CellForm::text>("effect_id", &FeastFlower::effect_id)
        .field<CellForm::integer>("count", &FeastFlower::count)
        .field<CellForm::item_list>("cost", &FeastFlower::cost)
        .field<CellForm::integer>("contr", &FeastFlower::contr)
        .field<CellForm::integer>("charisma", &FeastFlower::charisma)
        .line(&FeastFlower::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastGift>& feast_gift_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastGift> b("feast_feast_gift");
    b.field<CellForm::integer>("id", &FeastGift::id)
        .field<CellForm::item_list>("cost", &FeastGift::cost)
        .field<CellForm::text>("name", &FeastGift::name)
        .line(&FeastGift::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastPrize>& feast_draw_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastPrize> b("feast_feast_draw_reward");
    // The id column is bound twice: once as the raw text that serves as the row's key, once parsed
    // into the item and count that form the prize.
    b.field<CellForm::text>("id", &FeastPrize::key)
        .field("id", "one item group", &read_one_item, &FeastPrize::prize)
        .field<CellForm::item_list>("cost", &FeastPrize::cost)
        .field<CellForm::integer>("count", &FeastPrize::count)
        .line(&FeastPrize::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastSugarBox>& feast_sugar_box_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastSugarBox> b("feast_feast_sugar_box");
    b.field<CellForm::integer>("reward_id", &FeastSugarBox::reward_id)
        .field("item_id", "one item group", &read_one_item, &FeastSugarBox::item)
        .line(&FeastSugarBox::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastQuestion>& feast_question_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastQuestion> b("feast_feast_question");
    // The checks build the names answer1 to answer4 from the word and a number, so these columns
    // must keep that pattern.
    b.field<CellForm::integer>("id", &FeastQuestion::id)
        .field<CellForm::text>("question", &FeastQuestion::question)
        .field<CellForm::text>("answer1", &FeastQuestion::answer1)
        .field<CellForm::text>("answer2", &FeastQuestion::answer2)
        .field<CellForm::text>("answer3", &FeastQuestion::answer3)
        .field<CellForm::text>("answer4", &FeastQuestion::answer4)
        .field<CellForm::integer>("result", &FeastQuestion::result)
        .line(&FeastQuestion::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FeastWord>& feast_word_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FeastWord> b("feast_feast_word");
    b.field<CellForm::integer>("id", &FeastWord::id)
        .field<CellForm::text>("content1", &FeastWord::content1)
        .field<CellForm::text>("content2", &FeastWord::content2)
        .line(&FeastWord::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FestivalNpc>& festival_npc_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FestivalNpc> b("feast_festival_npc");
    b.field<CellForm::integer>("id", &FestivalNpc::id)
        .field<CellForm::integer>("npc_id", &FestivalNpc::npc_id)
        .field<CellForm::text>("npc_name", &FestivalNpc::npc_name)
        .line(&FestivalNpc::line);
    return b;
  }();
  return kBinding;
}

Result<FeastTables> read_feast_tables(common::DataManager& data) {
  FeastTables t;
  // The braced list is evaluated in full, left to right, before the loop looks at its first
  // status. All thirteen reads therefore run even when an early one fails, and the error returned
  // is the first in this order.
  for (Status st : {common::read_into(feast_base_binding(), data, t.kinds),
                    common::read_into(feast_action_binding(), data, t.actions),
                    common::read_into(feast_cumulate_binding(), data, t.steps),
                    common::read_into(feast_rank_binding(), data, t.ranks),
                    common::read_into(feast_npc_reward_binding(), data, t.visits),
                    common::read_into(feast_over_reward_binding(), data, t.ends),
                    common::read_into(feast_flower_binding(), data, t.flowers),
                    common::read_into(feast_gift_binding(), data, t.gifts),
                    common::read_into(feast_draw_reward_binding(), data, t.prizes),
                    common::read_into(feast_sugar_box_binding(), data, t.sugar_boxes),
                    common::read_into(feast_question_binding(), data, t.questions),
                    common::read_into(feast_word_binding(), data, t.words),
                    common::read_into(festival_npc_binding(), data, t.festival_npcs)}) {
    // The tables filled so far are dropped with t, so a caller gets either the full set or an
    // error.
    if (!st.ok()) return st.error();
  }
  return t;
}

// The strict way in: a table that parses but breaks a rule is refused as well. check_feast_tables
// calls read_feast_tables instead, because it wants to list the faults rather than stop at one.
Result<FeastTables> load_feast_tables(common::DataManager& data) {
  auto t = read_feast_tables(data);
  if (!t.ok()) return t.error();
  // The faults come in the order the rules run, so front() is a fault of the kinds whenever they
  // have one. The same data is passed on because positions are looked up in it.
  if (auto faults = feast_faults(data, *t); !faults.empty()) return faults.front();
  return t;
}

}  // namespace court::modules::feast
