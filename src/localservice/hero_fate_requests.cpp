// Lighting the next star of a hero's fate: the fate open by star level, the lowest
// unlit star, its cost paid, in one transaction.
#include "localservice/hero_service.h"
#include "localservice/local_game_service.h"

namespace court::localservice {

using service::Answer;
using service::Reason;
namespace hero = modules::hero;

namespace {

// `none` is no refusal and the caller tests for it first, so reaching it, or a value outside the
// enum, is answered as a service fault.
Reason reason_of(hero::FateRefusal why) {
  switch (why) {
    case hero::FateRefusal::unknown_fate: return Reason::unknown_id;
    case hero::FateRefusal::not_open: return Reason::not_open;
    case hero::FateRefusal::all_lit: return Reason::at_top;
    case hero::FateRefusal::none: break;
  }
  return Reason::service_fault;
}

}  // namespace

void LocalGameService::fate_light(const service::FateLightRequest& request,
                                  service::Callback<service::HeroChange> done) {
  answer(do_fate_light(request), std::move(done));
}

Answer<service::HeroChange> LocalGameService::do_fate_light(const service::FateLightRequest& request) {
  auto role = hero_role(request.session, request.zone_id, false);
  if (!role.ok()) return role.reason();
  return change_hero(role.value(), request.hero_id, HeroChangeStep{
      [&](StoredHero& h, service::HeroChange& out) -> std::optional<Reason> {
        // A copy by fate id, taken before the lookup below can add an entry to h.fate_stars.
        const std::map<int32_t, int32_t> lit(h.fate_stars.begin(), h.fate_stars.end());
        const auto why = hero::fate_refusal(hero_->fates, h.star, lit, request.fate_id);
        if (why != hero::FateRefusal::none) return reason_of(why);
        // operator[] adds a fate with no star yet at 0, so its first star is stored as 1.
        const int now_lit = h.fate_stars[request.fate_id];
        // Dereferenced below without a test: this relies on fate_refusal having ruled out an
        // unknown fate and one with all its stars lit.
        const hero::FateStar* next = hero::next_star(hero_->fates, request.fate_id, now_lit);
        // Only listed here; change_hero checks and spends the goods. A star without a cost adds no
        // entry.
        if (next->star_active.item.count > 0) {
          out.spent.push_back({next->star_active.item.item_id, next->star_active.item.count});
        }
        h.fate_stars[request.fate_id] = now_lit + 1;
        return std::nullopt;
      },
      [&](HeroStore& hs, int64_t role_id, const StoredHero& h) {
        // Saves just this fate's count. at() finds it because the decide step above has set it.
        return hs.set_fate(role_id, h.hero_id, request.fate_id, h.fate_stars.at(request.fate_id));
      }});
}

}  // namespace court::localservice
