// The string-notation reader and the typed readers of the shared notations.
#include "common/notation.h"

#include <set>

#include "base/excerpt.h"
#include "base/utf8.h"

namespace court::common {

// ---- General reader ---------------------------------------------------------

namespace {

// Parses the notation strings of table cells and checks them against the shape each typed reader
// expects. Reader is a recursive-descent parser with one cursor that moves forward, so a new one
// is built for each string. The typed readers for lists and groups walk its values and add their
// own rules on ranges, order and duplicates, while progress texts, number strings and icon names
// are read from the raw text. Errors stop at the first problem and carry a column within the
// string, which at_cell turns into a position in the table.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  Result<Notation> read() {
    Notation out;
    if (s_.empty()) return out;
    while (true) {
      // element() accepts a bracket at any depth, so the top level has to refuse it here.
      if (i_ < s_.size() && s_[i_] == '[') return fail(i_, "a bracket list may only stand inside a brace group");
      auto item = element(0);
      if (!item.ok()) return item.error();
      // Comparing with the first item is enough, since the items between have already matched it.
      // The error uses the item's own starting column because the cursor is past the item by now.
      if (!out.empty() && !same_kind(out.front(), *item)) {
        return fail(i_ - 1, "the items of one string must be all brace groups, all numbers or all quoted texts",
                    item->column);
      }
      out.push_back(std::move(item).value());
      if (i_ == s_.size()) return out;
      if (s_[i_] != ',') return fail(i_, unexpected(i_));
      ++i_;
      // Caught here so that "1," is reported at its comma, column 2, and not as a missing element
      // by the next round.
      if (i_ == s_.size()) return fail(i_ - 1, "trailing comma");
    }
  }

 private:
  // number() yields two kinds, integer and decimal, so numbers are matched as a class: "1,2.5" is
  // one valid string.
  static bool same_kind(const NotationValue& a, const NotationValue& b) {
    if (a.is_number()) return b.is_number();
    return a.kind == b.kind;
  }

  int column(size_t at) const { return utf8::column_of(s_, at); }

  Error fail(size_t at, std::string msg, int col = 0) const {
    return Error(std::move(msg), SourcePos{"", 1, col > 0 ? col : column(at)});
  }

