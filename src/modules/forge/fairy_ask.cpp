// The `ask` verbs of the fairy ring's requests: each reads its words, sends through
// the forge's manager as a screen would, and prints the ring the answer carries.
#include <climits>

#include "common/ask_answer.h"
#include "modules/forge/forge_manager.h"

namespace court::modules::forge {

namespace {

// "FAMILY=SKILL,..." in the order the families opened, or "none".
std::string skills_text(const std::vector<service::FairySkill>& skills) {
  std::string out;
  // The comma goes before each entry but the first, as in "26001=25003,26011=25012".
  for (const auto& s : skills) out += (out.empty() ? "" : ",") + std::to_string(s.family) + "=" + std::to_string(s.skill);
  return out.empty() ? "none" : out;
}

ForgeManager::Done tell_ring(common::AskDone done) {
  // The callback owns the ask's done, because the answer may arrive after the verb has returned.
  return [done = std::move(done)](const service::Answer<service::EqmChange>& a) {
    common::AskOutcome o;
    // A refused answer is reported through the outcome that refused() is given, and its value is
    // not read.
    if (common::refused(a, o)) return done(o);
    for (const auto& p : a.value().changed) {
      // Each changed piece adds its own run of four fields, so the names repeat if the answer
      // carries several pieces.
      o.fields.emplace_back("ring", std::to_string(p.number));
      o.fields.emplace_back("level", std::to_string(p.quality));
      o.fields.emplace_back("skin", std::to_string(p.fairy_skin));
      o.fields.emplace_back("skills", skills_text(p.fairy_skills));
    }
    o.fields.emplace_back("spent", common::items_word(a.value().spent));
    done(o);
  };
}

// A verb of `names.size()` whole-number words passed in order to `send`.
template <class Send>
common::AskSend verb(std::vector<const char*> names, Send send) {
  // The names and the sender are captured by value, since the returned function outlives this
  // call.
  return [names, send](common::FeatureContext& context, const std::vector<std::string>& args,
                       common::AskDone done) -> Status {
    ForgeManager* m = context.find<ForgeManager>();
    if (!m) return Error("the forge is not running");
    // The exact count is what lets the senders read v[0] and v[1] without a check of their own.
    // For two names the error reads "takes the ring and the family".
    if (args.size() != names.size()) {
      std::string want;
      for (const char* n : names) want += (want.empty() ? "" : " and ") + std::string(n);
      return Error(want.empty() ? "takes no words" : "takes " + want);
    }
    std::vector<int32_t> v;
    for (size_t i = 0; i < names.size(); ++i) {
      // The bounds keep the number within 0 and INT32_MAX, so the cast below loses nothing. The
      // first bad word ends the verb before anything is sent.
      auto n = common::read_number_word(args[i], names[i], 0, INT32_MAX);
      if (!n.ok()) return n.error();
      v.push_back(static_cast<int32_t>(*n));
    }
    // The returned status covers the sending alone; the ring itself is printed later, through
    // tell_ring.
    return send(*m, v, tell_ring(std::move(done)));
  };
}

}  // namespace

void register_ring_ask_verbs(common::AskVerbs& verbs) {
  // With no names, the verb refuses any word and the sender ignores its empty vector.
  verbs.add("ring_make", "", verb({}, [](ForgeManager& m, const std::vector<int32_t>&, ForgeManager::Done d) {
              return m.ring_make(std::move(d));
            }));
  verbs.add("ring_level_up", "PIECE",
            verb({"the ring"}, [](ForgeManager& m, const std::vector<int32_t>& v, ForgeManager::Done d) {
              return m.ring_level_up(v[0], std::move(d));
            }));
  verbs.add("ring_enchant", "PIECE FAMILY",
            verb({"the ring", "the family"}, [](ForgeManager& m, const std::vector<int32_t>& v, ForgeManager::Done d) {
              return m.ring_enchant(v[0], v[1], std::move(d));
            }));
  verbs.add("ring_skin", "PIECE SKIN",
            verb({"the ring", "the skin"}, [](ForgeManager& m, const std::vector<int32_t>& v, ForgeManager::Done d) {
              return m.ring_skin(v[0], v[1], std::move(d));
            }));
}

}  // namespace court::modules::forge
