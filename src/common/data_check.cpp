// `court check`'s table checks: every table of both regions, variants against defaults.
#include "common/data_check.h"

#include <algorithm>

#include "base/excerpt.h"
#include "base/utf8.h"

namespace court::common {

// Looks the name up by linear search, because the vector keeps names in the order they were first
// used and the summary prints them in that order. A name seen for the first time gets a new entry
// even when n is 0, which is how a caller can fix a count's place before anything is counted.
void CheckReport::count(const std::string& what, size_t n) {
  for (auto& [name, c] : counts_) {
    if (name == what) {
      c += n;
      return;
    }
  }
  counts_.emplace_back(what, n);
}

// Takes the other report by value so that its errors and warnings can be moved out. Counts go
// through count(), so a name known to both reports is added up in its existing place: "cells" 10
// here and "cells" 5 there give one entry of 15.
void CheckReport::merge(CheckReport other) {
  for (Error& e : other.errors_) errors_.push_back(std::move(e));
  for (Error& w : other.warnings_) warnings_.push_back(std::move(w));
  for (const auto& [what, n] : other.counts_) count(what, n);
}

// The verdict depends on errors alone; warnings do not appear in the line. With counts (tables, 2)
// and (cells, 40) and one error it gives "checked 2 tables, 40 cells: 1 error".
std::string CheckReport::summary() const {
  std::string out = "checked";
  for (size_t i = 0; i < counts_.size(); ++i) {
    out += (i == 0 ? " " : ", ") + std::to_string(counts_[i].second) + " " + counts_[i].first;
  }
  if (errors_.empty()) return out + ": no errors";
  return out + ": " + std::to_string(errors_.size()) + (errors_.size() == 1 ? " error" : " errors");
}

namespace {

Error at_file(const std::string& path, std::string msg) {
  return Error(std::move(msg), SourcePos{path, 1, 1});
}

// Whether a text holds a CJK ideograph (the characters a Traditional variant may
// replace); texts without one (window ids, notations, number strings) must match
// the default exactly.
bool has_ideograph(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the UTF-8 sequence. For the bytes E4 B8 AD, n is 3 and cp
    // starts at 4; the two following bytes add six bits each, giving 0x138 and then 0x4E2D, which
    // lies in the first range below.
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    // The second bound stops a sequence cut off at the end of the text from reading past it.
    for (size_t k = 1; k < n && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if ((cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || cp >= 0x20000) return true;
    i += n;
  }
  return false;
}

// Writes names, types and order into one string, such as "id:key,name:str", so a single string
// comparison covers all three and the same text can go into the error message.
std::string describe_fields(const ConfigTable& t) {
  std::string out;
  for (const Field& f : t.fields()) {
    if (!out.empty()) out += ",";
    out += f.name + ":" + std::string(field_type_name(f.type));
  }
  return out;
}

}  // namespace

void compare_variant(const ConfigTable& def, const ConfigTable& var, std::vector<Error>& errors) {
  const std::string& vpath = var.path();
  const std::string against = " (default " + def.path() + ")";
  // A different kind does not end the comparison: as long as the column lists agree, the cells can
  // still be compared and their differences reported as well.
  if (var.kind() != def.kind()) {
    auto a_kind = [](TableKind k) {
      return std::string(k == TableKind::empty ? "an " : "a ") + std::string(table_kind_name(k)) + " table";
    };
    errors.push_back(at_file(vpath, "variant is " + a_kind(var.kind()) + ", the default " + a_kind(def.kind()) +
                                        against));
  }
  if (describe_fields(var) != describe_fields(def)) {
    errors.push_back(at_file(vpath, "column list " + describe_fields(var) + " differs from " +
                                        describe_fields(def) + against));
    return;  // cells cannot be compared column by column
  }
  if (var.size() != def.size()) {
    errors.push_back(at_file(vpath, "variant has " + std::to_string(var.size()) + " rows, the default " +
                                        std::to_string(def.size()) + against));
  }
  if (var.com_tab().size() != def.com_tab().size()) {
    errors.push_back(at_file(vpath, "string pool has " + std::to_string(var.com_tab().size()) +
                                        " entries, the default's " + std::to_string(def.com_tab().size()) +
                                        against));
  }
  const auto& fields = def.fields();
  // Only rows present in both tables are compared. This also keeps row(r) from returning null
  // below, since r stays within 1..size() of both.
  const size_t rows = std::min(var.size(), def.size());
  for (size_t r = 1; r <= rows; ++r) {
    const ConfigRow& drow = *def.row(r);
    const ConfigRow& vrow = *var.row(r);
    for (size_t c = 0; c < fields.size(); ++c) {
      const std::string& name = fields[c].name;
      // True for key columns too, so a changed key is caught here by row position, and the message
      // says "key" instead of "integer".
      if (fields[c].is_integer()) {
        if (drow.int_at(c) != vrow.int_at(c)) {
          errors.push_back(Error((fields[c].type == FieldType::key ? "key " : "integer ") + name + " is " +
                                     std::to_string(vrow.int_at(c)) + ", the default's " +
                                     std::to_string(drow.int_at(c)) + against,
                                 var.position(vrow, c)));
        }
        continue;
      }
      const uint32_t dpos = def.pool_position(drow, c);
      const uint32_t vpos = var.pool_position(vrow, c);
      // Positions can differ although both texts look right: if the default uses one string in two
      // cells and the variant translates them differently, the default's cell is pooled and the
      // variant's is not.
      if (dpos != vpos) {
        auto where = [](uint32_t p) {
          return p == 0 ? std::string("not pooled") : "pool position " + std::to_string(p);
        };
        errors.push_back(Error("field " + name + " is " + where(vpos) + ", the default's " + where(dpos) +
                                   against,
                               var.position(vrow, c)));
      }
      // Lengths are counted in characters, not bytes, so replacing an ideograph by one with a
      // longer encoding is no difference.
      const size_t dlen = utf8::length(drow.str_at(c));
      const size_t vlen = utf8::length(vrow.str_at(c));
      // The default's text decides which rule applies. A cell without ideographs that differs gets
      // this one error, even if its length differs too.
      if (!has_ideograph(drow.str_at(c)) && drow.str_at(c) != vrow.str_at(c)) {
        errors.push_back(Error("field " + name + " holds no Chinese text and must equal the default's \"" +
                                   excerpt(drow.str_at(c)) + "\"" + against,
                               var.position(vrow, c)));
      } else if (dlen != vlen) {
        errors.push_back(Error("field " + name + " has " + std::to_string(vlen) + " characters, the default's " +
                                   std::to_string(dlen) + against,
                               var.position(vrow, c)));
      }
    }
  }
}

void check_tables(CheckContext& ctx, CheckReport& report) {
  auto listing = ctx.zh_cn.listing();
  if (!listing.ok()) {
    report.add(listing.error());
    return;
  }
  const DataListing& l = **listing;
  // Naming both counts with 0 puts them in this order and shows them even when the folders hold no
  // such tables.
  report.count("tables", 0);
  report.count("zh_tw variants", 0);
  for (const std::string& path : l.rejected) {
    report.add(at_file(path, "not a table file: a table is <name>.tsv with a name of [a-z0-9_]+"));
  }
  for (const std::string& name : l.defaults) {
    report.count("tables");
    // Without a variant the zh_tw region reads this same file: one load checks both.
    if (auto t = ctx.zh_cn.get(name); !t.ok()) report.add(t.error());
  }
  for (const std::string& name : l.variants) {
    report.count("zh_tw variants");
    const std::string vpath = ctx.data_dir + "/zh_tw/" + name + ".tsv";
    auto var = ctx.zh_tw.get(name);
    // The variant is loaded before the search for a default, so a malformed variant is reported
    // for its own fault even when it has no default either.
    if (!var.ok()) {
      report.add(var.error());
      continue;
    }
    if (l.defaults.count(name) == 0) {
      report.add(at_file(vpath, "variant without a default table " + name));
      continue;
    }
    auto def = ctx.zh_cn.get(name);
    // An error value is remembered by the loader, so this returns the same failure as the loop
    // over the defaults and must not be added twice.
    if (!def.ok()) continue;  // already reported
    std::vector<Error> errors;
    compare_variant(**def, **var, errors);
    for (auto& e : errors) report.add(std::move(e));
  }
}

}  // namespace court::common
