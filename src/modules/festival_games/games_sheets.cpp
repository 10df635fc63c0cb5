// The four activities' ladders and rank sheets in the frame's shapes.
#include "modules/festival_games/games_sheets.h"

namespace court::modules::festival_games {

// Turns the configured ladder and rank rows into plain lists and into the shared ladder and rank
// shapes, and answers which rows a value reaches. The functions keep no state and preserve row
// order, so an index from ladder_progress points to the same row in the sheet its thresholds came
// from. Pointers from place_row last only as long as the caller's rows.
LadderProgress ladder_progress(const std::vector<int64_t>& thresholds, int64_t value) {
  LadderProgress out;
  for (size_t i = 0; i < thresholds.size(); ++i) {
    if (value >= thresholds[i]) {
      out.reached.push_back(i);
    } else if (!out.next) {
      // Set once, at the first row missed. Thresholds 10, 20, 30 with value 20 give reached {0, 1}
      // and next 2, as meeting a threshold exactly counts.
      out.next = i;
    }
  }
  return out;
}

std::vector<int64_t> thresholds_of(const std::vector<LadderStep>& rows) {
  std::vector<int64_t> out;
  for (const LadderStep& r : rows) out.push_back(r.threshold);
  return out;
}

std::vector<int64_t> thresholds_of(const std::vector<ClimbMilestoneRow>& rows) {
  std::vector<int64_t> out;
  for (const ClimbMilestoneRow& r : rows) out.push_back(r.num);
  return out;
}

std::vector<common::LadderRow> ladder_rows(const std::vector<LadderStep>& rows) {
  std::vector<common::LadderRow> out;
  for (const LadderStep& r : rows) out.push_back({r.threshold, r.reward});
  return out;
}

std::vector<common::LadderRow> ladder_rows(const std::vector<ClimbMilestoneRow>& rows) {
  std::vector<common::LadderRow> out;
  for (const ClimbMilestoneRow& r : rows) out.push_back({r.num, r.reward});
  return out;
}

std::vector<common::RankRow> rank_rows(const std::vector<PlaceRow>& rows) {
  std::vector<common::RankRow> out;
  // A row covers a single place, so the band starts and ends at the same rank.
  for (const PlaceRow& r : rows) out.push_back({common::PlaceBand{r.rank, r.rank}, r.reward, r.limit});
  return out;
}

std::vector<int64_t> place_minimums(const std::vector<PlaceRow>& rows) {
  std::vector<int64_t> out;
  for (const PlaceRow& r : rows) out.push_back(r.limit);
  return out;
}

const PlaceRow* place_row(const std::vector<PlaceRow>& rows, int32_t place) {
  for (const PlaceRow& r : rows) {
    if (r.rank == place) return &r;
  }
  return nullptr;
}

std::vector<int32_t> places_met(const std::vector<PlaceRow>& rows, int64_t value) {
  std::vector<int32_t> out;
  for (const PlaceRow& r : rows) {
    if (value >= r.limit) out.push_back(r.rank);
  }
  return out;
}

}  // namespace court::modules::festival_games
