// The `ask` verbs of the forge requests: each reads its words, sends through the
// manager as a screen would, and prints the pieces the answer carries.
#include <climits>

#include "modules/forge/forge_manager.h"

namespace court::modules::forge {

namespace {

// "3:140003:4:5" (number, id, quality, level), then ":b1/1/2/0" (attribute, quality,
// level, experience) when blessed and "@20017" when worn.
std::string piece_text(const service::EqmPiece& p) {
  std::string s = std::to_string(p.number) + ":" + std::to_string(p.id) + ":" + std::to_string(p.quality) + ":" +
                  std::to_string(p.level);
  if (p.bless.level > 0) {
    s += ":b" + std::to_string(p.bless.attr) + "/" + std::to_string(p.bless.quality) + "/" +
         std::to_string(p.bless.level) + "/" + std::to_string(p.bless.exp);
  }
  if (p.hero) s += "@" + std::to_string(p.hero);
  return s;
}

std::string count_text(const service::ItemCredit& c) {
  return std::to_string(c.item_id) + "x" + std::to_string(c.count);
}

// For failed answers only: the callers test ok() first. T is deduced, so the change and the
// piece-list answers share it.
template <class T>
common::AskOutcome refused(const service::Answer<T>& a) {
  common::AskOutcome o;
  o.refused = std::string(service::reason_name(a.reason()));
  return o;
}

// Turns the command's done into the callback a request takes. The fields come out as pieces,
// removed, spent, granted, with one name repeated for several entries; a success that carries none
// of them prints unchanged, so the answer is never blank.
ForgeManager::Done tell_change(common::AskDone done) {
  return [done = std::move(done)](const service::Answer<service::EqmChange>& a) {
    if (!a.ok()) return done(refused(a));
    const service::EqmChange& c = a.value();
    common::AskOutcome o;
    for (const auto& p : c.changed) o.fields.emplace_back("piece", piece_text(p));
    for (int32_t n : c.removed) o.fields.emplace_back("removed", std::to_string(n));
    for (const auto& s : c.spent) o.fields.emplace_back("spent", count_text(s));
    for (const auto& g : c.granted) o.fields.emplace_back("granted", count_text(g));
    if (o.fields.empty()) o.fields.emplace_back("unchanged", "yes");
    done(o);
  };
}

// Null when the context has no ForgeManager; the callers turn that into an error.
ForgeManager* manager_of(common::FeatureContext& context) { return context.find<ForgeManager>(); }

// One verb: its words read as numbers, then the manager's request with them.
template <class Send>
common::AskSend verb(std::initializer_list<const char*> names, Send send) {
  // The array behind an initializer_list ends with the call that made it, so the pointers are
  // copied into a vector the lambda can keep. The text they point at must outlive the verb, as
  // string literals do.
  std::vector<const char*> kept(names);
  return [kept, send](common::FeatureContext& context, const std::vector<std::string>& args,
                      common::AskDone done) -> Status {
    ForgeManager* m = manager_of(context);
    if (!m) return Error("the forge is not running");
    // The count must match exactly. For a verb naming the hero and the piece, one word alone gives
    // the error "takes the hero and the piece".
    if (args.size() != kept.size()) {
      std::string want;
      for (const char* n : kept) want += (want.empty() ? "" : " and ") + std::string(n);
      return Error(want.empty() ? "takes no words" : "takes " + want);
    }
    std::vector<int32_t> v;
    for (size_t i = 0; i < kept.size(); ++i) {
      // The bounds keep the number within int32_t, so the cast below loses nothing. The first bad
      // word ends the verb before anything is sent.
      auto n = common::read_number_word(args[i], kept[i], 0, INT32_MAX);
      if (!n.ok()) return n.error();
      v.push_back(static_cast<int32_t>(*n));
    }
    // The early returns above report through the Status and leave done uncalled; from here the
    // manager's answer reaches it through tell_change.
    return send(*m, v, tell_change(std::move(done)));
  };
}

// A verb of one word or two, passed in order to the manager's request of that name.
template <class A>
common::AskSend request_verb(const char* name, Status (ForgeManager::*request)(A, ForgeManager::Done)) {
  return verb({name}, [request](ForgeManager& m, const std::vector<int32_t>& v, ForgeManager::Done d) {
    // v[0] exists because verb has matched the word count to the one name given.
    return (m.*request)(v[0], std::move(d));
  });
}
template <class A, class B>
common::AskSend request_verb(const char* first, const char* second,
                             Status (ForgeManager::*request)(A, B, ForgeManager::Done)) {
  return verb({first, second}, [request](ForgeManager& m, const std::vector<int32_t>& v, ForgeManager::Done d) {
    // The words go in the order typed, so the names, the usage text and the request's parameters
    // must agree in order.
    return (m.*request)(v[0], v[1], std::move(d));
  });
}

Status ask_pieces(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  ForgeManager* m = manager_of(context);
  if (!m) return Error("the forge is not running");
  if (!args.empty()) return Error("takes no words");
  // tell_change does not fit here: this answer is an EqmPieces, not an EqmChange.
  return m->refresh([done = std::move(done)](const service::Answer<service::EqmPieces>& a) {
    if (!a.ok()) return done(refused(a));
    common::AskOutcome o;
    for (const auto& p : a.value().pieces) o.fields.emplace_back("piece", piece_text(p));
    if (o.fields.empty()) o.fields.emplace_back("pieces", "none");
    done(o);
  });
}

}  // namespace

// The number of labels picks the request_verb form, and it must match the parameters of the
// manager's request or the line does not compile.
void register_forge_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("eqm_pieces", "", ask_pieces);
  verbs.add("eqm_wear", "HERO PIECE", request_verb("the hero", "the piece", &ForgeManager::wear));
  verbs.add("eqm_take_off", "PIECE", request_verb("the piece", &ForgeManager::take_off));
  verbs.add("eqm_reinforce", "PIECE LEVELS", request_verb("the piece", "the levels", &ForgeManager::reinforce));
  verbs.add("eqm_inherit", "FROM TO", request_verb("the giver", "the receiver", &ForgeManager::inherit));
  verbs.add("eqm_return", "PIECE", request_verb("the piece", &ForgeManager::give_back));
  verbs.add("eqm_bless_open", "PIECE", request_verb("the piece", &ForgeManager::bless_open));
  verbs.add("eqm_bless", "PIECE TIMES", request_verb("the piece", "the times", &ForgeManager::bless));
  verbs.add("eqm_bless_reroll", "PIECE TYPE", request_verb("the piece", "the type", &ForgeManager::reroll));
  verbs.add("eqm_step_up", "PIECE", request_verb("the piece", &ForgeManager::step_up));
  verbs.add("eqm_craft", "ID", request_verb("the id", &ForgeManager::craft));
  verbs.add("eqm_transform", "PIECE", request_verb("the piece", &ForgeManager::transform));
}

}  // namespace court::modules::forge
