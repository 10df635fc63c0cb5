// The two match games on small fixed boards: the move reader, the figure board's
// merges to the top, props and their limits, the end with no move left; the pet
// match's deal, lines, falls, a chain, props; every refused move changes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "modules/prize_draws/game_moves.h"
#include "modules/prize_draws/gift_board.h"
#include "modules/prize_draws/pets_match.h"

namespace court::modules::prize_draws {
namespace {

// Answers below() from a script, cycling; a value past the bound wraps.
class ScriptedRandom final : public Random {
 public:
  explicit ScriptedRandom(std::vector<uint64_t> values) : values_(std::move(values)) {}
  uint64_t below(uint64_t bound) override {
    if (bound <= 1) return 0;
    return values_[next_++ % values_.size()] % bound;
  }

 private:
  std::vector<uint64_t> values_;
  size_t next_ = 0;
};

GameMove move(const std::string& text, int32_t side) {
  auto m = read_game_move(text, side);
  EXPECT_TRUE(m.ok()) << text << ": " << (m.ok() ? "" : m.error().format());
  return m.ok() ? *m : GameMove{};
}

// ---- The move reader ---------------------------------------------------------------

TEST(GameMoves, LinesReadBackAndBadOnesFailAtTheirColumn) {
  struct Case {
    const char* line;
    int column;  // 0: reads, and writes back as given
    const char* message;
  };
  const Case cases[] = {
      {"place", 0, ""},
      {"merge 1,1 1,2", 0, ""},
      {"swap 5,5 4,5", 0, ""},
      {"use 90869", 0, ""},
      {"use 90866 1,1 5,5", 0, ""},
      {"end", 0, ""},
      {"", 1, "expected a word (words apart by one space)"},
      {"merge  1,1 1,2", 7, "expected a word (words apart by one space)"},
      {"place ", 7, "expected a word (words apart by one space)"},
      {"jump 1,1", 1, "unknown move (place, merge, swap, use, end)"},
      {"merge 1,1", 10, "this move takes two cells"},
      {"merge 1,1 1,2 2,2", 15, "too many cells for this move"},
      {"place 1,1", 7, "too many cells for this move"},
      {"merge 0,1 1,2", 7, "a row is 1-5"},
      {"merge 1,6 1,2", 9, "a column is 1-5"},
      {"merge 11 1,2", 7, "expected a cell ROW,COL"},
      {"merge 1,-1 1,2", 9, "a column is 1-5"},
      {"use", 4, "use needs a prop's item id"},
      {"use 9x", 5, "a prop is an item id"},
      {"use 0", 5, "a prop is an item id"},
      {"use 1 1,1 1,2 1,3", 15, "too many cells for this move"},
      {"merge é,1 1,2", 7, "a row is 1-5"},
      {"merge 1,1 é x", 11, "expected a cell ROW,COL"},
      {"place\r", 1, "unknown move (place, merge, swap, use, end)"},
      {"end 1,1", 5, "too many cells for this move"},
  };
  for (const Case& c : cases) {
    auto m = read_game_move(c.line, 5);
    if (c.column == 0) {
      ASSERT_TRUE(m.ok()) << c.line << ": " << m.error().format();
      EXPECT_EQ(game_move_text(*m), c.line);
      continue;
    }
    ASSERT_FALSE(m.ok()) << c.line;
    EXPECT_EQ(m.error().pos.column, c.column) << c.line;
    EXPECT_EQ(m.error().message, c.message) << c.line;
  }
  // The pet board is seven cells a side.
  EXPECT_TRUE(read_game_move("swap 7,7 7,6", 7).ok());
  EXPECT_FALSE(read_game_move("swap 7,7 7,6", 5).ok());
}

TEST(GameMoves, PlayFilesSkipCommentsAndBlankLinesAndNameTheBadLine) {
  auto ok = read_play_file("# a game\nplace\n\nmerge 1,1 1,2\nend", "g.play", 5);
  ASSERT_TRUE(ok.ok()) << ok.error().format();
  ASSERT_EQ(ok->size(), 3u);
  EXPECT_EQ((*ok)[1].line, 4);
  EXPECT_EQ((*ok)[1].move.kind, MoveKind::merge);
  EXPECT_EQ((*ok)[2].line, 5);

  auto bad = read_play_file("place\n# fine\nmerge 1,1 9,9\nend\n", "g.play", 5);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().format(), "g.play:3:11: error: a row is 1-5");

