// The feature registry and the start-up and checks it drives.
#include "common/feature_registry.h"

#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "common/layout.h"

namespace court::common {

// ---- Declarations -------------------------------------------------------------------

FeatureRegistry& FeatureRegistry::feature(std::string name) {
  // Later declarations copy this name as their owner until the next feature() call, so the order
  // of the chained calls decides which feature a table, view or check belongs to.
  current_ = std::move(name);
  return *this;
}

// Only records the declaration; nothing is loaded or checked until load_at_start or check_schemas
// walks the list. Two features may declare the same table, each with its own schema.
FeatureRegistry& FeatureRegistry::table(TableSchema schema, Need need) {
  tables_.push_back({current_, std::move(schema), need});
  return *this;
}

FeatureRegistry& FeatureRegistry::layout(std::string module, Need need) {
  layouts_.push_back({current_, std::move(module), need});
  return *this;
}

// The factory may be empty: the class then counts as owned by the feature, and register_views
// gives it a placeholder.
FeatureRegistry& FeatureRegistry::view(std::string class_name, FeatureViewFactory factory) {
  views_.push_back({current_, std::move(class_name), std::move(factory)});
  return *this;
}

FeatureRegistry& FeatureRegistry::check(std::string name, DataCheck run) {
  checks_.push_back({current_, std::move(name), std::move(run)});
  return *this;
}

// Like check(), but the final true lets run_checks start it on a thread of its own. Its function
// must therefore cope with other checks using the same context at the same time.
FeatureRegistry& FeatureRegistry::check_alongside(std::string name, DataCheck run) {
  checks_.push_back({current_, std::move(name), std::move(run), true});
  return *this;
}

FeatureRegistry& FeatureRegistry::reference(std::string table, std::string field, std::string target_table,
                                            std::string target_field) {
  references_.push_back({current_, std::move(table), std::move(field), std::move(target_table),
                         std::move(target_field)});
  return *this;
}

// Each key is copied into its own string, so the views passed in need not outlive the call.
FeatureRegistry& FeatureRegistry::words(std::initializer_list<std::string_view> keys) {
  for (std::string_view k : keys) words_.push_back({current_, std::string(k)});
  return *this;
}

FeatureRegistry& FeatureRegistry::words(const std::vector<std::string>& keys) {
  for (const std::string& k : keys) words_.push_back({current_, k});
  return *this;
}

// Compares the exact class name and counts views without a factory too, so a class that has only a
// placeholder is still a known one for check_references.
bool FeatureRegistry::owns_view(std::string_view class_name) const {
  for (const ViewDecl& v : views_) {
    if (v.class_name == class_name) return true;
  }
  return false;
}

// ---- Start-up -----------------------------------------------------------------------

void register_views(const FeatureRegistry& features, FeatureContext& context, ViewRegistry& views) {
  // Goes over the views twice: first those with a factory, then the rest as placeholders.
  for (const ViewDecl& v : features.views()) {
    if (!v.factory) continue;
    // The factory is copied into the lambda, but the context is captured by reference and must
    // outlive every use of the registered views.
    views.add(v.class_name, [&context, factory = v.factory](const std::string& cls,
                                                            const std::vector<std::string>& args) {
      return factory(context, cls, args);
    });
  }
  for (const ViewDecl& v : features.views()) {
    if (!v.factory) views.add_placeholder(v.class_name);
  }
}

// Needs no FeatureContext because no factory is registered, which suits callers that only have to
// know the class names.
void register_view_names(const FeatureRegistry& features, ViewRegistry& views) {
  for (const ViewDecl& v : features.views()) views.add_placeholder(v.class_name);
}

// Tables come first, then layouts, and the first failure ends the start-up with its error. The
// results are not kept here: loading them leaves the tables in the DataManager's cache for later
// get() calls.
Status load_at_start(const FeatureRegistry& features, DataManager& data, LayoutLibrary& layouts) {
  for (const TableDecl& t : features.tables()) {
    if (t.need != Need::at_start) continue;
    auto table = data.get(t.schema.table);
    if (!table.ok()) return table.error();
    std::vector<Error> errors;
    check_table(**table, t.schema, errors);
    // check_table gathers all faults of the table, but a Status carries one error, so the first is
    // returned; check_schemas is the way to see them all.
    if (!errors.empty()) return errors.front();
  }
  for (const LayoutDecl& l : features.layouts()) {
    if (l.need != Need::at_start) continue;
    if (auto layout = layouts.load(l.module); !layout.ok()) return layout.error();
  }
  return {};
}

// ---- Checks -------------------------------------------------------------------------

namespace {

// The loaders of the regions that hold a copy of `table` (zh_tw only where a
// variant is shipped); empty when the table itself is not shipped.
std::vector<DataManager*> copies_of(CheckContext& ctx, const DataListing& listing, const std::string& table) {
  std::vector<DataManager*> out;
  // A table that exists only as a variant also gives an empty list, since the default is what
  // makes it shipped.
  if (!listing.defaults.count(table)) return out;
  out.push_back(&ctx.zh_cn);
  if (listing.variants.count(table)) out.push_back(&ctx.zh_tw);
  return out;
}

// The view classes that a window-id-like cell names ("" when it names none).
Result<std::vector<std::string>> classes_in(CellForm form, std::string_view cell) {
  std::vector<std::string> out;
  // Window ids of any other kind name no class and add nothing, so they pass the reference check
  // without being counted.
  auto add = [&out](const WindowId& w) {
    if (w.kind == WindowIdKind::view) out.push_back(w.view_class);
    if (w.kind == WindowIdKind::fashion_contests) out.emplace_back(kFashionContestsFinalView);
  };
  if (form == CellForm::view_class) {
    auto cls = read_form<CellForm::view_class>(cell);
    if (!cls.ok()) return cls.error();
    // An empty class cell is valid and names no view.
    if (!cls->empty()) out.push_back(std::move(*cls));
  } else if (form == CellForm::window_id) {
    auto w = read_form<CellForm::window_id>(cell);
    if (!w.ok()) return w.error();
    add(*w);
  } else if (form == CellForm::where_to_get) {
    auto list = read_where_to_get(cell);
    if (!list.ok()) return list.error();
    for (const WhereToGet& item : *list) {
      auto w = parse_window_id(item.window_id);
      // Keeps only the message, because the caller places the error at the cell through
      // cell_error.
      if (!w.ok()) return Error(w.error().message);
      // Stricter than a plain window_id cell: there a non-view id is accepted, while here one such
      // item fails the whole list.
      if (w->kind != WindowIdKind::view) {
        return Error("where-to-get target \"" + item.window_id + "\" must open a view");
      }
      add(*w);
    }
  }
  return out;
}

// Must name the same forms as the branches of classes_in. A form missing here would never have its
// cells looked at.
bool names_window(CellForm form) {
  return form == CellForm::window_id || form == CellForm::view_class || form == CellForm::where_to_get;
}

// The values of one column as text (integers in decimal), for references.
std::set<std::string, std::less<>> values_of(const ConfigTable& table, size_t column) {
  std::set<std::string, std::less<>> out;
  bool integer = table.fields()[column].is_integer();
  for (const ConfigRow& row : table.rows()) {
    out.insert(integer ? std::to_string(row.int_at(column)) : std::string(row.str_at(column)));
  }
  return out;
}

}  // namespace

// Checks every declared table against the schema of each feature that reads it, in both regions
// where a variant exists. A table read by two features is therefore checked twice, and its cells
// are counted for each.
void check_schemas(const FeatureRegistry& features, CheckContext& ctx, CheckReport& report) {
  auto listing = ctx.zh_cn.listing();
  if (!listing.ok()) {
    report.add(listing.error());
    return;
  }
  for (const TableDecl& t : features.tables()) {
    auto copies = copies_of(ctx, **listing, t.schema.table);
    // Reported once per declaration, so each feature that depends on the absent table is named.
    if (copies.empty()) {
      report.add(Error("feature " + t.feature + " reads table " + t.schema.table + ", which " + ctx.data_dir +
                       " does not hold"));
      continue;
    }
    for (DataManager* data : copies) {
      auto table = data->get(t.schema.table);
      if (!table.ok()) continue;  // the table check reports a table that does not load
      std::vector<Error> errors;
      // The number returned by check_table feeds the count, while the faults arrive through
      // errors.
      report.count("cells", check_table(**table, t.schema, errors));
      for (Error& e : errors) report.add(std::move(e));
    }
  }
}

void check_references(const FeatureRegistry& features, const std::vector<std::string>& known, CheckContext& ctx,
                      CheckReport& report) {
  auto listing = ctx.zh_cn.listing();
  if (!listing.ok()) {
    report.add(listing.error());
    return;
  }
  std::set<std::string, std::less<>> known_classes(known.begin(), known.end());
  for (const ViewDecl& v : features.views()) {
    // A class must be either on the known list or owned by a feature. Once a feature declares it,
    // the entry in the list is out of date and is reported until removed.
    if (known_classes.count(v.class_name)) {
      report.add(Error("view class " + v.class_name + " is owned by feature " + v.feature +
                           "; take it off the list of classes to come",
                       SourcePos{ctx.base_dir + "/res/views/view_classes.tsv", 1, 1}));
    }
  }
  auto is_known = [&](std::string_view cls) { return known_classes.count(cls) || features.owns_view(cls); };

  // Window ids: each (table, field) once, whichever features read it.
  std::set<std::pair<std::string, std::string>> done;
  for (const TableDecl& t : features.tables()) {
    for (const FieldSchema& f : t.schema.fields) {
      // names_window is tested first, so only window fields enter the set. When two features read
      // the same field, the second insert fails and its cells are neither counted nor reported
      // twice.
      if (!names_window(f.form) || !done.insert({t.schema.table, f.name}).second) continue;
      for (DataManager* data : copies_of(ctx, **listing, t.schema.table)) {
        auto table = data->get(t.schema.table);
        if (!table.ok()) continue;
        // Resolves just this one field, so a fault in another field of the schema does not stop
        // its window ids from being checked.
        auto cols = resolve_columns(**table, std::span<const FieldSchema>(&f, 1));
        if (!cols.ok()) continue;  // reported by the schema check
        size_t col = (*cols)[0];
        for (const ConfigRow& row : (*table)->rows()) {
          auto classes = classes_in(f.form, row.str_at(col));
          if (!classes.ok()) {
            // A list that does not read is reported by the schema check; its targets here.
            if (f.form == CellForm::where_to_get && read_where_to_get(row.str_at(col)).ok()) {
              report.add(cell_error(**table, row, col, f.name, classes.error()));
            }
            continue;
          }
          for (const std::string& cls : *classes) {
            // Counts classes rather than cells: a where-to-get list with three targets adds 3, an
            // empty class cell adds 0.
            report.count("window ids");
            if (!is_known(cls)) {
              report.add(Error(f.name + ": window id names the unknown view class " + cls,
                               (*table)->position(row, col)));
            }
          }
        }
      }
    }
  }

  for (const ReferenceDecl& r : features.references()) {
    // The target is the zh_cn copy even for rows of a zh_tw variant, so both regions are held to
    // the same set of values.
    auto target = ctx.zh_cn.get(r.target_table);
    if (!target.ok()) {
      report.add(Error("feature " + r.feature + ": " + r.table + "." + r.field + " refers to table " +
                       r.target_table + ": " + target.error().message));
      continue;
    }
    auto target_col = (*target)->column(r.target_field);
    if (!target_col) {
      report.add(Error("table " + r.target_table + " has no field " + r.target_field, SourcePos{(*target)->path(), 1, 1}));
      continue;
    }
    // Collected once per reference, before the loop over the copies, so each row costs one lookup
    // instead of a scan of the target table.
    auto values = values_of(**target, *target_col);
    for (DataManager* data : copies_of(ctx, **listing, r.table)) {
      auto table = data->get(r.table);
      if (!table.ok()) continue;
      auto col = (*table)->column(r.field);
      if (!col) {
        report.add(Error("table " + r.table + " has no field " + r.field, SourcePos{(*table)->path(), 1, 1}));
        continue;
      }
      bool integer = (*table)->fields()[*col].is_integer();
      for (const ConfigRow& row : (*table)->rows()) {
        report.count("references");
        // Has to be written just as values_of writes it, or equal values would not match. No value
        // is exempt: a 0 or an empty string also needs a row in the target.
        std::string v = integer ? std::to_string(row.int_at(*col)) : std::string(row.str_at(*col));
        if (!values.count(v)) {
          report.add(Error(r.field + ": " + v + " has no row in " + r.target_table + " (field " + r.target_field + ")",
                           (*table)->position(row, *col)));
        }
      }
    }
  }
}

void run_checks(const FeatureRegistry& features, CheckContext& ctx, CheckReport& report) {
  // Set before any check starts, since checks receive only the context and the report and reach
  // the declarations through this pointer.
  ctx.features = &features;
  const auto& checks = features.checks();
  // Each check reports into its own part; the parts are joined in order, so the
  // report reads as if every check had run in turn.
  std::vector<CheckReport> parts(checks.size());
  // The parts have their full size before the first thread starts, so the elements the threads
  // write to never move.
  std::vector<std::thread> side;
  std::vector<bool> done(checks.size(), false);
  for (size_t i = 0; i < checks.size(); ++i) {
    // Threads are started before the checks that run in turn, so that both make progress at the
    // same time.
    if (!checks[i].alongside) continue;
    try {
      // The index is captured by value because the loop goes on while the thread runs; each thread
      // writes only to its own part.
      side.emplace_back([&checks, &ctx, &parts, i] { checks[i].run(ctx, parts[i]); });
      // Reached only when the thread has started. If it could not be, the mark stays false and the
      // second loop runs the check on this thread.
      done[i] = true;
    } catch (const std::system_error&) {
      // No thread to be had: it runs in turn below.
    }
  }
  for (size_t i = 0; i < checks.size(); ++i) {
    if (!done[i]) checks[i].run(ctx, parts[i]);
  }
  // Every thread must have ended before the merge, which moves errors out of parts they may still
  // be filling.
  for (std::thread& t : side) t.join();
  // With checks A, B and C where only B ran alongside, the errors still come out as A, B, C,
  // whichever finished first.
  for (CheckReport& part : parts) report.merge(std::move(part));
}

}  // namespace court::common
