// The one registration point of a feature: what the rest of the program must know
// of it, declared once from its folder.
//
// Every feature (and every screen that composes features) has one entry,
// `void register_feature(FeatureRegistry&)`, that declares its tables with their
// schemas, its layouts, its views, its data checks, its cross-references and its
// words. The composition root lists the features, one line each; the client's
// start-up and `court check` loop over the registry and name no table, layout or
// check of their own.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "base/region.h"
#include "base/result.h"
#include "common/data_check.h"
#include "common/table_binding.h"
#include "common/view.h"

namespace court::engine {
class Scene;
}

namespace court::common {

class LayoutLibrary;
class WindowRouter;
class FeatureRegistry;

// ---- Words --------------------------------------------------------------------------

// The words the client shows outside layouts, by key (one key per meaning); the
// region's string tables implement it.
class WordSource {
 public:
  virtual ~WordSource() = default;
  // The words of a key, or the key itself in brackets when the tables lack it (so a
  // missing word shows, and `court check` reports it before that can happen).
  virtual std::string word(std::string_view key) const = 0;
};

// ---- What a feature's views run on ---------------------------------------------------

// The shared runtime a view factory builds on, owned by the client. Parts of the
// layers above common (the game service, the device) are provided by the client and
// found by type.
class FeatureContext {
 public:
  FeatureContext(DataManager& data, LayoutLibrary& layouts, const WordSource& words, Region region)
      : data_(data), layouts_(layouts), words_(words), region_(region) {}
  FeatureContext(const FeatureContext&) = delete;
  FeatureContext& operator=(const FeatureContext&) = delete;

  DataManager& data() const { return data_; }
  LayoutLibrary& layouts() const { return layouts_; }
  const WordSource& words() const { return words_; }
  Region region() const { return region_; }

  // Makes `part` findable by its type for the life of the context.
  template <class T>
  void provide(T& part) {
    parts_[std::type_index(typeid(T))] = &part;
  }
  // A part provided before, or null.
  template <class T>
  T* find() const {
    auto it = parts_.find(std::type_index(typeid(T)));
    return it == parts_.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  DataManager& data_;
  LayoutLibrary& layouts_;
  const WordSource& words_;
  Region region_;
  std::map<std::type_index, void*> parts_;
};

// Makes a fresh, unopened view of a class a feature owns.
using FeatureViewFactory = std::function<std::unique_ptr<View>(
    FeatureContext& context, const std::string& class_name, const std::vector<std::string>& args)>;

// ---- Declarations -------------------------------------------------------------------

// When the client reads a table or builds a layout: at start (a bad one fails
// start-up with its position) or on first use. `court check` reads both kinds.
enum class Need { at_start, on_use };

struct TableDecl {
  std::string feature;
  TableSchema schema;
  Need need = Need::on_use;
};

struct LayoutDecl {
  std::string feature;
  std::string module;  // "res/ui/login/login"
  Need need = Need::on_use;
};

struct ViewDecl {
  std::string feature;
  std::string class_name;
  FeatureViewFactory factory;  // empty: the class opens a placeholder until its view lands
};

// A check over data, run by `court check`: adds every fault at its position and
// counts what it looked at.
using DataCheck = std::function<void(CheckContext& context, CheckReport& report)>;

struct CheckDecl {
  std::string feature;
  std::string name;
  DataCheck run;
  // Runs on a thread of its own beside the others (see check_alongside).
  bool alongside = false;
};

// A field whose values must name a row of another table: every value of
// (table, field) is a value of (target_table, target_field).
struct ReferenceDecl {
  std::string feature;
  std::string table, field;
  std::string target_table, target_field;
};

struct WordsDecl {
  std::string feature;
  std::string key;
};

class FeatureRegistry {
 public:
  FeatureRegistry() = default;
  // Checks may refer to the registry that holds them: it stays where it was made.
  FeatureRegistry(const FeatureRegistry&) = delete;
  FeatureRegistry& operator=(const FeatureRegistry&) = delete;

