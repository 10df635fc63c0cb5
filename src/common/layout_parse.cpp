// Reading a layout file: one node record per line, nesting by indentation.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "base/excerpt.h"
#include "base/utf8.h"
#include "common/layout.h"

namespace court::common {

namespace {

using engine::NodeKind;

// Turns the text of a layout into a flat list of node records in file order, with nesting kept as
// parent indexes and strings replaced by ids. Layout::parse hands its own containers to
// Parser::run, which checks the encoding and gives parse_line one line at a time. parse_line
// splits the line into tokens, settles depth, kind and name, and looks each property up in kProps,
// whose row names the reader and the field it fills. Readers report positions within the current
// line, so line_ and line_no_ must be set before they run. The first error ends the parse.
constexpr unsigned bit(NodeKind k) { return 1u << static_cast<unsigned>(k); }
// GUIEditBox is absent because parse_line refuses it. A kind that layouts are to accept must be
// added here, or it could not even take pos or size.
constexpr unsigned kAll = bit(NodeKind::GUINode) | bit(NodeKind::GUIImage) | bit(NodeKind::GUIText) |
                          bit(NodeKind::GUIButton) | bit(NodeKind::GUICheckBox) |
                          bit(NodeKind::GUIScrollView) | bit(NodeKind::GUILoadingBar);
constexpr unsigned kImg = bit(NodeKind::GUIImage);
constexpr unsigned kTxt = bit(NodeKind::GUIText);
constexpr unsigned kBtn = bit(NodeKind::GUIButton);
constexpr unsigned kCk = bit(NodeKind::GUICheckBox);
constexpr unsigned kSv = bit(NodeKind::GUIScrollView);
constexpr unsigned kBar = bit(NodeKind::GUILoadingBar);

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool valid_node_name(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!is_name_char(c)) return false;
  }
  return true;
}

// One value as written on a line.
struct Token {
  // Views into the layout text, so a token must not outlive it.
  std::string_view text;  // for a quoted value: the raw text between the quotes
  size_t offset;          // byte offset in the line
  bool quoted = false;
};

// Declared early because Fill takes a Parser while the class itself comes later.
class Parser;

// Reads one property's value and stores it in the record.
using Fill = Status (*)(Parser& p, NodeRecord& r, const Token& value);

// `required` must stay within `kinds`: a kind that had to give a property it may not give could
// never be parsed.
struct PropInfo {
  std::string_view name;
  unsigned kinds;     // kinds that may give it, as a bit set of NodeKind
  unsigned required;  // kinds that must give it
  Fill fill;
  bool quoted = false;  // takes a quoted text (or @ for a keyed one); the others are bare
};

class Parser {
 public:
  Parser(std::string_view text, const std::string& file, const engine::SpriteFrameRegistry& frames)
      : text_(text), file_(file), frames_(frames) {}

  // Meant for one call per Parser: the line number, the string pool and the open levels are not
  // reset between runs.
  Status run(std::vector<NodeRecord>& records, std::vector<std::string>& strings, int& keys);

  // Value readers, one per way a property is written; the property table names them.
  Result<double> number(const Token& v) const;
  Result<engine::Vec2> pair(const Token& v) const;
  Result<engine::Vec2> anchor(const Token& v) const;
  Result<engine::Size> size(const Token& v) const;
  Result<std::vector<double>> numbers(const Token& v, size_t min_n, size_t max_n) const;
  Result<int> integer(const Token& v, int lo, int hi) const;
  Result<int> tag(const Token& v) const { return integer(v, INT32_MIN, INT32_MAX); }
  Result<int> font_size(const Token& v) const { return integer(v, 1, 512); }
  Result<engine::Color3> color(const Token& v) const;
  Result<bool> flag(const Token& v) const;
  Result<engine::Slice9> slice9(const Token& v) const;
  Result<engine::HAlign> h_align(const Token& v) const;
  Result<engine::VAlign> v_align(const Token& v) const;
  Result<double> percent(const Token& v) const;
  // Not const like the other readers, because it interns the frame name.
  Result<StrId> frame(const Token& v);
  // A quoted text into `text`, or `@` into the record's key (numbered in build order).
  Status keyed_or_text(NodeRecord& r, const Token& v);