  std::string many;
  for (int i = 0; i <= kMaxPlayLines; ++i) many += "place\n";
  auto long_file = read_play_file(many, "g.play", 5);
  ASSERT_FALSE(long_file.ok());
  EXPECT_EQ(long_file.error().pos.line, kMaxPlayLines + 1);
}

// ---- The figure board ------------------------------------------------------------------

// Levels 2-10 paying L - 1 points and item 80000 + L on the run's first figure; each
// prop usable once a game, so every limit shows at the second use.
GiftRules small_rules() {
  GiftRules r;
  for (int32_t lev = 2; lev <= 10; ++lev) {
    GiftLevelRow row;
    row.lev = lev;
    row.point = lev - 1;
    row.reward = {{80000 + lev, 1}};
    r.levels.push_back(row);
  }
  r.prop_uses = {{kSwapProp, 1}, {kClearProp, 1}, {kRaiseProp, 1}, {kStaminaProp, 1}};
  return r;
}

// A board from rows of levels (0 empty).
GiftGame gift_board(const std::vector<std::vector<int>>& rows, int32_t stamina) {
  GiftGame g;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      g.at({static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1)}) = static_cast<int8_t>(rows[r][c]);
    }
  }
  g.stamina = stamina;
  return g;
}

bool same(const GiftGame& a, const GiftGame& b) {
  return a.cells == b.cells && a.stamina == b.stamina && a.score == b.score && a.props_used == b.props_used &&
         a.over == b.over;
}

TEST(GiftBoard, MergesClimbToTheTopPayingEachLevelAndTheRunsFirstFigureOnce) {
  const GiftRules rules = small_rules();
  ScriptedRandom rnd({0});
  // Two pairs of 1s and a 2 waiting: 1+1 -> 2 (first 2: reward), 1+1 -> 2 (no reward
  // again), 2+2 -> 3, then 3+3 -> 4.
  GiftGame g = gift_board({{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 3, 0, 0, 0}}, 10);
  GiftRun run;
  struct Step {
    const char* move;
    int64_t points;
    std::vector<int32_t> first;
  };
  const Step steps[] = {
      {"merge 1,1 1,2", 1, {2}},
      {"merge 2,1 2,2", 1, {}},
      {"merge 1,2 2,2", 2, {3}},
      {"merge 2,2 3,2", 3, {4}},
  };
  for (const Step& s : steps) {
    const GiftStep step = gift_apply(rules, g, run, move(s.move, 5), rnd);
    ASSERT_FALSE(step.refused) << s.move << ": " << refusal_name(*step.refused);
    EXPECT_EQ(step.points, s.points) << s.move;
    EXPECT_EQ(step.first_levels, s.first) << s.move;
    std::vector<common::ItemCount> want;
    for (int32_t lev : s.first) want.push_back({80000 + lev, 1});
    EXPECT_EQ(step.rewards, want) << s.move;
  }
  EXPECT_EQ(g.score, 7);
  EXPECT_EQ(g.at({3, 2}), 4);
  EXPECT_EQ(g.at({1, 2}), 0);

  // 9 + 9 makes the top level; two of the top merge no further.
  GiftGame top = gift_board({{9, 9, 10, 10, 0}}, 10);
  const GiftStep made = gift_apply(rules, top, run, move("merge 1,1 1,2", 5), rnd);
  ASSERT_FALSE(made.refused);
  EXPECT_EQ(made.points, 9);
  EXPECT_EQ(made.rewards, (std::vector<common::ItemCount>{{80010, 1}}));
  const GiftStep beyond = gift_apply(rules, top, run, move("merge 1,3 1,4", 5), rnd);
  EXPECT_EQ(beyond.refused, GameRefusal::at_top);
}

