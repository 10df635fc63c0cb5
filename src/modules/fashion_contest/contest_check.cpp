// Checks of the contest tables that their schemas cannot say.
#include "modules/fashion_contest/contest_check.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "common/checked_rows.h"
#include "common/data_manager.h"
#include "modules/fashion_contest/contest_cfg.h"
#include "modules/fashion_contest/contest_rules.h"

namespace court::modules::fashion_contest {

namespace {

constexpr std::string_view kFaces[] = {"02", "08", "12", "13", "15", "22", "23"};
// The bounds each rater's `normal` groups must have, in this order. The message in `bands_fault`
// spells out the count 3, so it must change along with this list.
constexpr int32_t kBounds[] = {2000, 5000, 100000};
// The one line an emperor's row holds in the four lists that only the other raters use with real
// text.
constexpr std::string_view kPlaceholder = "测试测试";

std::string num(int64_t v) { return std::to_string(v); }

// The fault of the first bad line of a list, led by its number.
std::string list_fault(const LineList& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::string f = line_fault(lines[i]); !f.empty()) return "line " + num(static_cast<int64_t>(i) + 1) + ": " + f;
  }
  return {};
}

// Returns the first fault found, or an empty string. The number of groups is tested first, which
// keeps `kBounds[g]` within its array.
std::string bands_fault(const BandLines& bands, bool emperor) {
  if (bands.size() != std::size(kBounds)) return "holds " + num(static_cast<int64_t>(bands.size())) + " groups, not 3";
  for (size_t g = 0; g < bands.size(); ++g) {
    if (bands[g].bound != kBounds[g]) {
      return "group " + num(static_cast<int64_t>(g) + 1) + " has bound " + num(bands[g].bound) + ", not " +
             num(kBounds[g]);
    }
    const size_t n = bands[g].lines.size();
    if (n < 2 || n > 3) return "group " + num(bands[g].bound) + " holds " + num(static_cast<int64_t>(n)) + " lines, not 2 or 3";
    // Only the emperor may have a third line in a group; 2 lines suit everyone.
    if (!emperor && n != 2) return "group " + num(bands[g].bound) + " holds " + num(static_cast<int64_t>(n)) + " lines, not 2";
    if (std::string f = list_fault(bands[g].lines); !f.empty()) return "group " + num(bands[g].bound) + ", " + f;
  }
  return {};
}

}  // namespace

// Walks the line byte by byte, stepping over each emoticon as a whole, and returns the first fault
// or an empty string. Where the emoticons stand and how many there are is judged after the walk,
// so a stray brace or half-width mark is reported before either.
std::string line_fault(std::string_view line) {
  constexpr std::string_view kOpen = "{faceanim,/a";
  size_t faces = 0;
  size_t at = 0;
  bool text_after_face = false;
  while (at < line.size()) {
    if (line.compare(at, kOpen.size(), kOpen) == 0) {
      const std::string_view nn = line.substr(at + kOpen.size(), 2);
      // The length is tested first, so the '}' is never looked for past the end. The opening takes
      // 12 bytes, the two digits and the brace 3 more: an emoticon at 0 needs a line of at least
      // 15 bytes.
      if (line.size() < at + kOpen.size() + 3 || line[at + kOpen.size() + 2] != '}' ||
          std::find(std::begin(kFaces), std::end(kFaces), nn) == std::end(kFaces)) {
        return "an emoticon is {faceanim,/aNN} with NN among 02, 08, 12, 13, 15, 22, 23";
      }
      ++faces;
      at += kOpen.size() + 3;
      continue;
    }
    const char c = line[at];
    if (c == '{' || c == '}') return "braces stand only in an emoticon";
    // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so full-width marks pass
    // and only their ASCII forms are caught.
    if (static_cast<unsigned char>(c) < 0x80 && std::string_view(",.!?;:'\"()").find(c) != std::string_view::npos) {
      return "punctuation is full-width";
    }
    // Text is at fault only once an emoticon has gone before it; two emoticons side by side do not
    // set this.
    if (faces > 0) text_after_face = true;
    ++at;
  }
  if (text_after_face) return "emoticons stand only at the line's end";
  if (faces > 2) return "a line ends in at most two emoticons";
  return {};
}