  std::string unexpected(size_t at) const {
    const char c = s_[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return "whitespace outside a quoted text";
    // Show the whole character, even if it is several bytes long.
    size_t len = 1;
    while (at + len < s_.size() && (static_cast<unsigned char>(s_[at + len]) & 0xC0) == 0x80) ++len;
    return "unexpected '" + excerpt(s_.substr(at, len)) + "'";
  }

  // One element; `depth` is how many groups and lists enclose it.
  Result<NotationValue> element(int depth) {
    // The cursor is past the end here, so the error points at the last byte, or at the start if
    // nothing was read.
    if (i_ >= s_.size()) return fail(i_ == 0 ? 0 : i_ - 1, "missing element at the end");
    const char c = s_[i_];
    if (c == '{' || c == '[') return container(depth);
    if (c == '"') return text();
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    // A separator or closer where an element should begin covers "{}", "{1,}" and "{1,,2}", so
    // groups and lists in a result are never empty.
    if (c == ',' || c == '}' || c == ']') return fail(i_, "empty element");
    return fail(i_, unexpected(i_));
  }

  Result<NotationValue> container(int depth) {
    const size_t open = i_;
    const char close = s_[i_] == '{' ? '}' : ']';
    NotationValue v;
    v.kind = close == '}' ? NotationValue::Kind::group : NotationValue::Kind::list;
    v.column = column(open);
    // Checked before the recursion into element(), which bounds how deep the parser's own calls
    // can go.
    if (depth + 1 > kMaxNotationDepth) {
      return fail(open, "groups and lists nest more than " + std::to_string(kMaxNotationDepth) + " deep");
    }
    ++i_;
    while (true) {
      auto e = element(depth + 1);
      if (!e.ok()) {
        // Input that ran out inside a nested element is reported by each enclosing container in
        // turn, so the outermost one wins: "{1,[2" names the '{' at column 1. Other errors leave
        // the cursor before the end and pass through unchanged.
        if (i_ >= s_.size()) return fail(open, std::string("unclosed '") + s_[open] + "'");
        return e.error();
      }
      v.items.push_back(std::move(e).value());
      if (i_ >= s_.size()) return fail(open, std::string("unclosed '") + s_[open] + "'");
      if (s_[i_] == close) {
        ++i_;
        return v;
      }
      if (s_[i_] != ',') {
        // The wrong closer gets its own message: in "{1]" the error says that ']' closes '{'.
        if (s_[i_] == '}' || s_[i_] == ']') {
          return fail(i_, std::string("'") + s_[i_] + "' closes '" + s_[open] + "'");
        }
        return fail(i_, unexpected(i_));
      }
      ++i_;
    }
  }

  Result<NotationValue> text() {
    const size_t open = i_;
    // There are no escapes: the text runs to the next quote and may hold commas, braces and
    // spaces, but never a quote itself.
    const size_t close = s_.find('"', open + 1);
    if (close == std::string_view::npos) return fail(open, "unclosed quoted text");
    NotationValue v;
    v.kind = NotationValue::Kind::text;
    v.column = column(open);
    v.text = std::string(s_.substr(open + 1, close - open - 1));
    i_ = close + 1;
    return v;
  }

  Result<NotationValue> number() {
    const size_t start = i_;
    if (s_[i_] == '-') ++i_;
    const size_t digits = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    // For a lone '-' at the very end there is no offending character to show, so the error points
    // at the sign.
    if (i_ == digits) return fail(i_ < s_.size() ? i_ : start, "expected a digit after '-'");
    bool decimal = false;
    if (i_ < s_.size() && s_[i_] == '.') {
      decimal = true;
      ++i_;
      const size_t frac = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      if (i_ == frac) return fail(frac - 1, "expected a digit after the decimal point");
    }
    NotationValue v;
    v.column = column(start);
    const std::string_view written = s_.substr(start, i_ - start);
    auto d = Decimal::parse(written);
    if (!d.ok()) return fail(start, d.error().message);
    if (decimal) {
      v.kind = NotationValue::Kind::decimal;
      v.decimal = *d;
    } else {
      v.kind = NotationValue::Kind::integer;
      // Written without a decimal point, the value has no fractional digits, so its units are the
      // integer itself.
      v.integer = d->units();
    }
    return v;
  }

  std::string_view s_;
  size_t i_ = 0;
};

// Uses the column recorded while parsing, so a typed reader can point at a value without knowing
// its byte offset.
Error fail_at(const NotationValue& v, std::string msg) {
  return Error(std::move(msg), SourcePos{"", 1, v.column});
}

Error fail_at_start(std::string msg) { return Error(std::move(msg), SourcePos{"", 1, 1}); }

// Checks that `v` is an integer within int32.
Result<int32_t> int32_of(const NotationValue& v, const char* what) {
  if (!v.is_integer()) return fail_at(v, std::string(what) + " must be an integer");
  if (v.integer < INT32_MIN || v.integer > INT32_MAX) {
    return fail_at(v, std::string(what) + " is outside the 32-bit range");
  }
  return static_cast<int32_t>(v.integer);
}

struct IntPair {
  int32_t a, b;
};

// Every item a brace group of exactly two integers {a,b}, with each group's column.
struct PairsWithColumns {
  std::vector<IntPair> pairs;
  // Runs parallel to `pairs`: columns[i] is where the group behind pairs[i] starts, which lets
  // callers report errors after the notation itself is gone.
  std::vector<int> columns;
};

// `first` and `second` serve only to name the elements in error messages. Empty text gives no
// pairs and no error; sign, order and duplicates are left to the callers.
Result<PairsWithColumns> int_pairs_at(std::string_view text, const char* first, const char* second) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  const std::string shape = "{" + std::string(first) + "," + second + "}";
  PairsWithColumns out;
  out.pairs.reserve(n->size());
  for (const NotationValue& g : *n) {
    if (!g.is_group()) return fail_at(g, "expected a brace group " + shape);
    if (g.items.size() != 2) return fail_at(g, "a group holds two elements " + shape);
    auto a = int32_of(g.items[0], first);
    if (!a.ok()) return a.error();
    auto b = int32_of(g.items[1], second);
    if (!b.ok()) return b.error();
    out.pairs.push_back({*a, *b});
    out.columns.push_back(g.column);
  }
  return out;
}

