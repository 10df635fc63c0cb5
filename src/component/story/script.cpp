// The script reader, the dialogue sources and their catalogue.
#include "component/story/script.h"

#include <array>
#include <charconv>

#include "base/excerpt.h"
#include "common/feature_registry.h"

namespace court::component::story {

namespace {

// Parses dialogue scripts and finds dialogues by source and id. Reader::read() cuts the text into
// pieces at a ";" that ends a line and hands them to statement() until the closing "end"; the
// first fault ends the reading. The reader's position only moves forward, through advance_to(),
// and gives faults their line and column. read_script_file() and read_script_cell() add where the
// script came from. DialogueCatalogue gathers the dialogues of the registered sources, with their
// scripts still unparsed.
enum class ValueKind : uint8_t { integer, text };

// A key an actor accepts and the form of its value: a text must be in double quotes, an integer
// must not.
struct KeySpec {
  std::string_view key;
  ValueKind kind;
};

// The keys each actor takes.
std::vector<KeySpec> keys_of(Actor actor) {
  // These lists say only what is allowed; statement() tests which keys are required or exclude
  // each other once all are read.
  switch (actor) {
    case Actor::sound:
    case Actor::bg:
    case Actor::black: return {{"res", ValueKind::integer}};
    case Actor::npc:
      return {{"npcid", ValueKind::integer}, {"anim", ValueKind::text}, {"dir", ValueKind::integer},
              {"talk", ValueKind::text}};
    case Actor::role: return {{"anim", ValueKind::text}, {"dir", ValueKind::integer}, {"talk", ValueKind::text}};
    case Actor::select: return {{"sel1", ValueKind::text}, {"sel2", ValueKind::text}, {"sel3", ValueKind::text}};
  }
  return {};
}

constexpr std::array<std::pair<Actor, std::string_view>, 6> kActors = {{
    {Actor::sound, "sound"},
    {Actor::bg, "bg"},
    {Actor::black, "black"},
    {Actor::npc, "npc"},
    {Actor::role, "role"},
    {Actor::select, "select"},
}};

// Must come directly after the closing brace and be the last thing before the ";".
constexpr std::string_view kSametime = "_sametime";

// A fault at a line and column of the script.
struct Fault {
  std::string message;
  int line = 0;
  int column = 0;
};

// Walks the script, keeping the line and the column in characters.
class Reader {
 public:
  // Keeps a view, so the text must outlive the reader.
  explicit Reader(std::string_view text) : text_(text) {}

  Result<Script> read() {
    // Scans the whole text first, so a carriage return is reported ahead of any fault in an
    // earlier statement.
    if (auto f = find_cr()) return fail(*f);
    Script script;
    // Carried from statement to statement so that an `npc` can leave out its id; 0 means none has
    // been named yet.
    int32_t current_npc = 0;
    while (true) {
      // One piece: up to a ";" that ends a line, or to the end of the text.
      size_t start = at_;
      int line = line_, column = column_;
      size_t end = piece_end(start);
      std::string_view piece = text_.substr(start, end - start);
      // True when no line-ending ";" was found, so this piece runs to the end of the text.
      bool last = end >= text_.size();
      if (last) {
        // The only way to succeed: "end" with nothing after it, not even a line break.
        if (piece == "end") {
          break;
        }
        if (piece.starts_with("end")) {
          advance_to(start + 3);
          return fail({"nothing may follow \"end\"", line_, column_});
        }
        // Also reached for an empty text and for a final statement without its ";". The position
        // is the start of the piece.
        return fail({"the script does not end with \"end\"", line, column});
      }
      if (piece == "end") {
        // "end;" at the text's end, or statements after "end".
        advance_to(end);
        return fail({"nothing may follow \"end\"", line_, column_});
      }
      auto st = statement(piece, start, line, column, current_npc);
      if (!st.ok()) return st.error();
      script.statements.push_back(std::move(st).value());
      // Past ";" and the line break (or ";" at the very end of the text).
      advance_to(end);
      // `end + 2` skips the ";" and its line feed; the bound covers a ";" that is the last byte.
      advance_to(std::min(end + 2, text_.size()));
      if (end + 1 >= text_.size()) return fail({"the script does not end with \"end\"", line_, column_});
    }
    return script;
  }

