// The client's side of the study map and the fate chart.
#include "modules/hero/hero_study_manager.h"
#include "common/zone_session.h"

#include <string>
#include <utility>

namespace court::modules::hero {

// Sends the requests that light study nodes and fate stars and keeps the latest record of each
// hero the service answered with. Both requests take the zone session first, then wrap the
// caller's callback so that a good answer updates the kept records before the caller hears of it.
// The ask verbs at the end parse words into ids, use the same two requests and turn the answer
// into text fields. A lookup finds nothing for a hero until one such answer has arrived.
const service::HeroRecord* HeroStudyManager::hero(int32_t hero_id) const {
  auto it = heroes_.find(hero_id);
  return it == heroes_.end() ? nullptr : &it->second;
}

service::Callback<service::HeroChange> HeroStudyManager::keep(service::Callback<service::HeroChange> done) {
  // The callback holds `this`, so the manager must still exist when the answer comes.
  return [this, done = std::move(done)](service::Answer<service::HeroChange> a) {
    // Stored before `done` runs, so a caller that looks the hero up from its callback sees the new
    // record. A refused answer leaves the old one in place.
    if (a.ok()) heroes_[a.value().hero.hero_id] = a.value().hero;
    // The answer is moved away here, so it has to come after the copy above; an empty `done` is
    // allowed.
    if (done) done(std::move(a));
  };
}

Status HeroStudyManager::light_node(int32_t hero_id, int32_t node_id, service::Callback<service::HeroChange> done) {
  auto session = common::zone_session<service::GameService>(context_);
  // Without a session the error is returned and `done` is not called.
  if (!session.ok()) return session.error();
  context_.find<service::GameService>()->study_light(
      service::StudyLightRequest{session->token, session->zone_id, hero_id, node_id}, keep(std::move(done)));
  // Success means the request was handed over; whether the node was lit comes through `done`.
  return Status::success();
}

Status HeroStudyManager::light_star(int32_t hero_id, int32_t fate_id, service::Callback<service::HeroChange> done) {
  auto session = common::zone_session<service::GameService>(context_);
  if (!session.ok()) return session.error();
  context_.find<service::GameService>()->fate_light(
      service::FateLightRequest{session->token, session->zone_id, hero_id, fate_id}, keep(std::move(done)));
  return Status::success();
}

namespace {

std::string spent_text(const std::vector<service::ItemCredit>& spent) {
  std::string out;
  // Two credits read as "21006x3,500x1".
  for (const auto& s : spent) out += (out.empty() ? "" : ",") + std::to_string(s.item_id) + "x" + std::to_string(s.count);
  return out.empty() ? "nothing" : out;
}

// Reads HERO and a second id, then sends through the manager.
Status ask_light(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done,
                 bool fate) {
  const char* second = fate ? "a fate" : "a node";
  // The count is tested before the words are indexed. Errors up to the sending are returned
  // directly, without calling `done`.
  if (args.size() != 2) return Error(std::string(fate ? "ask fate_light takes HERO FATE" : "ask study_light takes HERO NODE"));
  auto hero_id = common::read_number_word(args[0], "a hero", 1, 99999);
  if (!hero_id.ok()) return hero_id.error();
  auto id = common::read_number_word(args[1], second, 1, 99999);
  if (!id.ok()) return id.error();
  auto* manager = context.find<HeroStudyManager>();
  if (!manager) return Error("no study manager");
  // The range read above ends at 99999, so the cast loses nothing.
  const auto asked = static_cast<int32_t>(*id);
  // Captures by value, because the answer may come after this function has returned.
  auto reply = [done = std::move(done), fate, asked](service::Answer<service::HeroChange> a) {
    common::AskOutcome out;
    if (!a.ok()) {
      out.refused = std::string(service::reason_name(a.reason()));
    } else {
      const service::HeroRecord& h = a.value().hero;
      out.fields.emplace_back("hero", std::to_string(h.hero_id));
      if (fate) {
        // Stays 0 when the record has no entry for the fate asked about.
        int lit = 0;
        for (const auto& [f, n] : h.fate_stars) {
          if (f == asked) lit = n;
        }
        out.fields.emplace_back("fate", std::to_string(asked));
        out.fields.emplace_back("stars", std::to_string(lit));
      } else {
        out.fields.emplace_back("node", std::to_string(asked));
        // Gives the number of nodes the hero has lit in total, not whether this one is lit.
        out.fields.emplace_back("lit", std::to_string(h.lit_nodes.size()));
      }
      out.fields.emplace_back("spent", spent_text(a.value().spent));
      out.fields.emplace_back("power", std::to_string(h.power));
    }
    done(out);
  };
  const auto hero = static_cast<int32_t>(*hero_id);
  return fate ? manager->light_star(hero, asked, std::move(reply)) : manager->light_node(hero, asked, std::move(reply));
}

}  // namespace

void register_study_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("study_light", "HERO NODE",
            [](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) {
              return ask_light(c, a, std::move(d), false);
            });
  verbs.add("fate_light", "HERO FATE",
            [](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) {
              return ask_light(c, a, std::move(d), true);
            });
}

}  // namespace court::modules::hero
