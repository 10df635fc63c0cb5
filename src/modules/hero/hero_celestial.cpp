// The hero manager's celestial pieces: requests with the player's login, the pieces
// the service reports, the popup after a star-up, and the `ask` verbs of the requests.
#include "modules/hero/hero_celestial.h"

#include <algorithm>
#include <climits>

#include "common/ask_answer.h"
#include "common/data_manager.h"
#include "common/item_display.h"
#include "common/zone_session.h"
#include "component/dialogs.h"
#include "modules/hero/celestial_rules.h"
#include "modules/hero/hero_manager.h"

namespace court::modules::hero {

// Keeps a local copy of the player's celestial pieces in step with the service, and turns typed
// `ask` words into requests. The request methods for changes go through send, which fills in the
// login, remembers the piece as it stood and, on the answer, merges the change, shows the popup if
// wanted and then calls back. A gear notice leads to a full refresh instead. The copy stays empty
// until a refresh succeeds, and until then changes and notices leave it alone. The answer
// callbacks hold `this`, so the object must outlive its pending requests.
HeroCelestial::HeroCelestial(common::FeatureContext& context) : context_(context) {
  if (auto* service = context_.find<service::GameService>()) {
    notice_handle_ = service->subscribe_notices([this](const service::Notice& n) { on_notice(n); });
  }
}

HeroCelestial::~HeroCelestial() {
  // The handle stays -1 when no service was there to subscribe to, so there is nothing to undo.
  if (notice_handle_ >= 0) {
    if (auto* service = context_.find<service::GameService>()) service->unsubscribe_notices(notice_handle_);
  }
}

// Null means either that no pieces are held yet or that the number is unknown. The pointer leads
// into the kept vector, which a later answer may change or replace, so copy the piece to keep it
// across a request.
const service::CelestialPiece* HeroCelestial::piece(int32_t number) const {
  if (!pieces_) return nullptr;
  for (const auto& p : *pieces_) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

void HeroCelestial::on_notice(const service::Notice& notice) {
  // get_if gives null when the notice carries another kind of body, so those notices end here too.
  const auto* changed = std::get_if<service::GearChanged>(&notice.body);
  if (!changed || changed->what != "celestial") return;
  const common::PlayerSession* s = context_.find<common::PlayerSession>();
  // Only the played role's pieces, and only once the client holds them.
  if (!s || notice.role_id != s->role_id || !pieces_) return;
  (void)refresh({});
}

// Merges one change into the held pieces. Removals go first, so a number that is in both lists
// ends up held, with its new state.
void HeroCelestial::apply(const service::CelestialChange& change) {
  if (!pieces_) return;  // the next refresh brings them all
  auto& held = *pieces_;
  for (int32_t gone : change.removed) {
    held.erase(std::remove_if(held.begin(), held.end(), [gone](const auto& p) { return p.number == gone; }),
               held.end());
  }
  for (const service::CelestialPiece& p : change.changed) {
    // A known number is overwritten in place and a new one is appended, so no number is held
    // twice.
    auto it = std::find_if(held.begin(), held.end(), [&p](const auto& x) { return x.number == p.number; });
    if (it == held.end()) {
      held.push_back(p);
    } else {
      *it = p;
    }
  }
  // Appended pieces may break the ascending order that pieces() promises, so it is restored here.
  std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
}

// An error return means nothing was sent and `done` will not be called. Success means only that
// the request went out; its result comes through the callback.
Status HeroCelestial::refresh(service::Callback<service::CelestialPieces> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->celestial_pieces(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::CelestialPieces>& a) {
        // A failed answer leaves the earlier pieces in place, and `done` still hears of the
        // failure.
        if (a.ok()) pieces_ = a.value().pieces;
        // on_notice refreshes with an empty callback, so it must be tested before the call.
        if (done) done(a);
      });
  return {};
}

// Shared path of the change requests. Req must have session, zone_id and piece members; it is
// taken by value so that the login can be written into it here.
template <class Req>
Status HeroCelestial::send(void (service::GameService::*request)(const Req&, Done), Req req, bool popup,
                           Done done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  req.session = s->token;
  req.zone_id = s->zone_id;
  // The piece as it stood, for the popup's before column.
  std::optional<service::CelestialPiece> before;
  // A copy is needed, because apply overwrites the held piece before the popup compares the two.
  // If the piece is not held, `before` stays empty and no popup follows.
  if (const service::CelestialPiece* p = piece(req.piece)) before = *p;
  (context_.find<service::GameService>()->*request)(
      req, [this, popup, before, done = std::move(done)](const service::Answer<service::CelestialChange>& a) {
        if (a.ok()) {
          // Merged before `done` runs, so a caller that reads pieces() in its callback sees the
          // new state.
          apply(a.value());
          if (popup && before && !a.value().changed.empty()) show_star_up(*before, a.value().changed.front());
        }
        if (done) done(a);
      });
  return {};
}

// Loaded on first use and then kept. A failed load is not remembered, so the next call tries
// again. The pointer belongs to tables_ and must not be deleted.
Result<const CelestialTables*> HeroCelestial::tables() {
  if (!tables_) {
    auto t = load_celestial_tables(context_.data());
    if (!t.ok()) return t.error();
    tables_ = std::make_shared<const CelestialTables>(std::move(*t));
  }
  return tables_.get();
}

// The popup is an extra: without dialogs, tables or computed attributes for both states it is
// skipped, and the answer still reaches the caller.
void HeroCelestial::show_star_up(const service::CelestialPiece& before, const service::CelestialPiece& after) {
  auto* dialogs = context_.find<component::Dialogs>();
  auto t = tables();
  if (!dialogs || !t.ok()) return;
  // Copies the service's record into the rules' own piece type, which the attribute calculation
  // takes.
  auto state = [](const service::CelestialPiece& p) {
    CelestialPiece s{p.id, p.star, p.quality, {}};
    for (const auto& e : p.extras) s.extras.push_back({e.attr, e.value});
    return s;
  };
  auto was = celestial_piece_attrs(**t, state(before));
  auto now = celestial_piece_attrs(**t, state(after));
  if (!was.ok() || !now.ok()) return;
  component::OptSucSpec spec;
  spec.op = component::OptOperation::item_stepup;
  // Without an item display the popup still opens, with the frame and name left at their defaults.
  if (const auto* display = context_.find<common::ItemDisplay>()) {
    const common::ItemLook look = display->look(after.id);
    spec.item_frame = look.icon;
    spec.name = look.name;
  }
  // The popup shows attributes 1-14; the extras 9 and 10 are among them.
  for (int attr = common::kAttrFirst; attr <= common::kAttrLast; ++attr) {
    auto b = was->find(attr);
    auto a = now->find(attr);
    // An attribute missing from a map counts as 0. One absent before and 240 after becomes the row
    // 0 to 240, while one that is 0 on both sides gets no row.
    const int64_t vb = b == was->end() ? 0 : b->second;
    const int64_t va = a == now->end() ? 0 : a->second;
    if (vb != 0 || va != 0) spec.changes.push_back({attr, vb, va});
  }
  (void)dialogs->operation_succeeded(std::move(spec));
}

// The empty session and the 0 zone in these requests are placeholders that send replaces.
Status HeroCelestial::wear(int32_t hero, int32_t piece, Done done) {
  return send(&service::GameService::celestial_wear, service::CelestialWearRequest{{}, 0, hero, piece}, false,
              std::move(done));
}
Status HeroCelestial::take_off(int32_t piece, Done done) {
  return send(&service::GameService::celestial_take_off, service::CelestialPieceRequest{{}, 0, piece}, false,
              std::move(done));
}
// Passes true for the popup, unlike the other requests.
Status HeroCelestial::star_up(int32_t piece, Done done) {
  return send(&service::GameService::celestial_star_up, service::CelestialPieceRequest{{}, 0, piece}, true,
              std::move(done));
}
Status HeroCelestial::recoin(int32_t piece, Done done) {
  return send(&service::GameService::celestial_recoin, service::CelestialPieceRequest{{}, 0, piece}, false,
              std::move(done));
}
Status HeroCelestial::recoin_extra(int32_t piece, Done done) {
  return send(&service::GameService::celestial_recoin_extra, service::CelestialPieceRequest{{}, 0, piece}, false,
              std::move(done));
}
Status HeroCelestial::break_down(int32_t piece, Done done) {
  return send(&service::GameService::celestial_break, service::CelestialPieceRequest{{}, 0, piece}, false,
              std::move(done));
}

// ---- The `ask` verbs ------------------------------------------------------------------

namespace {

// "3:200001:2:2:1=240,5=30" (number, id, star, quality, extras) and "@20017" when worn.
std::string piece_text(const service::CelestialPiece& p) {
  std::string s = std::to_string(p.number) + ":" + std::to_string(p.id) + ":" + std::to_string(p.star) + ":" +
                  std::to_string(p.quality) + ":";
  // Built apart from the rest so that an empty list can be told and written as "none". Attributes
  // 1 and 5 add "1=240", then ",5=30".
  std::string extras;
  for (const auto& e : p.extras) {
    extras += (extras.empty() ? "" : ",") + std::to_string(e.attr) + "=" + std::to_string(e.value);
  }
  s += extras.empty() ? "none" : extras;
  // Hero 0 means the piece is not worn, so no "@" part is written.
  if (p.hero) s += "@" + std::to_string(p.hero);
  return s;
}

HeroCelestial::Done tell_change(common::AskDone done) {
  return [done = std::move(done)](const service::Answer<service::CelestialChange>& a) {
    common::AskOutcome o;
    // A refused answer is passed on at once, without any piece fields.
    if (common::refused(a, o)) return done(o);
    const service::CelestialChange& c = a.value();
    for (const auto& p : c.changed) o.fields.emplace_back("piece", piece_text(p));
    for (int32_t n : c.removed) o.fields.emplace_back("removed", std::to_string(n));
    if (!c.spent.empty()) o.fields.emplace_back("spent", common::items_word(c.spent));
    if (!c.granted.empty()) o.fields.emplace_back("granted", common::items_word(c.granted));
    // A successful answer that lists nothing still gives one field, so the outcome is not blank.
    if (o.fields.empty()) o.fields.emplace_back("unchanged", "yes");
    done(o);
  };
}

HeroCelestial* celestial_of(common::FeatureContext& context) {
  HeroManager* m = context.find<HeroManager>();
  return m ? &m->celestial() : nullptr;
}

// A verb of `names.size()` whole-number words passed in order to `send`.
template <class Send>
common::AskSend verb(std::vector<const char*> names, Send send) {
  // The names are captured by copy because the returned function runs after this call has ended.
  // No request is sent until the count and each word have passed.
  return [names, send](common::FeatureContext& context, const std::vector<std::string>& args,
                       common::AskDone done) -> Status {
    HeroCelestial* c = celestial_of(context);
    if (!c) return Error("the heroes are not running");
    if (args.size() != names.size()) {
      // For the names "the hero" and "the piece" this gives "takes the hero and the piece".
      std::string want;
      for (const char* n : names) want += (want.empty() ? "" : " and ") + std::string(n);
      return Error("takes " + want);
    }
    std::vector<int32_t> v;
    for (size_t i = 0; i < names.size(); ++i) {
      // The upper bound makes the narrowing to int32_t below lossless.
      auto n = common::read_number_word(args[i], names[i], 0, INT32_MAX);
      if (!n.ok()) return n.error();
      v.push_back(static_cast<int32_t>(*n));
    }
    return send(*c, v, tell_change(std::move(done)));
  };
}

common::AskSend piece_verb(Status (HeroCelestial::*request)(int32_t, HeroCelestial::Done)) {
  // v[0] is there because verb has already checked that exactly one word came.
  return verb({"the piece"}, [request](HeroCelestial& c, const std::vector<int32_t>& v, HeroCelestial::Done d) {
    return (c.*request)(v[0], std::move(d));
  });
}

Status ask_pieces(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  HeroCelestial* c = celestial_of(context);
  if (!c) return Error("the heroes are not running");
  if (!args.empty()) return Error("takes no words");
  // Asks the service afresh instead of printing the kept copy, which may still be empty; the
  // answer also renews that copy.
  return c->refresh([done = std::move(done)](const service::Answer<service::CelestialPieces>& a) {
    common::AskOutcome o;
    if (common::refused(a, o)) return done(o);
    for (const auto& p : a.value().pieces) o.fields.emplace_back("piece", piece_text(p));
    if (o.fields.empty()) o.fields.emplace_back("pieces", "none");
    done(o);
  });
}

}  // namespace

void register_celestial_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("celestial_pieces", "", ask_pieces);
  // The words come in the order of wear's parameters, hero first.
  verbs.add("celestial_wear", "HERO PIECE",
            verb({"the hero", "the piece"}, [](HeroCelestial& c, const std::vector<int32_t>& v, HeroCelestial::Done d) {
              return c.wear(v[0], v[1], std::move(d));
            }));
  verbs.add("celestial_take_off", "PIECE", piece_verb(&HeroCelestial::take_off));
  verbs.add("celestial_star_up", "PIECE", piece_verb(&HeroCelestial::star_up));
  verbs.add("celestial_recoin", "PIECE", piece_verb(&HeroCelestial::recoin));
  verbs.add("celestial_recoin_extra", "PIECE", piece_verb(&HeroCelestial::recoin_extra));
  verbs.add("celestial_break", "PIECE", piece_verb(&HeroCelestial::break_down));
}

}  // namespace court::modules::hero
