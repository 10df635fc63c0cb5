// The regional character converter and the checks of the variants it makes.
#include "i18n/char_convert.h"

#include <map>

#include "base/excerpt.h"
#include "base/utf8.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/table_binding.h"

namespace court::i18n {

namespace {

// Swaps listed characters for their partners and reports where a default table or its variant
// breaks the rules that make this work. A pair file is read through a binding into PairRow, then
// into a list of pairs for the checks and a flat array, indexed by code point, for conversion.
// check_regional_variants loads that converter once and runs both checks on each variant it can
// open: the first looks at the default alone, the second converts the default and compares cell by
// cell. Faults are gathered as errors and do not stop the checks.
struct PairRow {
  std::string from;
  std::string to;
  std::string only_in;
};

// A three-byte UTF-8 character's code point, or 0 when `c` is not one.
uint32_t three_byte_code(std::string_view c) {
  if (c.size() != 3) return 0;
  const auto b0 = static_cast<unsigned char>(c[0]);
  const auto b1 = static_cast<unsigned char>(c[1]);
  const auto b2 = static_cast<unsigned char>(c[2]);
  if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
  // Four bits come from the lead byte and six from each of the others: E5 BD 95 gives 0x5000 |
  // 0xF40 | 0x15 = 0x5F55.
  const uint32_t cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
  // Accepted code points start at 0x800, which leaves 0 free to mean no character.
  if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong or a surrogate
  return cp;
}

Result<std::string> read_one_character(std::string_view text) {
  if (three_byte_code(text) == 0) {
    return Error("a pair's side is one character of three UTF-8 bytes (got \"" + excerpt(text) + "\")",
                 {"", 0, 1});
  }
  return std::string(text);
}

const common::TableBinding<PairRow>& pair_binding() {
  static const common::TableBinding<PairRow> binding = [] {
    common::TableBinding<PairRow> b("char_pairs");
    b.field("from", "one character", &read_one_character, &PairRow::from)
        .field("to", "one character", &read_one_character, &PairRow::to)
        .field<common::CellForm::text>("only_in", &PairRow::only_in);
    return b;
  }();
  return binding;
}

// Where byte `at` of a cell's text stands: the cell's position moved along by
// characters.
SourcePos at_char(const common::ConfigTable& table, const common::ConfigRow& row, size_t column,
                  std::string_view text, size_t at) {
  SourcePos pos = table.position(row, column);
  pos.column += utf8::column_of(text, at) - 1;
  return pos;
}

}  // namespace

Result<CharConverter> CharConverter::load(const std::filesystem::path& base_dir) {
  return load_file(base_dir / "src" / "i18n" / "char_pairs.tsv");
}

Result<CharConverter> CharConverter::load_file(const std::filesystem::path& file) {
  auto table = common::load_table_file(file.stem().string(), file.string());
  if (!table.ok()) return table.error();
  return from_table(*table);
}

Result<CharConverter> CharConverter::from_table(const common::ConfigTable& table) {
  auto rows = pair_binding().read(table);
  if (!rows.ok()) return rows.error();
  CharConverter out;
  out.path_ = table.path();
  // One slot for each 16-bit value, so convert_into can index with whatever three bytes decode to,
  // 0xFFFF at most, without a bounds check.
  out.partner_.assign(0x10000, 0);
  std::map<uint32_t, int> first_line;
  for (size_t i = 0; i < rows->size(); ++i) {
    PairRow& r = (*rows)[i];
    const int line = table.rows()[i].line();
    const uint32_t from = three_byte_code(r.from);
    if (auto [it, fresh] = first_line.emplace(from, line); !fresh) {
      return Error("character " + r.from + " paired twice (first on line " + std::to_string(it->second) + ")",
                   pair_binding().position(table, i, "from"));
    }
    // check_variant_default takes the character's offset in this word without testing for a miss,
    // so a word lacking it must fail here.
    if (!r.only_in.empty() && r.only_in.find(r.from) == std::string::npos) {
      return Error("the word \"" + excerpt(r.only_in) + "\" does not hold " + r.from,
                   pair_binding().position(table, i, "only_in"));
    }
    // Both sides passed read_one_character, so the value fits 16 bits and is not 0, the mark for
    // no partner.
    out.partner_[from] = static_cast<uint16_t>(three_byte_code(r.to));
    out.pairs_.push_back({std::move(r.from), std::move(r.to), std::move(r.only_in), line});
  }
  return out;
}

void CharConverter::convert_into(std::string_view text, std::string& out) const {
  out.assign(text);
  const size_t n = out.size();
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  for (size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    // Anything but a three-byte lead with two bytes after it is stepped over singly. A four-byte
    // character passes this way too: its lead is F0 or more and its other bytes are below E0.
    if (b < 0xE0 || b >= 0xF0 || i + 2 >= n) {
      ++i;
      continue;
    }
    const uint32_t cp = ((b & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
    // The index is in range even for malformed bytes, because each is masked; the continuation
    // tests then keep such bytes from being rewritten.
    if (const uint16_t to = partner_[cp]; to != 0 && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
      // Packs the partner back into three bytes: 0x9304 becomes E9 8C 84. The length stays the
      // same, so n and p remain valid.
      p[i] = static_cast<unsigned char>(0xE0 | (to >> 12));
      p[i + 1] = static_cast<unsigned char>(0x80 | ((to >> 6) & 0x3F));
      p[i + 2] = static_cast<unsigned char>(0x80 | (to & 0x3F));
    }
    // Moves past the new character without looking it up again: with pairs A to B and B to C, an A
    // ends as B.
    i += 3;
  }
}

std::string CharConverter::convert(std::string_view text) const {
  std::string out;
  convert_into(text, out);
  return out;
}

void check_variant_default(const CharConverter& converter, const common::ConfigTable& def,
                           std::vector<Error>& errors) {
  const auto& fields = def.fields();
  // Shared by the string columns and rows of the whole table, so two texts that collide are found
  // even in different fields.
  std::map<std::string, std::string, std::less<>> converted_from;  // converted text -> its default text
  std::string converted;
  for (const common::ConfigRow& row : def.rows()) {
    for (size_t c = 0; c < fields.size(); ++c) {
      if (fields[c].is_integer()) continue;
      const std::string_view text = row.str_at(c);
      for (const CharConverter::Pair& p : converter.pairs()) {
        if (p.only_in.empty()) continue;
        const size_t offset = p.only_in.find(p.from);
        for (size_t at = text.find(p.from); at != std::string_view::npos; at = text.find(p.from, at + 1)) {
          // The word must lie around this very occurrence. In "登录" the character 录 has offset 3,
          // so one found at byte 9 is allowed when the six bytes from 6 are that word. Testing at
          // >= offset first keeps the subtraction from wrapping.
          if (at >= offset && text.substr(at - offset, p.only_in.size()) == p.only_in) continue;
          errors.push_back(Error("field " + fields[c].name + " holds " + p.from + " outside \"" + p.only_in +
                                     "\": the variant would turn it into " + p.to,
                                 at_char(def, row, c, text, at)));
        }
      }
      converter.convert_into(text, converted);
      auto [it, fresh] = converted_from.emplace(converted, std::string(text));
      // A text that merely repeats is no fault; later texts are compared with the first one that
      // gave this result.
      if (!fresh && it->second != text) {
        errors.push_back(Error("field " + fields[c].name + " \"" + excerpt(text) + "\" and \"" +
                                   excerpt(it->second) + "\" convert to one text; the variant's pool would part",
                               def.position(row, c)));
      }
    }
  }
}

void check_variant_converted(const CharConverter& converter, const common::ConfigTable& def,
                             const common::ConfigTable& variant, std::vector<Error>& errors) {
  const auto& fields = def.fields();
  if (variant.fields().size() != fields.size()) return;  // compare_variant says so
  // Rows beyond the shorter table have no counterpart to compare.
  const size_t rows = std::min(def.size(), variant.size());
  std::string converted;
  for (size_t r = 1; r <= rows; ++r) {
    const common::ConfigRow& drow = *def.row(r);
    const common::ConfigRow& vrow = *variant.row(r);
    for (size_t c = 0; c < fields.size(); ++c) {
      if (fields[c].is_integer() || variant.fields()[c].is_integer()) continue;
      converter.convert_into(drow.str_at(c), converted);
      const std::string_view held = vrow.str_at(c);
      if (held == converted) continue;
      size_t at = 0;
      while (at < held.size() && at < converted.size() && held[at] == converted[at]) ++at;
      while (at > 0 && (static_cast<unsigned char>(held[at]) & 0xC0) == 0x80) --at;  // the character's start
      errors.push_back(Error("field " + fields[c].name + " is \"" + excerpt(held) + "\", its default converted \"" +
                                 excerpt(converted) + "\" (default " + def.path() + ")",
                             at_char(variant, vrow, c, held, at)));
    }
  }
}

void check_regional_variants(common::CheckContext& ctx, common::CheckReport& report) {
  auto listing = ctx.zh_cn.listing();
  if (!listing.ok()) return;  // the table check reports it
  // With no variants the pair file is not read at all.
  if ((*listing)->variants.empty()) return;
  auto converter = CharConverter::load(ctx.base_dir);
  if (!converter.ok()) {
    report.add(converter.error());
    return;
  }
  report.count("character pairs", converter->pairs().size());
  for (const std::string& name : (*listing)->variants) {
    if ((*listing)->defaults.count(name) == 0) continue;  // the table check reports it
    auto def = ctx.zh_cn.get(name);
    auto var = ctx.zh_tw.get(name);
    if (!def.ok() || !var.ok()) continue;  // so does it these
    std::vector<Error> errors;
    check_variant_default(*converter, **def, errors);
    check_variant_converted(*converter, **def, **var, errors);
    for (Error& e : errors) report.add(std::move(e));
  }
}

}  // namespace court::i18n