  // Declarations are made under the name of the feature that makes them (for the
  // messages of the shared checks); register_feature() entries call this first.
  FeatureRegistry& feature(std::string name);

  // A table the feature reads, with the fields it reads. A schema given twice for
  // one table (two features reading it) is checked twice.
  FeatureRegistry& table(TableSchema schema, Need need = Need::on_use);
  template <class R>
  FeatureRegistry& table(const TableBinding<R>& binding, Need need = Need::on_use) {
    return table(binding.schema(), need);
  }
  FeatureRegistry& layout(std::string module, Need need = Need::on_use);
  // A view class the feature owns, with its factory (a real view replaces the
  // placeholder of the same class) or without (a placeholder until it lands).
  FeatureRegistry& view(std::string class_name, FeatureViewFactory factory = {});
  FeatureRegistry& check(std::string name, DataCheck run);
  // A check that reads nothing the others share (no table through the context's
  // loaders: only files under base_dir), so `court check` may run it on a thread of
  // its own while the others run: the shader check starts its GL context while the
  // tables and layouts are checked. Its report still comes in registration order.
  FeatureRegistry& check_alongside(std::string name, DataCheck run);
  FeatureRegistry& reference(std::string table, std::string field, std::string target_table,
                             std::string target_field);
  // Word keys the feature shows; each must have words in every region.
  FeatureRegistry& words(std::initializer_list<std::string_view> keys);
  FeatureRegistry& words(const std::vector<std::string>& keys);

  const std::vector<TableDecl>& tables() const { return tables_; }
  const std::vector<LayoutDecl>& layouts() const { return layouts_; }
  const std::vector<ViewDecl>& views() const { return views_; }
  const std::vector<CheckDecl>& checks() const { return checks_; }
  const std::vector<ReferenceDecl>& references() const { return references_; }
  const std::vector<WordsDecl>& word_keys() const { return words_; }

  // Whether some feature declared this view class.
  bool owns_view(std::string_view class_name) const;

  // A registry of a kind that a shared layer keeps (the dialogue sources, say), which
  // features add to while they register: one per type, made on first use, living as
  // long as this registry.
  template <class T>
  T& part() {
    auto& slot = parts_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  // The registry of that type, or null when no feature made one.
  template <class T>
  const T* find_part() const {
    auto it = parts_.find(std::type_index(typeid(T)));
    return it == parts_.end() ? nullptr : static_cast<const T*>(it->second.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> parts_;
  std::string current_;
  std::vector<TableDecl> tables_;
  std::vector<LayoutDecl> layouts_;
  std::vector<ViewDecl> views_;
  std::vector<CheckDecl> checks_;
  std::vector<ReferenceDecl> references_;
  std::vector<WordsDecl> words_;
};

// ---- What the registry drives --------------------------------------------------------

// Fills a view registry: the feature's factories (bound to `context`, which must
// outlive the registry) and placeholders for the classes without one.
void register_views(const FeatureRegistry& features, FeatureContext& context, ViewRegistry& views);

// Registers every declared class as a placeholder (for deciding window ids without
// building views).
void register_view_names(const FeatureRegistry& features, ViewRegistry& views);

// Loads every at-start table through its schema and builds every at-start layout;
// the first fault fails with its position.
Status load_at_start(const FeatureRegistry& features, DataManager& data, LayoutLibrary& layouts);

// `court check`'s shared checks over the registry:
// every declared table of both regions read through its schema (zh_tw where a
// variant exists); a table declared but not shipped is an error.
void check_schemas(const FeatureRegistry& features, CheckContext& context, CheckReport& report);
// every declared reference; every window id of a window-id, view-class or
// where-to-get field names a class that a feature or `known` lists.
void check_references(const FeatureRegistry& features, const std::vector<std::string>& known,
                      CheckContext& context, CheckReport& report);
// every registered check (with context.features set), their findings reported in
// registration order; checks registered alongside run on threads of their own
// meanwhile (a command's threads only: the client keeps its one script thread).
void run_checks(const FeatureRegistry& features, CheckContext& context, CheckReport& report);

}  // namespace court::common