  // `offset` counts bytes from the start of line_, not from the start of a token. Readers
  // therefore add v.offset to positions inside a value, or the column would be wrong.
  Error err(size_t offset, std::string msg) const {
    return Error(std::move(msg), {file_, line_no_, utf8::column_of(line_, offset)});
  }

 private:
  Status parse_line(std::vector<NodeRecord>& records);
  Status check_slice9(const NodeRecord& r, size_t at) const;
  Result<std::string> unquote(const Token& v) const;

  // Gives equal strings one id, the index in strings_, so a frame named by ten nodes is stored
  // once. The id is the size before the append. Strings are only ever appended here, so ids
  // already given out stay valid.
  StrId intern(std::string_view s) {
    auto it = pool_.find(std::string(s));
    if (it != pool_.end()) return it->second;
    StrId id = static_cast<StrId>(strings_->size());
    strings_->emplace_back(s);
    pool_.emplace(std::string(s), id);
    return id;
  }

  // The text, the file name and the frames are borrowed from the caller and must outlive the
  // parser.
  std::string_view text_;
  const std::string& file_;
  const engine::SpriteFrameRegistry& frames_;
  std::string_view line_;
  int line_no_ = 0;
  // Null until run sets them; intern and keyed_or_text dereference them, so neither may be called
  // earlier.
  std::vector<std::string>* strings_ = nullptr;
  int* keys_ = nullptr;
  std::unordered_map<std::string, StrId> pool_;
  // The record index open at each depth (the last record seen there).
  std::vector<int32_t> open_;
};

// The common shape of a property: one reader, one record field.
template <auto Read, auto Field>
Status fill(Parser& p, NodeRecord& r, const Token& v) {
  // Reader and field are template arguments, which makes each pairing a plain function that fits
  // the Fill pointer in kProps. On an error the field keeps its default.
  auto value = (p.*Read)(v);
  if (!value) return value.error();
  r.*Field = std::move(*value);
  return {};
}

// `scale=s` scales both ways, `scale=x,y` each way.
Status fill_scale(Parser& p, NodeRecord& r, const Token& v) {
  auto n = p.numbers(v, 1, 2);
  if (!n) return n.error();
  // numbers has already ensured one or two values, so index 0 exists. `scale=0.5` gives 0.5 both
  // ways, `scale=1,2` gives 1 across and 2 down.
  r.scale_x = (*n)[0];
  r.scale_y = n->size() == 2 ? (*n)[1] : (*n)[0];
  return {};
}

Status fill_flip(Parser& p, NodeRecord& r, const Token& v) {
  if (v.text == "x") r.flipped_x = true;
  else if (v.text == "y") r.flipped_y = true;
  else if (v.text == "xy") r.flipped_x = r.flipped_y = true;
  else return p.err(v.offset, "flip is x, y or xy");
  return {};
}

// Serves both `text` and `title`: a record has one kind, so the two properties can share the same
// text and key fields.
Status fill_words(Parser& p, NodeRecord& r, const Token& v) { return p.keyed_or_text(r, v); }

using R = NodeRecord;
using P = Parser;

