// The heroes' manager: requests with the player's login, the state the service
// reports, the popup after an opening, and the `ask` verbs of the hero requests.
#include "modules/hero/hero_manager.h"

#include <algorithm>
#include <climits>
#include <map>

#include "common/data_manager.h"
#include "common/attr.h"
#include "common/zone_session.h"
#include "component/dialogs.h"

namespace court::modules::hero {

// Keeps the client's copy of the heroes' state and sends the hero requests to the game service.
// refresh replaces the whole copy, while step, open and feed_art merge the single record their
// answer carries; a successful answer is merged before the caller's callback runs. The returned
// Status covers only whether the request could be sent, and the outcome arrives through the
// callback. Change notices lead to another refresh for as long as the manager lives. The ask verbs
// at the end parse their words, call these same methods and turn the answers into text fields.
HeroManager::HeroManager(common::FeatureContext& context) : context_(context), data_(context.data()) {
  // Without a service in the context the handle stays -1, which tells the destructor that there is
  // no subscription to drop.
  if (auto* service = context_.find<service::GameService>()) {
    notice_handle_ = service->subscribe_notices([this](const service::Notice& n) { on_notice(n); });
  }
}

// The notice handler captures this, so the subscription has to end with the manager.
HeroManager::~HeroManager() {
  if (notice_handle_ >= 0) {
    if (auto* service = context_.find<service::GameService>()) service->unsubscribe_notices(notice_handle_);
  }
}

// The pointer leads into the kept list. A refresh replaces that list and apply may overwrite the
// record or move the list's storage, so take a copy to keep values across either.
const service::HeroRecord* HeroManager::hero(int32_t id) const {
  if (!state_) return nullptr;
  for (const auto& h : state_->heroes) {
    if (h.hero_id == id) return &h;
  }
  return nullptr;
}

// The refresh gets an empty callback and its Status is dropped: if it cannot be sent or is
// refused, the last reported state simply stays.
void HeroManager::on_notice(const service::Notice& notice) {
  if (!std::holds_alternative<service::HeroesChanged>(notice.body)) return;
  const common::PlayerSession* s = context_.find<common::PlayerSession>();
  // Only the played role's heroes, and only once the client holds them.
  if (!s || notice.role_id != s->role_id || !state_) return;
  (void)refresh({});
}

void HeroManager::apply(const service::HeroRecord& h) {
  if (!state_) return;  // the next refresh brings the whole state
  auto it = std::find_if(state_->heroes.begin(), state_->heroes.end(),
                         [&h](const service::HeroRecord& x) { return x.hero_id == h.hero_id; });
  // A new hero is appended and the list sorted by id again; a known one is overwritten in place,
  // which leaves the order as it was.
  if (it == state_->heroes.end()) {
    state_->heroes.push_back(h);
    std::sort(state_->heroes.begin(), state_->heroes.end(),
              [](const auto& a, const auto& b) { return a.hero_id < b.hero_id; });
  } else {
    *it = h;
  }
}

// When there is no zone session the error is returned at once and done is not called, so a caller
// must handle both ways of failing.
Status HeroManager::refresh(service::Callback<service::HeroesState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->heroes(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::HeroesState>& a) {
        // A refused answer leaves the previous state in place, and done still hears of the
        // refusal.
        if (a.ok()) state_ = a.value();
        if (done) done(a);
      });
  return {};
}

// Only the changed hero is merged; the arts and the other heroes keep their values until the next
// refresh.
Status HeroManager::step(int32_t hero, service::Callback<service::HeroChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->hero_step(
      {s->token, s->zone_id, hero}, [this, done = std::move(done)](const service::Answer<service::HeroChange>& a) {
        if (a.ok()) apply(a.value().hero);
        if (done) done(a);
      });
  return {};
}

Status HeroManager::open(int32_t hero, service::Callback<service::HeroChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->hero_open(
      {s->token, s->zone_id, hero}, [this, done = std::move(done)](const service::Answer<service::HeroChange>& a) {
        if (a.ok()) {
          std::optional<service::HeroRecord> before;
          // The old record is copied because apply overwrites it in place; a pointer would then
          // show the new values on both sides and the popup would find no changes. The this-> is
          // needed since the parameter hero hides the method of that name.
          if (const service::HeroRecord* b = this->hero(a.value().hero.hero_id)) before = *b;
          apply(a.value().hero);
          show_opening(before ? &*before : nullptr, a.value().hero);
        }
        if (done) done(a);
      });
  return {};
}

