// The ends of feasts: places 1-10 by contribution paid once per feast, in one
// transaction with the mark that the feast is settled (so a retry or a restart pays
// nothing twice), and a notice of its place to every host and guest.
#include "localservice/activity_store.h"
#include "localservice/feast_desk.h"

namespace court::localservice {

namespace feast = modules::feast;

Status FeastDesk::settle() {
  const FeastRules* r = rules();
  if (!r) return Error("the feast tables do not read");
  SqliteDb& d = db();
  FeastStore fs(d);
  const int64_t now = s_.scheduler_.clock().unix_seconds();
  // Most requests find nothing to settle: a read says so without the write lock.
  if (auto due = fs.ended_unsettled(now); due.ok() && due->empty()) return Status::success();
  SqlTransaction tx(d);
  if (auto st = tx.started(); !st.ok()) return st;
  auto due = fs.ended_unsettled(now);
  if (!due.ok()) return due.error();
  std::vector<service::Notice> notices;
  ActivityStore goods(d);
  for (const StoredFeast& f : *due) {
    auto guests = fs.guests(f.id);
    if (!guests.ok()) return guests.error();
    const feast::FeastKind* kind = feast::kind_of(r->tables, f.kind);
    const feast::RewardSet set = kind ? feast::reward_set_of(r->tables, *kind) : feast::RewardSet{};
    std::vector<common::RankEntrant> entrants;
    for (const auto& g : *guests) {
      if (g.contribution > 0) entrants.push_back({g.role_id, g.contribution, g.reached_at});
    }
    std::map<int64_t, int32_t> places;
    for (const auto& p : feast::feast_places(std::move(entrants))) {
      if (p.place) places[p.role_id] = *p.place;
    }
    for (int64_t host : {f.holder, f.partner}) {
      if (host) notices.push_back({host, service::FeastEnded{f.id, f.kind, 0, {}}});
    }
    for (const auto& g : *guests) {
      service::FeastEnded n{f.id, f.kind, 0, {}};
      if (auto at = places.find(g.role_id); at != places.end()) {
        n.place = at->second;
        if (const feast::FeastRank* row = feast::place_reward(set, at->second)) {
          for (const auto& it : row->reward) n.items.push_back({it.item_id, it.count});
        }
      }
      if (!n.items.empty()) {
        if (auto st = goods.credit(g.role_id, n.items); !st.ok()) return st;
      }
      notices.push_back({g.role_id, std::move(n)});
    }
    if (auto st = fs.mark_settled(f.id); !st.ok()) return st;
  }
  if (auto st = tx.commit(); !st.ok()) return st;
  for (auto& n : notices) s_.notices_.send(std::move(n));
  return Status::success();
}

}  // namespace court::localservice