 private:
  // The path stays empty, because the reader knows only the text; the callers fill it in.
  Result<Script> fail(const Fault& f) { return Error(f.message, SourcePos{"", f.line, f.column}); }

  std::optional<Fault> find_cr() {
    int line = 1, column = 1;
    for (size_t i = 0; i < text_.size(); ++i) {
      char c = text_[i];
      if (c == '\r') return Fault{"carriage return in the script (lines end in a line feed alone)", line, column};
      if (c == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so a three-byte character
        // moves the column by one.
        ++column;
      }
    }
    return std::nullopt;
  }

  // A ";" with other text after it on the line does not split, so talk="a; b" stays whole. Without
  // a match the result is the text's size, which read() takes as the last piece.
  size_t piece_end(size_t from) const {
    for (size_t i = from; i < text_.size(); ++i) {
      if (text_[i] == ';' && (i + 1 == text_.size() || text_[i + 1] == '\n')) return i;
    }
    return text_.size();
  }

  // Moves the position forward to byte `to`, counting lines and characters.
  void advance_to(size_t to) {
    while (at_ < to && at_ < text_.size()) {
      char c = text_[at_];
      if (c == '\n') {
        ++line_;
        column_ = 1;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++column_;
      }
      ++at_;
    }
    // A multi-byte character's continuation bytes do not count.
    while (at_ < text_.size() && (static_cast<unsigned char>(text_[at_]) & 0xC0) == 0x80) ++at_;
  }