Error fail_col(int column, std::string msg) { return Error(std::move(msg), SourcePos{"", 1, column}); }

}  // namespace

Result<Notation> read_notation(std::string_view text) { return Reader(text).read(); }

Error at_cell(const Error& e, const SourcePos& cell) {
  Error out = e;
  out.pos.path = cell.path;
  out.pos.line = cell.line;
  // Both columns count from 1, so one is taken off: a cell at column 10 with an error at column 4
  // gives 13. An error without a column keeps the cell's own.
  out.pos.column = cell.column + (e.pos.column > 0 ? e.pos.column - 1 : 0);
  return out;
}

// ---- Typed readers ----------------------------------------------------------

Result<std::vector<ItemCount>> read_item_list(std::string_view text) {
  auto p = int_pairs_at(text, "itemId", "count");
  if (!p.ok()) return p.error();
  const auto& pairs = p->pairs;
  // Must come before the loop, which refuses item id 0. Next to other groups, {0,0} is therefore
  // an error.
  if (pairs.size() == 1 && pairs[0].a == 0 && pairs[0].b == 0) return std::vector<ItemCount>{};
  if (pairs.size() > kMaxItemListGroups) {
    // Indexes count from 0, so this is the column of the first group over the limit.
    return fail_col(p->columns[kMaxItemListGroups],
                    "an item list holds at most " + std::to_string(kMaxItemListGroups) + " groups");
  }
  std::vector<ItemCount> out;
  std::set<int32_t> seen;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].a <= 0) return fail_col(p->columns[i], "item id must be positive (only {0,0} alone means no cost)");
    // A count of 0 is accepted for a positive id, unlike in read_per_class_items.
    if (pairs[i].b < 0) return fail_col(p->columns[i], "item count must not be negative");
    if (!seen.insert(pairs[i].a).second) {
      return fail_col(p->columns[i], "item " + std::to_string(pairs[i].a) + " occurs twice");
    }
    out.push_back({pairs[i].a, pairs[i].b});
  }
  return out;
}

Result<std::vector<AttrValue>> read_attribute_list(std::string_view text) {
  auto p = int_pairs_at(text, "attrId", "value");
  if (!p.ok()) return p.error();
  std::vector<AttrValue> out;
  for (size_t i = 0; i < p->pairs.size(); ++i) {
    const int32_t id = p->pairs[i].a;
    // Ids 15 to 100 fall in the gap and are refused. The value may have any sign, and a repeated
    // id is kept as a further entry.
    if (!((id >= 1 && id <= 14) || (id >= 101 && id <= 108))) {
      return fail_col(p->columns[i], "attribute id " + std::to_string(id) + " is not 1-14 or 101-108");
    }
    out.push_back({id, p->pairs[i].b});
  }
  return out;
}

Result<std::vector<WeightedChoice>> read_weighted_list(std::string_view text, int32_t total) {
  auto p = int_pairs_at(text, "choice", "weight");
  if (!p.ok()) return p.error();
  std::vector<WeightedChoice> out;
  // 64 bits wide, because a few int32 weights can already add up to more than an int32 holds.
  int64_t sum = 0;
  for (size_t i = 0; i < p->pairs.size(); ++i) {
    if (p->pairs[i].b <= 0) return fail_col(p->columns[i], "weight must be positive");
    sum += p->pairs[i].b;
    out.push_back({p->pairs[i].a, p->pairs[i].b});
  }
  // An empty list passes whatever the total is. Otherwise the match is exact: weights 30 and 70
  // fit a total of 100 and nothing else.
  if (!out.empty() && sum != total) {
    return fail_at_start("weights sum to " + std::to_string(sum) + ", not " + std::to_string(total));
  }
  return out;
}

