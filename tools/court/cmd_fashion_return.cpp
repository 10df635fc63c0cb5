// `court fashion return SUIT`: a returning suit's pieces for a sex with their prices,
// chances and tokens, the draw's price, and the counts of seeded draws.
#include <climits>
#include <cstdio>
#include <map>
#include <string>

#include "args.h"
#include "cmd_fashion.h"
#include "common/data_manager.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_return.h"
#include "modules/fashion/fashion_shop.h"

namespace court::cli {

// Covers returning suits from two sides: `court fashion return` starts from a suit and lists its
// pieces for a sex, while print_fashion_item_return starts from an item and finds the suit that
// holds it. The subcommand builds an offer, prints it and, if asked, simulates draws and sets the
// counts beside the pieces. Both load FashionReturnData, the first adding the catalogue for names
// and the second the shop tables for the VIP discount.
const CommandSpec& fashion_return_spec() {
  static const CommandSpec kSpec{
      "fashion return",
      "fashion return SUIT [--sex S] [--draws K --seed N] [--data DIR]",
      "prints a returning suit's pieces for a sex (price in gold, weight per ten thousand, token), what a draw costs, "
      "and how often K seeded draws give each piece",
      {{"sex", "S", "the role's sex, 0 female or 1 male (default 0)"},
       {"draws", "K", "draw K times, 1-1000000 (needs --seed)"},
       {"seed", "N", "the seed of the draws"},
       data_option(),
       root_option()},
      "0 printed, 1 a set id that is no returning suit or tables that do not load, 2 bad usage"};
  return kSpec;
}

int run_fashion_return(const Argv& argv) {
  namespace fashion = modules::fashion;
  auto args = parse_args(argv, fashion_return_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court fashion return takes one suit id");
  auto suit = whole_number(args->positional[0]);
  if (!suit || *suit < 1 || *suit > INT32_MAX) return usage_error("a suit id is a whole number from 1, not '" + args->positional[0] + "'");
  auto sex = whole_number(args->get_or("sex", "0"));
  if (!sex || (*sex != 0 && *sex != 1)) return usage_error("--sex takes 0 or 1, not '" + args->get_or("sex", "") + "'");
  auto draws_text = args->get("draws");
  auto seed_text = args->get("seed");
  // Compares presence only: both or neither may be given. Past this point seed_text holds a value
  // whenever draws_text does, so it can be read below without its own check.
  if (draws_text.has_value() != seed_text.has_value()) return usage_error("--draws and --seed go together");
  std::optional<int64_t> draws, seed;
  if (draws_text) {
    draws = whole_number(*draws_text);
    // The lower bound also keeps the division in the percentage column from dividing by 0.
    if (!draws || *draws < 1 || *draws > 1000000) return usage_error("--draws takes 1 to 1000000, not '" + *draws_text + "'");
    seed = whole_number(*seed_text);
    if (!seed || *seed < 0) return usage_error("--seed takes a whole number from 0, not '" + *seed_text + "'");
  }
  auto root = args->root();
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = fashion::FashionReturnData::load(data);
  auto catalogue = tables.ok() ? fashion::FashionData::load(data) : Result<fashion::FashionData>(tables.error());
  // Covers both loads, since a failure of `tables` is passed on into `catalogue`.
  if (!catalogue.ok()) {
    std::fprintf(stderr, "%s\n", catalogue.error().format().c_str());
    return 1;
  }
  // An id that is a valid number but no returning suit fails here, after the tables are loaded,
  // and so exits with 1, not 2.
  auto offer = fashion::suit_offer(*tables, static_cast<int32_t>(*suit), static_cast<int>(*sex), 100);
  if (!offer.ok()) {
    std::fprintf(stderr, "error: %s\n", offer.error().message.c_str());
    return 1;
  }
  std::printf("suit %d %s, sex %lld: %zu pieces, a draw costs %lld gold\n", offer->suit->id, offer->suit->name.c_str(),
              static_cast<long long>(*sex), offer->pieces.size(), static_cast<long long>(offer->draw_cost));
  for (const auto& p : offer->pieces) {
    const fashion::FashionItem* item = catalogue->item(p.id);
    // The name comes from the catalogue, a different table from the offer; a piece without a row
    // there is still listed, with a placeholder for its name.
    std::printf("  part type %d: %d %s, price %lld, weight %d, token %d\n", p.part_type, p.id,
                item ? item->name.c_str() : "(no catalogue row)", static_cast<long long>(p.price), p.weight, p.token);
  }
  if (draws) {
    // One generator serves the whole loop, each draw carrying on from the last. Creating it inside
    // the loop would restart it from the same seed and repeat the first draw.
    SeededRandom random(static_cast<uint64_t>(*seed));
    std::map<int32_t, int64_t> counts;
    for (int64_t i = 0; i < *draws; ++i) {
      auto d = fashion::draw_piece(*tables, offer->suit->id, static_cast<int>(*sex), random);
      // A failed draw ends the command before the counts are printed, though the offer above is
      // already out.
      if (!d.ok()) {
        std::fprintf(stderr, "error: %s\n", d.error().message.c_str());
        return 1;
      }
      ++counts[d->piece];
    }
    std::printf("%lld draws, seed %lld:\n", static_cast<long long>(*draws), static_cast<long long>(*seed));
    for (const auto& p : offer->pieces) {
      // Follows the offer's order, not the map's. Indexing adds a zero for a piece that was never
      // drawn, so it shows as "0 (0.00 %)"; 2500 hits in 10000 draws show as 25.00 %.
      const int64_t n = counts[p.id];
      std::printf("  %d: %lld (%.2f %%)\n", p.id, static_cast<long long>(n), 100.0 * static_cast<double>(n) / static_cast<double>(*draws));
    }
  }
  return 0;
}

// `court fashion item`'s line: the suit that returns the item, its price at the VIP
// level, its weight and its token.
int print_fashion_item_return(const FashionItemQuery& q) {
  namespace fashion = modules::fashion;
  auto tables = fashion::FashionReturnData::load(*q.data);
  auto shop = tables.ok() ? fashion::ShopTables::load(*q.data) : Result<fashion::ShopTables>(tables.error());
  if (!shop.ok()) {
    std::fprintf(stderr, "%s\n", shop.error().format().c_str());
    return 1;
  }
  const fashion::ReturnPiece* piece = tables->piece(q.id);
  // 0 means that no suit holds the item. The search uses the item's own sex from the query, and
  // the last suit that lists the item wins.
  int32_t suit = 0;
  for (const auto& s : tables->suits()) {
    for (const auto& p : fashion::suit_pieces(s, q.sex)) {
      if (p.id == q.id) suit = s.id;
    }
  }
  // Both are needed: the piece's own row for price, weight and token, and a suit that lists it for
  // that sex. Lacking either is a normal answer and returns 0.
  if (!piece || suit == 0) {
    std::printf("return: none\n");
    return 0;
  }
  // The discount comes from the shop's sale steps at the query's VIP level, the same steps that
  // the shop line of the craft part uses.
  std::printf("return: suit %d, price %lld at VIP %d, weight %d, token %d\n", suit,
              static_cast<long long>(fashion::piece_price(*piece, fashion::sale_percent(shop->sale_steps(), q.vip))), q.vip,
              piece->probability, piece->item_id);
  return 0;
}

}  // namespace court::cli
