// Reading a layout file: one node record per line, nesting by indentation.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "base/utf8.h"
#include "common/layout.h"

namespace court::common {

namespace {

using engine::NodeKind;

// What a property may hold.
enum class Prop {
  tag, pos, anchor, size, scale, visible, touchable, rotation, flip, frame, slice9, text, font,
  color, area, align, valign, normal, pressed, title, title_font, title_color, box, box_ticked,
  box_disabled, tick, tick_disabled, bounce, inner, percent,
};

struct PropInfo {
  std::string_view name;
  Prop prop;
  // Kinds that may give it, as a bit set of NodeKind.
  unsigned kinds;
};

constexpr unsigned bit(NodeKind k) { return 1u << static_cast<unsigned>(k); }
constexpr unsigned kAll = bit(NodeKind::GUINode) | bit(NodeKind::GUIImage) | bit(NodeKind::GUIText) |
                          bit(NodeKind::GUIButton) | bit(NodeKind::GUICheckBox) |
                          bit(NodeKind::GUIScrollView) | bit(NodeKind::GUILoadingBar);
constexpr unsigned kImg = bit(NodeKind::GUIImage);
constexpr unsigned kTxt = bit(NodeKind::GUIText);
constexpr unsigned kBtn = bit(NodeKind::GUIButton);
constexpr unsigned kCk = bit(NodeKind::GUICheckBox);
constexpr unsigned kSv = bit(NodeKind::GUIScrollView);
constexpr unsigned kBar = bit(NodeKind::GUILoadingBar);

constexpr PropInfo kProps[] = {
    {"tag", Prop::tag, kAll},
    {"pos", Prop::pos, kAll},
    {"anchor", Prop::anchor, kAll},
    {"size", Prop::size, kAll},
    {"scale", Prop::scale, kAll},
    {"visible", Prop::visible, kAll},
    {"touchable", Prop::touchable, kAll},
    {"rotation", Prop::rotation, kImg},
    {"flip", Prop::flip, kImg},
    {"frame", Prop::frame, kImg | kBar},
    {"slice9", Prop::slice9, kImg | kBtn},
    {"text", Prop::text, kTxt},
    {"font", Prop::font, kTxt},
    {"color", Prop::color, kTxt},
    {"area", Prop::area, kTxt},
    {"align", Prop::align, kTxt},
    {"valign", Prop::valign, kTxt},
    {"normal", Prop::normal, kBtn},
    {"pressed", Prop::pressed, kBtn},
    {"title", Prop::title, kBtn},
    {"title_font", Prop::title_font, kBtn},
    {"title_color", Prop::title_color, kBtn},
    {"box", Prop::box, kCk},
    {"box_ticked", Prop::box_ticked, kCk},
    {"box_disabled", Prop::box_disabled, kCk},
    {"tick", Prop::tick, kCk},
    {"tick_disabled", Prop::tick_disabled, kCk},
    {"bounce", Prop::bounce, kSv},
    {"inner", Prop::inner, kSv},
    {"percent", Prop::percent, kBar},
};

// Properties a record of a kind must give.
struct Required {
  NodeKind kind;
  std::initializer_list<Prop> props;
};
const Required kRequired[] = {
    {NodeKind::GUIImage, {Prop::frame}},
    {NodeKind::GUIText, {Prop::text, Prop::font}},
    {NodeKind::GUIButton, {Prop::normal, Prop::pressed, Prop::title_font, Prop::title_color}},
    {NodeKind::GUICheckBox,
     {Prop::box, Prop::box_ticked, Prop::box_disabled, Prop::tick, Prop::tick_disabled}},
    {NodeKind::GUIScrollView, {Prop::bounce, Prop::inner}},
    {NodeKind::GUILoadingBar, {Prop::frame, Prop::percent}},
};

const PropInfo* find_prop(std::string_view name) {
  for (const PropInfo& p : kProps) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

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

// Stores a parsed value, or passes its error on.
template <class T, class U>
Status put(Result<T> value, U& out) {
  if (!value) return value.error();
  out = std::move(*value);
  return {};
}

class Parser {
 public:
  Parser(std::string_view text, const std::string& file, const engine::SpriteFrameRegistry& frames)
      : text_(text), file_(file), frames_(frames) {}

  Status run(std::vector<NodeRecord>& records, std::vector<std::string>& strings, int& keys);

 private:
  struct Token {
    std::string_view text;  // for a quoted value: the raw text between the quotes
    size_t offset;          // byte offset in the line
    bool quoted = false;
  };

  Error err(size_t offset, std::string msg) const {
    return Error(std::move(msg), {file_, line_no_, utf8::column_of(line_, offset)});
  }

  Status parse_line(std::vector<NodeRecord>& records, int& keys);
  Status set_prop(NodeRecord& r, const PropInfo& info, const Token& value, int& keys);
  Status check_slice9(const NodeRecord& r, size_t at) const;

  Result<std::vector<double>> numbers(const Token& v, size_t min_n, size_t max_n) const;
  Result<double> number(const Token& v) const;
  Result<engine::Vec2> pair(const Token& v) const;
  Result<int> integer(const Token& v, int lo, int hi) const;
  Result<engine::Color3> color(const Token& v) const;
  Result<bool> flag(const Token& v) const;
  Result<StrId> frame(const Token& v);
  Result<std::string> unquote(const Token& v) const;

  StrId intern(std::string_view s) {
    auto it = pool_.find(std::string(s));
    if (it != pool_.end()) return it->second;
    StrId id = static_cast<StrId>(strings_->size());
    strings_->emplace_back(s);
    pool_.emplace(std::string(s), id);
    return id;
  }

  std::string_view text_;
  const std::string& file_;
  const engine::SpriteFrameRegistry& frames_;
  std::string_view line_;
  int line_no_ = 0;
  std::vector<std::string>* strings_ = nullptr;
  std::unordered_map<std::string, StrId> pool_;
  // The record index open at each depth (the last record seen there).
  std::vector<int32_t> open_;
};

Status Parser::run(std::vector<NodeRecord>& records, std::vector<std::string>& strings, int& keys) {
  strings_ = &strings;
  if (auto bad = utf8::first_invalid(text_)) {
    size_t line_start = text_.rfind('\n', *bad);
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    int line = 1;
    for (size_t i = 0; i < line_start; ++i) line += text_[i] == '\n';
    return Error("invalid UTF-8", {file_, line, utf8::column_of(text_.substr(line_start), *bad - line_start)});
  }
  if (text_.starts_with("\xEF\xBB\xBF")) {
    return Error("byte-order mark at the start of the layout: save it as UTF-8 without one", {file_, 1, 1});
  }
  size_t start = 0;
  while (start < text_.size()) {
    size_t nl = text_.find('\n', start);
    size_t end = nl == std::string_view::npos ? text_.size() : nl;
    line_ = text_.substr(start, end - start);
    ++line_no_;
    start = end + 1;
    if (Status s = parse_line(records, keys); !s) return s;
  }
  if (records.empty()) return Error("empty layout: it needs the root record \"GUINode Node\"", {file_, 1, 1});
  return {};
}

Status Parser::parse_line(std::vector<NodeRecord>& records, int& keys) {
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
    size_t from = i;
    while (i < line_.size() && line_[i] != ' ' && line_[i] != '"') ++i;
    if (i < line_.size() && line_[i] == '"') {
      if (i == from || line_[i - 1] != '=') return err(i, "a quoted value must follow a property name and '='");
      size_t q = i++;
      while (i < line_.size() && line_[i] != '"') i += line_[i] == '\\' ? 2 : 1;
      if (i >= line_.size()) return err(q, "unterminated quoted text");
      ++i;
      if (i < line_.size() && line_[i] != ' ') return err(i, "expected a space after the quoted text");
      toks.push_back({line_.substr(from, i - from), from, true});
    } else {
      toks.push_back({line_.substr(from, i - from), from, false});
    }
  }

  if (indent % 2 != 0) return err(0, "indentation must be a multiple of two spaces");
  int depth = static_cast<int>(indent / 2);
  if (records.empty() && depth != 0) return err(0, "the first record is the root and is not indented");
  if (!records.empty() && depth == 0) return err(indent, "only one root: every later record is indented");
  if (depth > static_cast<int>(open_.size())) return err(0, "indented more than one level below the record above");

  const Token& kind_tok = toks[0];
  auto kind = engine::parse_kind(kind_tok.text);
  if (!kind) return err(kind_tok.offset, "unknown node kind '" + std::string(kind_tok.text) + "'");
  if (*kind == NodeKind::GUIEditBox) return err(kind_tok.offset, "layouts hold no text-entry control");
  if (toks.size() < 2 || toks[1].quoted || toks[1].text.find('=') != std::string_view::npos) {
    return err(toks.size() < 2 ? line_.size() : toks[1].offset, "expected a node name after the kind");
  }
  const Token& name_tok = toks[1];
  if (!valid_node_name(name_tok.text)) {
    return err(name_tok.offset, "invalid node name '" + std::string(name_tok.text) + "' (letters, digits, '_')");
  }

  NodeRecord r;
  r.kind = *kind;
  r.line = line_no_;
  r.name = intern(name_tok.text);
  bool dot_five = *kind != NodeKind::GUINode && *kind != NodeKind::GUIScrollView;
  r.anchor = dot_five ? engine::Vec2{0.5, 0.5} : engine::Vec2{0, 0};
  r.touchable = *kind == NodeKind::GUIButton || *kind == NodeKind::GUICheckBox || *kind == NodeKind::GUIScrollView;

  if (depth == 0) {
    if (*kind != NodeKind::GUINode || name_tok.text != "Node") {
      return err(kind_tok.offset, "the root is a plain node named Node: \"GUINode Node\"");
    }
    if (toks.size() > 2) return err(toks[2].offset, "the root takes no properties");
    r.parent = -1;
  } else {
    r.parent = open_[depth - 1];
  }

  std::vector<Prop> given;
  size_t slice9_at = 0;  // where the 9-slice insets were given, for the frame check below
  for (size_t t = 2; t < toks.size(); ++t) {
    const Token& tok = toks[t];
    size_t eq = tok.text.find('=');
    if (eq == std::string_view::npos) return err(tok.offset, "expected property=value, got '" + std::string(tok.text) + "'");
    std::string_view pname = tok.text.substr(0, eq);
    const PropInfo* info = find_prop(pname);
    if (!info) return err(tok.offset, "unknown property '" + std::string(pname) + "'");
    if (!(info->kinds & bit(*kind))) {
      return err(tok.offset, "property '" + std::string(pname) + "' does not apply to " +
                                 std::string(engine::kind_name(*kind)));
    }
    for (Prop g : given) {
      if (g == info->prop) return err(tok.offset, "property '" + std::string(pname) + "' given twice");
    }
    given.push_back(info->prop);
    Token value{tok.text.substr(eq + 1), tok.offset + eq + 1, tok.quoted};
    if (value.quoted) value.text = value.text.substr(1, value.text.size() - 2), ++value.offset;
    if (value.text.empty() && !value.quoted) return err(value.offset, "missing value of '" + std::string(pname) + "'");
    if (info->prop == Prop::slice9) slice9_at = value.offset;
    if (Status s = set_prop(r, *info, value, keys); !s) return s;
  }
  for (const Required& req : kRequired) {
    if (req.kind != *kind) continue;
    for (Prop p : req.props) {
      bool has = false;
      for (Prop g : given) has = has || g == p;
      if (!has) {
        std::string_view pname;
        for (const PropInfo& info : kProps) {
          if (info.prop == p) pname = info.name;
        }
        return err(kind_tok.offset, std::string(engine::kind_name(*kind)) + " " +
                                        std::string(name_tok.text) + " needs '" + std::string(pname) + "'");
      }
    }
  }

  if (r.slice9.enabled) {
    if (Status s = check_slice9(r, slice9_at); !s) return s;
  }

  open_.resize(static_cast<size_t>(depth));
  open_.push_back(static_cast<int32_t>(records.size()));
  records.push_back(r);
  return {};
}

Status Parser::set_prop(NodeRecord& r, const PropInfo& info, const Token& v, int& keys) {
  auto keyed_or_text = [&](StrId& out) -> Status {
    if (!v.quoted) {
      if (v.text != "@") return err(v.offset, "expected @ (a keyed text) or a quoted text");
      r.key = ++keys;
      return {};
    }
    auto s = unquote(v);
    if (!s) return s.error();
    out = intern(*s);
    return {};
  };
  auto need_bare = [&]() -> Status {
    if (v.quoted) return err(v.offset - 1, "property '" + std::string(info.name) + "' takes no quoted text");
    return {};
  };
  if (info.prop != Prop::text && info.prop != Prop::title) {
    if (Status s = need_bare(); !s) return s;
  }
  switch (info.prop) {
    case Prop::tag:
      return put(integer(v, INT32_MIN, INT32_MAX), r.tag);
    case Prop::pos:
      return put(pair(v), r.position);
    case Prop::anchor: {
      auto p = pair(v);
      if (!p) return p.error();
      if (p->x < 0 || p->x > 1 || p->y < 0 || p->y > 1) return err(v.offset, "anchor fractions lie in 0..1");
      r.anchor = *p;
      return {};
    }
    case Prop::size:
    case Prop::area:
    case Prop::inner: {
      auto p = pair(v);
      if (!p) return p.error();
      if (p->x < 0 || p->y < 0) return err(v.offset, "a size is not negative");
      engine::Size s{p->x, p->y};
      (info.prop == Prop::size ? r.size : info.prop == Prop::area ? r.text_area : r.inner_size) = s;
      return {};
    }
    case Prop::scale: {
      auto n = numbers(v, 1, 2);
      if (!n) return n.error();
      r.scale_x = (*n)[0];
      r.scale_y = n->size() == 2 ? (*n)[1] : (*n)[0];
      return {};
    }
    case Prop::visible:
    case Prop::touchable:
    case Prop::bounce: {
      auto b = flag(v);
      if (!b) return b.error();
      (info.prop == Prop::visible ? r.visible : info.prop == Prop::touchable ? r.touchable : r.bounce) = *b;
      return {};
    }
    case Prop::rotation:
      return put(number(v), r.rotation);
    case Prop::flip:
      if (v.text == "x") r.flipped_x = true;
      else if (v.text == "y") r.flipped_y = true;
      else if (v.text == "xy") r.flipped_x = r.flipped_y = true;
      else return err(v.offset, "flip is x, y or xy");
      return {};
    case Prop::slice9: {
      auto n = numbers(v, 4, 4);
      if (!n) return n.error();
      for (double d : *n) {
        if (d < 0) return err(v.offset, "9-slice insets are not negative");
      }
      r.slice9 = {true, {(*n)[0], (*n)[1], (*n)[2], (*n)[3]}};
      return {};
    }
    case Prop::text:
    case Prop::title:
      return keyed_or_text(r.text);
    case Prop::font:
    case Prop::title_font:
      return put(integer(v, 1, 512), r.font_size);
    case Prop::color:
    case Prop::title_color:
      return put(color(v), r.color);
    case Prop::align:
      if (v.text == "left") r.h_align = engine::HAlign::left;
      else if (v.text == "center") r.h_align = engine::HAlign::center;
      else if (v.text == "right") r.h_align = engine::HAlign::right;
      else return err(v.offset, "align is left, center or right");
      return {};
    case Prop::valign:
      if (v.text == "top") r.v_align = engine::VAlign::top;
      else if (v.text == "center") r.v_align = engine::VAlign::center;
      else return err(v.offset, "valign is top or center");
      return {};
    case Prop::percent: {
      auto n = number(v);
      if (!n) return n.error();
      if (*n < 0 || *n > 100) return err(v.offset, "percent lies in 0..100");
      r.percent = *n;
      return {};
    }
    case Prop::frame:
    case Prop::normal:
    case Prop::box:
    case Prop::pressed:
    case Prop::box_ticked:
    case Prop::box_disabled:
    case Prop::tick:
    case Prop::tick_disabled: {
      auto f = frame(v);
      if (!f) return f.error();
      switch (info.prop) {
        case Prop::pressed: case Prop::box_ticked: r.frame2 = *f; break;
        case Prop::box_disabled: r.frame3 = *f; break;
        case Prop::tick: r.frame4 = *f; break;
        case Prop::tick_disabled: r.frame5 = *f; break;
        default: r.frame = *f; break;
      }
      return {};
    }
  }
  return {};
}

// The insets cut the frame into nine pieces, so the left border and the centre
// fit across it and the top border and the centre fit down it; for a button, in
// both of its frames.
Status Parser::check_slice9(const NodeRecord& r, size_t at) const {
  const engine::Rect& in = r.slice9.insets;
  for (StrId f : {r.frame, r.frame2}) {
    if (f == kNoString) continue;
    const engine::SpriteFrame* frame = frames_.find((*strings_)[f]);
    if (!frame) continue;  // refused where it was named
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
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] >= '0' && s[k] <= '9') ++digits;
    else if (s[k] == '.') ++dots;
    else return err(v.offset + k, "expected a number, got '" + std::string(s) + "'");
  }
  if (digits == 0 || dots > 1 || s[i] == '.' || s.back() == '.') {
    return err(v.offset, "expected a number, got '" + std::string(s) + "'");
  }
  double d = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), d);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(d) || std::abs(d) > 1e7) {
    return err(v.offset, "number out of range: '" + std::string(s) + "'");
  }
  return d;
}