// Every property: who may give it, who must, how it is read and which field it fills.
// A record must give its kind's required properties; the error names the first
// missing one in this order.
constexpr PropInfo kProps[] = {
    // name           may give      must give   read and fill
    {"tag",           kAll,         0,          fill<&P::tag, &R::tag>},
    {"pos",           kAll,         0,          fill<&P::pair, &R::position>},
    {"anchor",        kAll,         0,          fill<&P::anchor, &R::anchor>},
    {"size",          kAll,         0,          fill<&P::size, &R::size>},
    {"scale",         kAll,         0,          fill_scale},
    {"visible",       kAll,         0,          fill<&P::flag, &R::visible>},
    {"touchable",     kAll,         0,          fill<&P::flag, &R::touchable>},
    {"rotation",      kImg,         0,          fill<&P::number, &R::rotation>},
    {"flip",          kImg,         0,          fill_flip},
    {"frame",         kImg | kBar,  kImg | kBar, fill<&P::frame, &R::frame>},
    {"slice9",        kImg | kBtn,  0,          fill<&P::slice9, &R::slice9>},
    {"text",          kTxt,         kTxt,       fill_words, true},
    {"font",          kTxt,         kTxt,       fill<&P::font_size, &R::font_size>},
    {"color",         kTxt,         0,          fill<&P::color, &R::color>},
    {"area",          kTxt,         0,          fill<&P::size, &R::text_area>},
    {"align",         kTxt,         0,          fill<&P::h_align, &R::h_align>},
    {"valign",        kTxt,         0,          fill<&P::v_align, &R::v_align>},
    {"normal",        kBtn,         kBtn,       fill<&P::frame, &R::frame_normal>},
    {"pressed",       kBtn,         kBtn,       fill<&P::frame, &R::frame_pressed>},
    {"title",         kBtn,         0,          fill_words, true},
    {"title_font",    kBtn,         kBtn,       fill<&P::font_size, &R::font_size>},
    {"title_color",   kBtn,         kBtn,       fill<&P::color, &R::color>},
    {"box",           kCk,          kCk,        fill<&P::frame, &R::frame_box>},
    {"box_ticked",    kCk,          kCk,        fill<&P::frame, &R::frame_box_ticked>},
    {"box_disabled",  kCk,          kCk,        fill<&P::frame, &R::frame_box_disabled>},
    {"tick",          kCk,          kCk,        fill<&P::frame, &R::frame_tick>},
    {"tick_disabled", kCk,          kCk,        fill<&P::frame, &R::frame_tick_disabled>},
    {"bounce",        kSv,          kSv,        fill<&P::flag, &R::bounce>},
    {"inner",         kSv,          kSv,        fill<&P::size, &R::inner_size>},
    {"percent",       kBar,         kBar,       fill<&P::percent, &R::percent>},
};

