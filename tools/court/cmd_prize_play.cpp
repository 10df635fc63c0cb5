// `court prize gift|pets --play FILE --seed S`: the games played move by move, with the
// service's own rule functions, source and settings, so a seed plays alike here and
// in the local service.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cmd_prize.h"
#include "common/data_manager.h"
#include "localservice/prize_service.h"
#include "modules/prize_draws/game_moves.h"
#include "modules/prize_draws/gift_board.h"
#include "modules/prize_draws/pets_match.h"
#include "modules/prize_draws/score_rules.h"

namespace court::cli {

namespace {

namespace pd = modules::prize_draws;

// Plays a file of moves through the gift board or the pet match and prints a tab-separated
// transcript: each move's result, then the board and the score. Everything that can be refused is
// checked before the first transcript line, in the order of words, seed, root folder, move file
// and tables. Both games then take the same path: rules are drawn from the loaded tables, and one
// game state and one seeded source go into the apply call of each move in file order. The helpers
// only describe the command and format text.
CommandSpec play_spec(bool pets) {
  const std::string verb = pets ? "pets" : "gift";
  return {"prize " + verb,
          "prize " + verb + " --play FILE --seed S [--data DIR] [--root DIR]",
          std::string("plays a ") + (pets ? "pet match" : "figure board") +
              " game move by move: each move's result, the board and the score",
          {{"play", "FILE", "the moves, one a line (# a comment)"},
           {"seed", "S", "the source's seed, as the service's --seed"},
           data_option(),
           root_option()},
          "0 played (refused moves included), 1 a malformed move line or unreadable tables, 2 bad usage",
          "Every prop counts as held; each prop's `use` limit a game holds."};
}

// A comma goes in only once something has been written, so item 3 with count 2 and item 5 with
// count 1 give "3x2,5x1", and an empty list gives an empty string.
std::string items_text(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + std::to_string(i.item_id) + "x" + std::to_string(i.count);
  return out;
}

void print_board(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) std::printf("board\t%s\n", l.c_str());
}

}  // namespace

int run_prize_play(bool pets, const Argv& argv) {
  const CommandSpec spec = play_spec(pets);
  auto args = parse_args(argv, spec);
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("unexpected word '" + args->positional.front() + "'");
  const auto file = args->get("play");
  const auto seed_text = args->get("seed");
  if (!file || !seed_text) return usage_error("--play FILE and --seed S are both needed");
  const auto seed = whole_number(*seed_text);
  // Zero is a valid seed. A negative one has to stop here, because the later cast to uint64_t
  // would quietly turn -1 into 18446744073709551615.
  if (!seed || *seed < 0) return usage_error("--seed takes a whole number from 0");
  auto root = args->root();
  if (!root) return 2;

  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "error: cannot read %s\n", file->c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const int32_t side = pets ? pd::kPetsSide : pd::kGiftSide;
  // The whole file is parsed before any move is played, so a malformed line ends the run with 1
  // and no partial transcript. The side passed in belongs to the chosen game.
  auto moves = pd::read_play_file(text.str(), *file, side);
  if (!moves.ok()) {
    std::fprintf(stderr, "%s\n", moves.error().format().c_str());
    return 1;
  }
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto cfg = pd::PrizeDrawsCfg::load(data);
  if (!cfg.ok()) {
    std::fprintf(stderr, "%s\n", cfg.error().format().c_str());
    return 1;
  }
  const localservice::PrizeRules settings;
  // One source serves the whole run, so the order of draws matters: an extra or moved draw changes
  // what every later draw gives for the same seed.
  SeededRandom random(static_cast<uint64_t>(*seed));

  if (!pets) {
    const pd::GiftRules rules = pd::gift_rules_of(*cfg);
    pd::GiftGame game;
    game.stamina = settings.daily_stamina;
    pd::GiftRun run;
    // Only the keys are used: a prop counts as held when the rules list a use entry for it, and
    // the limit itself stays in the rules.
    for (const auto& [item, use] : rules.prop_uses) run.props_held.insert(item);
    for (const pd::PlayLine& line : *moves) {
      const pd::GiftStep step = pd::gift_apply(rules, game, run, line.move, random);
      std::string result;
      // A refused move is printed with its reason and the loop goes on, so the board and score
      // still follow it and the exit code stays 0.
      if (step.refused) {
        result = std::string("refused ") + pd::refusal_name(*step.refused);
      } else {
        result = "ok points " + std::to_string(step.points);
        if (step.placed) result += " placed " + std::to_string(step.placed->row) + "," + std::to_string(step.placed->col);
        // The step carries just the item id, with 0 for no prop, so the count is always written as
        // x1.
        if (step.prop_spent) result += " spent " + std::to_string(step.prop_spent) + "x1";
        if (!step.rewards.empty()) result += " granted " + items_text(step.rewards);
        if (step.over) result += " over";
      }
      std::printf("%d\t%s\t%s\n", line.line, pd::game_move_text(line.move).c_str(), result.c_str());
      print_board(pd::gift_board_lines(game));
      std::printf("score\t%lld\tstamina %d\n", static_cast<long long>(game.score), game.stamina);
    }
    return 0;
  }

  const pd::PetsRules rules = pd::pets_rules_of(*cfg);
  std::set<int32_t> held;
  for (const auto& [item, use] : rules.prop_uses) held.insert(item);
  // The deal draws from the same source as the moves, so it must come before the loop. The
  // starting board is printed to give the first move something to be compared with.
  pd::PetsGame game = pd::pets_deal(random);
  std::printf("deal\n");
  print_board(pd::pets_board_lines(game));
  std::printf("score\t0\tmoves %d\n", game.moves_left);
  for (const pd::PlayLine& line : *moves) {
    // Taken before the move is applied, so the stars line appears only on the move that ends the
    // game and is not repeated for lines left in the file.
    const bool was_over = game.over;
    const pd::PetsStep step = pd::pets_apply(rules, game, held, line.move, random);
    std::string result;
    if (step.refused) {
      result = std::string("refused ") + pd::refusal_name(*step.refused);
    } else {
      result = "ok points " + std::to_string(step.points) + " cleared " + std::to_string(step.cleared) + " chains " +
               std::to_string(step.chains);
      if (step.prop_spent) result += " spent " + std::to_string(step.prop_spent) + "x1";
      if (step.dealt_again) result += " dealt again";
      if (step.over) result += " over";
    }
    std::printf("%d\t%s\t%s\n", line.line, pd::game_move_text(line.move).c_str(), result.c_str());
    print_board(pd::pets_board_lines(game));
    std::printf("score\t%lld\tmoves %d\n", static_cast<long long>(game.score), game.moves_left);
    if (!was_over && game.over) {
      // The tokens of the highest star row reached only.
      const pd::PetsStarRow* stars = pd::pets_stars(cfg->pets_star, game.score);
      // A null row means no star was reached and prints 0 and "none". The temporary string from
      // items_text lives until the printf call ends, so its c_str() stays valid here.
      std::printf("stars\t%d\ttokens %s\n", stars ? stars->star : 0,
                  stars ? items_text(stars->reward).c_str() : "none");
    }
  }
  return 0;
}

}  // namespace court::cli
