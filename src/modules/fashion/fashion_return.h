// Fashion return: the returning suits and their pieces read once, and the rules of
// buying a piece, drawing from a suit and exchanging a drawn token.
//
// The local service decides every purchase, draw and exchange with these functions;
// the client shows prices and chances with the same ones.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/random.h"
#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::fashion {

// fashion_return_fashion_return_suit: one returning suit, named by its female set id.
struct ReturnSuit {
  int32_t id = 0;
  std::string name;
  std::vector<common::PartTypeId> female_show, female_sets, male_show, male_sets;
  int line = 0;
};

// fashion_return_fashion_return_base: one piece with its price in gold, its weight
// within its suit and sex (per ten thousand) and its own token item.
struct ReturnPiece {
  int32_t id = 0;
  int32_t price = 0;
  int32_t probability = 0;
  int32_t item_id = 0;
  int line = 0;
};

const common::TableBinding<ReturnSuit>& return_suit_binding();
const common::TableBinding<ReturnPiece>& return_piece_binding();

// The two tables with their lookups.
class FashionReturnData {
 public:
  FashionReturnData() = default;
  FashionReturnData(std::vector<ReturnSuit> suits, std::vector<ReturnPiece> pieces);
  static Result<FashionReturnData> load(common::DataManager& data);

  std::span<const ReturnSuit> suits() const { return suits_; }
  std::span<const ReturnPiece> pieces() const { return pieces_; }
  // By set id / garment id / token item id, or null.
  const ReturnSuit* suit(int32_t id) const;
  const ReturnPiece* piece(int32_t garment_id) const;
  const ReturnPiece* piece_of_token(int32_t item_id) const;

 private:
  std::vector<ReturnSuit> suits_;
  std::vector<ReturnPiece> pieces_;
  std::unordered_map<int32_t, size_t> suit_index_, piece_index_, token_index_;
};

// ---- Rules ---------------------------------------------------------------------------

// The pieces a role of `sex` gets of a suit (sex 1 the male pieces, any other the
// female ones), ascending part type; a part type the suit lacks is simply absent.
const std::vector<common::PartTypeId>& suit_pieces(const ReturnSuit& suit, int sex);
// The pieces drawn when the suit is shown.
const std::vector<common::PartTypeId>& suit_show(const ReturnSuit& suit, int sex);

// What one piece costs in gold after the VIP sale: floor(price x sale / 100).
int64_t piece_price(const ReturnPiece& piece, int sale_percent);

// A suit's offer to a role: every piece with its price after the sale and its chance.
struct OfferedPiece {
  int part_type = 0;
  int32_t id = 0;
  int64_t price = 0;
  int32_t weight = 0;  // per ten thousand
  int32_t token = 0;
};
struct SuitOffer {
  const ReturnSuit* suit = nullptr;
  std::vector<OfferedPiece> pieces;
  int64_t draw_cost = 0;  // the cheapest piece's price
};

// The offer of one suit for a sex at a sale; an error names a suit that does not
// return or a piece without its row.
Result<SuitOffer> suit_offer(const FashionReturnData& data, int32_t suit_id, int sex, int sale_percent);

// Every returning suit in file order (no schedule: all of them are offered).
std::vector<SuitOffer> offered_suits(const FashionReturnData& data, int sex, int sale_percent);

// The weighted list of a suit's pieces for a sex: {garment id, weight}.
std::vector<common::WeightedChoice> draw_list(const FashionReturnData& data, const ReturnSuit& suit, int sex);

// One draw: the drawn piece and the token it grants.
struct ReturnDraw {
  int32_t piece = 0;
  int32_t token = 0;
};
Result<ReturnDraw> draw_piece(const FashionReturnData& data, int32_t suit_id, int sex, Random& random);

// The piece a token exchanges for (one token for its piece); an error for an item
// that is no piece's token.
Result<const ReturnPiece*> exchange_piece(const FashionReturnData& data, int32_t token_item);

}  // namespace court::modules::fashion