// Expects weights that are not negative, as read_weighted_list ensures, because the casts to
// unsigned would turn a negative one into a huge share.
Result<int32_t> draw(const std::vector<WeightedChoice>& list, Random& random) {
  if (list.empty()) return Error("an empty weighted list can not be drawn");
  uint64_t sum = 0;
  for (const auto& c : list) sum += static_cast<uint64_t>(c.weight);
  // With no weight at all there is no range to draw from, so the first choice is taken without
  // using the random source.
  if (sum == 0) return list.front().choice;
  uint64_t r = random.below(sum);
  for (const auto& c : list) {
    // Walks the weights as adjoining ranges. With weights 30 and 70 and r = 45, the first is
    // passed, r drops to 15, and 15 < 70 picks the second.
    if (r < static_cast<uint64_t>(c.weight)) return c.choice;
    r -= static_cast<uint64_t>(c.weight);
  }
  // Every r below the sum returns inside the loop, so this line mainly gives the function a result
  // on all paths.
  return list.back().choice;
}

Result<std::vector<int32_t>> read_id_list(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<int32_t> out;
  for (const NotationValue& v : *n) {
    if (!v.is_integer()) return fail_at(v, "an id list holds plain integers without braces");
    auto id = int32_of(v, "id");
    if (!id.ok()) return id.error();
    // Id 0 is allowed, and repeated ids stay in the list in their written order.
    if (*id < 0) return fail_at(v, "an id must not be negative");
    out.push_back(*id);
  }
  return out;
}

namespace {

// A notation of exactly one brace group of `elements` elements (the group is [0]).
Result<Notation> one_group(std::string_view text, size_t elements, const char* shape) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  if (n->size() != 1) {
    // Points at the second item when there are too many, or at column 1 when there are none to
    // point at.
    return fail_col(n->size() > 1 ? (*n)[1].column : 1, std::string("expected exactly one group ") + shape);
  }
  if (!(*n)[0].is_group() || (*n)[0].items.size() != elements) {
    return fail_at((*n)[0], std::string("expected one group ") + shape);
  }
  return n;
}

}  // namespace

Result<std::optional<ScreenPoint>> read_screen_point(std::string_view text) {
  // An empty cell means no value and is a success with an empty optional; the same holds for the
  // other readers here that return an optional.
  if (text.empty()) return std::optional<ScreenPoint>();
  auto n = one_group(text, 2, "{x,y}");
  if (!n.ok()) return n.error();
  const auto& xy = (*n)[0].items;
  for (const NotationValue& v : xy) {
    if (!v.is_number()) return fail_at(v, "a coordinate must be a number");
    // 12.5 has scale 1 and passes, 12.25 has scale 2 and fails. Negative coordinates are accepted.
    if (v.number().scale() > 1) return fail_at(v, "a coordinate carries at most one decimal place");
  }
  return std::optional<ScreenPoint>(ScreenPoint{xy[0].number(), xy[1].number()});
}

Result<std::optional<MinMax>> read_min_max(std::string_view text) {
  if (text.empty()) return std::optional<MinMax>();
  auto n = one_group(text, 2, "{min,max}");
  if (!n.ok()) return n.error();
  const NotationValue& g = (*n)[0];
  auto lo = int32_of(g.items[0], "min");
  if (!lo.ok()) return lo.error();
  auto hi = int32_of(g.items[1], "max");
  if (!hi.ok()) return hi.error();
  // Equal bounds such as {5,5} are a valid range. The error points at the group because it
  // concerns both numbers.
  if (*lo > *hi) return fail_at(g, "min is greater than max");
  return std::optional<MinMax>(MinMax{*lo, *hi});
}

Result<std::optional<StarValues>> read_star_values(std::string_view text) {
  if (text.empty()) return std::optional<StarValues>();
  auto p = int_pairs_at(text, "stars", "value");
  if (!p.ok()) return p.error();
  if (p->pairs.size() != 3) {
    // Too many groups are reported at the fourth one, too few at column 1.
    return fail_col(p->pairs.size() > 3 ? p->columns[3] : 1, "a star value list holds exactly three groups");
  }
  StarValues out{};
  for (size_t i = 0; i < 3; ++i) {
    // The groups must come in star order, so the index gives the slot: {1,10},{2,20},{3,30} fills
    // values with 10, 20, 30.
    if (p->pairs[i].a != static_cast<int32_t>(i + 1)) {
      return fail_col(p->columns[i], "group " + std::to_string(i + 1) + " must be for " +
                                         std::to_string(i + 1) + (i == 0 ? " star" : " stars"));
    }
    out.values[i] = p->pairs[i].b;
  }
  return std::optional<StarValues>(out);
}

