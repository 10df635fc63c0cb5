// Prize draws, eggs, wishes and the match games: its tables in the service's file.
#include "base/result.h"
#include "localservice/prize_service.h"
#include "localservice/store_rows.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

using platform::SqliteDb;
namespace pd = modules::prize_draws;

// Prize pools, picks, wishes, eggs and the match games.
Status step_prize_draws(SqliteDb& db) {
  // Each statement creates its table only if it is absent, so the step can run again on a file
  // that already has them. It also means that editing a column here leaves an existing table as it
  // was. All four tables are keyed by role and run first, which is how the store's methods look
  // rows up.
  for (const char* sql : {
           // Counts of a role in a run: draws, wishes, smashes (a day's and the run's),
           // lantern points, games, stamina, the levels the board made.
           "CREATE TABLE IF NOT EXISTS prize_counts ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, name TEXT NOT NULL,"
           " day TEXT NOT NULL, value INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, name, day))",
           "CREATE TABLE IF NOT EXISTS prize_picks ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, tier INTEGER NOT NULL,"
           " item_id INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, tier, item_id))",
           "CREATE TABLE IF NOT EXISTS prize_wins ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, tier INTEGER NOT NULL,"
           " item_id INTEGER NOT NULL, won INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, tier, item_id))",
           // The open game of a role in a run (one at a time).
           "CREATE TABLE IF NOT EXISTS prize_games ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, game TEXT NOT NULL,"
           " cells TEXT NOT NULL, score INTEGER NOT NULL, stamina INTEGER NOT NULL, moves_left INTEGER NOT NULL,"
           " factor INTEGER NOT NULL, props TEXT NOT NULL, PRIMARY KEY (role_id, sub_id))"}) {
    // The first failure ends the loop, and tables created before it are not undone here.
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// The query gives an optional inside a Result: a failed read comes back as an error, while a
// missing row becomes 0. A caller can therefore tell "never counted" from "could not read", and
// must not treat the error as 0.
Result<int64_t> PrizeStore::count(int64_t role_id, int32_t sub_id, const std::string& name, const std::string& day) {
  auto n = db_->query_int("SELECT value FROM prize_counts WHERE role_id = ? AND sub_id = ? AND name = ? AND day = ?",
                          {role_id, static_cast<int64_t>(sub_id), name, day});
  if (!n.ok()) return n.error();
  return n->value_or(0);
}

// Writes the total, not an increment: to add one, a caller reads count() and passes the sum. The
// key includes the day, so a day's count and the run's own count of the same name are separate
// rows, and a new day starts from 0 without any reset.
Status PrizeStore::set_count(int64_t role_id, int32_t sub_id, const std::string& name, int64_t value,
                             const std::string& day) {
  return db_->exec("INSERT OR REPLACE INTO prize_counts (role_id, sub_id, name, day, value) VALUES (?, ?, ?, ?, ?)",
                   {role_id, static_cast<int64_t>(sub_id), name, day, value});
}

Result<std::vector<pd::Pick>> PrizeStore::picks(int64_t role_id, int32_t sub_id) {
  std::vector<pd::Pick> out;
  auto st = each_row(db_->prepare("SELECT tier, item_id FROM prize_picks WHERE role_id = ? AND sub_id = ?"
                                  " ORDER BY tier, item_id",
                                  {role_id, static_cast<int64_t>(sub_id)}),
                     [&](const auto& s) {
                       out.push_back({static_cast<int32_t>(s.column_int(0)), static_cast<int32_t>(s.column_int(1))});
                     });
  if (!st.ok()) return st.error();
  return out;
}

// Replaces the whole set: picks left out of the argument are gone afterwards, and an empty vector
// clears them all. The old rows are deleted before the new ones go in, so a failed insert leaves a
// partial set unless the caller's transaction is rolled back.
Status PrizeStore::put_picks(int64_t role_id, int32_t sub_id, const std::vector<pd::Pick>& picks) {
  if (auto st = db_->exec("DELETE FROM prize_picks WHERE role_id = ? AND sub_id = ?",
                          {role_id, static_cast<int64_t>(sub_id)});
      !st.ok()) {
    return st;
  }
  for (const pd::Pick& p : picks) {
    // A plain INSERT, so the same tier and item twice in the argument breaks the primary key and
    // returns an error instead of being merged.
    if (auto st = db_->exec("INSERT INTO prize_picks (role_id, sub_id, tier, item_id) VALUES (?, ?, ?, ?)",
                            {role_id, static_cast<int64_t>(sub_id), static_cast<int64_t>(p.tier),
                             static_cast<int64_t>(p.item_id)});
        !st.ok()) {
      return st;
    }
  }
  return Status::success();
}

Result<std::map<pd::Pick, int32_t>> PrizeStore::wins(int64_t role_id, int32_t sub_id) {
  std::map<pd::Pick, int32_t> out;
  auto st = each_row(db_->prepare("SELECT tier, item_id, won FROM prize_wins WHERE role_id = ? AND sub_id = ?",
                                  {role_id, static_cast<int64_t>(sub_id)}),
                     [&](const auto& s) {
                       // The primary key allows one row for a tier and item, so no assignment here
                       // overwrites an earlier one. Prizes never won have no entry, not an entry
                       // of 0.
                       out[{static_cast<int32_t>(s.column_int(0)), static_cast<int32_t>(s.column_int(1))}] =
                           static_cast<int32_t>(s.column_int(2));
                     });
  if (!st.ok()) return st.error();
  return out;
}

// The first win inserts a row with 1; later ones hit the key conflict and add to it in the
// database, so three calls for the same pick leave won at 3. No read is needed beforehand.
Status PrizeStore::add_win(int64_t role_id, int32_t sub_id, pd::Pick pick) {
  return db_->exec("INSERT INTO prize_wins (role_id, sub_id, tier, item_id, won) VALUES (?, ?, ?, ?, 1)"
                   " ON CONFLICT (role_id, sub_id, tier, item_id) DO UPDATE SET won = won + 1",
                   {role_id, static_cast<int64_t>(sub_id), static_cast<int64_t>(pick.tier),
                    static_cast<int64_t>(pick.item_id)});
}

Result<std::optional<StoredGame>> PrizeStore::game(int64_t role_id, int32_t sub_id) {
  // Stays empty when the role has no open game, which is a success and not an error. The key of
  // role and run allows one row at most, so the callback below sets it no more than once.
  std::optional<StoredGame> out;
  auto st = each_row(db_->prepare("SELECT game, cells, score, stamina, moves_left, factor, props FROM prize_games"
                                  " WHERE role_id = ? AND sub_id = ?",
                                  {role_id, static_cast<int64_t>(sub_id)}),
                     [&](const auto& s) {
                       // Aggregate initialisation by position: the SELECT's column order must
                       // match the field order of StoredGame, so a field added there needs a
                       // change in both places.
                       out = StoredGame{s.column_text(0),
                                        s.column_text(1),
                                        s.column_int(2),
                                        static_cast<int32_t>(s.column_int(3)),
                                        static_cast<int32_t>(s.column_int(4)),
                                        static_cast<int32_t>(s.column_int(5)),
                                        s.column_text(6)};
                     });
  if (!st.ok()) return st.error();
  return out;
}

// The key leaves out the game's name, so saving a board of either kind replaces whatever game the
// role had open in the run. A caller that must not lose an open game checks game() first.
Status PrizeStore::put_game(int64_t role_id, int32_t sub_id, const StoredGame& g) {
  return db_->exec("INSERT OR REPLACE INTO prize_games (role_id, sub_id, game, cells, score, stamina, moves_left,"
                   " factor, props) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {role_id, static_cast<int64_t>(sub_id), g.game, g.cells, g.score, static_cast<int64_t>(g.stamina),
                    static_cast<int64_t>(g.moves_left), static_cast<int64_t>(g.factor), g.props});
}

Status PrizeStore::drop_game(int64_t role_id, int32_t sub_id) {
  // Deleting when no game is open matches no row and still succeeds.
  return db_->exec("DELETE FROM prize_games WHERE role_id = ? AND sub_id = ?", {role_id, static_cast<int64_t>(sub_id)});
}

Result<std::vector<std::string>> PrizeStore::claims(int64_t role_id, int32_t sub_id) {
  std::vector<std::string> out;
  auto st = each_row(db_->prepare("SELECT kind, row FROM operate_claims WHERE role_id = ? AND sub_id = ?"
                                  " ORDER BY kind, row",
                                  {role_id, static_cast<int64_t>(sub_id)}),
                     [&](const auto& s) { out.push_back(s.column_text(0) + " " + std::to_string(s.column_int(1))); });
  if (!st.ok()) return st.error();
  return out;
}

// ---- Boards in their stored form ------------------------------------------------------

namespace {

template <size_t N>
std::string cells_text(const std::array<int8_t, N>& cells) {
  // One character a cell keeps the text exactly N long, which read_cells relies on: cells 3, 10, 0
  // become "3a0".
  std::string out;
  for (int8_t v : cells) out += v >= 10 ? 'a' : static_cast<char>('0' + v);
  return out;
}

// The reverse of cells_text, with `top` as the highest value the board's kind accepts. On an error
// the cells before the bad one are already written, so callers discard the board.
template <size_t N>
Status read_cells(const std::string& text, std::array<int8_t, N>& cells, int8_t top) {
  if (text.size() != N) return Error("a stored board of another size");
  for (size_t i = 0; i < N; ++i) {
    const char c = text[i];
    // Characters below '0' come out negative and letters other than 'a' far above 10 ('b' gives
    // 50), so the range check rejects both. An 'a' passes only where top is at least 10.
    const int v = c == 'a' ? 10 : c - '0';
    if (v < 0 || v > top) return Error("a stored board with a bad cell");
    cells[i] = static_cast<int8_t>(v);
  }
  return Status::success();
}

// The map iterates by ascending item, so the same uses always give the same text: item 12 used
// once and item 7 twice give "7:2,12:1".
std::string props_text(const std::map<int32_t, int32_t>& used) {
  std::string out;
  for (const auto& [item, n] : used) {
    if (!out.empty()) out += ',';
    out += std::to_string(item) + ":" + std::to_string(n);
  }
  return out;
}

Result<std::map<int32_t, int32_t>> read_props(const std::string& text) {
  std::map<int32_t, int32_t> out;
  size_t start = 0;
  // For "7:2,12:1" the first comma is at 3, so the part is "7:2" and start becomes 4; the second
  // part runs to the end at 8, start becomes 9 and the loop stops. Empty text skips the loop and
  // gives an empty map.
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string part = text.substr(start, comma - start);
    const size_t colon = part.find(':');
    if (colon == std::string::npos) return Error("a stored prop count without its item");
    // std::stoi throws on text without a leading number and on values beyond int; both become an
    // error here, so a damaged row does not throw through the handlers.
    try {
      out[std::stoi(part.substr(0, colon))] = std::stoi(part.substr(colon + 1));
    } catch (...) {
      return Error("a stored prop count that is no number");
    }
    start = comma + 1;
  }
  return out;
}

}  // namespace