TEST(GiftBoard, PlacePutsALevelOneFigureOnTheEmptyCellTheSourceDrawsForOneStamina) {
  const GiftRules rules = small_rules();
  GiftGame g = gift_board({{2, 0, 3, 0, 2}}, 3);
  GiftRun run;
  ScriptedRandom third({2});
  const GiftStep step = gift_apply(rules, g, run, move("place", 5), third);
  ASSERT_FALSE(step.refused);
  // Empty cells in reading order: 1,2  1,4  2,1 ...: the third is 2,1.
  ASSERT_TRUE(step.placed.has_value());
  EXPECT_EQ(*step.placed, (Cell{2, 1}));
  EXPECT_EQ(g.at({2, 1}), 1);
  EXPECT_EQ(g.stamina, 2);
  EXPECT_EQ(step.stamina_change, -1);
  EXPECT_EQ(step.points, 0);

  // The same seed places alike.
  GiftGame a = gift_board({}, 5), b = gift_board({}, 5);
  GiftRun ra, rb;
  SeededRandom sa(7), sb(7);
  for (int i = 0; i < 5; ++i) {
    gift_apply(rules, a, ra, move("place", 5), sa);
    gift_apply(rules, b, rb, move("place", 5), sb);
  }
  EXPECT_EQ(a.cells, b.cells);
}

TEST(GiftBoard, EachPropWorksOnceAGameHereAndItsSecondUseIsAtCap) {
  const GiftRules rules = small_rules();
  ScriptedRandom rnd({0});
  GiftGame g = gift_board({{3, 5, 6, 7, 0}, {1, 0, 0, 0, 0}}, 0);
  g.score = 40;
  GiftRun run;
  run.props_held = {kSwapProp, kClearProp, kRaiseProp, kStaminaProp};
  struct Case {
    const char* move;
    std::vector<int> row1;  // the first row after it
    int32_t stamina;
    int64_t score;
  };
  const Case cases[] = {
      {"use 90866 1,1 1,2", {5, 3, 6, 7, 0}, 0, 40},   // swap
      {"use 90867 1,1", {0, 3, 6, 7, 0}, 0, 40},       // clear, the score kept
      {"use 90868 1,3", {0, 3, 7, 7, 0}, 0, 46},       // 6 -> 7 pays level 7's 6 points
      {"use 90869", {0, 3, 7, 7, 0}, 25, 46},          // 25 stamina
  };
  for (const Case& c : cases) {
    const GiftStep step = gift_apply(rules, g, run, move(c.move, 5), rnd);
    ASSERT_FALSE(step.refused) << c.move << ": " << refusal_name(*step.refused);
    std::vector<int> row1;
    for (int32_t col = 1; col <= 5; ++col) row1.push_back(g.at({1, col}));
    EXPECT_EQ(row1, c.row1) << c.move;
    EXPECT_EQ(g.stamina, c.stamina) << c.move;
    EXPECT_EQ(g.score, c.score) << c.move;
    EXPECT_EQ(step.prop_spent, move(c.move, 5).prop) << c.move;
  }
  EXPECT_EQ(run.levels_made, (std::set<int32_t>{7}));
  for (const char* again : {"use 90866 1,2 1,3", "use 90867 1,2", "use 90868 2,1", "use 90869"}) {
    const GiftGame before = g;
    EXPECT_EQ(gift_apply(rules, g, run, move(again, 5), rnd).refused, GameRefusal::at_cap) << again;
    EXPECT_TRUE(same(g, before)) << again;
  }
}