Result<std::vector<PartTypeId>> read_part_type_list(std::string_view text) {
  auto p = int_pairs_at(text, "partType", "id");
  if (!p.ok()) return p.error();
  std::vector<PartTypeId> out;
  std::set<int32_t> seen;
  for (size_t i = 0; i < p->pairs.size(); ++i) {
    const auto& [part, id] = p->pairs[i];
    if (part <= 0) return fail_col(p->columns[i], "part type must be positive");
    // An id of 0 passes, while a part type of 0 does not.
    if (id < 0) return fail_col(p->columns[i], "id must not be negative");
    if (!seen.insert(part).second) {
      return fail_col(p->columns[i], "part type " + std::to_string(part) + " occurs twice");
    }
    out.push_back({part, id});
  }
  return out;
}

Result<std::vector<WhereToGet>> read_where_to_get(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  if (n->size() > 3) return fail_at((*n)[3], "a where-to-get list holds at most three groups");
  std::vector<WhereToGet> out;
  for (const NotationValue& g : *n) {
    // The tests run from left to right, so the items are indexed only once the group is known to
    // hold two.
    if (!g.is_group() || g.items.size() != 2 || !g.items[0].is_text() || !g.items[1].is_text()) {
      return fail_at(g, "expected a group of two quoted texts {\"label\",\"window id\"}");
    }
    if (g.items[0].text.empty()) return fail_at(g.items[0], "empty label");
    if (g.items[1].text.empty()) return fail_at(g.items[1], "empty window id");
    out.push_back({g.items[0].text, g.items[1].text});
  }
  return out;
}

std::string ProgressText::render(int64_t counter) const { return render(std::to_string(counter)); }

// Puts the counter where the placeholder stood. "Won %d/10 times" is stored as "Won " and "/10
// times", so a counter of 3 renders as "Won 3/10 times".
std::string ProgressText::render(std::string_view counter) const {
  std::string out;
  out.reserve(before.size() + counter.size() + after.size());
  out += before;
  out += counter;
  out += after;
  return out;
}

Result<std::optional<ProgressText>> read_progress_text(std::string_view text) {
  if (text.empty()) return std::optional<ProgressText>();
  size_t found = std::string_view::npos;
  // Scans the whole text even after a match, so that a second placeholder is found and reported. A
  // '%' before any other character is plain text.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && (text[i + 1] == 'd' || text[i + 1] == 's')) {
      if (found != std::string_view::npos) {
        return Error("more than one counter placeholder", SourcePos{"", 1, utf8::column_of(text, i)});
      }
      found = i;
    }
  }
  if (found == std::string_view::npos) return fail_at_start("no counter placeholder %d or %s");
  size_t j = found + 2;
  if (j >= text.size() || text[j] != '/') {
    return Error("the placeholder must be followed by '/' and the target",
                 SourcePos{"", 1, utf8::column_of(text, j)});
  }
  ++j;
  const size_t digits = j;
  int64_t target = 0;
  while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
    // The bound allows for the largest digit, 9, so the multiplication and addition below can not
    // overflow.
    if (target > (INT64_MAX - 9) / 10) {
      return Error("target out of range", SourcePos{"", 1, utf8::column_of(text, digits)});
    }
    target = target * 10 + (text[j] - '0');
    ++j;
  }
  if (j == digits) {
    return Error("the placeholder must be followed by '/' and the target",
                 SourcePos{"", 1, utf8::column_of(text, digits)});
  }
  ProgressText out;
  out.before = std::string(text.substr(0, found));
  // Starts right after the two placeholder characters, so the slash and the written target stay in
  // the rendered text.
  out.after = std::string(text.substr(found + 2));
  out.placeholder = text[found + 1];
  out.target = target;
  return std::optional<ProgressText>(std::move(out));
}

Result<std::optional<Decimal>> read_number_string(std::string_view text) {
  if (text.empty()) return std::optional<Decimal>();
  auto d = Decimal::parse(text);
  if (!d.ok()) return d.error();
  return std::optional<Decimal>(*d);
}