StoredGame stored_gift(const pd::GiftGame& g) {
  // The 0 and 1 fill moves_left and factor, which gift_of does not read back.
  return StoredGame{"gift", cells_text(g.cells), g.score, g.stamina, 0, 1, props_text(g.props_used)};
}

StoredGame stored_pets(const pd::PetsGame& g) {
  // The 0 fills stamina, which pets_of does not read back.
  return StoredGame{"pets", cells_text(g.cells), g.score, 0, g.moves_left, g.factor, props_text(g.props_used)};
}

Result<pd::GiftGame> gift_of(const StoredGame& s) {
  pd::GiftGame g;
  // The kind is checked before the cells, so a stored pet match is refused by name instead of
  // being read as a figure board.
  if (s.game != "gift") return Error("the open game is not the figure board");
  if (auto st = read_cells(s.cells, g.cells, static_cast<int8_t>(pd::kTopFigureLevel)); !st.ok()) return st.error();
  auto props = read_props(s.props);
  if (!props.ok()) return props.error();
  g.score = s.score;
  g.stamina = s.stamina;
  g.props_used = std::move(*props);
  return g;
}

Result<pd::PetsGame> pets_of(const StoredGame& s) {
  pd::PetsGame g;
  if (s.game != "pets") return Error("the open game is not the pet match");
  // Here a cell may go up to kPetKinds, where gift_of allows kTopFigureLevel, so each board is
  // checked against its own range.
  if (auto st = read_cells(s.cells, g.cells, static_cast<int8_t>(pd::kPetKinds)); !st.ok()) return st.error();
  auto props = read_props(s.props);
  if (!props.ok()) return props.error();
  g.score = s.score;
  g.moves_left = s.moves_left;
  g.factor = s.factor;
  g.props_used = std::move(*props);
  return g;
}

}  // namespace court::localservice
