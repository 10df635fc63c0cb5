// Lighting a node of a hero's study map: the page open by breakthrough, one lit
// predecessor unless the node is a page's root, its cost paid, in one transaction.
#include "localservice/answer_parts.h"
#include "localservice/hero_service.h"
#include "localservice/local_game_service.h"

namespace court::localservice {

using service::Answer;
using service::Reason;
namespace hero = modules::hero;

namespace {

// Turns the study rules' refusal into the reason the client gets. `none` is no refusal, so it
// falls out of the switch to service_fault; the caller asks only after checking for it.
Reason reason_of(hero::StudyRefusal why) {
  switch (why) {
    case hero::StudyRefusal::unknown_node: return Reason::unknown_id;
    case hero::StudyRefusal::page_closed: return Reason::not_open;
    case hero::StudyRefusal::already_lit: return Reason::already_done;
    case hero::StudyRefusal::no_lit_predecessor: return Reason::out_of_turn;
    case hero::StudyRefusal::none: break;
  }
  return Reason::service_fault;
}

}  // namespace

void LocalGameService::study_light(const service::StudyLightRequest& request,
                                   service::Callback<service::HeroChange> done) {
  answer(do_study_light(request), std::move(done));
}

// The role is settled first, then change_hero gets the two halves of the change. Both lambdas hold
// `request` by reference, so they must not outlive this call.
Answer<service::HeroChange> LocalGameService::do_study_light(const service::StudyLightRequest& request) {
  auto role = hero_role(request.session, request.zone_id, false);
  if (!role.ok()) return role.reason();
  return change_hero(role.value(), request.hero_id, HeroChangeStep{
      [&](StoredHero& h, service::HeroChange& out) -> std::optional<Reason> {
        const auto why = hero::study_refusal(hero_->study, h.breakthrough, h.lit_nodes, request.node_id);
        if (why != hero::StudyRefusal::none) return reason_of(why);
        // The node is dereferenced without a check, which relies on study_refusal having turned
        // unknown ids away above.
        out.spent = credits(hero_->study.node(request.node_id)->need_item);
        h.lit_nodes.insert(request.node_id);
        return std::nullopt;
      },
      [&](HeroStore& hs, int64_t role_id, const StoredHero& h) {
        // Only the new node's row is written, since HeroStore::put() does not store lit nodes. The
        // insert into h.lit_nodes above changes just the hero in memory.
        return hs.light_node(role_id, h.hero_id, request.node_id);
      }});
}

}  // namespace court::localservice