TEST(GiftBoard, RefusedMovesSayWhyAndChangeNothing) {
  const GiftRules rules = small_rules();
  struct Case {
    const char* move;
    std::vector<std::vector<int>> board;
    int32_t stamina;
    std::set<int32_t> held;
    GameRefusal why;
  };
  const std::vector<std::vector<int>> some = {{2, 2, 3, 0, 7}, {0, 2, 0, 0, 0}};
  const std::vector<std::vector<int>> full = {
      {1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}};
  const Case cases[] = {
      {"merge 1,2 1,3", some, 5, {}, GameRefusal::bad_move},          // levels differ
      {"merge 1,1 2,2", some, 5, {}, GameRefusal::bad_move},          // not neighbours (diagonal)
      {"merge 1,4 2,4", some, 5, {}, GameRefusal::bad_move},          // empty cells
      {"merge 1,1 1,1", some, 5, {}, GameRefusal::bad_move},          // one cell
      {"place", some, 0, {}, GameRefusal::short_of_goods},            // no stamina
      {"place", full, 5, {}, GameRefusal::bad_move},                  // no empty cell
      {"swap 1,1 1,2", some, 5, {}, GameRefusal::bad_move},           // the pet match's move
      {"use 90866 1,1 1,3", some, 5, {}, GameRefusal::short_of_goods},  // not held
      {"use 90866 1,1 1,4", some, 5, {kSwapProp}, GameRefusal::bad_move},  // swap with an empty cell
      {"use 90866 1,1", some, 5, {kSwapProp}, GameRefusal::bad_move},      // one cell
      {"use 90867 1,4", some, 5, {kClearProp}, GameRefusal::bad_move},     // nothing to clear
      {"use 90868 1,5", some, 5, {kRaiseProp}, GameRefusal::at_top},       // level 7 is not below 7
      {"use 90869 1,1", some, 5, {kStaminaProp}, GameRefusal::bad_move},   // takes no cell
      {"use 90782", some, 5, {90782}, GameRefusal::bad_move},              // the pet match's prop
  };
  ScriptedRandom rnd({0});
  for (const Case& c : cases) {
    GiftGame g = gift_board(c.board, c.stamina);
    GiftRun run;
    run.levels_made = {2};
    run.props_held = c.held;
    const GiftGame before = g;
    const GiftRun run_before = run;
    const GiftStep step = gift_apply(rules, g, run, move(c.move, 5), rnd);
    ASSERT_TRUE(step.refused) << c.move;
    EXPECT_EQ(*step.refused, c.why) << c.move << ": " << refusal_name(*step.refused);
    EXPECT_TRUE(same(g, before)) << c.move;
    EXPECT_EQ(run.levels_made, run_before.levels_made) << c.move;
  }
}

TEST(GiftBoard, TheGameEndsOnEndOrWithNoMoveLeftAndThenRefusesEveryMove) {
  const GiftRules rules = small_rules();
  ScriptedRandom rnd({0});
  // Full but for 1,1, no two neighbours alike, one stamina: the place fills the board
  // with a 1 beside no 1, and nothing is left.
  const std::vector<std::vector<int>> rows = {
      {0, 3, 2, 3, 2}, {3, 2, 3, 2, 3}, {2, 3, 2, 3, 2}, {3, 2, 3, 2, 3}, {2, 3, 2, 3, 2}};
  GiftGame g = gift_board(rows, 1);
  GiftRun run;
  const GiftStep last = gift_apply(rules, g, run, move("place", 5), rnd);
  ASSERT_FALSE(last.refused);
  EXPECT_TRUE(last.over);
  EXPECT_TRUE(g.over);
  EXPECT_EQ(gift_apply(rules, g, run, move("end", 5), rnd).refused, GameRefusal::no_game);

  // A held clearing prop is still a move: the game goes on.
  GiftGame held = gift_board(rows, 1);
  GiftRun with_prop;
  with_prop.props_held = {kClearProp};
  EXPECT_FALSE(gift_apply(rules, held, with_prop, move("place", 5), rnd).over);
  const GiftStep ended = gift_apply(rules, held, with_prop, move("end", 5), rnd);
  EXPECT_TRUE(ended.over);
  EXPECT_EQ(gift_apply(rules, held, with_prop, move("use 90867 1,1", 5), rnd).refused, GameRefusal::no_game);
}

// ---- The pet match ----------------------------------------------------------------------

// A board without a line: neighbours always differ ((r + 2c) mod 5 + 1).
PetsGame pattern_board() {
  PetsGame g;
  for (int32_t r = 1; r <= kPetsSide; ++r) {
    for (int32_t c = 1; c <= kPetsSide; ++c) g.at({r, c}) = static_cast<int8_t>((r + 2 * c) % 5 + 1);
  }
  return g;
}

