// What features add to the running client beyond their views: the login their
// requests carry, the long-lived parts (managers) the client makes for them, and the
// verbs of the run step `ask VERB ARGS`.
//
// A feature registers all three through its registry, so neither the client nor the
// script runner names a feature:
//
//   registry.part<common::ClientParts>().add([](common::FeatureContext& c) { ... });
//   registry.part<common::AskVerbs>().add("reinforce", "ITEM MATERIALxN ...", &ask_reinforce);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace court::common {

class FeatureContext;

// The login the player is in, as every request of a feature carries it (the token
// and the zone, as entry into the zone did). The client provides one on the feature
// context and keeps it current; an empty token: not in a zone.
struct PlayerSession {
  std::string token;
  int64_t zone_id = 0;
  int64_t role_id = 0;
  bool in_zone() const { return !token.empty() && role_id != 0; }
};

// Makers of the parts that live as long as the client (a feature's manager). The
// client runs every maker once its runtime is up, in registration order, and keeps
// what each returns; a maker provides its part on the context for the views and the
// ask verbs to find.
class ClientParts {
 public:
  using Maker = std::function<std::shared_ptr<void>(FeatureContext& context)>;
  void add(Maker maker) { makers_.push_back(std::move(maker)); }
  const std::vector<Maker>& makers() const { return makers_; }

 private:
  std::vector<Maker> makers_;
};

// ---- The run step `ask VERB ARGS` ------------------------------------------------

// What the service answered to an asked request, as the step prints it:
// "ask VERB: ok FIELD VALUE ..." or "ask VERB: refused REASON".
struct AskOutcome {
  std::optional<std::string> refused;  // the reason's name (service::reason_name)
  std::vector<std::pair<std::string, std::string>> fields;  // in the order printed
  // "ok level 3 exp 120" or "refused short_of_goods": the line after "ask VERB: ".
  std::string text() const;
};

using AskDone = std::function<void(const AskOutcome& outcome)>;
// Reads the step's words and sends the request through the feature's manager, as
// its view would; `done` hears the answer (on the scheduler, once). An error (the
// words do not fit the verb, no role in a zone) sends nothing and is the step's.
using AskSend =
    std::function<Status(FeatureContext& context, const std::vector<std::string>& args, AskDone done)>;

struct AskVerb {
  std::string name;
  std::string usage;  // the words after the verb, for errors: "ITEM MATERIALxN ..."
  AskSend send;
};

// The verbs of every feature, by name.
class AskVerbs {
 public:
  // A verb registered twice keeps the later (a test's stand-in replaces a feature's).
  void add(std::string name, std::string usage, AskSend send);
  const AskVerb* find(const std::string& name) const;
  // The names, ascending (for the error naming the verbs there are).
  std::vector<std::string> names() const;

 private:
  std::map<std::string, AskVerb, std::less<>> verbs_;
};

// "11005x3" or "11005": an item and a count (1 when no count is written); counts
// outside 1-9999 and anything else are errors naming the word.
Result<std::pair<int32_t, int32_t>> read_item_count_word(const std::string& word);
// A whole number word within [least, most]; `what` names it in the error.
Result<int64_t> read_number_word(const std::string& word, const std::string& what, int64_t least, int64_t most);

}  // namespace court::common
