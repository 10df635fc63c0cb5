// The story dungeon's requests as the client sends them, and their `ask` verbs.
#include "modules/story_dungeon/story_dungeon_manager.h"
#include "common/zone_session.h"

#include <string>
#include <utility>
#include <vector>

namespace court::modules::story_dungeon {

// Carries story dungeon requests from the client to the game service and offers the same five
// requests as text verbs. A manager method first builds the request from the zone session; if that
// fails it returns the error and never uses `done`, otherwise it hands `done` to the service. A
// verb checks its words, finds the manager in the context, and wraps the asker's callback with
// reply(), which turns the answer into named fields or a refusal name. The content tables are kept
// apart from this path: they are loaded on first use and then held by the manager.
Result<const StoryDungeonData*> StoryDungeonManager::data() {
  if (!data_) {
    auto d = StoryDungeonData::load(context_.data());
    // A failed load leaves data_ empty, so the next call reads the tables again.
    if (!d.ok()) return d.error();
    data_ = std::move(d).value();
  }
  return &*data_;
}

// The meaning of `id` depends on the caller: a chapter for most requests, a section for finish,
// and 0 for the chapter list, which names none.
Result<service::StoryDungeonRequest> StoryDungeonManager::request(int32_t id) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  return service::StoryDungeonRequest{s->token, s->zone_id, id};
}

Status StoryDungeonManager::chapters(service::Callback<service::StoryDungeonChapters> done) {
  auto r = request(0);
  if (!r.ok()) return r.error();
  context_.find<service::GameService>()->story_dungeon_chapters(*r, std::move(done));
  // Success means only that the request was handed over; a refusal by the service arrives through
  // `done`.
  return Status::success();
}

Status StoryDungeonManager::chapter(int32_t id, service::Callback<service::StoryDungeonChapterState> done) {
  auto r = request(id);
  if (!r.ok()) return r.error();
  context_.find<service::GameService>()->story_dungeon_chapter(*r, std::move(done));
  return Status::success();
}

Status StoryDungeonManager::finish(int32_t section, service::Callback<service::StoryDungeonFinishReply> done) {
  auto r = request(section);
  if (!r.ok()) return r.error();
  context_.find<service::GameService>()->story_dungeon_finish(*r, std::move(done));
  return Status::success();
}

Status StoryDungeonManager::claim(int32_t chapter, int32_t stars,
                                  service::Callback<service::StoryDungeonClaimReply> done) {
  // Used here for the session and zone alone; the claim has its own request form, which also
  // carries the star threshold.
  auto r = request(chapter);
  if (!r.ok()) return r.error();
  context_.find<service::GameService>()->story_dungeon_claim({r->session, r->zone_id, chapter, stars},
                                                             std::move(done));
  return Status::success();
}

