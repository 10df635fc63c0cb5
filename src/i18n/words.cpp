// Reading the words tables through the table binding, and their check.
#include "i18n/words.h"

#include <optional>
#include <set>

#include "base/utf8.h"
#include "common/data_manager.h"
#include "common/table_binding.h"

namespace court::i18n {

namespace {

// Loads a region's words by key, looks them up, fills placeholders and compares the two regions'
// files. Rows land in a vector in file order, with an index from key to position beside it; word()
// goes through the index, while check_words walks the vector. Key syntax is enforced as the
// binding reads a cell, so the loader itself tests just for repeats and empty texts. Loading stops
// at the first fault, whereas check_words goes on and reports what it finds.
struct WordRow {
  std::string key;
  std::string text;
};

bool key_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

Result<std::string> read_word_key(std::string_view text) {
  if (auto st = check_word_key(text); !st.ok()) return st.error();
  return std::string(text);
}

const common::TableBinding<WordRow>& word_binding() {
  static const common::TableBinding<WordRow> binding = [] {
    common::TableBinding<WordRow> b("words");
    b.field("key", "word key", &read_word_key, &WordRow::key).field<common::CellForm::text>("text", &WordRow::text);
    return b;
  }();
  return binding;
}

}  // namespace

Status check_word_key(std::string_view key) {
  if (key.empty()) return Error("a word key may not be empty", {"", 0, 1});
  for (size_t i = 0; i < key.size(); ++i) {
    char c = key[i];
    int column = utf8::column_of(key, i);
    if (c == '.') {
      // The end test comes before key[i + 1] is read, which keeps that read in range. "a..b" fails
      // at its first dot, i = 1, and "a." at its last.
      if (i == 0 || i + 1 == key.size() || key[i + 1] == '.') {
        return Error("a word key is names joined by single dots, with no empty name", {"", 0, column});
      }
    } else if (!key_char(c)) {
      return Error("a word key is dotted lower-case names of letters, digits and '_'", {"", 0, column});
    }
  }
  return {};
}

std::string fill_placeholder(std::string_view words, std::string_view name, std::string_view value) {
  const std::string mark = "{" + std::string(name) + "}";
  std::string out;
  size_t from = 0;
  // Each search resumes in words after the mark just replaced, not in out, so a value that itself
  // contains the mark is not filled again. "{n}/{n}" with n as "3" gives "3/3".
  for (size_t at = words.find(mark); at != std::string_view::npos; at = words.find(mark, from)) {
    out.append(words.substr(from, at - from));
    out.append(value);
    from = at + mark.size();
  }
  // The tail after the last mark, or the whole text when there was none.
  out.append(words.substr(from));
  return out;
}

std::string Words::file_name(Region region) { return "words_" + std::string(region_name(region)) + ".tsv"; }

Result<Words> Words::load(const std::filesystem::path& base_dir, Region region) {
  return load_file(base_dir / "src" / "i18n" / file_name(region));
}

Result<Words> Words::load_file(const std::filesystem::path& file) {
  std::string path = file.string();
  auto table = common::load_table_file(file.stem().string(), path);
  if (!table.ok()) return table.error();
  auto rows = word_binding().read(*table);
  if (!rows.ok()) return rows.error();
  Words out;
  out.path_ = path;
  out.entries_.reserve(rows->size());
  for (size_t i = 0; i < rows->size(); ++i) {
    WordRow& r = (*rows)[i];
    const common::ConfigRow& row = table->rows()[i];
    if (auto it = out.index_.find(r.key); it != out.index_.end()) {
      return Error("key \"" + r.key + "\" given twice (first on line " + std::to_string(out.entries_[it->second].line) +
                       ")",
                   word_binding().position(*table, i, "key"));
    }
    // Empty words would show as nothing at all: a missing word must show.
    if (r.text.empty()) return Error("key \"" + r.key + "\" has no words", word_binding().position(*table, i, "text"));
    // The size before the push is the new entry's position, and r.key is copied here before the
    // next line moves it.
    out.index_.emplace(r.key, out.entries_.size());
    out.entries_.push_back({std::move(r.key), std::move(r.text), row.line()});
  }
  return out;
}

std::string Words::word(std::string_view key) const {
  auto it = index_.find(key);
  // An unknown key shows as itself, "a.b" as "[a.b]", so the gap is visible on the spot and the
  // caller gets no error.
  if (it == index_.end()) return "[" + std::string(key) + "]";
  return entries_[it->second].text;
}

void check_words(const std::filesystem::path& base_dir, const std::vector<std::string>& keys,
                 common::CheckReport& report) {
  constexpr Region kRegions[] = {Region::zh_cn, Region::zh_tw};
  std::optional<Words> words[2];
  for (int r = 0; r < 2; ++r) {
    auto w = Words::load(base_dir, kRegions[r]);
    if (!w.ok()) {
      report.add(w.error());
      // A region that failed to load stays empty in words[r], and the comparisons below skip it.
      continue;
    }
    report.count("words", w->entries().size());
    words[r] = std::move(w).value();
  }

  // A row of one region without its twin in the other, at the row.
  if (words[0] && words[1]) {
    for (int r = 0; r < 2; ++r) {
      const Words& other = *words[1 - r];
      for (const Words::Entry& e : words[r]->entries()) {
        if (other.has(e.key)) continue;
        report.add(Error("key \"" + e.key + "\" has no words in " + std::string(region_name(kRegions[1 - r])) + " (" +
                             other.path() + ")",
                         {words[r]->path(), e.line, 1}));
      }
    }
  }

  // A declared key missing from a file; where the other region holds it, the row
  // error above says so already.
  std::set<std::string_view> seen;
  for (const std::string& key : keys) {
    // The views point into keys, which outlives the set; a key listed twice is reported once.
    if (!seen.insert(key).second) continue;
    for (int r = 0; r < 2; ++r) {
      if (!words[r] || words[r]->has(key)) continue;
      // If the other file did not load, the row comparison never ran, so the error is raised here.
      // A key missing from both files gives two errors, one a region.
      if (words[1 - r] && words[1 - r]->has(key)) continue;
      report.add(Error("key \"" + key + "\" is shown by the client but has no words in " +
                           std::string(region_name(kRegions[r])),
                       {words[r]->path(), 1, 1}));
    }
  }
}

}  // namespace court::i18n
