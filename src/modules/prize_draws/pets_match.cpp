// The pet match's dealing, lines, falls, chains and props.
#include "modules/prize_draws/pets_match.h"

namespace court::modules::prize_draws {

namespace {

using Mask = std::array<bool, kPetsSide * kPetsSide>;

// Deals and plays the pet match on a square board whose cells are all filled between moves. A swap
// or a clearing prop goes through `chain`, which finds lines, pays for them, and lets `fall`
// refill the board until no line stands. pets_apply works on a copy and writes it back only when
// the move is accepted; if the result has no swap left, it deals a new board and carries the
// counters over. Boards reach pets_apply without standing lines, which is why a line found after a
// swap can be credited to that swap. The Random is shared by dealing and refilling, so the order
// of draws shapes the outcome.
size_t index(int32_t row, int32_t col) { return static_cast<size_t>((row - 1) * kPetsSide + (col - 1)); }

// The + 1 gives the same 1-based pets that deal_once loops over.
int8_t new_pet(Random& random) { return static_cast<int8_t>(random.below(kPetKinds) + 1); }

// The cells standing in a row or column of three or more of one pet.
Mask lines(const PetsGame& g, int* count) {
  Mask m{};
  for (int32_t r = 1; r <= kPetsSide; ++r) {
    for (int32_t c = 1; c <= kPetsSide; ++c) {
      const int8_t v = g.at({r, c});
      // The bound comes first so that at() is not read past the edge. A row of four at columns 2
      // to 5 is marked from column 2 and partly again from column 3, which changes nothing in a
      // mask.
      if (c + 2 <= kPetsSide && g.at({r, c + 1}) == v && g.at({r, c + 2}) == v) {
        for (int32_t k = c; k <= kPetsSide && g.at({r, k}) == v; ++k) m[index(r, k)] = true;
      }
      if (r + 2 <= kPetsSide && g.at({r + 1, c}) == v && g.at({r + 2, c}) == v) {
        for (int32_t k = r; k <= kPetsSide && g.at({k, c}) == v; ++k) m[index(k, c)] = true;
      }
    }
  }
  *count = 0;
  // Counting the mask and not the runs makes a cell shared by a row and a column count once: a row
  // of three crossing a column of three gives 5.
  for (bool b : m) *count += b ? 1 : 0;
  return m;
}

// The marked cells empty, the pets above fall, new pets drop in at the top.
void fall(PetsGame& g, const Mask& cleared, Random& random) {
  for (int32_t c = 1; c <= kPetsSide; ++c) {
    int32_t write = kPetsSide;
    for (int32_t r = kPetsSide; r >= 1; --r) {
      if (cleared[index(r, c)]) continue;
      // Going upwards from the bottom, `write` never falls below the row being read, so no pet is
      // overwritten before it has moved. With one cell cleared, each pet above it lands one row
      // lower.
      g.at({write, c}) = g.at({r, c});
      --write;
    }
    // After the loop `write` equals the number of cleared cells in this column, so rows 1 to
    // `write` are those left to fill. New pets may form lines, which `chain` picks up in its next
    // round.
    for (int32_t r = write; r >= 1; --r) g.at({r, c}) = new_pet(random);
  }
}

// Clears the standing lines round after round; the points at `factor`.
void chain(PetsGame& g, PetsStep& step, int32_t factor, Random& random, int rounds_before) {
  int rounds = rounds_before;
  for (;;) {
    int count = 0;
    const Mask m = lines(g, &count);
    if (count == 0) break;
    // A round pays for all its cells at once: rounds of 3 and 4 pets at factor 5 give 7 * 5 = 35
    // times kPointsPerPet.
    step.points += kPointsPerPet * count * factor;
    step.cleared += count;
    ++rounds;
    fall(g, m, random);
  }
  // The first round is the move itself and not a chain: a swap with two rounds reports 1. A
  // clearing prop passes 1 as rounds_before, so each line round after it counts.
  step.chains = rounds > 0 ? rounds - 1 : 0;
}

PetsStep refuse(GameRefusal r) {
  PetsStep s;
  s.refused = r;
  return s;
}

PetsGame deal_once(Random& random) {
  PetsGame g;
  for (int32_t r = 1; r <= kPetsSide; ++r) {
    for (int32_t c = 1; c <= kPetsSide; ++c) {
      // Only the pets that stand no line with the two before it, left or above.
      std::vector<int8_t> allowed;
      for (int8_t p = 1; p <= kPetKinds; ++p) {
        const bool row_line = c >= 3 && g.at({r, c - 1}) == p && g.at({r, c - 2}) == p;
        const bool col_line = r >= 3 && g.at({r - 1, c}) == p && g.at({r - 2, c}) == p;
        // At most two pets are barred, one by the row and one by the column, so three or more
        // kinds leave a choice. With 5, 5 to the left and 2, 2 above, everything but 5 and 2 may
        // be drawn.
        if (!row_line && !col_line) allowed.push_back(p);
      }
      g.at({r, c}) = allowed[static_cast<size_t>(random.below(allowed.size()))];
    }
  }
  return g;
}

}  // namespace

PetsRules pets_rules_of(const PrizeDrawsCfg& cfg) {
  PetsRules out;
  for (const PropRow& p : cfg.pets_item) out.prop_uses[p.item] = p.use;
  return out;
}

bool pets_swap_left(const PetsGame& game) {
  PetsGame g = game;
  for (int32_t r = 1; r <= kPetsSide; ++r) {
    for (int32_t c = 1; c <= kPetsSide; ++c) {
      // Right and below are enough to try each neighbouring pair once.
      for (const Cell n : {Cell{r, c + 1}, Cell{r + 1, c}}) {
        // Equal pets are skipped because swapping them changes nothing. The bounds stand first, so
        // at() is not asked for a cell off the board.
        if (n.row > kPetsSide || n.col > kPetsSide || g.at({r, c}) == g.at(n)) continue;
        std::swap(g.at({r, c}), g.at(n));
        int count = 0;
        lines(g, &count);
        // Swapped back before the result is looked at, so the next pair is tried on the unchanged
        // board.
        std::swap(g.at({r, c}), g.at(n));
        if (count > 0) return true;
      }
    }
  }
  return false;
}

PetsGame pets_deal(Random& random) {
  // A board with no swap left is rare; a few deals always find one in practice, and
  // the last is kept whatever it is so the deal never loops.
  PetsGame g = deal_once(random);
  for (int tries = 1; tries < 64 && !pets_swap_left(g); ++tries) g = deal_once(random);
  return g;
}

PetsStep pets_apply(const PetsRules& rules, PetsGame& game, const std::set<int32_t>& props_held, const GameMove& move,
                    Random& random) {
  if (game.over) return refuse(GameRefusal::no_game);
  PetsGame g = game;
  PetsStep step;
  switch (move.kind) {
    case MoveKind::swap: {
      // With the wrong number of cells both become default cells, which avoids reading past the
      // vector; the next test then refuses the move.
      const Cell a = move.cells.size() == 2 ? move.cells[0] : Cell{};
      const Cell b = move.cells.size() == 2 ? move.cells[1] : Cell{};
      if (move.cells.size() != 2 || !neighbours(a, b)) return refuse(GameRefusal::bad_move);
      std::swap(g.at(a), g.at(b));
      int count = 0;
      lines(g, &count);
      // A swap that makes no line is refused before a move is charged, and the swap itself is lost
      // with the copy.
      if (count == 0) return refuse(GameRefusal::bad_move);
      --g.moves_left;
      chain(g, step, g.factor, random, 0);
      // Reset only after the chain has used it: the raised factor covers every round of one
      // accepted swap. A refused swap leaves it waiting.
      g.factor = 1;
      break;
    }
    case MoveKind::use: {
      const auto limit = rules.prop_uses.find(move.prop);
      if (limit == rules.prop_uses.end()) return refuse(GameRefusal::bad_move);
      const bool clears = move.prop == kPetsClearRow || move.prop == kPetsClearBlock;
      if (move.cells.size() != (clears ? 1u : 0u)) return refuse(GameRefusal::bad_move);
      if (g.props_used[move.prop] >= limit->second) return refuse(GameRefusal::at_cap);
      if (!props_held.count(move.prop)) return refuse(GameRefusal::short_of_goods);
      if (move.prop == kPetsMoreMoves) {
        g.moves_left += kPetsExtraMoves;
      } else if (move.prop == kPetsTimesFive) {
        // Sets the factor and does not multiply it, so using the prop twice before a swap gains
        // nothing more.
        g.factor = kPetsFactor;
      } else if (clears) {
        const Cell at = move.cells[0];
        Mask m{};
        for (int32_t r = 1; r <= kPetsSide; ++r) {
          for (int32_t c = 1; c <= kPetsSide; ++c) {
            const bool in_row = move.prop == kPetsClearRow && r == at.row;
            // The block is the cell and its neighbours on all sides, clipped by the loops at the
            // edge: 9 cells inside the board, 4 in a corner.
            const bool in_block = move.prop == kPetsClearBlock && r >= at.row - 1 && r <= at.row + 1 &&
                                  c >= at.col - 1 && c <= at.col + 1;
            m[index(r, c)] = in_row || in_block;
          }
        }
        for (bool b : m) step.cleared += b ? 1 : 0;
        // A flat sum however many cells went, and not raised by a waiting factor, which stays for
        // the next swap.
        step.points += kPetsClearPoints;
        fall(g, m, random);
        // The prop's own clearing is the first round; what it sets off chains at x1.
        chain(g, step, 1, random, 1);
      } else {
        return refuse(GameRefusal::bad_move);
      }
      ++g.props_used[move.prop];
      step.prop_spent = move.prop;
      break;
    }
    case MoveKind::end:
      if (!move.cells.empty()) return refuse(GameRefusal::bad_move);
      g.over = true;
      break;
    case MoveKind::place:
    case MoveKind::merge: return refuse(GameRefusal::bad_move);
  }
  g.score += step.points;
  // Comes before the search for a swap, so a finished game keeps its last board and is not dealt
  // again.
  if (g.moves_left <= 0) g.over = true;
  if (!g.over && !pets_swap_left(g)) {
    PetsGame fresh = pets_deal(random);
    // Only the cells should change in a new deal. Each counter is copied by hand, so a new field
    // of the game that must survive needs its own line here.
    fresh.moves_left = g.moves_left;
    fresh.factor = g.factor;
    fresh.score = g.score;
    fresh.props_used = g.props_used;
    g = std::move(fresh);
    step.dealt_again = true;
  }
  step.over = g.over;
  game = std::move(g);
  return step;
}

std::vector<std::string> pets_board_lines(const PetsGame& game) {
  std::vector<std::string> out;
  for (int32_t r = 1; r <= kPetsSide; ++r) {
    std::string line;
    for (int32_t c = 1; c <= kPetsSide; ++c) {
      if (c > 1) line += ' ';
      // No mark for an empty cell is needed, since dealing and falling both leave the board full.
      line += std::to_string(game.at({r, c}));
    }
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace court::modules::prize_draws