Result<std::optional<IconName>> read_icon_name(std::string_view text) {
  if (text.empty()) return std::optional<IconName>();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Plain ASCII ranges keep the test independent of the locale. Any byte of a multi-byte
    // character fails it.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) {
      return Error(c == '/' ? "an icon name is a flat frame name, without folders"
                            : "unexpected character in an icon name",
                   SourcePos{"", 1, utf8::column_of(text, i)});
    }
  }
  // Single dots pass the loop above, so the extension and a double dot need checks of their own.
  if (text.ends_with(".png")) return fail_at_start("an icon name is written without '.png'");
  if (text.find("..") != std::string_view::npos) return fail_at_start("'..' in an icon name");
  return std::optional<IconName>(IconName{std::string(text)});
}


Result<std::vector<ClassItems>> read_per_class_items(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  if (n->empty()) return std::vector<ClassItems>{};
  std::vector<ClassItems> out;
  for (const NotationValue& g : *n) {
    if (!g.is_group() || g.items.size() != 2 || !g.items[1].is_list()) {
      return fail_at(g, "expected a group {class,[{itemId,count}]}");
    }
    auto cls = int32_of(g.items[0], "class");
    if (!cls.ok()) return cls.error();
    // The class expected next follows from the groups accepted so far: after two it is 3. This
    // enforces order and rules out gaps and duplicates in one comparison.
    const int32_t want = static_cast<int32_t>(out.size()) + 1;
    // Tested before the class number itself, so a surplus group is reported as such and not as a
    // wrong class.
    if (want > kHeroClassCount) return fail_at(g, "a per-class item list holds the classes 1, 2, 3 only");
    if (*cls != want) return fail_at(g.items[0], "expected class " + std::to_string(want) + " here (classes 1, 2, 3 in order)");
    const NotationValue& list = g.items[1];
    if (list.items.size() != 1) return fail_at(list, "each class holds one item group");
    const NotationValue& item = list.items[0];
    if (!item.is_group() || item.items.size() != 2) return fail_at(item, "expected an item group {itemId,count}");
    auto id = int32_of(item.items[0], "itemId");
    if (!id.ok()) return id.error();
    auto count = int32_of(item.items[1], "count");
    if (!count.ok()) return count.error();
    if (*id <= 0) return fail_at(item.items[0], "item id must be positive");
    if (*count <= 0) return fail_at(item.items[1], "item count must be positive");
    out.push_back({*cls, {{*id, *count}}});
  }
  // Too few groups are noticed only once the input is used up, so the error points at the end of
  // the text.
  if (out.size() != static_cast<size_t>(kHeroClassCount)) {
    return fail_col(utf8::column_of(text, text.size()), "a per-class item list holds the classes 1, 2, 3");
  }
  return out;
}

Result<std::vector<LevelText>> read_level_texts(std::string_view text, int32_t levels) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  // An empty cell is valid whatever `levels` is; once there is a group, all levels must be
  // present.
  if (n->empty()) return std::vector<LevelText>{};
  std::vector<LevelText> out;
  for (const NotationValue& g : *n) {
    if (!g.is_group() || g.items.size() != 2 || !g.items[1].is_text()) {
      return fail_at(g, "expected a group {level,\"text\"}");
    }
    auto level = int32_of(g.items[0], "level");
    if (!level.ok()) return level.error();
    // Works like the class check in read_per_class_items: the groups must run 1, 2, 3 and so on,
    // with `levels` as the upper end.
    const int32_t want = static_cast<int32_t>(out.size()) + 1;
    if (want > levels) return fail_at(g, "a level text list holds levels 1 to " + std::to_string(levels));
    if (*level != want) return fail_at(g.items[0], "expected level " + std::to_string(want) + " here (levels in order)");
    if (g.items[1].text.empty()) return fail_at(g.items[1], "empty level text");
    out.push_back({*level, g.items[1].text});
  }
  // The loop has already refused surplus groups, so a difference here means some are missing: two
  // groups with `levels` 3 end in "not 2".
  if (out.size() != static_cast<size_t>(levels)) {
    return fail_col(utf8::column_of(text, text.size()),
                    "a level text list holds levels 1 to " + std::to_string(levels) + ", not " +
                        std::to_string(out.size()));
  }
  return out;
}

}  // namespace court::common