Result<std::vector<double>> Parser::numbers(const Token& v, size_t min_n, size_t max_n) const {
  std::vector<double> out;
  size_t from = 0;
  for (;;) {
    size_t comma = v.text.find(',', from);
    Token part{v.text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from),
               v.offset + from};
    if (part.text.empty()) return err(part.offset, "missing number");
    auto d = number(part);
    if (!d) return d.error();
    out.push_back(*d);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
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
  int64_t n = 0;
  auto res = std::from_chars(v.text.data(), v.text.data() + v.text.size(), n);
  if (res.ec != std::errc() || res.ptr != v.text.data() + v.text.size() || v.text.starts_with('+')) {
    return err(v.offset, "expected an integer, got '" + std::string(v.text) + "'");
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
    if ((k < 2) != (comma != std::string_view::npos)) return err(v.offset, "a colour is red,green,blue");
    Token part{v.text.substr(from, k < 2 ? comma - from : std::string_view::npos), v.offset + from};
    auto n = integer(part, 0, 255);
    if (!n) return n.error();
    c[k] = *n;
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
  if (!flat) return err(v.offset, "a frame is written res/<flat name>.png, got '" + std::string(v.text) + "'");
  if (!frames_.contains(*flat)) return err(v.offset, "unknown frame '" + std::string(*flat) + "'");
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
    char e = k + 1 < v.text.size() ? v.text[k + 1] : '\0';
    if (e == 'n') out += '\n';
    else if (e == '"') out += '"';
    else if (e == '\\') out += '\\';
    else return err(v.offset + k, "unknown escape: only \\n, \\\" and \\\\");
    ++k;
  }
  return out;
}

}  // namespace

Result<Layout> Layout::parse(std::string_view text, const std::string& file, const std::string& module,
                             const engine::SpriteFrameRegistry& frames, const TextSource* texts) {
  auto mp = parse_module_path(module);
  if (!mp) return Error(mp.error().message, {file, 1, 1});
  Layout l;
  l.module_ = module;
  l.folder_ = mp->folder;
  l.name_ = mp->name;
  l.file_ = file;
  l.texts_ = texts;
  Parser p(text, file, frames);
  if (Status s = p.run(l.records_, l.strings_, l.key_count_); !s) return s.error();
  return l;
}

}  // namespace court::common
