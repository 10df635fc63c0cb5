// The story dungeon as the local service decides it: chapters and sections finished,
// stars credited on a first finish, reward rows and the fashion reward claimed once,
// each request one transaction, by the rules of modules/story_dungeon.
#include <set>

#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_service.h"
#include "localservice/wardrobe_sets.h"
#include "modules/activate/activate_cfg.h"
#include "modules/activate/unlock_rules.h"
#include "modules/story_dungeon/story_dungeon_rules.h"

namespace court::localservice {

namespace sd = modules::story_dungeon;
using service::Answer;
using service::Reason;

// Answers the story dungeon's requests from the loaded tables and the role's rows in the database.
// A request first passes story_dungeon_role, which finds the role, loads these rules and checks
// the feature; the handlers then use story_dungeon_ and store_ without further checks. Finishing
// and claiming read the standing inside a transaction, let the sd rules give a verdict, write,
// build the reply from the rows just written and commit last. StoryDungeonStore holds the SQL, and
// chapter_state builds the chapter view that the single-chapter replies carry. The operator's form
// bypasses the verdicts and rewrites a chapter's sections directly.
struct StoryDungeonRules {
  sd::StoryDungeonData data;
  // Empty when the activation table has no row for the feature; story_dungeon_role then answers
  // feature_locked.
  std::optional<modules::activate::ActivateRule> feature;
};

namespace {

// The id of the activation row that story_dungeon_rules picks out as the gate for these requests.
constexpr int32_t kStoryDungeonFeature = 10070;
// The claim of a fashion chapter is kept as the threshold 0.
constexpr int32_t kFashionClaim = 0;

// The role's sections finished and claims made (tables role_story_sections and
// role_story_claims). No transactions: a handler wraps one request in one.
class StoryDungeonStore {
 public:
  // Keeps a reference, so the database must outlive the store; handlers make one per request on
  // the stack.
  explicit StoryDungeonStore(SqliteDb& db) : db_(db) {}

  // Maps section id to the stars stored at its finish, over all chapters. Being in the map is what
  // marks a section finished, whatever its stars; a role with no rows gets an empty map.
  Result<sd::Finished> finished(int64_t role_id) {
    auto q = db_.prepare("SELECT section, stars FROM role_story_sections WHERE role_id = ?", {role_id});
    if (!q.ok()) return q.error();
    sd::Finished out;
    for (;;) {
      auto row = q->step();
      if (!row.ok()) return row.error();
      if (!*row) break;
      out[static_cast<int32_t>(q->column_int(0))] = static_cast<int>(q->column_int(1));
    }
    return out;
  }
  // The star thresholds already claimed in one chapter. A fashion chapter's claim shows up here as
  // kFashionClaim.
  Result<std::set<int32_t>> claims(int64_t role_id, int32_t chapter) {
    auto q = db_.prepare("SELECT stars FROM role_story_claims WHERE role_id = ? AND chapter = ?",
                         {role_id, int64_t{chapter}});
    if (!q.ok()) return q.error();
    std::set<int32_t> out;
    for (;;) {
      auto row = q->step();
      if (!row.ok()) return row.error();
      if (!*row) break;
      out.insert(static_cast<int32_t>(q->column_int(0)));
    }
    return out;
  }
  // A plain insert with no conflict clause, so callers write a section only when it has no row:
  // the finish request checks outcome.first, and the operator's form deletes the chapter's rows
  // beforehand.
  Status finish(int64_t role_id, int32_t section, int stars) {
    return db_.exec("INSERT INTO role_story_sections (role_id, section, stars) VALUES (?, ?, ?)",
                    {role_id, int64_t{section}, int64_t{stars}});
  }
  // Records the claim alone and grants nothing. The caller checks the verdict first and writes the
  // rewards in the same transaction, so that a claim and its goods are committed together.
  Status claim(int64_t role_id, int32_t chapter, int32_t stars) {
    return db_.exec("INSERT INTO role_story_claims (role_id, chapter, stars) VALUES (?, ?, ?)",
                    {role_id, int64_t{chapter}, int64_t{stars}});
  }
  // Deletes row by row and stops at the first error, which can leave some sections deleted; the
  // caller's transaction has to cover the whole loop. A section without a row is no error. Claims
  // are left as they are.
  Status forget_chapter(int64_t role_id, const std::vector<const sd::Section*>& sections) {
    for (const sd::Section* s : sections) {
      if (auto st = db_.exec("DELETE FROM role_story_sections WHERE role_id = ? AND section = ?",
                             {role_id, int64_t{s->id}});
          !st.ok()) {
        return st;
      }
    }
    return Status::success();
  }

