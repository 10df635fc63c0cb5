// The figure board's moves: place, merge, the four props and the end.
#include "modules/prize_draws/gift_board.h"

namespace court::modules::prize_draws {

// Plays one move at a time on the figure board and reports the outcome as a GiftStep. gift_apply
// copies the game and the run, changes the copies, adds the points, asks gift_moves_left whether
// play can go on, and only then writes both back. Merges and the raising prop share `reach` for
// points and first-time rewards. The rules built by gift_rules_of decide which props exist and how
// often a game may use them, and the Random is drawn from only by `place`. What counts as a move
// left must stay in step with what gift_apply accepts, or games would end too early or never.
const char* refusal_name(GameRefusal r) {
  switch (r) {
    case GameRefusal::bad_move: return "bad_move";
    case GameRefusal::at_top: return "at_top";
    case GameRefusal::at_cap: return "at_cap";
    case GameRefusal::short_of_goods: return "short_of_goods";
    case GameRefusal::no_game: return "no_game";
  }
  // Reached only by a value outside the enum. With no default in the switch, compilers can warn
  // when a new reason lacks a name.
  return "bad_move";
}

GiftRules gift_rules_of(const PrizeDrawsCfg& cfg) {
  GiftRules out;
  out.levels = cfg.gift_box;
  // A prop without a row gets no entry and is later refused as bad_move; if an item had two rows,
  // the later would win.
  for (const PropRow& p : cfg.gift_item) out.prop_uses[p.item] = p.use;
  return out;
}

namespace {

GiftStep refuse(GameRefusal r) {
  GiftStep s;
  s.refused = r;
  return s;
}

// A figure reached `lev`: its points, and its reward the first time in the run.
void reach(const GiftRules& rules, GiftRun& run, int32_t lev, GiftStep& step) {
  // Taken before the level is recorded, since the insert below would make it false.
  const bool first = !run.levels_made.count(lev);
  const auto gain = figure_reached(rules.levels, lev, first);
  // Without a gain the level pays nothing and is not marked as made either.
  if (!gain) return;
  step.points += gain->points;
  if (first) {
    run.levels_made.insert(lev);
    step.first_levels.push_back(lev);
    step.rewards.insert(step.rewards.end(), gain->reward.begin(), gain->reward.end());
  }
}

// Looks up with find because the game is const and a missing entry means no use yet. The same
// three conditions as in apply_prop: known, held, and under the limit.
bool prop_usable(const GiftRules& rules, const GiftGame& game, const GiftRun& run, int32_t prop) {
  auto limit = rules.prop_uses.find(prop);
  if (limit == rules.prop_uses.end() || !run.props_held.count(prop)) return false;
  auto used = game.props_used.find(prop);
  return used == game.props_used.end() || used->second < limit->second;
}

GiftStep apply_prop(const GiftRules& rules, GiftGame& game, GiftRun& run, const GameMove& move) {
  const auto limit = rules.prop_uses.find(move.prop);
  if (limit == rules.prop_uses.end()) return refuse(GameRefusal::bad_move);
  // Two cells for the swap, none for stamina, one for anything else. A listed prop the switch does
  // not handle also lands on one cell and is refused by its default.
  const size_t wanted = move.prop == kSwapProp ? 2 : move.prop == kStaminaProp ? 0 : 1;
  if (move.cells.size() != wanted) return refuse(GameRefusal::bad_move);
  // The brackets create a zero entry on first use; it goes into gift_apply's working copy, which a
  // refusal throws away.
  if (game.props_used[move.prop] >= limit->second) return refuse(GameRefusal::at_cap);
  if (!run.props_held.count(move.prop)) return refuse(GameRefusal::short_of_goods);
  GiftStep step;
  switch (move.prop) {
    case kSwapProp: {
      const Cell a = move.cells[0], b = move.cells[1];
      if (a == b || game.at(a) == 0 || game.at(b) == 0) return refuse(GameRefusal::bad_move);
      std::swap(game.at(a), game.at(b));
      break;
    }
    case kClearProp:
      if (game.at(move.cells[0]) == 0) return refuse(GameRefusal::bad_move);
      game.at(move.cells[0]) = 0;
      break;
    case kRaiseProp: {
      int8_t& figure = game.at(move.cells[0]);
      if (figure == 0) return refuse(GameRefusal::bad_move);
      // The test is on the level before the raise: a 6 becomes 7, while a 7 is refused.
      if (figure >= kRaiseBelowLevel) return refuse(GameRefusal::at_top);
      ++figure;
      reach(rules, run, figure, step);
      break;
    }
    case kStaminaProp:
      // The step reports the change and the game holds the balance, so both must move by the same
      // amount.
      step.stamina_change = kStaminaPropGain;
      game.stamina += kStaminaPropGain;
      break;
    default: return refuse(GameRefusal::bad_move);
  }
  ++game.props_used[move.prop];
  step.prop_spent = move.prop;
  return step;
}

}  // namespace

bool gift_moves_left(const GiftRules& rules, const GiftGame& game, const GiftRun& run) {
  int figures = 0;
  bool empty = false;
  for (int32_t r = 1; r <= kGiftSide; ++r) {
    for (int32_t c = 1; c <= kGiftSide; ++c) {
      const int8_t v = game.at({r, c});
      if (v == 0) {
        empty = true;
        continue;
      }
      ++figures;
      if (v >= kTopFigureLevel) continue;
      // Looking only right and down meets each neighbouring pair once. The bounds are tested first
      // because at() does not check them.
      if ((c < kGiftSide && game.at({r, c + 1}) == v) || (r < kGiftSide && game.at({r + 1, c}) == v)) return true;
    }
  }
  if (empty && game.stamina >= kGiftPlaceStamina) return true;
  // Counts even on a full board, whatever the stamina already is.
  if (prop_usable(rules, game, run, kStaminaProp)) return true;
  if (figures >= 1 && (prop_usable(rules, game, run, kClearProp))) return true;
  // Two figures are enough because the swap prop does not need neighbours, only two different
  // cells that are both filled.
  if (figures >= 2 && prop_usable(rules, game, run, kSwapProp)) return true;
  if (prop_usable(rules, game, run, kRaiseProp)) {
    for (int8_t v : game.cells) {
      // The same bound as in apply_prop, so a board of figures too high to raise is not taken as
      // playable.
      if (v > 0 && v < kRaiseBelowLevel) return true;
    }
  }
  return false;
}

GiftStep gift_apply(const GiftRules& rules, GiftGame& game, GiftRun& run, const GameMove& move, Random& random) {
  if (game.over) return refuse(GameRefusal::no_game);
  // Worked on copies: a refusal found midway leaves the caller's state as it was.
  GiftGame g = game;
  GiftRun r = run;
  GiftStep step;
  switch (move.kind) {
    case MoveKind::place: {
      if (!move.cells.empty()) return refuse(GameRefusal::bad_move);
      if (g.stamina < kGiftPlaceStamina) return refuse(GameRefusal::short_of_goods);
      std::vector<Cell> empty;
      for (int32_t row = 1; row <= kGiftSide; ++row) {
        for (int32_t col = 1; col <= kGiftSide; ++col) {
          if (g.at({row, col}) == 0) empty.push_back({row, col});
        }
      }
      if (empty.empty()) return refuse(GameRefusal::bad_move);
      // The empty cells are listed row by row, so this order decides which cell a given random
      // draw means.
      const Cell c = empty[static_cast<size_t>(random.below(empty.size()))];
      // Placing does not go through `reach`: a level-1 figure earns no points and no first-time
      // reward.
      g.at(c) = 1;
      g.stamina -= kGiftPlaceStamina;
      step.stamina_change = -kGiftPlaceStamina;
      step.placed = c;
      break;
    }
    case MoveKind::merge: {
      if (move.cells.size() != 2) return refuse(GameRefusal::bad_move);
      const Cell a = move.cells[0], b = move.cells[1];
      const int8_t lev = g.at(a);
      if (!neighbours(a, b) || lev == 0 || g.at(b) != lev) return refuse(GameRefusal::bad_move);
      if (lev >= kTopFigureLevel) return refuse(GameRefusal::at_top);
      // The first cell is emptied and the second takes the next level: with 3 at 1,1 and 3 at 1,2,
      // "merge 1,1 1,2" leaves 1,1 empty and 4 at 1,2.
      g.at(a) = 0;
      g.at(b) = static_cast<int8_t>(lev + 1);
      reach(rules, r, lev + 1, step);
      break;
    }
    case MoveKind::use:
      step = apply_prop(rules, g, r, move);
      // Returns before the write-back, so the caller's state stays untouched.
      if (step.refused) return step;
      break;
    case MoveKind::end:
      if (!move.cells.empty()) return refuse(GameRefusal::bad_move);
      g.over = true;
      break;
    case MoveKind::swap: return refuse(GameRefusal::bad_move);
  }
  g.score += step.points;
  // Checked after the move on the changed copies, so a move that leaves nothing to do already
  // reports the game as over.
  if (!g.over && !gift_moves_left(rules, g, r)) g.over = true;
  step.over = g.over;
  game = std::move(g);
  run = std::move(r);
  return step;
}

std::vector<std::string> gift_board_lines(const GiftGame& game) {
  std::vector<std::string> out;
  for (int32_t r = 1; r <= kGiftSide; ++r) {
    std::string line;
    for (int32_t c = 1; c <= kGiftSide; ++c) {
      if (c > 1) line += ' ';
      const int8_t v = game.at({r, c});
      // to_string promotes the int8_t to int and so prints a number, not a character. Levels are
      // not padded, so a two-digit level shifts the rest of its row.
      line += v == 0 ? std::string(".") : std::to_string(v);
    }
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace court::modules::prize_draws