  Result<Statement> statement(std::string_view piece, size_t start, int line, int column, int32_t& current_npc) {
    // `offset` is in bytes from the start of the piece; moving the reader there turns it into a
    // line and a character column.
    auto fault = [&](std::string message, size_t offset) -> Error {
      advance_to(start + offset);
      return Error(std::move(message), SourcePos{"", line_, column_});
    };
    Statement st;
    st.line = line;
    st.column = column;
    if (piece.empty()) return fault("empty statement", 0);
    // Without an underscore `us` is npos and `word` becomes the whole piece, so an unknown actor
    // is reported before a missing "_{".
    size_t us = piece.find('_');
    std::string_view word = piece.substr(0, us);
    bool known = false;
    for (const auto& [a, n] : kActors) {
      if (n == word) {
        st.actor = a;
        known = true;
      }
    }
    if (!known) {
      return fault("unknown actor '" + excerpt(word, 24) + "'", 0);
    }
    // The bounds test comes before piece[us + 1] is read.
    if (us == std::string_view::npos || us + 1 >= piece.size() || piece[us + 1] != '{') {
      return fault("expected '_{' after '" + excerpt(word) + "'", word.size());
    }
    const std::vector<KeySpec> keys = keys_of(st.actor);
    std::vector<std::string> seen;
    std::optional<std::string> anim;
    // Kept apart from the values, since 0 can be written too: dir=0 counts as given.
    bool has_dir = false, has_npcid = false;
    std::array<std::optional<std::string>, 3> sels;
    size_t i = us + 2;
    while (true) {
      size_t key_start = i;
      while (i < piece.size() && piece[i] != '=' && piece[i] != ',' && piece[i] != '}' && piece[i] != '\n') ++i;
      // Blanks are not trimmed: in {res = 1} the key is "res " with its space, which no actor
      // takes.
      std::string_view key = piece.substr(key_start, i - key_start);
      // Catches an empty {} and a comma with no key after it, as in {res=1,}.
      if (key.empty()) return fault("expected a key", key_start);
      if (i >= piece.size() || piece[i] != '=') return fault("expected '=' after '" + excerpt(key) + "'", i);
      const KeySpec* spec = nullptr;
      for (const KeySpec& k : keys) {
        if (k.key == key) spec = &k;
      }
      if (!spec) {
        return fault("'" + excerpt(word) + "' takes no key '" + excerpt(key) + "'", key_start);
      }
      for (const auto& s : seen) {
        if (s == key) return fault("key '" + excerpt(key) + "' given twice", key_start);
      }
      seen.emplace_back(key);
      ++i;  // '='
      size_t value_start = i;
      std::string text;
      int32_t number = 0;
      if (i < piece.size() && piece[i] == '"') {
        // There is no escape: the next double quote closes the text, which must end on the same
        // line.
        size_t close = i + 1;
        while (close < piece.size() && piece[close] != '"' && piece[close] != '\n') ++close;
        if (close >= piece.size() || piece[close] == '\n') {
          return fault("text of '" + excerpt(key) + "' not closed on its line", close);
        }
        text = std::string(piece.substr(i + 1, close - i - 1));
        i = close + 1;
        if (i < piece.size() && piece[i] != ',' && piece[i] != '}') {
          return fault("a double quote inside the text of '" + excerpt(key) + "'", close);
        }
        if (spec->kind != ValueKind::text) return fault("value of '" + excerpt(key) + "' must be an integer", value_start);
      } else {
        while (i < piece.size() && piece[i] != ',' && piece[i] != '}' && piece[i] != '\n') ++i;
        std::string_view v = piece.substr(value_start, i - value_start);
        if (spec->kind != ValueKind::integer) {
          return fault("value of '" + excerpt(key) + "' must be a text in double quotes", value_start);
        }
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
        // The number must fill the whole value: "12a" stops early and fails, and 2147483648 is out
        // of range for int32_t.
        if (v.empty() || ec != std::errc() || p != v.data() + v.size()) {
          return fault("value of '" + excerpt(key) + "' must be an integer", value_start);
        }
      }
      if (key == "res") st.res = number;
      else if (key == "npcid") {
        st.npc_id = number;
        has_npcid = true;
      } else if (key == "dir") {
        st.dir = number;
        has_dir = true;
      } else if (key == "talk") st.talk = text;
      else if (key == "anim") {
        if (text != "movein" && text != "shutup") {
          return fault("anim must be \"movein\" or \"shutup\", not \"" + excerpt(text) + "\"", value_start);
        }
        anim = text;
        st.anim = text == "movein" ? Anim::movein : Anim::shutup;
      } else {
        // Only sel1 to sel3 get here, as the key was checked against the actor's list. The last
        // digit picks the slot, so "sel2" fills index 1 and the keys may come in any order.
        sels[static_cast<size_t>(key.back() - '1')] = text;
      }
      if (i >= piece.size()) return fault("expected '}'", i);
      if (piece[i] == '\n') return fault("line break inside a statement", i);
      if (piece[i] == '}') break;
      ++i;  // ','
    }
    ++i;  // '}'
    std::string_view rest = piece.substr(i);
    if (rest == kSametime) st.sametime = true;
    else if (!rest.empty() && rest.front() == '\n') return fault("expected ';' at the end of the line", i);
    else if (!rest.empty()) return fault("unexpected text after the settings", i);

    // What the statement needs.
    switch (st.actor) {
      case Actor::sound:
      case Actor::bg:
      case Actor::black:
        if (seen.empty()) return fault("'" + excerpt(word) + "' needs 'res'", 0);
        break;
      case Actor::npc:
      case Actor::role:
        // The keys may come in any order, so these combinations can be tested only after the
        // closing brace.
        if (st.talk && anim) return fault("'" + excerpt(word) + "' takes 'talk' or 'anim', not both", 0);
        if (!st.talk && !anim) return fault("'" + excerpt(word) + "' needs 'talk' or 'anim'", 0);
        if (st.anim == Anim::movein && !has_dir) return fault("anim \"movein\" needs 'dir'", 0);
        if (has_dir && st.anim != Anim::movein) return fault("'dir' goes only with anim \"movein\"", 0);
        if (st.actor == Actor::npc) {
          // After npc_{npcid=5,talk="a"}, a following npc_{talk="b"} also gets id 5, while
          // names_npc records which of the two named it.
          if (has_npcid) current_npc = st.npc_id;
          else if (current_npc == 0) return fault("'npc' before any 'npcid'", 0);
          st.names_npc = has_npcid;
          st.npc_id = current_npc;
        }
        break;
      case Actor::select:
        if (!sels[0]) return fault("'select' needs 'sel1'", 0);
        // Together with the test above this rules out gaps, so the first choice is always sel1,
        // the second sel2 and the third sel3.
        if (sels[2] && !sels[1]) return fault("'sel3' needs 'sel2'", 0);
        for (auto& s : sels) {
          if (s) st.choices.push_back(*s);
        }
        break;
    }
    return st;
  }

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::string_view actor_name(Actor actor) {
  for (const auto& [a, n] : kActors) {
    if (a == actor) return n;
  }
  return "";
}

Result<Script> read_script(std::string_view text) { return Reader(text).read(); }

Result<Script> read_script_file(std::string_view text, const std::string& path) {
  auto s = read_script(text);
  if (s.ok()) return s;
  Error e = s.error();
  // The reader's line and column are kept; only the path is added.
  e.pos.path = path;
  return e;
}

Result<Script> read_script_cell(std::string_view text, const SourcePos& cell) {
  auto s = read_script(text);
  if (s.ok()) return s;
  const Error& e = s.error();
  return Error(e.message + " (script line " + std::to_string(e.pos.line) + ", column " +
                   std::to_string(e.pos.column) + ")",
               cell);
}

// ---- Sources ------------------------------------------------------------------------

Status DialogueSources::add(std::shared_ptr<const DialogueSource> source) {
  // The source must not be null. A repeated name is refused and the first registration stays.
  if (find(source->name())) return Error("dialogue source '" + std::string(source->name()) + "' registered twice");
  sources_.push_back(std::move(source));
  return {};
}

const DialogueSource* DialogueSources::find(std::string_view name) const {
  for (const auto& s : sources_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

DialogueSources& dialogue_sources(common::FeatureRegistry& registry) { return registry.part<DialogueSources>(); }

// The first source that fails ends the load with its error, so there is no partial catalogue.
// Repeated ids are accepted here and dealt with by find().
Result<DialogueCatalogue> DialogueCatalogue::load(const DialogueSources& sources, common::DataManager& data) {
  DialogueCatalogue out;
  for (const auto& s : sources.all()) {
    auto d = s->dialogues(data);
    if (!d.ok()) return d.error();
    for (Dialogue& one : *d) out.entries_.push_back({std::string(s->name()), std::move(one)});
  }
  return out;
}

// Looks through all entries instead of stopping at the first match, because an id held more than
// once is an error unless naming a source leaves one holder. The returned pointer leads into the
// catalogue's own entries and is good only while they stay in place.
Result<const Dialogue*> DialogueCatalogue::find(std::optional<std::string_view> source, int32_t id) const {
  const Entry* found = nullptr;
  std::vector<std::string> holders;
  for (const Entry& e : entries_) {
    if (e.dialogue.id != id || (source && e.source != *source)) continue;
    if (!found) found = &e;
    holders.push_back(e.source);
  }
  std::string what = "dialogue " + std::to_string(id);
  if (!found) return Error(source ? what + " is not in source '" + std::string(*source) + "'" : "no source holds " + what);
  if (holders.size() > 1) {
    std::string list;
    for (const auto& h : holders) list += (list.empty() ? "" : ", ") + h;
    return Error(what + " is held by " + list + ": name its source (SOURCE:ID)");
  }
  return &found->dialogue;
}

}  // namespace court::component::story