// Checks each row by itself, then against the first row of its sex and against two other tables.
// Faults do not end the loop, so one run can report several for the same rater.
void check_raters(common::CheckContext& ctx, common::CheckReport& report) {
  auto raters = common::checked_rows(ctx, fashion_match_rater_binding());
  if (!raters) return;
  auto names = ctx.zh_cn.get("npc_name");
  // Read once, before the loop, though its rows are searched for each rater.
  const auto offsets = common::load_table_file(
      "fashion_shape_offset", (std::filesystem::path(ctx.base_dir) / "res/shape/fashion_shape_offset.tsv").string());
  std::map<int32_t, size_t> first_of_sex;  // the row whose shared lists the others of its sex must equal
  for (size_t i = 0; i < raters.rows.size(); ++i) {
    const MatchRater& r = raters.rows[i];
    report.count("contest raters");
    // The emperor's row follows other rules: a third line allowed in a group, placeholders in four
    // lists, and no comparison with others of its sex. Its `best` line and its figure are checked
    // like anyone's.
    const bool emperor = r.id == ContestConstants::kEmperor;
    if (!emperor && !backable(r.id)) raters.fault(report, i, "id", num(r.id) + " is neither a rater to back nor the emperor");
    if (r.sex != 0 && r.sex != 1) raters.fault(report, i, "sex", num(r.sex) + " is neither 0 nor 1");
    if (std::string f = bands_fault(r.normal, emperor); !f.empty()) raters.fault(report, i, "normal", f);
    if (r.best.size() != 1) raters.fault(report, i, "best", "holds one line");
    if (std::string f = list_fault(r.best); !f.empty()) raters.fault(report, i, "best", f);
    if (emperor) {
      // The pairs carry each list's column name beside a pointer to it, so the fault names the
      // right column and no list is copied.
      for (const auto& [field, lines] : {std::pair<std::string_view, const LineList*>{"unchecked", &r.unchecked},
                                         {"choose", &r.choose}, {"excellent", &r.excellent}, {"badly", &r.badly}}) {
        if (*lines != LineList{std::string(kPlaceholder)}) {
          raters.fault(report, i, field, "the emperor's row holds only the placeholder \"测试测试\"");
        }
      }
    } else {
      for (const auto& [field, lines] : {std::pair<std::string_view, const LineList*>{"unchecked", &r.unchecked},
                                         {"choose", &r.choose}, {"excellent", &r.excellent}, {"badly", &r.badly}}) {
        if (std::string f = list_fault(*lines); !f.empty()) raters.fault(report, i, field, f);
      }
      if (r.unchecked.size() != 1) raters.fault(report, i, "unchecked", "holds one line");
      if (r.choose.size() != 1) raters.fault(report, i, "choose", "holds one line");
      // `emplace` leaves an existing entry alone, so the first rater of a sex becomes the lead and
      // later ones are compared with it. If the lead's list is the odd one out, the faults fall on
      // the others.
      auto [it, first] = first_of_sex.emplace(r.sex, i);
      if (!first) {
        const MatchRater& lead = raters.rows[it->second];
        const std::string whose = " of rater " + num(lead.id) + ", which the raters of one sex share";
        if (r.excellent != lead.excellent) raters.fault(report, i, "excellent", "differs from the list" + whose);
        if (r.badly != lead.badly) raters.fault(report, i, "badly", "differs from the list" + whose);
        if (r.best != lead.best) raters.fault(report, i, "best", "differs from the line" + whose);
      }
    }
    // Checked only when the name table could be read; otherwise each rater would be reported as
    // nameless. The figure check below depends on its file in the same way.
    if (names.ok() && !(*names)->find(r.npc_id)) raters.fault(report, i, "npcId", num(r.npc_id) + " has no row in npc_name");
    if (offsets.ok()) {
      const std::string figure = "npc/" + num(r.npc_id) + "/npc_1.png";
      auto col = offsets->column("path");
      const auto& rows = offsets->rows();
      // Without a `path` column nothing can match, and each rater is reported as having no figure.
      const bool drawn = col && std::any_of(rows.begin(), rows.end(), [&](const common::ConfigRow& row) {
                           return row.str_at(*col) == figure;
                         });
      if (!drawn) raters.fault(report, i, "npcId", num(r.npc_id) + " has no figure (" + figure + ")");
    }
  }
}

// One pass that relies on row order: `type` is the ranking being read, `next_place` the place it
// expects and `unplaced_seen` whether its rank 0 row has come.
void check_rank_places(common::CheckContext& ctx, common::CheckReport& report) {
  auto ranks = common::checked_rows(ctx, fashion_match_rank_reward_binding());
  if (!ranks) return;
  int32_t type = 0, next_place = 1;
  bool unplaced_seen = false;
  for (size_t i = 0; i < ranks.rows.size(); ++i) {
    const MatchRankReward& r = ranks.rows[i];
    report.count("contest rank rewards");
    if (r.type < 1 || r.type > 3) {
      ranks.fault(report, i, "type", num(r.type) + " is no ranking (1-3)");
      // Skipped before the state changes, so a stray row does not break the run of places around
      // it.
      continue;
    }
    if (r.type != type) {
      // Starting from 0, the first valid ranking is never out of order. After a step back the row
      // still opens a new run, so its places are counted from 1 again.
      if (r.type < type) ranks.fault(report, i, "type", "rankings come in ascending order");
      type = r.type;
      next_place = 1;
      unplaced_seen = false;
    }
    if (unplaced_seen) {
      ranks.fault(report, i, "rank", "rank 0 is its ranking's last row");
    } else if (r.rank == 0) {
      unplaced_seen = true;
    } else if (r.rank != next_place) {
      ranks.fault(report, i, "rank", num(r.rank) + " but place " + num(next_place) + " comes next");
      // Picks up from the place found, so one gap gives one fault: for 1, 2, 5, 6 only 5 is
      // reported, as place 3 was due, and 6 is then expected.
      next_place = r.rank + 1;
    } else {
      ++next_place;
    }
    if (r.reward.empty()) ranks.fault(report, i, "reward", "a place pays something");
  }
}

}  // namespace court::modules::fashion_contest