// The returned pointer is the address of the table row, which parse_line also uses as the
// property's identity when it looks for repeated and missing ones.
const PropInfo* find_prop(std::string_view name) {
  for (const PropInfo& p : kProps) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

Status Parser::run(std::vector<NodeRecord>& records, std::vector<std::string>& strings, int& keys) {
  strings_ = &strings;
  keys_ = &keys;
  if (auto bad = utf8::first_invalid(text_)) {
    size_t line_start = text_.rfind('\n', *bad);
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    int line = 1;
    for (size_t i = 0; i < line_start; ++i) line += text_[i] == '\n';
    return Error("invalid UTF-8", {file_, line, utf8::column_of(text_.substr(line_start), *bad - line_start)});
  }
  // The mark is valid UTF-8 and so passes the check above. Left in, it would stick to the first
  // word and show up as an unknown node kind.
  if (text_.starts_with("\xEF\xBB\xBF")) {
    return Error("byte-order mark at the start of the layout: save it as UTF-8 without one", {file_, 1, 1});
  }
  size_t start = 0;
  while (start < text_.size()) {
    size_t nl = text_.find('\n', start);
    size_t end = nl == std::string_view::npos ? text_.size() : nl;
    line_ = text_.substr(start, end - start);
    ++line_no_;
    // Without a final newline this steps one past the end and the loop stops; with one it lands on
    // the end, so no extra empty line is counted.
    start = end + 1;
    if (Status s = parse_line(records); !s) return s;
  }
  // Also reached when the text holds nothing but blank lines and comments.
  if (records.empty()) return Error("empty layout: it needs the root record \"GUINode Node\"", {file_, 1, 1});
  return {};
}

Status Parser::parse_line(std::vector<NodeRecord>& records) {
  // Carriage returns and tabs are refused before blank lines and comments are skipped, so they are
  // errors there too.
  if (auto cr = line_.find('\r'); cr != std::string_view::npos) return err(cr, "carriage return in layout");
  if (auto tab = line_.find('\t'); tab != std::string_view::npos) {
    return err(tab, "tab in layout: indent with two spaces, separate with spaces");
  }
  size_t indent = line_.find_first_not_of(' ');
  if (indent == std::string_view::npos) return {};  // blank line
  if (line_[indent] == '#') return {};               // comment line

  // Tokens: bare words, or name="quoted value".
  std::vector<Token> toks;
  size_t i = indent;
  while (i < line_.size()) {
    if (line_[i] == ' ') {
      ++i;
      continue;
    }
    // A bare run stops at a space or a quote. For `title="a b"` it stops at the quote, and the
    // branch below takes the rest, spaces included.
    size_t from = i;
    while (i < line_.size() && line_[i] != ' ' && line_[i] != '"') ++i;
    if (i < line_.size() && line_[i] == '"') {
      // The first test also keeps `line_[i - 1]` from looking in front of the token.
      if (i == from || line_[i - 1] != '=') return err(i, "a quoted value must follow a property name and '='");
      // Remembers the opening quote for the error. The scan then moves two bytes at a backslash,
      // so an escaped quote does not end the value.
      size_t q = i++;
      while (i < line_.size() && line_[i] != '"') i += line_[i] == '\\' ? 2 : 1;
      // A backslash as the line's last byte moves i to one past the size, hence `>=` instead of
      // `==`.
      if (i >= line_.size()) return err(q, "unterminated quoted text");
      ++i;
      if (i < line_.size() && line_[i] != ' ') return err(i, "expected a space after the quoted text");
      // The token still holds the property name, the '=' and both quotes; the property loop below
      // strips them.
      toks.push_back({line_.substr(from, i - from), from, true});
    } else {
      toks.push_back({line_.substr(from, i - from), from, false});
    }
  }

  if (indent % 2 != 0) return err(0, "indentation must be a multiple of two spaces");
  int depth = static_cast<int>(indent / 2);
  if (records.empty() && depth != 0) return err(0, "the first record is the root and is not indented");
  if (!records.empty() && depth == 0) return err(indent, "only one root: every later record is indented");
  // open_ has one entry for each level down to the record above. After a record at depth 1 it
  // holds two, so depth 2 is accepted and depth 3 is not.
  if (depth > static_cast<int>(open_.size())) return err(0, "indented more than one level below the record above");
  if (depth > kMaxLayoutDepth) {
    return err(indent, "nested " + std::to_string(depth) + " levels deep; a layout nests at most " +
                           std::to_string(kMaxLayoutDepth));
  }

  // There is at least one token, since the line has a character that is neither a space nor the
  // start of a comment.
  const Token& kind_tok = toks[0];
  auto kind = engine::parse_kind(kind_tok.text);
  if (!kind) return err(kind_tok.offset, "unknown node kind '" + excerpt(kind_tok.text) + "'");
  if (*kind == NodeKind::GUIEditBox) return err(kind_tok.offset, "layouts hold no text-entry control");
  // A property in second place means the name was left out. With nothing after the kind, the error
  // points to the end of the line.
  if (toks.size() < 2 || toks[1].quoted || toks[1].text.find('=') != std::string_view::npos) {
    return err(toks.size() < 2 ? line_.size() : toks[1].offset, "expected a node name after the kind");
  }
  const Token& name_tok = toks[1];
  if (!valid_node_name(name_tok.text)) {
    return err(name_tok.offset, "invalid node name '" + excerpt(name_tok.text) + "' (letters, digits, '_')");
  }

  NodeRecord r;
  r.kind = *kind;
  r.line = line_no_;
  r.name = intern(name_tok.text);
  // Defaults that depend on the kind are set before the properties are read, so a written `anchor`
  // or `touchable` replaces them.
  bool centred_anchor = *kind != NodeKind::GUINode && *kind != NodeKind::GUIScrollView;
  r.anchor = centred_anchor ? engine::Vec2{0.5, 0.5} : engine::Vec2{0, 0};
  r.touchable = *kind == NodeKind::GUIButton || *kind == NodeKind::GUICheckBox || *kind == NodeKind::GUIScrollView;

  if (depth == 0) {
    if (*kind != NodeKind::GUINode || name_tok.text != "Node") {
      return err(kind_tok.offset, "the root is a plain node named Node: \"GUINode Node\"");
    }
    if (toks.size() > 2) return err(toks[2].offset, "the root takes no properties");
    r.parent = -1;
  } else {
    // The latest record one level up. The depth check above guarantees that this entry exists.
    r.parent = open_[depth - 1];
  }

  std::vector<const PropInfo*> given;
  // The insets can only be compared with the frames once the whole line is read, because `frame`
  // may come after `slice9`.
  size_t slice9_at = 0;  // where the 9-slice insets were given, for the frame check below
  for (size_t t = 2; t < toks.size(); ++t) {
    const Token& tok = toks[t];
    // The first '=' splits name from value, so a later one belongs to the value: `title="a=b"` has
    // the value a=b.
    size_t eq = tok.text.find('=');
    if (eq == std::string_view::npos) return err(tok.offset, "expected property=value, got '" + excerpt(tok.text) + "'");
    std::string_view pname = tok.text.substr(0, eq);
    const PropInfo* info = find_prop(pname);
    if (!info) return err(tok.offset, "unknown property '" + excerpt(pname) + "'");
    if (!(info->kinds & bit(*kind))) {
      return err(tok.offset, "property '" + excerpt(pname) + "' does not apply to " +
                                 std::string(engine::kind_name(*kind)));
    }
    for (const PropInfo* g : given) {
      if (g == info) return err(tok.offset, "property '" + excerpt(pname) + "' given twice");
    }
    given.push_back(info);
    Token value{tok.text.substr(eq + 1), tok.offset + eq + 1, tok.quoted};
    // Drops the quotes and moves the offset past the opening one. For `title="Go"` at offset 10,
    // the value starts at 16 with the quote and at 17 without it. The tokenizer keeps both quotes,
    // so there are always two bytes to remove.
    if (value.quoted) value.text = value.text.substr(1, value.text.size() - 2), ++value.offset;
    // An empty quoted value is a valid empty text; only a bare one counts as missing.
    if (value.text.empty() && !value.quoted) return err(value.offset, "missing value of '" + excerpt(pname) + "'");
    if (value.quoted && !info->quoted) {
      // One byte back is the opening quote, which is where the mistake begins.
      return err(value.offset - 1, "property '" + excerpt(pname) + "' takes no quoted text");
    }
    if (info->name == "slice9") slice9_at = value.offset;
    if (Status s = info->fill(*this, r, value); !s) return s;
  }
  // Goes through the table, not the line, so which missing property is named does not depend on
  // the order they were written in.
  for (const PropInfo& p : kProps) {
    if (!(p.required & bit(*kind))) continue;
    if (std::find(given.begin(), given.end(), &p) == given.end()) {
      return err(kind_tok.offset, std::string(engine::kind_name(*kind)) + " " + excerpt(name_tok.text) +
                                      " needs '" + std::string(p.name) + "'");
    }
  }

  if (r.slice9.enabled) {
    if (Status s = check_slice9(r, slice9_at); !s) return s;
  }

  // Closes this level and the deeper ones, then opens the new record. With open_ at 0,1,2, record
  // 3 at depth 1 leaves 0,3, so a following line at depth 2 gets parent 3 and no longer 1.
  open_.resize(static_cast<size_t>(depth));
  // The index is taken before push_back, when the size equals the position the record will get.
  open_.push_back(static_cast<int32_t>(records.size()));
  records.push_back(r);
  return {};
}

Status Parser::keyed_or_text(NodeRecord& r, const Token& v) {
  if (!v.quoted) {
    // The bare `@` asks for a key; a quoted "@" is an ordinary literal text.
    if (v.text != "@") return err(v.offset, "expected @ (a keyed text) or a quoted text");
    // Keys follow the order of keyed records in the file. Adding, removing or moving one renumbers
    // those after it, so the string tables must change along with the layout.
    r.key = ++*keys_;
    return {};
  }
  auto s = unquote(v);
  if (!s) return s.error();
  // The unescaped text is stored, so two spellings that mean the same words share an id.
  r.text = intern(*s);
  return {};
}

Result<engine::Vec2> Parser::anchor(const Token& v) const {
  auto p = pair(v);
  if (!p) return p.error();
  if (p->x < 0 || p->x > 1 || p->y < 0 || p->y > 1) return err(v.offset, "anchor fractions lie in 0..1");
  return *p;
}

Result<engine::Size> Parser::size(const Token& v) const {
  auto p = pair(v);
  if (!p) return p.error();
  if (p->x < 0 || p->y < 0) return err(v.offset, "a size is not negative");
  return engine::Size{p->x, p->y};
}

Result<engine::Slice9> Parser::slice9(const Token& v) const {
  auto n = numbers(v, 4, 4);
  if (!n) return n.error();
  for (double d : *n) {
    if (d < 0) return err(v.offset, "9-slice insets are not negative");
  }
  // `true` marks the insets as given, which is what makes parse_line run check_slice9.
  return engine::Slice9{true, {(*n)[0], (*n)[1], (*n)[2], (*n)[3]}};
}

Result<engine::HAlign> Parser::h_align(const Token& v) const {
  if (v.text == "left") return engine::HAlign::left;
  if (v.text == "center") return engine::HAlign::center;
  if (v.text == "right") return engine::HAlign::right;
  return err(v.offset, "align is left, center or right");
}

Result<engine::VAlign> Parser::v_align(const Token& v) const {
  if (v.text == "top") return engine::VAlign::top;
  if (v.text == "center") return engine::VAlign::center;
  return err(v.offset, "valign is top or center");
}

Result<double> Parser::percent(const Token& v) const {
  auto n = number(v);
  if (!n) return n.error();
  if (*n < 0 || *n > 100) return err(v.offset, "percent lies in 0..100");
  return *n;
}

// The insets cut the frame into nine pieces, so the left border and the centre
// fit across it and the top border and the centre fit down it; for a button, in
// both of its frames.
Status Parser::check_slice9(const NodeRecord& r, size_t at) const {
  const engine::Rect& in = r.slice9.insets;
  // An image names `frame`, a button the normal and pressed ones. Those the kind does not use hold
  // kNoString and are skipped.
  for (StrId f : {r.frame, r.frame_normal, r.frame_pressed}) {
    if (f == kNoString) continue;
    const engine::SpriteFrame* frame = frames_.find((*strings_)[f]);
    if (!frame) continue;  // refused where it was named
    // Touching the edge is allowed: x 10 and width 20 fit a frame 30 wide, while width 21 reaches
    // 31 and is refused.
    if (in.x + in.width > frame->size.width || in.y + in.height > frame->size.height) {
      char size[48];
      std::snprintf(size, sizeof size, "%g x %g", frame->size.width, frame->size.height);
      return err(at, "9-slice insets reach beyond frame '" + frame->name + "' (" + size + ")");
    }
  }
  return {};
}

Result<double> Parser::number(const Token& v) const {
  std::string_view s = v.text;
  // Plain decimals only: an optional '-', digits, an optional fraction.
  size_t i = s.starts_with('-') ? 1 : 0;
  size_t digits = 0, dots = 0;
  // from_chars alone would also take exponents, "inf" and "nan", so characters are checked first.
  // `1e5` is refused at the column of the 'e'.
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] >= '0' && s[k] <= '9') ++digits;
    else if (s[k] == '.') ++dots;
    else return err(v.offset + k, "expected a number, got '" + excerpt(s) + "'");
  }
  // Refuses "-", ".5", "-.5", "5." and "1.2.3". The digit count is tested first, which keeps s[i]
  // and s.back() from being read on an empty value.
  if (digits == 0 || dots > 1 || s[i] == '.' || s.back() == '.') {
    return err(v.offset, "expected a number, got '" + excerpt(s) + "'");
  }
  double d = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), d);
  // Also caps the magnitude at ten million: 10000000 passes and 10000001 does not.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(d) || std::abs(d) > 1e7) {
    return err(v.offset, "number out of range: '" + excerpt(s) + "'");
  }
  return d;
}

