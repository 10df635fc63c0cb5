// The data checks of the cosmetic box's tables.
#include "modules/cosmetic/cosmetic_check.h"

#include <map>
#include <set>
#include <string>

#include "common/checked_rows.h"
#include "common/data_manager.h"
#include "common/wearable_id.h"
#include "modules/cosmetic/cosmetic_cfg.h"

namespace court::modules::cosmetic {

namespace {

// Checks the box tables against each other and reports each fault it finds instead of stopping at
// the first. `check_box` goes through the levels, then the attributes, then the unlock records.
// The order matters: the level pass gathers the makeup ids it meets in `seen`, and the record pass
// uses that set to find makeup that neither a level nor an item unlocks. A makeup id's own digits,
// read by `common::decode_wearable`, are the measure for the sex and type written beside it.
constexpr int32_t kFirstUnlockItem = 56001, kLastUnlockItem = 56926;

std::string num(int64_t v) { return std::to_string(v); }

// need_exp of a level: 50, 150, then 240 rising by 120, 0 at the top.
int64_t expected_need(int lev, int top) {
  // Tested first, so the top level expects 0 even in a table of one or two levels.
  if (lev >= top) return 0;
  if (lev == 1) return 50;
  if (lev == 2) return 150;
  // Level 3 gives 240, level 4 gives 360 and level 10 gives 240 + 120 * 7 = 1080.
  return 240 + 120 * (lev - 3);
}

}  // namespace

void check_box(common::CheckContext& ctx, common::CheckReport& report) {
  auto levels = common::checked_rows(ctx, box_box_up_binding());
  auto attrs = common::checked_rows(ctx, box_box_attr_binding());
  auto unlocks = common::checked_rows(ctx, box_fashion_activate_binding());
  // The passes below look from one table into another, so none of them runs unless all three
  // tables are there.
  if (!levels || !attrs || !unlocks) return;
  // Makeup id to row index in `unlocks`, so that a fault can be placed on the record's row.
  // `emplace` keeps the first row if an id is repeated.
  std::map<int32_t, size_t> record_of;
  for (size_t i = 0; i < unlocks.rows.size(); ++i) record_of.emplace(unlocks.rows[i].id, i);
  // The top is the number of rows. It equals the highest level only while the levels run 1, 2, 3
  // without a gap, which the `lev` check below asks for.
  const int top = static_cast<int>(levels.rows.size());

  std::set<int32_t> seen;
  for (size_t i = 0; i < levels.rows.size(); ++i) {
    const BoxLevel& l = levels.rows[i];
    report.count("box levels");
    if (l.lev != static_cast<int32_t>(i) + 1) levels.fault(report, i, "lev", num(l.lev) + " but the row is level " + num(i + 1));
    if (l.need_exp != expected_need(l.lev, top)) {
      levels.fault(report, i, "need_exp", num(l.need_exp) + " but the rule gives " + num(expected_need(l.lev, top)));
    }
    // Points into the row's own arrays, without copying. Indexing by `a.sex` relies on
    // `read_sex_id_arrays` having refused a sex other than 0 or 1.
    const std::vector<int32_t>* by_sex[2] = {nullptr, nullptr};
    for (const SexIdArray& a : l.ids) by_sex[a.sex] = &a.ids;
    if (!by_sex[0] || !by_sex[1]) {
      levels.fault(report, i, "ids", "one array for each sex");
      // The checks below dereference both arrays, so a row lacking one goes no further.
      continue;
    }
    // Only the array of sex 0 is measured; the comparison below holds the other one to the same
    // length.
    if (by_sex[0]->empty() || by_sex[0]->size() > 5) levels.fault(report, i, "ids", "a level unlocks one to five ids per sex");
    bool twins = by_sex[0]->size() == by_sex[1]->size();
    // Starting from equal sizes keeps `k` inside both arrays, and the loop ends at the first
    // mismatch. {21,22} for sex 0 needs {31,32} for sex 1; {32,31} fails because position counts.
    for (size_t k = 0; twins && k < by_sex[0]->size(); ++k) twins = (*by_sex[1])[k] == (*by_sex[0])[k] + 10;
    if (!twins) levels.fault(report, i, "ids", "the male array is the female array's ids + 10, position by position");
    for (int sex : {0, 1}) {
      for (int32_t id : *by_sex[sex]) {
        report.count("box unlocks");
        auto code = common::decode_wearable(id);
        if (!code || code->group != common::WearableGroup::makeup || code->sex != sex) {
          levels.fault(report, i, "ids", num(id) + " is no makeup id of sex " + num(sex));
          continue;
        }
        // `insert` reports false when an earlier level or an earlier place in this row already
        // gave the id. The id is noted before its record is looked up.
        if (!seen.insert(id).second) levels.fault(report, i, "ids", num(id) + " is unlocked twice");
        auto rec = record_of.find(id);
        if (rec == record_of.end()) {
          levels.fault(report, i, "ids", num(id) + " has no record in box_fashion_activate");
          continue;
        }
        const MakeupUnlock& r = unlocks.rows[rec->second];
        // Makeup given by a level must have a record that repeats this level and has no item
        // condition; either difference gives the same single fault.
        if (r.box_lev != l.lev || r.open_cond) {
          unlocks.fault(report, rec->second, "box_lev",
                        num(id) + " is unlocked at box level " + num(l.lev) + ": its record names that level and no item");
        }
      }
    }
  }

  for (size_t i = 0; i < attrs.rows.size(); ++i) {
    report.count("box attribute levels");
    if (attrs.rows[i].lev != static_cast<int32_t>(i) + 1) {
      attrs.fault(report, i, "lev", num(attrs.rows[i].lev) + " but the row is level " + num(i + 1));
    }
  }
  // A difference in length belongs to no single row, so it is reported at the start of the
  // attribute table.
  if (attrs.rows.size() != levels.rows.size()) {
    report.add(Error("box_box_attr has " + num(attrs.rows.size()) + " levels; box_box_up has " + num(top),
                     SourcePos{attrs.table->path(), 1, 1}));
  }

  for (size_t i = 0; i < unlocks.rows.size(); ++i) {
    const MakeupUnlock& r = unlocks.rows[i];
    report.count("makeup unlock records");
    auto code = common::decode_wearable(r.id);
    if (!code || code->group != common::WearableGroup::makeup) {
      unlocks.fault(report, i, "id", num(r.id) + " is no makeup id");
      // The sex and type checks need the decoded id, so they are skipped for a record whose id
      // can't be read as makeup.
      continue;
    }
    if (r.sex != code->sex) unlocks.fault(report, i, "sex", num(r.sex) + " but the id's digits give sex " + num(code->sex));
    if (r.type != code->part_type) {
      unlocks.fault(report, i, "type", num(r.type) + " but the id's slot digit gives part type " + num(code->part_type));
    }
    if (r.box_lev < 1 || r.box_lev > top) unlocks.fault(report, i, "box_lev", num(r.box_lev) + " is no box level");
    if (r.open_cond) {
      // Both ends of the item range are allowed, and the count must be exactly 1.
      if (r.open_cond->item_id < kFirstUnlockItem || r.open_cond->item_id > kLastUnlockItem || r.open_cond->count != 1) {
        unlocks.fault(report, i, "open_cond", "an unlock takes one item of 56001-56926");
      }
    } else if (!seen.count(r.id)) {
      // Reached only without an item condition, so a level has to give the id. `seen` must be
      // complete by now, which is why the levels go first.
      unlocks.fault(report, i, "open_cond", num(r.id) + " is unlocked by no level and by no item");
    }
    // A 0 on either side leaves that side open, so the two are compared only when both are set.
    // Equal times pass.
    if (r.start_time != 0 && r.end_time != 0 && r.start_time > r.end_time) {
      unlocks.fault(report, i, "end_time", "the window ends before it starts");
    }
  }
}

}  // namespace court::modules::cosmetic