Status HeroManager::feed_art(int32_t art, std::vector<service::ItemCredit> items,
                             service::Callback<service::ArtFeedReply> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->art_feed(
      {s->token, s->zone_id, art, std::move(items)},
      [this, done = std::move(done)](const service::Answer<service::ArtFeedReply>& a) {
        // Only an art already in the kept list is updated; one that is not there is not added.
        if (a.ok() && state_) {
          for (auto& r : state_->arts) {
            if (r.art_id == a.value().art.art_id) r = a.value().art;
          }
        }
        if (done) done(a);
      });
  return {};
}

void HeroManager::show_opening(const service::HeroRecord* before, const service::HeroRecord& after) {
  auto* dialogs = context_.find<component::Dialogs>();
  // Without dialogs the popup is left out, but the opening itself has already been applied to the
  // state.
  if (!dialogs) return;
  component::OptSucSpec spec;
  spec.op = component::OptOperation::awake;
  // The name is empty if the roster does not know the hero or the tables do not read; the popup is
  // still requested.
  spec.name = data_.name(after.hero_id);
  spec.hero_level = after.awake_level;
  // The popup shows attributes 1-14; the per-ten-thousand ones stay with the panel.
  std::map<int, std::pair<int64_t, int64_t>> rows;
  // Each row pairs the old value with the new, and a side that is not reported stays 0. Attribute
  // 1 going from 100 to 150 gives {1, 100, 150}, a new attribute 5 at 20 gives {5, 0, 20}, and one
  // that stays at 40 is dropped below. With no earlier record, each nonzero total counts as a rise
  // from 0.
  if (before) {
    for (const auto& [id, v] : before->total) {
      if (id <= common::kAttrLast) rows[id].first = v;
    }
  }
  for (const auto& [id, v] : after.total) {
    if (id <= common::kAttrLast) rows[id].second = v;
  }
  for (const auto& [id, r] : rows) {
    if (r.first != r.second) spec.changes.push_back({id, r.first, r.second});
  }
  (void)dialogs->operation_succeeded(std::move(spec));
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

HeroManager* manager_of(common::FeatureContext& context) { return context.find<HeroManager>(); }

// Pairs are joined in the order given, such as {1,100},{3,20}; an empty list is written as none.
std::string attrs_text(const std::vector<std::pair<int, int64_t>>& attrs) {
  std::string out;
  for (const auto& [id, v] : attrs) out += (out.empty() ? "{" : ",{") + std::to_string(id) + "," + std::to_string(v) + "}";
  return out.empty() ? "none" : out;
}

// A template over the answer's type, so that the different requests report a refusal in the same
// form, by the name of its reason.
template <class T>
common::AskOutcome refused(const service::Answer<T>& a) {
  common::AskOutcome o;
  o.refused = std::string(service::reason_name(a.reason()));
  return o;
}

// Shared by hero_step and hero_open, whose answers have the same type.
service::Callback<service::HeroChange> tell_change(common::AskDone done) {
  return [done = std::move(done)](const service::Answer<service::HeroChange>& a) {
    if (!a.ok()) return done(refused(a));
    const auto& h = a.value().hero;
    common::AskOutcome o;
    o.fields = {{"hero", std::to_string(h.hero_id)},
                {"awake", std::to_string(h.awake_level)},
                {"steps", std::to_string(h.awake_steps)}};
    // Each item spent adds its own field under the same key, so 3 of item 7 reads 7x3 and a reader
    // must expect the key to repeat.
    for (const auto& s : a.value().spent) o.fields.emplace_back("spent", std::to_string(s.item_id) + "x" + std::to_string(s.count));
    o.fields.emplace_back("power", std::to_string(h.power));
    done(o);
  };
}

Result<int32_t> hero_word(const std::vector<std::string>& args) {
  if (args.size() != 1) return Error("takes one hero id");
  // The range keeps the number within int32_t, so the cast below cannot change it.
  auto n = common::read_number_word(args[0], "the hero", 0, INT32_MAX);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

// Errors found before sending are returned as the Status and leave done uncalled; after sending,
// done receives either the fields or the refusal.
Status ask_heroes(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  HeroManager* m = manager_of(context);
  if (!m) return Error("the heroes are not running");
  if (!args.empty()) return Error("takes no words");
  return m->refresh([done = std::move(done)](const service::Answer<service::HeroesState>& a) {
    if (!a.ok()) return done(refused(a));
    common::AskOutcome o;
    std::string ids;
    for (const auto& h : a.value().heroes) ids += (ids.empty() ? "" : ",") + std::to_string(h.hero_id);
    std::string arts;
    for (const auto& r : a.value().arts) {
      // Arts at level 0 are left out, and the rest read as id:level, so art 3 at level 2 becomes
      // 3:2.
      if (r.level > 0) arts += (arts.empty() ? "" : ",") + std::to_string(r.art_id) + ":" + std::to_string(r.level);
    }
    o.fields = {{"heroes", ids.empty() ? "none" : ids}, {"arts", arts.empty() ? "none" : arts}};
    // Each hero adds hero, total and power in a row under repeating keys, so a total or power
    // belongs to the hero field just before it.
    for (const auto& h : a.value().heroes) {
      o.fields.emplace_back("hero", std::to_string(h.hero_id));
      o.fields.emplace_back("total", attrs_text(h.total));
      o.fields.emplace_back("power", std::to_string(h.power));
    }
    done(o);
  });
}

Status ask_hero_step(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  HeroManager* m = manager_of(context);
  if (!m) return Error("the heroes are not running");
  auto hero = hero_word(args);
  if (!hero.ok()) return hero.error();
  return m->step(*hero, tell_change(std::move(done)));
}

Status ask_hero_open(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  HeroManager* m = manager_of(context);
  if (!m) return Error("the heroes are not running");
  auto hero = hero_word(args);
  if (!hero.ok()) return hero.error();
  return m->open(*hero, tell_change(std::move(done)));
}

// ITEM:N,ITEM:N,...
Result<std::vector<service::ItemCredit>> read_feed_items(const std::string& word) {
  std::vector<service::ItemCredit> out;
  size_t start = 0;
  // The bound includes the end of the word so that an empty word or a trailing comma yields an
  // empty part, which is refused for its missing colon. For 5:2,7:1 the parts start at 0 and 4;
  // start then becomes 8, past the size of 7, and the loop ends.
  while (start <= word.size()) {
    // A missing comma gives npos, which is cut down to the word's size. Without that, comma + 1
    // would wrap to 0 and the loop would start over on the same word.
    const size_t comma = std::min(word.find(',', start), word.size());
    const std::string part = word.substr(start, comma - start);
    const size_t colon = part.find(':');
    if (colon == std::string::npos) return Error("expected ITEM:N, not '" + part + "'");
    auto id = common::read_number_word(part.substr(0, colon), "an item", 1, INT32_MAX);
    if (!id.ok()) return id.error();
    auto n = common::read_number_word(part.substr(colon + 1), "a count", 1, 9999);
    if (!n.ok()) return n.error();
    // An item named twice stays as two entries, each with its own count of 1 to 9999; nothing is
    // added up here.
    out.push_back({static_cast<int>(*id), *n});
    start = comma + 1;
  }
  return out;
}

// Both words are read in full before the request, so one bad item means that nothing is fed.
Status ask_art_feed(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  HeroManager* m = manager_of(context);
  if (!m) return Error("the heroes are not running");
  if (args.size() != 2) return Error("takes an art and ITEM:N,...");
  auto art = common::read_number_word(args[0], "the art", 0, INT32_MAX);
  if (!art.ok()) return art.error();
  auto items = read_feed_items(args[1]);
  if (!items.ok()) return items.error();
  return m->feed_art(static_cast<int32_t>(*art), std::move(*items),
                     [done = std::move(done)](const service::Answer<service::ArtFeedReply>& a) {
                       if (!a.ok()) return done(refused(a));
                       const auto& r = a.value();
                       common::AskOutcome o;
                       o.fields = {{"art", std::to_string(r.art.art_id)},
                                   {"level", std::to_string(r.art.level)},
                                   {"exp", std::to_string(r.art.exp)},
                                   {"gained", std::to_string(r.gained)},
                                   {"bonus", std::to_string(r.bonus)}};
                       // Items used and items kept are listed under separate keys, one field per
                       // item in the ITEMxCOUNT form that spent also uses.
                       for (const auto& u : r.used) o.fields.emplace_back("used", std::to_string(u.item_id) + "x" + std::to_string(u.count));
                       for (const auto& k : r.kept) o.fields.emplace_back("kept", std::to_string(k.item_id) + "x" + std::to_string(k.count));
                       done(o);
                     });
}

}  // namespace

// The hero handlers look the manager up in the context on each call, so the verbs can be
// registered before it exists; until then they answer with an error.
void register_hero_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("heroes", "", ask_heroes);
  verbs.add("hero_step", "HERO", ask_hero_step);
  verbs.add("hero_open", "HERO", ask_hero_open);
  verbs.add("art_feed", "ART ITEM:N,...", ask_art_feed);
  register_celestial_ask_verbs(verbs);
}

}  // namespace court::modules::hero