 private:
  SqliteDb& db_;
};

// A role's finished sections and its claims in one chapter, as a claim decides by them.
struct ClaimStanding {
  sd::Finished finished;
  std::set<int32_t> claims;
};
// Call it inside the claim's transaction, so that the verdict and the writes that follow rest on
// the same rows.
Result<ClaimStanding> claim_standing(StoryDungeonStore& store, int64_t role_id, int32_t chapter) {
  auto finished = store.finished(role_id);
  if (!finished.ok()) return finished.error();
  auto claims = store.claims(role_id, chapter);
  if (!claims.ok()) return claims.error();
  return ClaimStanding{std::move(*finished), std::move(*claims)};
}

// Meant for refusals: callers test for ok first, and an ok passed here would come out as
// bad_request. The switch has no default, which lets the compiler warn when a new verdict is not
// mapped.
Reason reason_of(sd::Verdict v) {
  switch (v) {
    case sd::Verdict::ok: break;
    case sd::Verdict::unknown_id: return Reason::unknown_id;
    case sd::Verdict::not_offered: return Reason::not_offered;
    case sd::Verdict::not_reached: return Reason::not_reached;
    case sd::Verdict::already_claimed: return Reason::already_claimed;
  }
  return Reason::bad_request;
}

// The summary is filled by position, so the order of these values must match the fields of
// StoryDungeonChapterSummary.
service::StoryDungeonChapterSummary summary_of(const sd::StoryDungeonData& data, const sd::Chapter& c,
                                               const sd::Finished& finished) {
  const sd::ChapterStanding st = sd::chapter_standing(data, c.id, finished);
  return {c.id, st.finished, st.sections, st.held, st.possible, c.reward_kind};
}

// The pieces of a set {part type, item id}, or none for a set the tables lack.
std::vector<std::pair<int, int>> set_pieces(const WardrobeRules* wardrobe, int32_t set_id) {
  std::vector<std::pair<int, int>> out;
  if (!wardrobe) return out;
  if (const auto* set = wardrobe->sets.set(set_id)) {
    for (const auto& p : set->sets) out.emplace_back(p.part_type, p.id);
  }
  return out;
}

// A chapter as the role stands in it. `owned` is read only for a fashion chapter.
Result<service::StoryDungeonChapterState> chapter_state(SqliteDb& db, const StoryDungeonRules& rules,
                                                        const WardrobeRules* wardrobe, const service::RoleInfo& role,
                                                        const sd::Chapter& c) {
  // Reads through the given connection, so inside a handler's transaction it sees that request's
  // own uncommitted writes. Handlers therefore call it after their inserts and before the commit.
  StoryDungeonStore store(db);
  auto finished = store.finished(role.id);
  if (!finished.ok()) return finished.error();
  auto claims = store.claims(role.id, c.id);
  if (!claims.ok()) return claims.error();
  service::StoryDungeonChapterState out;
  out.summary = summary_of(rules.data, c, *finished);
  out.current = sd::chapter_standing(rules.data, c.id, *finished).current;
  for (const sd::Section* s : rules.data.sections(c.id)) {
    // Each section goes out as its id, whether it is finished and whether it is open to the role
    // now.
    out.sections.push_back({s->id, finished->count(s->id) != 0, sd::section_open(rules.data, s->id, *finished)});
  }
  // Reward rows leave here, so a chapter of this kind needs no wardrobe tables. With 6 stars held,
  // rows at 3, 6 and 9 come out as reached, reached and not reached; the claimed flag is separate
  // and comes from the stored thresholds.
  if (c.kind() == sd::RewardKind::rows) {
    for (const sd::Reward* r : rules.data.rewards(c.id)) {
      out.rows.push_back({r->stars, out.summary.held >= r->stars, claims->count(r->stars) != 0});
    }
    return out;
  }
  // The set depends on the role's sex, so two roles can see different pieces in the same chapter.
  out.set_id = c.set_of(role.sex);
  out.set_claimed = claims->count(kFashionClaim) != 0;
  if (!wardrobe) return Error{"the wardrobe tables did not read"};
  WardrobeStore ws(db);
  auto owned = owned_wearables(ws, *wardrobe, role);
  if (!owned.ok()) return owned.error();
  out.set_pieces = set_pieces(wardrobe, out.set_id);
  // Starts false for an empty list, since the loop below would otherwise leave a set without
  // pieces counted as owned. One missing piece is enough to make it false.
  out.set_owned = !out.set_pieces.empty();
  for (const auto& [type, id] : out.set_pieces) out.set_owned = out.set_owned && owned->count(id) != 0;
  return out;
}

}  // namespace

// Loads the tables on first use and keeps them for later calls. A failed load stores nothing and
// returns null, so the next call tries again.
const StoryDungeonRules* LocalGameService::story_dungeon_rules() {
  if (!story_dungeon_) {
    common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir,
                             Region::zh_cn);
    auto tables = sd::StoryDungeonData::load(data);
    // A failure of the dungeon tables is passed on as the features' error, which lets the one
    // check below cover both loads.
    auto features = tables.ok() ? modules::activate::activate_base_binding().load(data)
                                : Result<std::vector<modules::activate::ActivateRule>>(tables.error());
    if (!features.ok()) return nullptr;
    auto rules = std::make_shared<StoryDungeonRules>();
    rules->data = std::move(*tables);
    for (const auto& f : *features) {
      if (f.id == kStoryDungeonFeature) rules->feature = f;
    }
    story_dungeon_ = std::move(rules);
  }
  return story_dungeon_.get();
}