Result<std::vector<double>> Parser::numbers(const Token& v, size_t min_n, size_t max_n) const {
  std::vector<double> out;
  size_t from = 0;
  for (;;) {
    size_t comma = v.text.find(',', from);
    // Each part carries its own offset in the line, so an error in the second number points there
    // and not to the start of the value.
    Token part{v.text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from),
               v.offset + from};
    // Catches "1,,2" and also "1,", where the part after the last comma is empty.
    if (part.text.empty()) return err(part.offset, "missing number");
    auto d = number(part);
    if (!d) return d.error();
    out.push_back(*d);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  // The count is checked after the parts are read, so "1,x,3" given as a pair is reported for the
  // x, not for having three parts.
  if (out.size() < min_n || out.size() > max_n) {
    std::string want = min_n == max_n ? std::to_string(min_n) : std::to_string(min_n) + " or " + std::to_string(max_n);
    return err(v.offset, "expected " + want + " numbers separated by commas");
  }
  return out;
}

Result<engine::Vec2> Parser::pair(const Token& v) const {
  auto n = numbers(v, 2, 2);
  if (!n) return n.error();
  return engine::Vec2{(*n)[0], (*n)[1]};
}

Result<int> Parser::integer(const Token& v, int lo, int hi) const {
  // Parsed as 64 bits so that values a little beyond int still parse and get the range message. A
  // value too long even for 64 bits is reported as not an integer.
  int64_t n = 0;
  auto res = std::from_chars(v.text.data(), v.text.data() + v.text.size(), n);
  // The end pointer must reach the end of the value, otherwise "12px" would pass as 12.
  if (res.ec != std::errc() || res.ptr != v.text.data() + v.text.size() || v.text.starts_with('+')) {
    return err(v.offset, "expected an integer, got '" + excerpt(v.text) + "'");
  }
  if (n < lo || n > hi) {
    return err(v.offset, "integer out of range " + std::to_string(lo) + ".." + std::to_string(hi));
  }
  return static_cast<int>(n);
}

