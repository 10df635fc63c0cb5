// Readers of the daily-activity notations and the bindings of its five tables.
#include "modules/activity/activity_cfg.h"

#include <limits>
#include <numeric>

namespace court::modules::activity {

namespace {

// Columns count from 1 within the cell's own text, so callers holding an index from 0 add one.
Error at(std::string msg, int column) { return Error(std::move(msg), SourcePos{"", 1, column}); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checked 64-bit steps: nullopt on overflow.
std::optional<int64_t> mul(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}
std::optional<int64_t> add(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}

// Brings a fraction to lowest terms (den > 0).
// The lowest 64-bit value is refused with the overflows: std::gcd and the sign
// handling below negate their operands.
std::optional<Fraction> reduce(int64_t num, int64_t den) {
  if (num == std::numeric_limits<int64_t>::min() || den == std::numeric_limits<int64_t>::min()) return std::nullopt;
  // For a zero num the gcd is den itself, so zero always comes out as 0/1.
  const int64_t g = std::gcd(num, den);
  if (g > 1) {
    num /= g;
    den /= g;
  }
  return Fraction{num, den};
}

// Multiplies a by num/den; a division by v arrives as 1/v. For 5/6 times 9/10, g1 is 5 and g2 is
// 3, which leaves 1*3 over 2*2, or 3/4, without ever forming 45/60. The caller must rule out a
// zero den, as evaluate does before it divides.
std::optional<Fraction> frac_mul(Fraction a, int64_t num, int64_t den) {
  if (num == std::numeric_limits<int64_t>::min() || den == std::numeric_limits<int64_t>::min()) return std::nullopt;
  // Cross-reduce first so that exact results fit where they can.
  const int64_t g1 = std::gcd(a.num, den);
  const int64_t g2 = std::gcd(num, a.den);
  const int64_t an = g1 ? a.num / g1 : a.num, d2 = g1 ? den / g1 : den;
  const int64_t n2 = g2 ? num / g2 : num, ad = g2 ? a.den / g2 : a.den;
  auto n = mul(an, n2);
  auto d = mul(ad, d2);
  if (!n || !d) return std::nullopt;
  // Formula literals have no sign, so a negative divisor can only come from a negative level. The
  // sign moves to the numerator because floor, decimal and frac_add count on den > 0.
  if (*d < 0) {
    if (*n == std::numeric_limits<int64_t>::min() || *d == std::numeric_limits<int64_t>::min()) return std::nullopt;
    return reduce(-*n, -*d);
  }
  return reduce(*n, *d);
}

std::optional<Fraction> frac_add(Fraction a, Fraction b, bool minus) {
  if (minus) {
    if (b.num == std::numeric_limits<int64_t>::min()) return std::nullopt;
    b.num = -b.num;
  }
  // Dividing by the gcd first gives the least common denominator and keeps the products small. For
  // 1/4 + 1/6, g is 2, l is 12, x is 3 and y is 2, which makes 5/12.
  const int64_t g = std::gcd(a.den, b.den);
  auto l = mul(a.den / g, b.den);
  auto x = mul(a.num, b.den / g);
  auto y = mul(b.num, a.den / g);
  if (!l || !x || !y) return std::nullopt;
  auto n = add(*x, *y);
  if (!n) return std::nullopt;
  return reduce(*n, *l);
}

// Reads "HH:MM" at text[i]; advances i.
Result<int> read_clock(std::string_view text, size_t& i, int base_column) {
  // base_column is the column of text[0], so a caller that passes only part of a cell still gets
  // columns of the whole cell. On an error i stays where it was.
  const int col = base_column + static_cast<int>(i);
  // The length test comes first, so the indexing after it stays in bounds. Both parts need two
  // digits: "9:30" is refused.
  if (i + 5 > text.size() || !is_digit(text[i]) || !is_digit(text[i + 1]) || text[i + 2] != ':' ||
      !is_digit(text[i + 3]) || !is_digit(text[i + 4])) {
    return at("expected a time HH:MM", col);
  }
  const int h = (text[i] - '0') * 10 + (text[i + 1] - '0');
  const int m = (text[i + 3] - '0') * 10 + (text[i + 4] - '0');
  if (h > 23) return at("hour " + std::to_string(h) + " is not 00-23", col);
  if (m > 59) return at("minute " + std::to_string(m) + " is not 00-59", col + 3);
  i += 5;
  // The result is minutes since midnight, 0 to 1439: "08:30" gives 510. "24:00" has already been
  // refused by the hour check.
  return h * 60 + m;
}

}  // namespace

// ---- Fraction ----------------------------------------------------------------------------

int64_t Fraction::floor() const {
  int64_t q = num / den;
  // C++ division truncates toward zero, which is one too high for a negative value with a
  // remainder: -7/2 truncates to -3 and becomes -4 here. The test relies on den > 0.
  if (num % den != 0 && num < 0) --q;
  return q;
}

std::string Fraction::decimal() const {
  const bool negative = num < 0;
  // |num| fits in unsigned even for the lowest value.
  uint64_t n = negative ? uint64_t(0) - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
  const uint64_t d = static_cast<uint64_t>(den);
  // The sign is written apart from the digits, since a whole part of 0 would lose it: -1/2 must
  // read "-0.5".
  std::string out = negative ? "-" : "";
  out += std::to_string(n / d);
  uint64_t r = n % d;
  if (r == 0) return out;
  out += '.';
  for (int places = 0; r != 0; ++places) {
    // Digits are cut, not rounded: 2/3 reads "0.666666...". The dots appear only when a remainder
    // is left after six places, so 1/64 ends as plain "0.015625".
    if (places == 6) return out + "...";
    // r < d <= INT64_MAX, so r * 10 fits in 64 unsigned bits.
    r *= 10;
    out += static_cast<char>('0' + r / d);
    r %= d;
  }
  return out;
}

// ---- Level formula ------------------------------------------------------------------------

Result<LevelFormula> read_level_formula(std::string_view text) {
  // Operator precedence comes from the structure: * and / extend the current term, while + and -
  // close it and start the next. "Lev*10+5/2" becomes the terms Lev*10 and 5/2. Spaces, brackets
  // and a leading sign are all refused.
  LevelFormula f;
  f.text = std::string(text);
  if (text.empty()) return at("a level formula must not be empty (write \"0\")", 1);
  LevelFormula::Term term;
  size_t i = 0;
  bool divide = false;
  // 0 marks the formula's first factor, which has no operator before it; evaluate then reports the
  // factor's own column.
  int op_column = 0;
  while (true) {
    const int col = static_cast<int>(i) + 1;
    LevelFormula::Factor factor;
    factor.column = col;
    factor.divide = divide;
    factor.op_column = op_column;
    // Empty text was refused above, so the end can only be met here after an operator: "Lev*"
    // fails at column 5.
    if (i >= text.size()) return at("expected a number or Lev after the operator", col);
    // The match is exact in case and takes three characters only, so "Level" reads Lev and then
    // fails on 'e' as an operator.
    if (text.substr(i, 3) == "Lev") {
      factor.lev = true;
      i += 3;
    } else if (is_digit(text[i])) {
      int64_t v = 0;
      while (i < text.size() && is_digit(text[i])) {
        // Both the shift by ten and the added digit are checked, since either one can pass the
        // 64-bit limit.
        auto m = mul(v, 10);
        auto a = m ? add(*m, text[i] - '0') : std::nullopt;
        if (!a) return at("number too large for 64 bits", col);
        v = *a;
        ++i;
      }
      factor.literal = v;
    } else {
      return at(std::string("expected a number or Lev, found '") + text[i] + "'", col);
    }
    term.factors.push_back(factor);
    // Success is possible only right after a factor, so a formula cannot end on an operator.
    if (i == text.size()) break;
    const char op = text[i];
    op_column = static_cast<int>(i) + 1;
    ++i;
    if (op == '*' || op == '/') {
      divide = op == '/';
    } else if (op == '+' || op == '-') {
      f.terms.push_back(std::move(term));
      // The moved-from term must be reset before reuse, or its contents could leak into the next
      // one.
      term = {};
      term.minus = op == '-';
      // A new term starts by multiplying. Without this, the 3 in "8/2+3" would be taken as a
      // divisor.
      divide = false;
    } else {
      return at(std::string("expected an operator * / + -, found '") + op + "'", op_column);
    }
  }
  // The loop pushes a term only when + or - follows it, so the last one is still pending here.
  f.terms.push_back(std::move(term));
  return f;
}

// Works in exact fractions and leaves rounding to the caller: Lev/3*3 at level 10 gives 10, where
// whole-number steps would give 9. "Lev*10+5/2" at level 3 is 30 + 5/2 = 65/2, which decimal
// writes as "32.5" and floor takes to 32.
Result<Fraction> evaluate(const LevelFormula& formula, int64_t level) {
  Fraction sum{0, 1};
  for (size_t t = 0; t < formula.terms.size(); ++t) {
    const auto& term = formula.terms[t];
    Fraction product{1, 1};
    for (size_t k = 0; k < term.factors.size(); ++k) {
      const auto& factor = term.factors[k];
      const int64_t v = factor.lev ? level : factor.literal;
      const int err_col = factor.op_column ? factor.op_column : factor.column;
      std::optional<Fraction> next;
      if (factor.divide) {
        // The divisor can be a literal 0 or Lev at level 0, so a formula that reads well can still
        // fail for one level.
        if (v == 0) return at("division by 0", factor.op_column);
        next = frac_mul(product, 1, v);
      } else {
        next = frac_mul(product, v, 1);
      }
      if (!next) return at("the result does not fit in 64 bits", err_col);
      product = *next;
    }
    // The first term is taken as it is; the reader never gives it a minus, because a formula
    // cannot start with a sign.
    if (t == 0) {
      sum = product;
      continue;
    }
    // The operator of a term stands just before its first factor.
    auto next = frac_add(sum, product, term.minus);
    if (!next) return at("the result does not fit in 64 bits", term.factors.front().column - 1);
    sum = *next;
  }
  return sum;
}

// ---- Weekday set, time window, schedule text -----------------------------------------------

bool WeekdaySet::has(int weekday) const {
  for (int d : days) {
    if (d == weekday) return true;
  }
  return false;
}

// Accepts a form like "{1,3,5}": at least one day, no spaces, strictly ascending. The list
// therefore has no repeats, and "{}" is refused for its missing digit.
Result<WeekdaySet> read_weekday_set(std::string_view text) {
  WeekdaySet set;
  if (text.empty() || text[0] != '{') return at("a weekday set starts with '{'", 1);
  size_t i = 1;
  while (true) {
    const int col = static_cast<int>(i) + 1;
    if (i >= text.size() || !is_digit(text[i])) return at("expected a weekday 0-6", col);
    const int d = text[i] - '0';
    ++i;
    // Checked before the range, so that "12" is reported as a weekday of two digits and not as a 1
    // with a missing comma.
    if (i < text.size() && is_digit(text[i])) return at("a weekday is one digit 0-6", col);
    if (d > 6) return at("weekday " + std::to_string(d) + " is not 0-6", col);
    // Comparing with the last day kept is enough to catch every repeat, as the days before it are
    // smaller still.
    if (!set.days.empty() && d <= set.days.back()) {
      return at(d == set.days.back() ? "weekday " + std::to_string(d) + " twice"
                                     : "weekdays must ascend (" + std::to_string(d) + " after " +
                                           std::to_string(set.days.back()) + ")",
                col);
    }
    set.days.push_back(d);
    if (i >= text.size()) return at("expected ',' or '}'", static_cast<int>(i) + 1);
    if (text[i] == '}') {
      ++i;
      break;
    }
    if (text[i] != ',') return at("expected ',' or '}'", static_cast<int>(i) + 1);
    ++i;
  }
  if (i != text.size()) return at("text after the weekday set", static_cast<int>(i) + 1);
  return set;
}

Result<TimeWindow> read_time_window(std::string_view text) {
  if (text.empty() || text[0] != '{') return at("a time window starts with '{'", 1);
  size_t i = 1;
  auto start = read_clock(text, i, 1);
  if (!start.ok()) return start.error();
  if (i >= text.size() || text[i] != ',') return at("expected ',' between the two times", static_cast<int>(i) + 1);
  ++i;
  // Taken before read_clock moves i, so that the order error below points at the end time. In
  // "{23:00,01:00}" that is column 8.
  const int end_col = static_cast<int>(i) + 1;
  auto end = read_clock(text, i, 1);
  if (!end.ok()) return end.error();
  if (i >= text.size() || text[i] != '}') return at("expected '}'", static_cast<int>(i) + 1);
  // i still stands on the brace, so the first surplus character is at i + 1, which is column i +
  // 2.
  if (i + 1 != text.size()) return at("text after the time window", static_cast<int>(i) + 2);
  // The end must be strictly later on the same day, so a window can neither be empty nor run past
  // midnight.
  if (*end <= *start) return at("the end " + clock_text(*end) + " must come after the start " + clock_text(*start), end_col);
  return TimeWindow{*start, *end};
}

Result<ScheduleText> read_schedule_text(std::string_view text) {
  // The first bar splits the text. What stands before it is kept as words and not parsed; only the
  // time range after it is checked.
  const size_t bar = text.find('|');
  if (bar == std::string_view::npos) return at("a schedule text is days, '|' and HH:MM-HH:MM", 1);
  if (bar == 0) return at("the days before '|' are missing", 1);
  ScheduleText s;
  s.text = std::string(text);
  s.days = std::string(text.substr(0, bar));
  // Columns count characters: the days may be several bytes each.
  int bar_col = 1;
  for (size_t k = 0; k < bar; ++k) {
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx and are skipped. Three
    // characters of three bytes each put the bar at byte index 9 but at column 4.
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) ++bar_col;
  }
  const std::string_view range = text.substr(bar + 1);
  size_t i = 0;
  // i now counts from the character after the bar, hence the base of bar_col + 1. Everything
  // read_clock accepts is ASCII, so from here on bytes and columns advance together.
  auto start = read_clock(range, i, bar_col + 1);
  if (!start.ok()) return start.error();
  if (i >= range.size() || range[i] != '-') return at("expected '-' between the two times", bar_col + 1 + static_cast<int>(i));
  ++i;
  const int end_col = bar_col + 1 + static_cast<int>(i);
  auto end = read_clock(range, i, bar_col + 1);
  if (!end.ok()) return end.error();
  if (i != range.size()) return at("text after the time range", bar_col + 1 + static_cast<int>(i));
  if (*end <= *start) return at("the end " + clock_text(*end) + " must come after the start " + clock_text(*start), end_col);
  s.start = *start;
  s.end = *end;
  return s;
}

// The reverse of read_clock: 510 gives "08:30". It writes exactly two digits for the hour, so it
// needs a minute of the day as read_clock returns it, 0 to 1439.
std::string clock_text(int minute_of_day) {
  const int h = minute_of_day / 60, m = minute_of_day % 60;
  std::string out;
  out += static_cast<char>('0' + h / 10);
  out += static_cast<char>('0' + h % 10);
  out += ':';
  out += static_cast<char>('0' + m / 10);
  out += static_cast<char>('0' + m % 10);
  return out;
}

// ---- Bindings ------------------------------------------------------------------------------

const common::TableBinding<ActivityTask>& activity_base_binding() {
  // The binding is built on the first call and kept for the program's life, so the returned
  // reference stays valid; C++ makes this initialisation thread-safe. The other four bindings work
  // the same way.
  static const auto kBinding = [] {
    using F = common::CellForm;
    common::TableBinding<ActivityTask> b("activity_base");
    b.field<F::integer>("uid", &ActivityTask::uid)
        .field<F::text>("desc", &ActivityTask::desc)
        .field<F::integer>("type", &ActivityTask::type)
        .field<F::integer>("sub_type", &ActivityTask::sub_type)
        .field<F::icon_name>("icon", &ActivityTask::icon)
        .field<F::integer>("role_lev", &ActivityTask::role_lev)
        .field("experience", "level formula", &read_level_formula, &ActivityTask::experience)
        .field("lead", "level formula", &read_level_formula, &ActivityTask::lead)
        .field("support", "level formula", &read_level_formula, &ActivityTask::support)
        .field<F::integer>("count", &ActivityTask::count)
        .field<F::window_id>("open_win", &ActivityTask::open_win)
        .field<F::integer>("value", &ActivityTask::value)
        .field<F::item_list>("reward", &ActivityTask::reward)
        .line(&ActivityTask::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ActivityChest>& activity_reward_binding() {
  static const auto kBinding = [] {
    using F = common::CellForm;
    common::TableBinding<ActivityChest> b("activity_reward");
    // This reward is read as a number string, while the column of the same name in activity_base
    // is an item list, so the two cannot share a reader.
    b.field<F::integer>("value", &ActivityChest::value)
        .field<F::number_string>("reward", &ActivityChest::reward)
        .line(&ActivityChest::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ExpSource>& activity_exp_get_binding() {
  static const auto kBinding = [] {
    using F = common::CellForm;
    common::TableBinding<ExpSource> b("activity_exp_get");
    b.field<F::integer>("id", &ExpSource::id)
        .field<F::text>("name", &ExpSource::name)
        .field<F::icon_name>("icon", &ExpSource::icon)
        .field<F::integer>("level", &ExpSource::level)
        .field<F::window_id>("open_win", &ExpSource::open_win)
        .field<F::text>("desc", &ExpSource::desc)
        .field<F::integer>("recommand", &ExpSource::recommand)
        .line(&ExpSource::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CalendarEntry>& activity_limit_binding() {
  static const auto kBinding = [] {
    using F = common::CellForm;
    common::TableBinding<CalendarEntry> b("activity_limit");
    // show_time keeps its days as words, while time and day become numbers that code can compare.
    // Each is read by itself, and the binding does not check one against another.
    b.field<F::integer>("id", &CalendarEntry::id)
        .field<F::text>("title", &CalendarEntry::title)
        .field<F::integer>("open_day", &CalendarEntry::open_day)
        .field<F::integer>("tab", &CalendarEntry::tab)
        .field("show_time", "schedule text", &read_schedule_text, &CalendarEntry::show_time)
        .field("time", "time window", &read_time_window, &CalendarEntry::time)
        .field("day", "weekday set", &read_weekday_set, &CalendarEntry::day)
        .field<F::icon_name>("icon", &CalendarEntry::icon)
        .field<F::integer>("lev", &CalendarEntry::lev)
        .field<F::window_id>("win", &CalendarEntry::win)
        .field<F::integer>("can_jump", &CalendarEntry::can_jump)
        .field<F::text>("desc", &CalendarEntry::desc)
        .line(&CalendarEntry::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<JoinPrompt>& activity_apply_binding() {
  static const auto kBinding = [] {
    using F = common::CellForm;
    common::TableBinding<JoinPrompt> b("activity_apply");
    // img is a number string and not an integer because ActivityApplyView appends its text to a
    // prefix to name the picture. That view loads this binding alone, without the other four
    // tables.
    b.field<F::integer>("id", &JoinPrompt::id)
        .field<F::integer>("icon", &JoinPrompt::icon)
        .field<F::text>("title", &JoinPrompt::title)
        .field<F::number_string>("img", &JoinPrompt::img)
        .field<F::text>("msg", &JoinPrompt::msg)
        .field<F::window_id>("open_win", &JoinPrompt::open_win)
        .field<F::integer>("lev_limit", &JoinPrompt::lev_limit)
        .line(&JoinPrompt::line);
    return b;
  }();
  return kBinding;
}

// All or nothing: the first table that fails ends the load with its error, so a caller never sees
// a partly filled set. When several tables are broken, the order here decides which error is
// reported.
Result<ActivityTables> ActivityTables::load(common::DataManager& data) {
  ActivityTables t;
  auto tasks = activity_base_binding().load(data);
  if (!tasks.ok()) return tasks.error();
  auto chests = activity_reward_binding().load(data);
  if (!chests.ok()) return chests.error();
  auto sources = activity_exp_get_binding().load(data);
  if (!sources.ok()) return sources.error();
  auto entries = activity_limit_binding().load(data);
  if (!entries.ok()) return entries.error();
  auto prompts = activity_apply_binding().load(data);
  if (!prompts.ok()) return prompts.error();
  t.tasks = std::move(*tasks);
  t.chests = std::move(*chests);
  t.sources = std::move(*sources);
  t.entries = std::move(*entries);
  t.prompts = std::move(*prompts);
  return t;
}

}  // namespace court::modules::activity
