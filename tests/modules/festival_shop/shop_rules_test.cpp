// The festival fashion shops' rules over the shipped tables: card order and prices,
// what each shop's row gives a sex, and the purchases refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "modules/festival_shop/shop_cfg.h"
#include "modules/festival_shop/shop_rules.h"
#include "modules/shipped_tables.h"

namespace court::modules::festival_shop {
namespace {

// Feeds the fashion shops' rule functions with the shipped tables and compares the lines and
// refusals they return. The wrapper gives the shared table loader a type with a static load, and
// the tests read its tables through one accessor. The line functions turn a table row and a sex
// into a piece, a set and a price; the refusal functions then decide from what was bought and what
// is owned. Where the shipped rows lack a case, a test passes its own small tables instead.
struct Shops {
  ShopTables t;
  static Result<Shops> load(common::DataManager& data) {
    auto t = load_shop_tables(data);
    // A load error is passed on unchanged, so the caller sees the original message.
    if (!t.ok()) return t.error();
    return Shops{std::move(t).value()};
  }
};
const ShopTables& shipped() { return rules_test::shipped_tables<Shops>().t; }

// The sexes are the keys of the pair lists: in "{0,10501},{1,10511}" the female garment is 10501
// and the male one 10511.
constexpr int32_t kFemale = 0;
constexpr int32_t kMale = 1;

TEST(FestivalShopRules, CardsComeInSortOrderWhateverTheFileOrder) {
  // A copy, because the shipped tables are shared with the other tests and must keep their order.
  std::vector<FashionCard> cards = shipped().cards;
  std::reverse(cards.begin(), cards.end());
  std::vector<int32_t> ids;
  for (const FashionCard& c : cards_in_order(cards)) ids.push_back(c.card_id);
  EXPECT_EQ(ids, (std::vector<int32_t>{10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008}));
}

// A card's discount is the percentage still to be paid, not the part taken off. Card 10002 has 85,
// so the piece costs 3600 * 85 / 100 = 3060, and with card 10008 it costs nothing.
TEST(FestivalShopRules, ThePieceShownAt3600UnderEachCard) {
  // Group 10001's index 4 is the 3600 piece.
  const struct {
    std::optional<int32_t> card;
    int32_t price;
  } cases[] = {{std::nullopt, 3600}, {10001, 3240}, {10002, 3060}, {10003, 2880}, {10004, 2700},
               {10005, 2520},        {10006, 2340}, {10007, 2160}, {10008, 0}};
  for (const auto& c : cases) {
    // Stays empty without a card, which means the full price. A discount of 0 would make the piece
    // free, so the two must not be mixed up.
    std::optional<int32_t> discount;
    if (c.card) {
      const FashionCard* card = card_by_id(shipped().cards, *c.card);
      ASSERT_NE(card, nullptr) << *c.card;
      discount = card->discount;
    }
    const auto lines = discount_lines(shipped().card_prices, 10001, kFemale, discount);
    // The fourth line is read next, so the size has to be certain first.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].index, 4);
    // The shown price stays at 3600 under every card; only the price to pay changes.
    EXPECT_EQ(lines[3].shown.count, 3600);
    EXPECT_EQ(lines[3].price, (common::ItemCount{kGold, c.price})) << "card " << c.card.value_or(0);
  }
}

TEST(FestivalShopRules, ADiscountDropsTheRemainder) {
  // Shipped prices are multiples of 20 and discounts of 5, so every shipped price is
  // whole; other data is settled downwards.
  EXPECT_EQ(discount_price(250, 85), 212);
  // 19 * 60 / 100 is 11.4, and the fraction is dropped to give 11.
  EXPECT_EQ(discount_price(19, 60), 11);
  EXPECT_EQ(discount_price(250, std::nullopt), 250);
}

// Discount rows name their garments themselves, while a sale line also needs the set table,
// because its piece is found through the set. Only the first line of each group is compared.
TEST(FestivalShopRules, GoodsBySex) {
  const struct {
    const char* what;
    std::vector<ShopLine> lines;
    int32_t piece, set;
  } cases[] = {
      {"discount 10001 female", discount_lines(shipped().card_prices, 10001, kFemale, std::nullopt), 10501, 70002},
      {"discount 10001 male", discount_lines(shipped().card_prices, 10001, kMale, std::nullopt), 10511, 80002},
      {"discount 10136 male", discount_lines(shipped().card_prices, 10136, kMale, std::nullopt), 14275, 80165},
      {"sale 10002 female", sale_lines(shipped().sell, shipped().sets, 10002, kFemale), 10541, 70003},
      {"sale 10002 male", sale_lines(shipped().sell, shipped().sets, 10002, kMale), 10551, 80003},
      {"sale 10034 female", sale_lines(shipped().sell, shipped().sets, 10034, kFemale), 11423, 70041},
      {"sale 10034 male", sale_lines(shipped().sell, shipped().sets, 10034, kMale), 11433, 80041},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.lines.empty()) << c.what;
    EXPECT_EQ(c.lines.front().piece, c.piece) << c.what;
    EXPECT_EQ(c.lines.front().set, c.set) << c.what;
  }
  const auto sale = sale_lines(shipped().sell, shipped().sets, 10034, kMale);
  EXPECT_EQ(sale.front().price, (common::ItemCount{kGold, 324}));
  // An unknown group gives an empty list and not an error, so callers have to expect no lines.
  EXPECT_TRUE(discount_lines(shipped().card_prices, 10004, kFemale, std::nullopt).empty());
}

// A garment differs between the sexes, 11201 and 11211 for row 100001, while a plain item such as
// 60059 is the same for both. Plain items also have a far higher limit, 720 against 1.
TEST(FestivalShopRules, PickAPieceRowsBySex) {
  const struct {
    int32_t id, sex, piece, price, limit;
  } cases[] = {
      {100001, kFemale, 11201, 450, 1}, {100001, kMale, 11211, 450, 1},   {100008, kMale, 11473, 1400, 1},
      {100030, kFemale, 12825, 700, 1}, {100031, kFemale, 60059, 30, 720}, {100031, kMale, 60059, 30, 720},
  };
  for (const auto& c : cases) {
    auto line = chose_line(shipped().chose, c.id, c.sex);
    ASSERT_TRUE(line) << c.id;
    EXPECT_EQ(line->piece, c.piece) << c.id << " sex " << c.sex;
    EXPECT_EQ(line->price, (common::ItemCount{90600, c.price})) << c.id;
    EXPECT_EQ(line->limit, c.limit) << c.id;
  }
  // An id past the last row gives an empty result, so the value must be tested before it is used.
  EXPECT_FALSE(chose_line(shipped().chose, 100032, kFemale));
  EXPECT_EQ(chose_group(shipped().chose, 10007).size(), 1u);
  EXPECT_EQ(chose_group(shipped().chose, 10003).size(), 5u);
}

// The two lines stand for the two kinds of goods. A garment is refused when it is already owned,
// even if never bought here; a plain item is held back only by its limit, so with 719 bought one
// more is allowed and with 720 it is not.
TEST(FestivalShopRules, PurchasesRefused) {
  const ShopLine piece = *chose_line(shipped().chose, 100001, kMale);
  const ShopLine plain = *chose_line(shipped().chose, 100031, kMale);
  const struct {
    const char* what;
    // Both are filled in while the array is built, so the rules have already run before the loop
    // starts.
    Refusal got, want;
  } cases[] = {
      {"the 720th plain item", chose_refusal(plain, 719, false), Refusal::none},
      {"the 721st plain item", chose_refusal(plain, 720, false), Refusal::at_cap},
      {"a plain item already held", chose_refusal(plain, 3, true), Refusal::none},
      {"a piece once", chose_refusal(piece, 0, false), Refusal::none},
      {"a piece twice", chose_refusal(piece, 1, false), Refusal::at_cap},
      {"a piece owned from elsewhere", chose_refusal(piece, 0, true), Refusal::already_owned},
      {"discount, owned", discount_refusal(true, 10001, 1), Refusal::already_owned},
      {"discount, no such card held", discount_refusal(false, 10001, 0), Refusal::not_owned},
      {"discount, no card", discount_refusal(false, std::nullopt, 0), Refusal::none},
      {"sale, owned", sale_refusal(true), Refusal::already_owned},
      {"sale", sale_refusal(false), Refusal::none},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(FestivalShopRules, ASaleListedAt2000CostsIts1800) {
  // No shipped row lists 2000: the sale's price is its own `loss`, the piece its set's.
  const std::vector<SetPieces> sets = {{70900, 0, {{1, 19001}, {4, 19004}}, 1}, {80900, 1, {{1, 19011}, {4, 19014}}, 2}};
  const std::vector<SellGoods> rows = {{20001, 4, {{kGold, 2000}}, {{kGold, 1800}}, {{0, 70900}, {1, 80900}}, 2}};
  const auto lines = sale_lines(rows, sets, 20001, kMale);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].piece, 19014);
  EXPECT_EQ(lines[0].shown, (common::ItemCount{kGold, 2000}));
  EXPECT_EQ(lines[0].price, (common::ItemCount{kGold, 1800}));
}

// A list holds either both sexes, female first, or nothing at all, written as "0". Swapped order,
// a missing sex, the same sex twice and a bare "1" are all refused.
TEST(FestivalShopRules, SexPairLists) {
  const struct {
    std::string text;
    bool ok;
    size_t pairs;
  } cases[] = {{"{0,10501},{1,10511}", true, 2}, {"0", true, 0}, {"{1,10511},{0,10501}", false, 0},
               {"{0,10501}", false, 0},          {"{0,1},{0,2}", false, 0}, {"1", false, 0}};
  for (const auto& c : cases) {
    auto r = read_sex_pairs(c.text);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    // A refused text has no list, so the size is read only after a successful parse.
    if (r.ok()) {
      EXPECT_EQ(r->size(), c.pairs) << c.text;
    }
  }
}

}  // namespace
}  // namespace court::modules::festival_shop
