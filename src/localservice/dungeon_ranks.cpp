// The fashion rankings of the stage dungeons: the day's and the best sums of each
// role's stage scores, paid once for each ended service day in one transaction with
// the record of the day paid (so a retry or a restart pays nothing twice); and the
// normal chapters' stars that the operator sets.
#include <algorithm>
#include <ctime>
#include <map>

#include "localservice/activity_store.h"
#include "localservice/arena_service.h"
#include "localservice/dungeon_desk.h"
#include "localservice/store_rows.h"
#include "modules/biography/biography_rules.h"

namespace court::localservice {

using service::Answer;
using service::Reason;

namespace {

constexpr int kGoldItem = 10001;

// Days since 1970-01-01 as "YYYY-MM-DD".
std::string date_of(int64_t day) {
  // Day 1 becomes 86400 seconds and so "1970-01-02". The conversion is in UTC, so the machine's
  // time zone cannot move the date. The ten characters and their terminator fit the buffer.
  const std::time_t t = static_cast<std::time_t>(day * 86400);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace

// Collects what each role is owed over the unpaid days, credits it, records the last day paid and
// commits, then sends the notices. A return on an error comes before the commit, so the days stay
// unpaid for the next call.
Status DungeonDesk::settle() {
  const DungeonRules* r = rules();
  if (!r) return Error("the dungeon tables do not read");
  SqliteDb& d = db();
  DungeonStore ds(d);
  // Today's scores can still change, so the last day that can be paid is yesterday: on day 100
  // this is 99.
  const int64_t ended = today() - 1;
  // Most requests find the ended days paid: a read says so without the write lock.
  if (auto seen = ds.settled_day(); seen.ok() && *seen && **seen >= ended) return Status::success();
  SqlTransaction tx(d);
  if (!tx.started().ok()) return tx.started();
  // Read again inside the transaction, since another caller may have paid the days after the first
  // look.
  auto settled = ds.settled_day();
  if (!settled.ok()) return settled.error();
  // Nothing was ranked before the first dungeon request: its day starts the count.
  if (!*settled) {
    if (auto st = ds.set_settled_day(ended); !st.ok()) return st;
    return tx.commit();
  }
  if (**settled >= ended) return Status::success();
  // With 97 settled and 99 ended, two days are owed. The query below takes days after 97 up to and
  // including 99.
  const int64_t days = ended - **settled;
  std::map<int64_t, std::map<int32_t, int64_t>> items;  // role -> item -> count
  std::map<int64_t, int64_t> charisma;
  std::vector<service::Notice> notices;
  // Each ended day's own ranking (only a day someone dressed on holds scores).
  std::vector<int64_t> scored;
  auto st = each_row(d.prepare("SELECT DISTINCT day FROM dungeon_totals WHERE day > ? AND day <= ? ORDER BY day",
                               {**settled, ended}),
                     [&](const platform::SqlStatement& s) { scored.push_back(s.column_int(0)); });
  if (!st.ok()) return st;
  for (int64_t day : scored) {
    auto top = ds.day_order(day, modules::biography::kRankedPlaces);
    if (!top.ok()) return top.error();
    int place = 0;
    for (const RankedScore& e : *top) {
      // Places count from 1 in the order day_order returns. The first place without a reward row
      // ends the payout for that day.
      const modules::biography::DayReward* pay = modules::biography::day_reward(r->day_rewards, ++place);
      if (!pay) break;
      service::RankingPaid n;
      n.ranking = "dungeon_day";
      n.day = date_of(day);
      n.rank = place;
      n.points = pay->charisma;
      for (const auto& it : pay->rewards) {
        n.items.push_back({it.item_id, it.count});
        // Sums per role and item across the days and both rankings, so a role is credited once
        // however many places it took.
        items[e.role_id][it.item_id] += it.count;
      }
      charisma[e.role_id] += pay->charisma;
      notices.push_back({e.role_id, std::move(n)});
    }
  }
  // The best sums as they stood through the ended days: each day pays them.
  auto best = ds.best_order(modules::biography::kRankedPlaces);
  if (!best.ok()) return best.error();
  int place = 0;
  for (const RankedScore& e : *best) {
    const modules::biography::MaxReward* pay = modules::biography::max_reward(r->max_rewards, ++place);
    if (!pay) break;
    service::RankingPaid n;
    n.ranking = "dungeon_best";
    n.day = date_of(ended);
    n.days = static_cast<int>(days);
    n.rank = place;
    // The best ranking is read once, as it stands now, and its gold is multiplied by the days
    // owed: 500 gold over two days pays 1000 in one notice.
    n.items.push_back({kGoldItem, pay->gold * days});
    items[e.role_id][kGoldItem] += pay->gold * days;
    notices.push_back({e.role_id, std::move(n)});
  }
  ActivityStore goods(d);
  for (const auto& [role, paid] : items) {
    std::vector<service::ItemCredit> credit;
    for (const auto& [item, count] : paid) credit.push_back({item, count});
    if (auto s = goods.credit(role, credit); !s.ok()) return s;
  }
  for (const auto& [role, amount] : charisma) {
    if (auto s = ds.add_counter(role, "charisma", amount); !s.ok()) return s;
  }
  // Written in the same transaction as the credits. Committed apart from them, a failure between
  // the two would pay the days twice or not at all.
  if (auto s = ds.set_settled_day(ended); !s.ok()) return s;
  if (auto s = tx.commit(); !s.ok()) return s;
  // Sent after the commit, so a role is not told of a payment that did not go through.
  for (auto& n : notices) s_.notices_.send(std::move(n));
  return Status::success();
}

Answer<service::DungeonRanking> DungeonDesk::rank(const service::DungeonRankRequest& request) {
  // call() runs transactions of its own, so it has to finish before this handler opens one.
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const int64_t me = called.value().role.id;
  SqliteDb& d = db();
  DungeonStore ds(d);
  SqlTransaction tx(d);
  if (!tx.started().ok()) return Reason::service_fault;
  service::DungeonRanking out;
  out.best = request.best;
  // The list, the caller's own place and the totals are read in one transaction, so they describe
  // the same moment.
  auto top = request.best ? ds.best_order(modules::biography::kRankedPlaces)
                          : ds.day_order(today(), modules::biography::kRankedPlaces);
  auto own = request.best ? ds.best_place(me) : ds.day_place(me, today());
  auto totals = ds.totals(me);
  if (!top.ok() || !own.ok() || !totals.ok()) return Reason::service_fault;
  std::vector<RankedRole> ranked;
  for (const RankedScore& e : *top) ranked.push_back({e.role_id, e.score});
  auto names = role_names(d, ranked);
  if (!names.ok()) return Reason::service_fault;
  int place = 0;
  for (const RankedScore& e : *top) out.entries.push_back({++place, e.role_id, (*names)[e.role_id], e.score});
  out.own_place = *own;
  // A stored day total belongs to the day it was made on. A role with 900 from day 99 who has not
  // scored on day 100 shows 0, not 900.
  if (*totals) out.own_score = request.best ? (*totals)->best : ((*totals)->day == today() ? (*totals)->day_total : 0);
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

Status DungeonDesk::set_stage_stars(int64_t role_id, int32_t chapter, int64_t stars) {
  const DungeonRules* r = rules();
  if (!r) return Error("the dungeon tables do not read");
  auto role = s_.roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  // The normal dungeon has a storyline for each sex, so the role must be known before its stages
  // can be counted.
  const auto stages = r->tables.of(common::StageKind::normal).chapter_stages(chapter, (*role)->sex);
  if (stages.empty()) return Error("the normal dungeon has no chapter " + std::to_string(chapter));
  // A stage holds three stars at most: a chapter of five stages takes up to 15, and more is
  // refused before anything is written.
  const int64_t most = 3 * static_cast<int64_t>(stages.size());
  if (stars > most) {
    return Error("chapter " + std::to_string(chapter) + " holds " + std::to_string(most) + " stars at most, not " +
                 std::to_string(stars));
  }
  SqliteDb& d = db();
  SqlTransaction tx(d);
  if (auto st = tx.started(); !st.ok()) return st;
  DungeonStore ds(d);
  const int kind = static_cast<int>(service::DungeonKind::normal);
  auto held = ds.stages(role_id, kind, today());
  if (!held.ok()) return held.error();
  // Threes in place order, the rest on the next stage, none after it.
  int64_t left = stars;
  // Seven stars over four stages become 3, 3, 1, 0. Stages past the last star are written too,
  // which lowers any stars they held.
  for (const common::Stage* st : stages) {
    StoredStage s{st->id, 0, 0, today()};
    if (auto it = held->find(st->id); it != held->end()) s = it->second;
    s.stars = static_cast<int>(std::min<int64_t>(3, left));
    left -= s.stars;
    // A row from an earlier day is brought to today with no clears spent. Changing the date alone
    // would count old clears against today's limit.
    if (s.day != today()) {
      s.day = today();
      s.spent = 0;
    }
    if (auto w = ds.put_stage(role_id, kind, s); !w.ok()) return w;
  }
  // Must follow the stage writes, because it sums the stored stars again.
  if (auto st = write_chapter_stars(role_id, chapter); !st.ok()) return st;
  return tx.commit();
}

Status LocalGameService::settle_dungeon_ranks() {
  // The desk reads the database through store_, so a closed store has to be caught before the desk
  // is used.
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  return DungeonDesk(*this).settle();
}

Status LocalGameService::operator_set_stage_stars(int64_t role_id, int chapter, int64_t stars) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (chapter < 1) return Error("chapter takes 1 or more, not " + std::to_string(chapter));
  // A negative count would pass the upper limit and come out of the min() in set_stage_stars as
  // negative stars.
  if (stars < 0) return Error("stars take 0 or more, not " + std::to_string(stars));
  return DungeonDesk(*this).set_stage_stars(role_id, chapter, stars);
}

}  // namespace court::localservice