Status StoryDungeonManager::claim_fashion(int32_t chapter, service::Callback<service::StoryDungeonClaimReply> done) {
  auto r = request(chapter);
  if (!r.ok()) return r.error();
  context_.find<service::GameService>()->story_dungeon_claim_fashion(*r, std::move(done));
  return Status::success();
}

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string of(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

void chapter_fields(const service::StoryDungeonChapterState& c, Fields& out) {
  out.emplace_back("sections", of(c.summary.finished, c.summary.sections));
  out.emplace_back("held", of(c.summary.held, c.summary.possible));
  out.emplace_back("next", std::to_string(c.current));
  // Kind 2 is RewardKind::fashion. Such a chapter reports its set and returns early, so its answer
  // has no "rows" field.
  if (c.summary.reward_kind == 2) {
    out.emplace_back("set", std::to_string(c.set_id));
    out.emplace_back("owned", c.set_owned ? "1" : "0");
    out.emplace_back("claimed", c.set_claimed ? "1" : "0");
    return;
  }
  std::string rows;
  for (const auto& r : c.rows) {
    if (!rows.empty()) rows += ",";
    // Claimed is tested before reached, so a row that is both shows as claimed. Three rows can
    // read "6:claimed,12:reached,18:-".
    rows += std::to_string(r.stars) + ":" + (r.claimed ? "claimed" : r.reached ? "reached" : "-");
  }
  // A dash stands for no rows, so the field is never blank.
  out.emplace_back("rows", rows.empty() ? "-" : rows);
}

std::string granted_text(const std::vector<service::ItemCredit>& items) {
  std::string out;
  for (const auto& g : items) {
    if (!out.empty()) out += ",";
    // Five of item 1001 and one of item 1002 read "1001x5,1002x1".
    out += std::to_string(g.item_id) + "x" + std::to_string(g.count);
  }
  return out.empty() ? "-" : out;
}

// Callers must name T, because it can't be deduced from a lambda or a function passed for a
// std::function parameter.
template <class T>
service::Callback<T> reply(common::AskDone done, std::function<void(const T&, Fields&)> fill) {
  // Both callables are moved into the returned callback, so it doesn't depend on the verb's locals
  // if the answer comes after the verb has returned.
  return [done = std::move(done), fill = std::move(fill)](const service::Answer<T>& a) {
    common::AskOutcome out;
    // A refusal sets only `refused` and leaves the fields empty; `done` is called on both paths.
    if (!a.ok()) {
      out.refused = std::string(service::reason_name(a.reason()));
    } else {
      fill(a.value(), out.fields);
    }
    done(out);
  };
}

Result<StoryDungeonManager*> manager(common::FeatureContext& c) {
  auto* m = c.find<StoryDungeonManager>();
  // A context without a manager gives an error the asker can read, instead of a null pointer for
  // the verbs to test.
  if (!m) return Error("the story dungeon is not running");
  return m;
}

Result<int32_t> id_word(const std::vector<std::string>& args, size_t i, const std::string& what) {
  if (i >= args.size()) return Error("missing " + what);
  // The bounds rule out 0 and negative numbers and let the result be narrowed to int32_t without
  // loss.
  auto n = common::read_number_word(args[i], what, 1, INT32_MAX);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

Status words_fit(const std::vector<std::string>& args, size_t n) {
  // The count must match exactly; extra words are refused too, as in "takes 1 word" or "takes 2
  // words".
  if (args.size() != n) return Error("takes " + std::to_string(n) + " word" + (n == 1 ? "" : "s"));
  return Status::success();
}

Status ask_chapters(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  // Words are checked before the manager is looked up, here and in the other verbs, so a mistyped
  // verb gets its usage error even when no manager is present. These errors are returned and
  // `done` is not called.
  if (auto st = words_fit(args, 0); !st.ok()) return st;
  auto m = manager(c);
  if (!m.ok()) return m.error();
  return (*m)->chapters(reply<service::StoryDungeonChapters>(
      std::move(done), [](const service::StoryDungeonChapters& s, Fields& out) {
        for (const auto& ch : s.chapters) {
          // Fields is a list of pairs, not a map, so the same four names repeat for each chapter
          // and "chapter" marks where the next one starts.
          out.emplace_back("chapter", std::to_string(ch.id));
          out.emplace_back("sections", of(ch.finished, ch.sections));
          out.emplace_back("held", of(ch.held, ch.possible));
          out.emplace_back("reward", ch.reward_kind == 2 ? "fashion" : "rows");
        }
      }));
}

Status ask_chapter(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (auto st = words_fit(args, 1); !st.ok()) return st;
  auto id = id_word(args, 0, "a chapter id");
  if (!id.ok()) return id.error();
  auto m = manager(c);
  if (!m.ok()) return m.error();
  return (*m)->chapter(*id, reply<service::StoryDungeonChapterState>(std::move(done), chapter_fields));
}

Status ask_finish(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (auto st = words_fit(args, 1); !st.ok()) return st;
  auto id = id_word(args, 0, "a section id");
  if (!id.ok()) return id.error();
  auto m = manager(c);
  if (!m.ok()) return m.error();
  return (*m)->finish(*id, reply<service::StoryDungeonFinishReply>(
                               std::move(done), [](const service::StoryDungeonFinishReply& r, Fields& out) {
                                 out.emplace_back("stars", std::to_string(r.stars));
                                 // The reply carries the chapter's state, so the star total and
                                 // next section are shown without a second request.
                                 out.emplace_back("held", of(r.chapter.summary.held, r.chapter.summary.possible));
                                 out.emplace_back("next", std::to_string(r.chapter.current));
                               }));
}

// Serves both claim verbs, since item rows and fashion sets are answered with the same reply type.
void claim_fields(const service::StoryDungeonClaimReply& r, Fields& out) {
  out.emplace_back("granted", granted_text(r.granted));
  out.emplace_back("held", of(r.chapter.summary.held, r.chapter.summary.possible));
}

Status ask_claim(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (auto st = words_fit(args, 2); !st.ok()) return st;
  auto chapter = id_word(args, 0, "a chapter id");
  if (!chapter.ok()) return chapter.error();
  // Read by the same rule as an id, so a threshold of 0 is refused before any request is made.
  auto stars = id_word(args, 1, "a star threshold");
  if (!stars.ok()) return stars.error();
  auto m = manager(c);
  if (!m.ok()) return m.error();
  return (*m)->claim(*chapter, *stars, reply<service::StoryDungeonClaimReply>(std::move(done), claim_fields));
}

Status ask_claim_fashion(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (auto st = words_fit(args, 1); !st.ok()) return st;
  auto chapter = id_word(args, 0, "a chapter id");
  if (!chapter.ok()) return chapter.error();
  auto m = manager(c);
  if (!m.ok()) return m.error();
  return (*m)->claim_fashion(*chapter, reply<service::StoryDungeonClaimReply>(std::move(done), claim_fields));
}

}  // namespace

// The second argument names the words a verb takes; keep it in step with the count its handler
// gives words_fit, as "CHAPTER STARS" goes with 2 in ask_claim.
void register_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("story_dungeon_chapters", "", &ask_chapters);
  verbs.add("story_dungeon_chapter", "CHAPTER", &ask_chapter);
  verbs.add("story_dungeon_finish", "SECTION", &ask_finish);
  verbs.add("story_dungeon_claim", "CHAPTER STARS", &ask_claim);
  verbs.add("story_dungeon_claim_fashion", "CHAPTER", &ask_claim_fashion);
}

}  // namespace court::modules::story_dungeon