Result<engine::Color3> Parser::color(const Token& v) const {
  int c[3];
  size_t from = 0;
  for (int k = 0; k < 3; ++k) {
    size_t comma = v.text.find(',', from);
    // A comma must follow the first two parts and none the third: "255,0" fails on the second
    // pass, "1,2,3,4" on the third.
    if ((k < 2) != (comma != std::string_view::npos)) return err(v.offset, "a colour is red,green,blue");
    Token part{v.text.substr(from, k < 2 ? comma - from : std::string_view::npos), v.offset + from};
    auto n = integer(part, 0, 255);
    if (!n) return n.error();
    c[k] = *n;
    // On the last pass comma is npos and the sum wraps to 0, which is harmless because the loop
    // ends there.
    from = comma + 1;
  }
  return engine::Color3{static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
}

Result<bool> Parser::flag(const Token& v) const {
  if (v.text == "1") return true;
  if (v.text == "0") return false;
  return err(v.offset, "expected 0 or 1");
}

Result<StrId> Parser::frame(const Token& v) {
  auto flat = engine::SpriteFrameRegistry::flat_name_of(v.text);
  if (!flat) return err(v.offset, "a frame is written res/<flat name>.png, got '" + excerpt(v.text) + "'");
  if (!frames_.contains(*flat)) return err(v.offset, "unknown frame '" + excerpt(*flat) + "'");
  // The record keeps the flat name, not the path as written, because that is the name check_slice9
  // looks up in the registry.
  return intern(*flat);
}

Result<std::string> Parser::unquote(const Token& v) const {
  std::string out;
  for (size_t k = 0; k < v.text.size(); ++k) {
    char c = v.text[k];
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash with nothing after it yields a zero byte here, matches no escape and ends as an
    // error.
    char e = k + 1 < v.text.size() ? v.text[k + 1] : '\0';
    if (e == 'n') out += '\n';
    else if (e == '"') out += '"';
    else if (e == '\\') out += '\\';
    else return err(v.offset + k, "unknown escape: only \\n, \\\" and \\\\");
    // Skips the escaped character so it is not read again: two backslashes followed by n give one
    // backslash and the letter n, not a line break.
    ++k;
  }
  return out;
}

}  // namespace

Result<Layout> Layout::parse(std::string_view text, const std::string& file, const std::string& module,
                             const engine::SpriteFrameRegistry& frames, const TextSource* texts) {
  // A bad module path has no place in the text, so it is reported at the start of the file.
  auto mp = parse_module_path(module);
  if (!mp) return Error(mp.error().message, {file, 1, 1});
  Layout l;
  l.module_ = module;
  l.folder_ = mp->folder;
  l.name_ = mp->name;
  l.file_ = file;
  // The pointer is kept without taking ownership, so the text source must live as long as the
  // layout uses it.
  l.texts_ = texts;
  Parser p(text, file, frames);
  // The parser writes straight into the layout's own members. On an error the half-filled layout
  // is dropped and the caller gets only the error.
  if (Status s = p.run(l.records_, l.strings_, l.key_count_); !s) return s.error();
  return l;
}

}  // namespace court::common
