// The threshold ladders and rank sheets of the four activities as the client and the
// service read them: the rows a value reaches, the next one, and each place's minimum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/operate_sheets.h"
#include "modules/festival_games/games_cfg.h"

namespace court::modules::festival_games {

// The rows of a ladder (thresholds rising) a counted value reaches, and the first it
// does not reach yet (none once every row is reached).
struct LadderProgress {
  std::vector<size_t> reached;
  std::optional<size_t> next;
  friend bool operator==(const LadderProgress&, const LadderProgress&) = default;
};
LadderProgress ladder_progress(const std::vector<int64_t>& thresholds, int64_t value);
std::vector<int64_t> thresholds_of(const std::vector<LadderStep>& rows);
std::vector<int64_t> thresholds_of(const std::vector<ClimbMilestoneRow>& rows);

// The sheets in the frame's shapes (common::ladder_reached, common::rank_entrants).
std::vector<common::LadderRow> ladder_rows(const std::vector<LadderStep>& rows);
std::vector<common::LadderRow> ladder_rows(const std::vector<ClimbMilestoneRow>& rows);
std::vector<common::RankRow> rank_rows(const std::vector<PlaceRow>& rows);

// Each place's minimum in place order (a sheet holds places 1..n, one row each), for
// common::rank_entrants, which settles the ranking.
std::vector<int64_t> place_minimums(const std::vector<PlaceRow>& rows);
// The row of a place, or null.
const PlaceRow* place_row(const std::vector<PlaceRow>& rows, int32_t place);
// The places whose minimum `value` meets, in place order.
std::vector<int32_t> places_met(const std::vector<PlaceRow>& rows, int64_t value);

}  // namespace court::modules::festival_games
