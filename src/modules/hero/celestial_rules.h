// The celestial equipment rules as plain functions over CelestialTables: what an id
// names, base values at a star and quality, drawing extras, granting a piece, the
// star-up, the two re-draws, breaking down, and what worn pieces give a hero. Nothing
// here holds a piece: the caller passes its state and keeps what comes back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/random.h"
#include "base/result.h"
#include "common/attr.h"
#include "common/notation.h"
#include "modules/hero/celestial_cfg.h"

namespace court::modules::hero {

// ---- Ids --------------------------------------------------------------------------

// What a piece id names: 200000 + 10 x (suit index - 1) + position.
struct CelestialIdParts {
  int suit_index = 0;    // 1-5
  int position = 0;      // 1-4
  int32_t kind = 0;      // 120 + position, the key of the extra bands
  int32_t suit_id = 0;   // 10000 + suit index
};
// None for an id outside 200001-200004, ..., 200041-200044.
std::optional<CelestialIdParts> celestial_id(int32_t id);
// The piece at (suit index, position); 0 outside 1-5 x 1-4.
int32_t celestial_piece_id(int suit_index, int position);

// ---- Pieces -----------------------------------------------------------------------

// One extra attribute a piece carries.
struct CelestialExtra {
  int32_t attr = 0;
  int32_t value = 0;
  bool operator==(const CelestialExtra&) const = default;
};

// A piece as the service holds it: as many extras as its quality, no attribute twice.
struct CelestialPiece {
  int32_t id = 0;
  int star = 1;
  int quality = 1;
  std::vector<CelestialExtra> extras;
  bool operator==(const CelestialPiece&) const = default;
};

// Why a rule refuses. The service maps: unknown_piece -> unknown_id, at_top -> at_top,
// bad_state / bad_request -> bad_request.
enum class CelestialRefusal : uint8_t {
  unknown_piece,  // an id no suit holds
  at_top,         // a star-up at star 5
  bad_state,      // a star, quality or extra the tables can not hold
  bad_request,    // a worn set with two pieces at one position, a piece twice, ...
};

// Whether a state fits the tables: a known id, star 1-5, quality 1-3, exactly
// `quality` extras of distinct attributes each with a row at (kind, star) and a value
// from 1 to that row's `max`. The error text names the fault.
Status check_celestial_piece(const CelestialTables& t, const CelestialPiece& p);

// The non-zero base attributes of (id, star, quality), attribute order.
Result<std::vector<common::AttrValue>> celestial_base(const CelestialTables& t, int32_t id, int star, int quality);
// Base plus extras of a piece, by attribute.
Result<common::AttrTotals> celestial_piece_attrs(const CelestialTables& t, const CelestialPiece& p);

// ---- Draws ------------------------------------------------------------------------

// One extra for a piece kind at a star: the attribute by the rows' weights among those
// not in `taken`, the band by its weight, the value uniform in the band, ends included.
// An error when every attribute is taken or a row has no band.
Result<CelestialExtra> draw_celestial_extra(const CelestialTables& t, int32_t kind, int star,
                                            std::span<const CelestialExtra> taken, Random& random);
// `count` extras, no attribute twice.
Result<std::vector<CelestialExtra>> draw_celestial_extras(const CelestialTables& t, int32_t kind, int star,
                                                          int count, Random& random);
// A quality 1-3, each equally likely.
int draw_celestial_quality(Random& random);

// A piece as a credit makes it: star 1, quality drawn, as many extras as the quality.
Result<CelestialPiece> grant_celestial(const CelestialTables& t, int32_t id, Random& random,
                                       CelestialRefusal* why = nullptr);
// A piece at a chosen star and quality with its extras drawn (the operator's form).
Result<CelestialPiece> make_celestial(const CelestialTables& t, int32_t id, int star, int quality, Random& random,
                                      CelestialRefusal* why = nullptr);

// ---- Growth -----------------------------------------------------------------------

struct CelestialStep {
  std::vector<common::ItemCount> cost;
  CelestialPiece after;
};
// The star-up from s below 5 pays the `cost` of row s (row 5's is never charged) and
// keeps quality and extras; at_top at 5.
Result<CelestialStep> celestial_star_up(const CelestialTables& t, const CelestialPiece& p,
                                        CelestialRefusal* why = nullptr);
// The price of the next star, or none at the top (an invalid piece is an error).
Result<std::optional<std::vector<common::ItemCount>>> celestial_star_price(const CelestialTables& t,
                                                                           const CelestialPiece& p);
// `recoin`: quality and extras drawn anew, at the row of the piece's star.
Result<CelestialStep> celestial_recoin(const CelestialTables& t, const CelestialPiece& p, Random& random,
                                       CelestialRefusal* why = nullptr);
// `recoin_extra`: the extras alone drawn anew (as many as the quality kept).
Result<CelestialStep> celestial_recoin_extra(const CelestialTables& t, const CelestialPiece& p, Random& random,
                                             CelestialRefusal* why = nullptr);
// What breaking the piece down yields: `decompose` of its star. Whether it is worn is
// the holder's to refuse.
Result<std::vector<common::ItemCount>> celestial_break_yield(const CelestialTables& t, const CelestialPiece& p,
                                                             CelestialRefusal* why = nullptr);

// ---- A hero's pieces ----------------------------------------------------------------

// Whether pieces fit one hero: each valid, at most one per position (bad_request).
Status check_celestial_worn(const CelestialTables& t, std::span<const CelestialPiece> worn,
                            CelestialRefusal* why = nullptr);

// A suit effect that applies: at 2 and at 4 pieces worn, at the lowest star among the
// suit's worn pieces. Effects are listed with their texts; they change no attribute.
struct CelestialSuitBonus {
  int32_t suit_id = 0;
  std::string suit_name;
  int worn = 0;        // pieces of the suit worn
  int star = 0;        // the lowest star among them
  int pieces = 0;      // the group: 2 or 4
  std::vector<int32_t> effects;
  std::string label;   // from the text group of (pieces, star)
  std::string value;
};

struct CelestialShare {
  common::AttrTotals attrs;                // base and extras of every worn piece
  std::vector<CelestialSuitBonus> suits;   // ascending suit id, 2 before 4
};
// What worn pieces give a hero (check_celestial_worn first; an invalid set is an error).
Result<CelestialShare> celestial_share(const CelestialTables& t, std::span<const CelestialPiece> worn);
// The suit groups that apply for suits worn as (suit id, count, lowest star) — the
// same rule as celestial_share, for a caller that has no pieces (a preview).
std::vector<CelestialSuitBonus> celestial_suit_bonuses(const CelestialTables& t, int32_t suit_id, int worn,
                                                       int star);
// Combat power of the attributes, exact.
Result<Decimal> celestial_power(const common::FightRatios& ratios, const common::AttrTotals& attrs);

// ---- Showing ----------------------------------------------------------------------

// "{10030,500}" style, "" for none.
std::string celestial_items_text(std::span<const common::ItemCount> items);

}  // namespace court::modules::hero
