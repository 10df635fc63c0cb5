// Dialogue scripts: the strict reader of the script notation, the sources that hold
// scripts by dialogue id, and the sections of a story that play one after another.
//
// A script is statements joined by ";" and a line break, the last one the word "end":
//
//   sound_{res=10003};
//   npc_{npcid=10005,anim="movein",dir=2};
//   npc_{talk="小主请看。"};
//   npc_{anim="shutup"}_sametime;
//   end
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"

namespace court::common {
class FeatureRegistry;
}

namespace court::component::story {

// ---- Statements ---------------------------------------------------------------------

// The actors of the notation, and `select`, our statement that offers choices.
enum class Actor : uint8_t { sound, bg, black, npc, role, select };
// "sound", "bg", "black", "npc", "role", "select".
std::string_view actor_name(Actor actor);

enum class Anim : uint8_t { none, movein, shutup };

// One statement, its settings by name. The reader guarantees the forms: `res` for
// sound, bg and black; `talk` or `anim` (not both) for npc and role, `dir` exactly
// with "movein"; `sel1` (then `sel2`, `sel3`) for select.
struct Statement {
  Actor actor = Actor::sound;
  int32_t res = 0;
  int32_t npc_id = 0;   // npc: the NPC acted on (named here or by an earlier statement)
  bool names_npc = false;  // npc: `npcid` given in this statement
  Anim anim = Anim::none;
  int32_t dir = 0;
  std::optional<std::string> talk;
  std::vector<std::string> choices;  // select: sel1, sel2, sel3 given
  bool sametime = false;
  int line = 0;    // where the statement starts in the script, 1-based
  int column = 0;  // in characters
};

// A script read whole: its statements before "end".
struct Script {
  std::vector<Statement> statements;
};

// Reads a script. Errors stand at the statement's (or the fault's) line and column
// within the script; their path is empty.
Result<Script> read_script(std::string_view text);
// The same for a script read from a file: errors at `path:line:column`.
Result<Script> read_script_file(std::string_view text, const std::string& path);
// The same for a script in a table cell: errors at the cell's position, naming
// "script line L, column C".
Result<Script> read_script_cell(std::string_view text, const SourcePos& cell);

// ---- Sources ------------------------------------------------------------------------

// One dialogue as a source holds it: its id, its script and where the script stands.
struct Dialogue {
  int32_t id = 0;
  std::string script;
  SourcePos cell;
};

// Dialogue id to script, for one table of scripts (the fashion contest's, say).
class DialogueSource {
 public:
  virtual ~DialogueSource() = default;
  // The source's name, by which an id two sources hold is told apart.
  virtual std::string_view name() const = 0;
  // Every dialogue the source holds, read from the loaded tables; a bad table fails
  // at its position.
  virtual Result<std::vector<Dialogue>> dialogues(common::DataManager& data) const = 0;
};

// The sources features register, in registration order.
class DialogueSources {
 public:
  // A source with a name already registered is an error.
  Status add(std::shared_ptr<const DialogueSource> source);
  const std::vector<std::shared_ptr<const DialogueSource>>& all() const { return sources_; }
  const DialogueSource* find(std::string_view name) const;

 private:
  std::vector<std::shared_ptr<const DialogueSource>> sources_;
};

// The sources of a feature registry (features add theirs while they register).
DialogueSources& dialogue_sources(common::FeatureRegistry& registry);

// Every source's dialogues, read once.
class DialogueCatalogue {
 public:
  // Reads every source; the first bad table fails with its position.
  static Result<DialogueCatalogue> load(const DialogueSources& sources, common::DataManager& data);

  // The dialogue of an id: from the named source, or from the one source holding it.
  // None, or an id two sources hold without a source named, is an error.
  Result<const Dialogue*> find(std::optional<std::string_view> source, int32_t id) const;

  struct Entry {
    std::string source;
    Dialogue dialogue;
  };
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// ---- Sections -----------------------------------------------------------------------

// A section of a story played on the story screen, and the one that follows it.
struct StorySection {
  std::string name;
  std::string script;
  SourcePos origin;  // where the script stands (a cell, a file), for its errors
  std::shared_ptr<const StorySection> next;
};

}  // namespace court::component::story