// The checks run from session to role to feature, and the first that fails decides the answer.
// Handlers must call this before touching story_dungeon_, because the call to story_dungeon_rules
// here is what fills it.
Answer<service::RoleInfo> LocalGameService::story_dungeon_role(const std::string& session, int64_t zone_id) {
  auto account = session_account(session);
  if (!account.ok()) return account.reason();
  RoleStore* rs = roles();
  if (!rs || !story_dungeon_rules()) return Reason::service_fault;
  auto role = rs->role(account.value().id, zone_id);
  if (!role.ok()) return Reason::service_fault;
  if (!role->has_value()) return Reason::no_role;
  // A missing feature row locks the dungeon rather than opening it.
  if (!story_dungeon_->feature ||
      !modules::activate::feature_open(*story_dungeon_->feature, role_state_of(**role))) {
    return Reason::feature_locked;
  }
  return **role;
}

// This and the four entry points after it only deliver: the do_ function works out the whole
// answer, which then goes to the callback through answer().
void LocalGameService::story_dungeon_chapters(const service::StoryDungeonRequest& request,
                                              service::Callback<service::StoryDungeonChapters> done) {
  answer(do_story_dungeon_chapters(request), std::move(done));
}
void LocalGameService::story_dungeon_chapter(const service::StoryDungeonRequest& request,
                                             service::Callback<service::StoryDungeonChapterState> done) {
  answer(do_story_dungeon_chapter(request), std::move(done));
}
void LocalGameService::story_dungeon_finish(const service::StoryDungeonRequest& request,
                                            service::Callback<service::StoryDungeonFinishReply> done) {
  answer(do_story_dungeon_finish(request), std::move(done));
}
void LocalGameService::story_dungeon_claim(const service::StoryDungeonClaimRequest& request,
                                           service::Callback<service::StoryDungeonClaimReply> done) {
  answer(do_story_dungeon_claim(request), std::move(done));
}
void LocalGameService::story_dungeon_claim_fashion(const service::StoryDungeonRequest& request,
                                                   service::Callback<service::StoryDungeonClaimReply> done) {
  answer(do_story_dungeon_claim_fashion(request), std::move(done));
}

// One read of the finished sections serves all the chapters, since the map is not limited to a
// chapter.
Answer<service::StoryDungeonChapters> LocalGameService::do_story_dungeon_chapters(
    const service::StoryDungeonRequest& request) {
  auto role = story_dungeon_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  auto finished = StoryDungeonStore(*store_->db()).finished(role.value().id);
  if (!finished.ok()) return Reason::service_fault;
  service::StoryDungeonChapters out;
  for (const sd::Chapter& c : story_dungeon_->data.chapters()) {
    out.chapters.push_back(summary_of(story_dungeon_->data, c, *finished));
  }
  return out;
}

