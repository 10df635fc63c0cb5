// Fashion return: reading the suits and pieces, offers, draws and exchanges.
#include "modules/fashion/fashion_return.h"

#include <algorithm>
#include <utility>

#include "common/data_manager.h"
#include "modules/fashion/fashion_shop.h"

namespace court::modules::fashion {

using common::CellForm;

// Reads the returning suits and their pieces from two tables and answers what a suit offers, what
// a draw gives and which piece a token stands for. Control runs from the bindings through load
// into the constructor, which builds the lookups that the rule functions below then use. The rules
// keep no state and spend nothing: they return values, or pointers into the rows held by
// FashionReturnData, so that object must outlive an offer or an exchanged piece.
const common::TableBinding<ReturnSuit>& return_suit_binding() {
  // Built on the first call and shared by later ones, so the returned reference stays good while
  // the program runs.
  static const auto kBinding = [] {
    common::TableBinding<ReturnSuit> b("fashion_return_fashion_return_suit");
    b.field<CellForm::integer>("id", &ReturnSuit::id)
        .field<CellForm::text>("name", &ReturnSuit::name)
        .field<CellForm::part_types>("female_show", &ReturnSuit::female_show)
        .field<CellForm::part_types>("female_sets", &ReturnSuit::female_sets)
        .field<CellForm::part_types>("male_show", &ReturnSuit::male_show)
        .field<CellForm::part_types>("male_sets", &ReturnSuit::male_sets)
        .line(&ReturnSuit::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ReturnPiece>& return_piece_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ReturnPiece> b("fashion_return_fashion_return_base");
    b.field<CellForm::integer>("id", &ReturnPiece::id)
        .field<CellForm::integer>("price", &ReturnPiece::price)
        .field<CellForm::integer>("probability", &ReturnPiece::probability)
        .field<CellForm::integer>("item_id", &ReturnPiece::item_id)
        .line(&ReturnPiece::line);
    return b;
  }();
  return kBinding;
}

// The indexes hold positions in the vectors rather than pointers, so they stay right when the
// object is copied or moved, but the rows must not be reordered afterwards. emplace leaves an
// existing key alone, so of two rows with the same id or token the first one is found.
FashionReturnData::FashionReturnData(std::vector<ReturnSuit> suits, std::vector<ReturnPiece> pieces)
    : suits_(std::move(suits)), pieces_(std::move(pieces)) {
  for (size_t i = 0; i < suits_.size(); ++i) suit_index_.emplace(suits_[i].id, i);
  for (size_t i = 0; i < pieces_.size(); ++i) {
    piece_index_.emplace(pieces_[i].id, i);
    token_index_.emplace(pieces_[i].item_id, i);
  }
}

// Stops at the first table that does not load and passes its error on, so there is no half-filled
// result.
Result<FashionReturnData> FashionReturnData::load(common::DataManager& data) {
  auto suits = return_suit_binding().load(data);
  if (!suits.ok()) return suits.error();
  auto pieces = return_piece_binding().load(data);
  if (!pieces.ok()) return pieces.error();
  return FashionReturnData(std::move(*suits), std::move(*pieces));
}

const ReturnSuit* FashionReturnData::suit(int32_t id) const {
  auto it = suit_index_.find(id);
  return it == suit_index_.end() ? nullptr : &suits_[it->second];
}

const ReturnPiece* FashionReturnData::piece(int32_t garment_id) const {
  auto it = piece_index_.find(garment_id);
  return it == piece_index_.end() ? nullptr : &pieces_[it->second];
}

const ReturnPiece* FashionReturnData::piece_of_token(int32_t item_id) const {
  auto it = token_index_.find(item_id);
  return it == token_index_.end() ? nullptr : &pieces_[it->second];
}

const std::vector<common::PartTypeId>& suit_pieces(const ReturnSuit& suit, int sex) {
  return sex == 1 ? suit.male_sets : suit.female_sets;
}

const std::vector<common::PartTypeId>& suit_show(const ReturnSuit& suit, int sex) {
  return sex == 1 ? suit.male_show : suit.female_show;
}

int64_t piece_price(const ReturnPiece& piece, int sale_percent) {
  return sale_price(piece.price, sale_percent);
}

// One piece without a row fails the whole offer, and so does a suit with no pieces for this sex.
// Pieces keep the order of the suit's list.
Result<SuitOffer> suit_offer(const FashionReturnData& data, int32_t suit_id, int sex, int sale_percent) {
  const ReturnSuit* suit = data.suit(suit_id);
  if (!suit) return Error("no returning suit " + std::to_string(suit_id));
  SuitOffer offer;
  offer.suit = suit;
  for (const common::PartTypeId& p : suit_pieces(*suit, sex)) {
    const ReturnPiece* piece = data.piece(p.id);
    if (!piece) return Error("suit " + std::to_string(suit_id) + ": piece " + std::to_string(p.id) + " has no price");
    const int64_t price = piece_price(*piece, sale_percent);
    offer.pieces.push_back({p.part_type, p.id, price, piece->probability, piece->item_id});
    // draw_cost starts at 0, which no positive price could undercut, so the first piece sets it
    // and later ones can only lower it: prices 300, 200, 450 give 300, then 200, then still 200.
    if (offer.pieces.size() == 1 || price < offer.draw_cost) offer.draw_cost = price;
  }
  if (offer.pieces.empty()) return Error("suit " + std::to_string(suit_id) + " has no pieces");
  return offer;
}

// A suit whose offer is an error is left out without a message, so the result can be shorter than
// the table.
std::vector<SuitOffer> offered_suits(const FashionReturnData& data, int sex, int sale_percent) {
  std::vector<SuitOffer> out;
  for (const ReturnSuit& s : data.suits()) {
    auto offer = suit_offer(data, s.id, sex, sale_percent);
    if (offer.ok()) out.push_back(std::move(*offer));
  }
  return out;
}

// Unlike suit_offer, this passes over a piece without a row, so the listed weights may then add up
// to less than the suit's full total.
std::vector<common::WeightedChoice> draw_list(const FashionReturnData& data, const ReturnSuit& suit, int sex) {
  std::vector<common::WeightedChoice> out;
  for (const common::PartTypeId& p : suit_pieces(suit, sex)) {
    if (const ReturnPiece* piece = data.piece(p.id)) out.push_back({p.id, piece->probability});
  }
  return out;
}

Result<ReturnDraw> draw_piece(const FashionReturnData& data, int32_t suit_id, int sex, Random& random) {
  const ReturnSuit* suit = data.suit(suit_id);
  if (!suit) return Error("no returning suit " + std::to_string(suit_id));
  auto drawn = common::draw(draw_list(data, *suit, sex), random);
  if (!drawn.ok()) return drawn.error();
  // The lookup needs no null check because draw_list lets in only ids that have a row.
  return ReturnDraw{*drawn, data.piece(*drawn)->item_id};
}

Result<const ReturnPiece*> exchange_piece(const FashionReturnData& data, int32_t token_item) {
  const ReturnPiece* piece = data.piece_of_token(token_item);
  if (!piece) return Error("item " + std::to_string(token_item) + " is no piece's token");
  return piece;
}

}  // namespace court::modules::fashion
