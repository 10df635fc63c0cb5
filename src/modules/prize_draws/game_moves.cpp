// The one reader of match-game moves and play files.
#include "modules/prize_draws/game_moves.h"

#include <optional>

#include "base/utf8.h"

namespace court::modules::prize_draws {

namespace {

// Turns one line of text into a GameMove and back, and reads a play file as a list of such lines.
// A line is first split into words that remember their column, then the verb fixes how many cells
// may follow, then each cell is checked against the board's side. Errors made at this level know
// only a column; read_play_file adds the path and the line. The words are views into the caller's
// text, so that text must outlive them, while the finished moves own their data.
struct Word {
  std::string_view text;
  int column = 0;  // 1-based, in characters
};

Error at(int column, std::string message) { return Error(std::move(message), SourcePos{"", 1, column}); }

// The 1-based character column of a byte offset of the line.
int column_of(std::string_view line, size_t offset) {
  // Counts characters and not bytes, so a column stays right after multi-byte text earlier in the
  // line.
  return static_cast<int>(utf8::length(line.substr(0, offset))) + 1;
}

Result<std::vector<Word>> split_words(std::string_view line) {
  std::vector<Word> out;
  size_t start = 0;
  for (;;) {
    const size_t space = line.find(' ', start);
    const std::string_view w = line.substr(start, space == std::string_view::npos ? line.npos : space - start);
    // An empty word means an empty line, a leading or trailing space, or two spaces together. For
    // "merge  1,1" the second word starts at offset 6 and is empty, so the error stands at column
    // 7.
    if (w.empty()) return at(column_of(line, start), "expected a word (words apart by one space)");
    out.push_back({w, column_of(line, start)});
    if (space == std::string_view::npos) return out;
    start = space + 1;
  }
}

// A whole number of at most `digits` digits, from `least`.
std::optional<int32_t> number(std::string_view s, size_t digits, int32_t least) {
  // The digit limit also guards the arithmetic: the widest call allows 9 digits, and 999999999
  // still fits int32_t. Signs are refused as non-digits; leading zeros pass, so "01" reads as 1.
  if (s.empty() || s.size() > digits) return std::nullopt;
  int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < least) return std::nullopt;
  return v;
}

Result<Cell> read_cell(const Word& w, int32_t side) {
  const size_t comma = w.text.find(',');
  const std::string side_text = std::to_string(side);
  if (comma == std::string_view::npos) return at(w.column, "expected a cell ROW,COL");
  const auto row = number(w.text.substr(0, comma), 2, 1);
  if (!row || *row > side) return at(w.column, "a row is 1-" + side_text);
  const auto col = number(w.text.substr(comma + 1), 2, 1);
  // The column is that of the text after the comma: in "merge 1,1 3,9" on a side of 5 the bad 9 is
  // at 11 + 1 + 1 = 13. Adding a byte offset is sound here because the row before the comma has
  // already been read as plain digits.
  if (!col || *col > side) return at(w.column + static_cast<int>(comma) + 1, "a column is 1-" + side_text);
  return Cell{*row, *col};
}

}  // namespace

Result<GameMove> read_game_move(std::string_view line, int32_t side) {
  auto words = split_words(line);
  if (!words.ok()) return words.error();
  const std::vector<Word>& w = *words;
  GameMove move;
  size_t cells_from = 1;
  // Both stay 0 for `place` and `end`, so a further word after those verbs is refused as too many
  // cells.
  size_t cells_min = 0, cells_max = 0;
  const std::string_view verb = w[0].text;
  if (verb == "place") {
    move.kind = MoveKind::place;
  } else if (verb == "merge" || verb == "swap") {
    move.kind = verb == "merge" ? MoveKind::merge : MoveKind::swap;
    cells_min = cells_max = 2;
  } else if (verb == "use") {
    move.kind = MoveKind::use;
    if (w.size() < 2) return at(column_of(line, line.size()), "use needs a prop's item id");
    const auto item = number(w[1].text, 9, 1);
    if (!item) return at(w[1].column, "a prop is an item id");
    move.prop = *item;
    cells_from = 2;
    // The minimum stays 0, since props take none, one or two cells; the game's apply function
    // settles the exact number.
    cells_max = 2;
  } else if (verb == "end") {
    move.kind = MoveKind::end;
  } else {
    return at(w[0].column, "unknown move (place, merge, swap, use, end)");
  }
  for (size_t i = cells_from; i < w.size(); ++i) {
    if (move.cells.size() == cells_max) return at(w[i].column, "too many cells for this move");
    auto cell = read_cell(w[i], side);
    if (!cell.ok()) return cell.error();
    move.cells.push_back(*cell);
  }
  // Something missing is reported just past the end of the line: "merge 1,1" has 9 characters, so
  // the column is 10.
  if (move.cells.size() < cells_min) return at(column_of(line, line.size()), "this move takes two cells");
  return move;
}

std::string game_move_text(const GameMove& move) {
  std::string out;
  switch (move.kind) {
    case MoveKind::place: out = "place"; break;
    case MoveKind::merge: out = "merge"; break;
    case MoveKind::swap: out = "swap"; break;
    case MoveKind::use: out = "use " + std::to_string(move.prop); break;
    case MoveKind::end: out = "end"; break;
  }
  // The cells are written for each kind as they stand, so a move that came from read_game_move
  // reads back equal.
  for (const Cell& c : move.cells) out += " " + std::to_string(c.row) + "," + std::to_string(c.col);
  return out;
}

Result<std::vector<PlayLine>> read_play_file(std::string_view text, const std::string& path, int32_t side) {
  std::vector<PlayLine> out;
  int line_no = 0;
  size_t start = 0;
  while (start < text.size()) {
    // Counted before the skip below, so blank and comment lines keep the numbers an editor shows.
    ++line_no;
    const size_t nl = text.find('\n', start);
    const std::string_view line = text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
    start = nl == std::string_view::npos ? text.size() : nl + 1;
    if (line.empty() || line.front() == '#') continue;
    // Tested before the line is read, so a move past the limit gives this error even if it is
    // malformed; skipped lines do not count.
    if (out.size() >= static_cast<size_t>(kMaxPlayLines)) {
      return Error("more than " + std::to_string(kMaxPlayLines) + " moves", SourcePos{path, line_no, 1});
    }
    auto move = read_game_move(line, side);
    if (!move.ok()) return Error(move.error().message, SourcePos{path, line_no, move.error().pos.column});
    out.push_back({std::move(*move), line_no});
  }
  return out;
}

}  // namespace court::modules::prize_draws