// The chapter id comes from the request and is checked here, because chapter_state takes a chapter
// that exists.
Answer<service::StoryDungeonChapterState> LocalGameService::do_story_dungeon_chapter(
    const service::StoryDungeonRequest& request) {
  auto role = story_dungeon_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const sd::Chapter* c = story_dungeon_->data.chapter(request.id);
  if (!c) return Reason::unknown_id;
  auto state = chapter_state(*store_->db(), *story_dungeon_, wardrobe_.get(), role.value(), *c);
  if (!state.ok()) return Reason::service_fault;
  return std::move(state).value();
}

Answer<service::StoryDungeonFinishReply> LocalGameService::do_story_dungeon_finish(
    const service::StoryDungeonRequest& request) {
  auto role = story_dungeon_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  SqliteDb& db = *store_->db();
  // Opened before the standing is read, so that the check and the insert belong to one
  // transaction. Each return before the commit leaves the work uncommitted.
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  StoryDungeonStore store(db);
  auto finished = store.finished(r.id);
  if (!finished.ok()) return Reason::service_fault;
  const sd::FinishOutcome outcome = sd::finish_section(story_dungeon_->data, request.id, *finished);
  if (outcome.verdict != sd::Verdict::ok) return reason_of(outcome.verdict);
  // Finishing a section again is still answered with ok, but writes no row, so its stars are
  // credited once.
  if (outcome.first && !store.finish(r.id, request.id, outcome.stars).ok()) return Reason::service_fault;
  // The section and its chapter are used without null checks; this relies on the ok verdict above
  // having ruled out unknown ids.
  const sd::Section* s = story_dungeon_->data.section(request.id);
  auto state = chapter_state(db, *story_dungeon_, wardrobe_.get(), r, *story_dungeon_->data.chapter(s->chapter));
  if (!state.ok() || !tx.commit().ok()) return Reason::service_fault;
  // The section's stars are reported on a repeat as the rules gave them, so this number is no sign
  // that anything was newly credited.
  return service::StoryDungeonFinishReply{request.id, outcome.stars, std::move(state).value()};
}

Answer<service::StoryDungeonClaimReply> LocalGameService::do_story_dungeon_claim(
    const service::StoryDungeonClaimRequest& request) {
  auto role = story_dungeon_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  SqliteDb& db = *store_->db();
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  StoryDungeonStore store(db);
  auto standing = claim_standing(store, r.id, request.chapter);
  if (!standing.ok()) return Reason::service_fault;
  // The rules get the thresholds already claimed as well as the finished sections, so a second
  // claim of the same row is refused before anything is granted.
  const auto verdict =
      sd::claim_row(story_dungeon_->data, request.chapter, request.stars, standing->finished, standing->claims);
  if (verdict != sd::Verdict::ok) return reason_of(verdict);
  service::StoryDungeonClaimReply out;
  // All rows at the requested threshold are gathered, and their items are listed one by one
  // without merging equal ids.
  for (const sd::Reward* row : story_dungeon_->data.rewards(request.chapter)) {
    if (row->stars != request.stars) continue;
    for (const auto& item : row->reward) out.granted.push_back({item.item_id, item.count});
  }
  // The claim and the items it pays for go into the same transaction; if either write fails,
  // neither is committed.
  if (!store.claim(r.id, request.chapter, request.stars).ok() ||
      !WardrobeStore(db).credit(r.id, out.granted).ok()) {
    return Reason::service_fault;
  }
  auto state = chapter_state(db, *story_dungeon_, wardrobe_.get(), r, *story_dungeon_->data.chapter(request.chapter));
  if (!state.ok() || !tx.commit().ok()) return Reason::service_fault;
  out.chapter = std::move(state).value();
  return out;
}