// The pattern with row 7 starting 1 1 4 1 and a 1 above the 4: `swap 6,3 7,3` makes a
// line of four in row 7. With `chain`, 5,4 holds a 2, so the fall lines up 2 2 2 in
// row 6.
PetsGame line_board(bool chain) {
  PetsGame g = pattern_board();
  g.at({7, 1}) = 1;
  g.at({7, 2}) = 1;
  g.at({6, 3}) = 1;
  if (chain) g.at({5, 4}) = 2;
  return g;
}

int standing(const PetsGame& g) {
  int lines = 0;
  for (int32_t r = 1; r <= kPetsSide; ++r) {
    for (int32_t c = 1; c <= kPetsSide; ++c) {
      const int8_t v = g.at({r, c});
      if (c + 2 <= kPetsSide && g.at({r, c + 1}) == v && g.at({r, c + 2}) == v) ++lines;
      if (r + 2 <= kPetsSide && g.at({r + 1, c}) == v && g.at({r + 2, c}) == v) ++lines;
    }
  }
  return lines;
}

const PetsRules kPetsOnce{{{kPetsMoreMoves, 1}, {kPetsTimesFive, 1}, {kPetsClearRow, 1}, {kPetsClearBlock, 1}}};
const std::set<int32_t> kAllPets{kPetsMoreMoves, kPetsTimesFive, kPetsClearRow, kPetsClearBlock};

TEST(PetsMatch, ADealStandsNoLineLeavesASwapAndASeedDealsAlike) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    SeededRandom r(seed);
    const PetsGame g = pets_deal(r);
    EXPECT_EQ(standing(g), 0) << seed;
    EXPECT_TRUE(pets_swap_left(g)) << seed;
    EXPECT_EQ(g.moves_left, kPetsMoves);
    for (int8_t v : g.cells) EXPECT_TRUE(v >= 1 && v <= kPetKinds) << seed;
    SeededRandom again(seed);
    EXPECT_EQ(pets_deal(again).cells, g.cells) << seed;
  }
}

TEST(PetsMatch, SwapsClearLinesFallAndChainAtAHundredAPet) {
  struct Case {
    const char* name;
    bool chain;
    bool times_five;
    int64_t points;
    int32_t cleared;
    int32_t chains;
    bool dealt_again;  // the board after the fall leaves no swap
  };
  const Case cases[] = {
      {"a line of four", false, false, 400, 4, 0, true},
      {"the fall lines up three more", true, false, 700, 7, 1, false},
      {"x5 on the whole move", true, true, 3500, 7, 1, false},
  };
  for (const Case& c : cases) {
    PetsGame g = line_board(c.chain);
    // New pets 1 2 3 4 into columns 1-4, then 5 1 2 into columns 3-5.
    ScriptedRandom rnd({0, 1, 2, 3, 4, 0, 1});
    if (c.times_five) {
      ASSERT_FALSE(pets_apply(kPetsOnce, g, kAllPets, move("use 90783", 7), rnd).refused);
      EXPECT_EQ(g.factor, 5);
    }
    const PetsStep step = pets_apply(kPetsOnce, g, kAllPets, move("swap 6,3 7,3", 7), rnd);
    ASSERT_FALSE(step.refused) << c.name;
    EXPECT_EQ(step.points, c.points) << c.name;
    EXPECT_EQ(step.cleared, c.cleared) << c.name;
    EXPECT_EQ(step.chains, c.chains) << c.name;
    EXPECT_EQ(g.score, c.points) << c.name;
    EXPECT_EQ(g.moves_left, kPetsMoves - 1) << c.name;
    EXPECT_EQ(g.factor, 1) << c.name;  // x5 is spent on the one move
    EXPECT_EQ(standing(g), 0) << c.name;
    EXPECT_EQ(step.dealt_again, c.dealt_again) << c.name;
    if (c.dealt_again) {
      EXPECT_TRUE(pets_swap_left(g)) << c.name;
      continue;
    }
    // Row 7 after the fall: what stood above the line, the untouched cells beside it.
    std::vector<int> row7;
    for (int32_t col = 1; col <= 7; ++col) row7.push_back(g.at({7, col}));
    EXPECT_EQ(row7, (std::vector<int>{4, 1, 4, 5, 3, 5, 2})) << c.name;
    EXPECT_EQ(g.at({1, 1}), 1) << c.name;  // the first new pet dropped in at the top
  }
}

