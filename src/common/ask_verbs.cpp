// The verb table of the run step `ask` and the readers of its words.
#include "common/ask_verbs.h"

#include <charconv>
#include <climits>

namespace court::common {

// Keeps the `ask` verbs in a map sorted by name, reads number and item words, and prints an
// outcome as one line. The item reader splits its word and passes each half to the number reader.
// An outcome with a refusal prints only that, whatever its fields hold.
std::string AskOutcome::text() const {
  if (refused) return "refused " + *refused;
  std::string out = "ok";
  for (const auto& [name, value] : fields) out += " " + name + " " + value;
  return out;
}

void AskVerbs::add(std::string name, std::string usage, AskSend send) {
  // A copy, because `name` is moved into the verb before the index on the left is evaluated.
  std::string key = name;
  verbs_[key] = AskVerb{std::move(name), std::move(usage), std::move(send)};
}

const AskVerb* AskVerbs::find(const std::string& name) const {
  auto it = verbs_.find(name);
  return it == verbs_.end() ? nullptr : &it->second;
}

std::vector<std::string> AskVerbs::names() const {
  std::vector<std::string> out;
  for (const auto& [name, verb] : verbs_) out.push_back(name);
  return out;
}

Result<int64_t> read_number_word(const std::string& word, const std::string& what, int64_t least, int64_t most) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // from_chars stops at the first non-digit, so "12x" yields 12 and only the end check rejects it.
  if (word.empty() || ec != std::errc() || end != word.data() + word.size() || v < least || v > most) {
    return Error(what + " takes a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
                 ", not '" + word + "'");
  }
  return v;
}

Result<std::pair<int32_t, int32_t>> read_item_count_word(const std::string& word) {
  const size_t x = word.find('x');
  // Without an 'x' the substring is the whole word; "11005x3" gives 11005 here and 3 below.
  auto id = read_number_word(word.substr(0, x), "an item", 1, INT32_MAX);
  if (!id.ok()) return Error("'" + word + "' is not ITEM or ITEMxCOUNT");
  int64_t count = 1;
  if (x != std::string::npos) {
    auto n = read_number_word(word.substr(x + 1), "a count", 1, 9999);
    if (!n.ok()) return Error("'" + word + "': the count takes 1 to 9999");
    count = *n;
  }
  return std::pair<int32_t, int32_t>{static_cast<int32_t>(*id), static_cast<int32_t>(count)};
}

}  // namespace court::common