Answer<service::StoryDungeonClaimReply> LocalGameService::do_story_dungeon_claim_fashion(
    const service::StoryDungeonRequest& request) {
  auto role = story_dungeon_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  // The pieces come from the wardrobe tables, so without them the claim stops before a transaction
  // is opened.
  if (!wardrobe_) return Reason::service_fault;
  const service::RoleInfo& r = role.value();
  SqliteDb& db = *store_->db();
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  StoryDungeonStore store(db);
  auto standing = claim_standing(store, r.id, request.id);
  if (!standing.ok()) return Reason::service_fault;
  // The claims are a set, so count gives 0 or 1 and serves as the already-claimed flag.
  const auto verdict =
      sd::claim_fashion(story_dungeon_->data, request.id, standing->finished, standing->claims.count(kFashionClaim));
  if (verdict != sd::Verdict::ok) return reason_of(verdict);
  const sd::Chapter& c = *story_dungeon_->data.chapter(request.id);
  // The pieces of the role's sex it lacks, each at its catalogue quality; then the set
  // rewards the pieces complete.
  WardrobeStore ws(db);
  // Read inside the transaction and then updated as pieces are added, so it stays the role's full
  // wardrobe for the set rewards.
  auto owned = owned_wearables(ws, *wardrobe_, r);
  if (!owned.ok()) return Reason::service_fault;
  service::StoryDungeonClaimReply out;
  // Only the gaps are filled: for a set of 11, 12 and 13 with 12 already owned, 11 and 13 are
  // granted, one each. An owned piece is passed over with nothing in its place.
  for (const auto& [type, id] : set_pieces(wardrobe_.get(), c.set_of(r.sex))) {
    if (owned->count(id)) continue;
    const auto* item = wardrobe_->catalogue.item(id);
    // A piece the catalogue lacks fails the whole claim; pieces put earlier in the loop stay
    // uncommitted.
    if (!item) return Reason::service_fault;
    const service::OwnedWearable fresh{id, item->quality, 0, 0};
    if (!ws.put(r.id, fresh).ok()) return Reason::service_fault;
    (*owned)[id] = fresh;
    out.granted.push_back({id, 1});
  }
  service::WardrobeChange change;
  // Must follow the loop, because it is given `owned` with the new pieces in it. What it grants is
  // listed after the pieces in the reply.
  if (!grant_set_rewards(db, *wardrobe_, r, *owned, change).ok()) return Reason::service_fault;
  for (const auto& g : change.granted) out.granted.push_back(g);
  // Recorded even when the role already had the whole set and no piece was granted, so the chapter
  // counts as claimed from then on.
  if (!store.claim(r.id, request.id, kFashionClaim).ok()) return Reason::service_fault;
  auto state = chapter_state(db, *story_dungeon_, wardrobe_.get(), r, c);
  if (!state.ok() || !tx.commit().ok()) return Reason::service_fault;
  out.chapter = std::move(state).value();
  return out;
}

// Checks everything before opening the transaction, so a refused call writes nothing. Neither the
// feature gate nor the order of play is consulted.
Status LocalGameService::operator_story_dungeon(int64_t role_id, int32_t chapter, int count) {
  if (!store_) return Error{"the service store is closed"};
  const StoryDungeonRules* rules = story_dungeon_rules();
  if (!rules) return Error{"the story dungeon tables did not read"};
  if (!rules->data.chapter(chapter)) return Error{"no story-dungeon chapter " + std::to_string(chapter)};
  const auto sections = rules->data.sections(chapter);
  // Zero is allowed and clears the chapter; the upper bound keeps the index into `sections` in
  // range.
  if (count < 0 || count > static_cast<int>(sections.size())) {
    return Error{"chapter " + std::to_string(chapter) + " has " + std::to_string(sections.size()) + " sections"};
  }
  RoleStore* rs = roles();
  if (!rs) return Error{"the service store is closed"};
  auto known = rs->role_by_id(role_id);
  if (!known.ok()) return known.error();
  if (!known->has_value()) return Error{"no role " + std::to_string(role_id)};
  SqliteDb& db = *store_->db();
  SqlTransaction tx(db);
  if (auto st = tx.started(); !st.ok()) return st;
  StoryDungeonStore store(db);
  // Clearing first makes the result exact whatever was finished before: with 5 sections and a
  // count of 2, all five rows go and the first two are inserted with the stars from the tables.
  // Claims already made in the chapter remain.
  if (auto st = store.forget_chapter(role_id, sections); !st.ok()) return st;
  for (int i = 0; i < count; ++i) {
    if (auto st = store.finish(role_id, sections[static_cast<size_t>(i)]->id, sections[static_cast<size_t>(i)]->stars);
        !st.ok()) {
      return st;
    }
  }
  return tx.commit();
}

}  // namespace court::localservice