TEST(PetsMatch, PropsAddMovesAndClearARowOrABlockForAThousandOnceAGameHere) {
  struct Case {
    const char* move;
    int64_t points;
    int32_t cleared;
    int32_t moves_left;
  };
  const Case cases[] = {
      {"use 90782", 0, 0, kPetsMoves + 8},
      {"use 90784 7,4", 1000, 7, kPetsMoves},
      {"use 90785 1,1", 1000, 4, kPetsMoves},  // the block clipped at the corner
      {"use 90785 4,4", 1000, 9, kPetsMoves},
  };
  for (const Case& c : cases) {
    PetsGame g = pattern_board();
    ScriptedRandom rnd({0, 1, 2, 3, 4, 0, 1, 2, 3});
    const PetsStep step = pets_apply(kPetsOnce, g, kAllPets, move(c.move, 7), rnd);
    ASSERT_FALSE(step.refused) << c.move << ": " << refusal_name(*step.refused);
    EXPECT_EQ(step.points, c.points) << c.move;
    EXPECT_EQ(step.cleared, c.cleared) << c.move;
    EXPECT_EQ(g.moves_left, c.moves_left) << c.move;
    EXPECT_EQ(g.props_used.at(move(c.move, 7).prop), 1) << c.move;
    EXPECT_EQ(standing(g), 0) << c.move;
    const PetsGame before = g;
    EXPECT_EQ(pets_apply(kPetsOnce, g, kAllPets, move(c.move, 7), rnd).refused, GameRefusal::at_cap) << c.move;
    EXPECT_EQ(g.cells, before.cells) << c.move;
  }
}

TEST(PetsMatch, RefusedMovesSayWhyAndChangeNothing) {
  struct Case {
    const char* move;
    std::set<int32_t> held;
    GameRefusal why;
  };
  const Case cases[] = {
      {"swap 6,3 6,4", kAllPets, GameRefusal::bad_move},   // no line made
      {"swap 6,3 7,4", kAllPets, GameRefusal::bad_move},   // not neighbours
      {"swap 6,3 6,3", kAllPets, GameRefusal::bad_move},
      {"place", kAllPets, GameRefusal::bad_move},          // the figure board's move
      {"merge 6,3 7,3", kAllPets, GameRefusal::bad_move},
      {"use 90784", kAllPets, GameRefusal::bad_move},      // a row needs its cell
      {"use 90782 1,1", kAllPets, GameRefusal::bad_move},
      {"use 90866 1,1 1,2", kAllPets, GameRefusal::bad_move},  // the figure board's prop
      {"use 90784 7,1", {}, GameRefusal::short_of_goods},
  };
  for (const Case& c : cases) {
    PetsGame g = line_board(false);
    ScriptedRandom rnd({0, 1, 2, 3});
    const PetsGame before = g;
    const PetsStep step = pets_apply(kPetsOnce, g, c.held, move(c.move, 7), rnd);
    ASSERT_TRUE(step.refused) << c.move;
    EXPECT_EQ(*step.refused, c.why) << c.move;
    EXPECT_EQ(g.cells, before.cells) << c.move;
    EXPECT_EQ(g.moves_left, before.moves_left) << c.move;
    EXPECT_EQ(g.score, before.score) << c.move;
    EXPECT_EQ(g.props_used, before.props_used) << c.move;
  }
}

TEST(PetsMatch, TheLastMoveEndsTheGame) {
  PetsGame g = line_board(false);
  g.moves_left = 1;
  ScriptedRandom rnd({0, 1, 2, 3});
  const PetsStep last = pets_apply(kPetsOnce, g, kAllPets, move("swap 6,3 7,3", 7), rnd);
  ASSERT_FALSE(last.refused);
  EXPECT_TRUE(last.over);
  EXPECT_EQ(pets_apply(kPetsOnce, g, kAllPets, move("use 90782", 7), rnd).refused, GameRefusal::no_game);
  PetsGame ended = pattern_board();
  EXPECT_TRUE(pets_apply(kPetsOnce, ended, kAllPets, move("end", 7), rnd).over);
}

}  // namespace
}  // namespace court::modules::prize_draws
