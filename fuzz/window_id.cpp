// Fuzz target: window ids and the router's decision on them.
#include <string>

#include "common/view.h"
#include "common/view_classes.h"
#include "common/window_router.h"
#include "fuzz_support.h"

namespace {

using namespace court;

// One class locked behind a feature, the others open.
class Gate final : public common::FeatureGate {
 public:
  // ShopView alone belongs to a feature, and is_open() answers false for any number, so this is
  // the class a decision can find locked.
  std::optional<int> feature_of_view(std::string_view view_class) const override {
    return view_class == "ShopView" ? std::optional<int>(10002) : std::nullopt;
  }
  bool is_open(int) const override { return false; }
  std::string lock_text(int) const override { return "locked"; }
};

const common::ViewRegistry& registry() {
  // Built on the first call and kept for later inputs; a failed load is reported through
  // fuzz::fail().
  static const common::ViewRegistry kRegistry = [] {
    common::ViewRegistry r;
    if (auto st = common::register_view_classes(COURT_SOURCE_DIR, r); !st.ok()) {
      fuzz::fail("view classes do not load", st.error().format());
    }
    // Puts the gate's locked class among the known ones.
    r.add_placeholder("ShopView");
    return r;
  }();
  return kRegistry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view id = fuzz::as_text(data, size);
  // Static, because the router below is static too and is given this gate for its whole life.
  static const Gate gate;
  // No scene is passed: the target asks decide() and opens nothing.
  static common::WindowRouter router(registry(), gate, nullptr, [](const std::string&) {});
  // Made after the statics, so loading the registry on the first input falls outside its scope.
  fuzz::MemoryBound bound(size, 16);
  auto parsed = common::parse_window_id(id);
  const common::RouteDecision d = router.decide(id);
  (void)common::describe(d);
  (void)common::describe_acted(d);
  if (!parsed.ok()) {
    fuzz::require(d.kind == common::RouteKind::malformed, "a malformed id is routed");
    fuzz::require(parsed.error().message.size() <= 512, "error message longer than 512 bytes");
    return 0;
  }
  // Parser and router have to agree both ways: a bad id is malformed, and a good one is not.
  fuzz::require(d.kind != common::RouteKind::malformed, "an id that parses is called malformed");
  switch (parsed->kind) {
    case common::WindowIdKind::none: fuzz::require(d.kind == common::RouteKind::nothing, "empty id routed"); break;
    case common::WindowIdKind::alert:
      fuzz::require(d.kind == common::RouteKind::message && d.text == parsed->text, "alert id not its message");
      break;
    case common::WindowIdKind::fashion_contests:
    case common::WindowIdKind::view:
      fuzz::require(d.kind == common::RouteKind::opened || d.kind == common::RouteKind::locked ||
                        d.kind == common::RouteKind::unknown_class,
                    "view id neither opens, is locked nor unknown");
      if (d.kind == common::RouteKind::opened) {
        // A fashion_contests id is let off this comparison, so the router may open it with
        // arguments other than the parsed ones.
        fuzz::require(parsed->kind == common::WindowIdKind::fashion_contests || d.args == parsed->args,
                      "opened with other arguments");
      }
      if (parsed->kind == common::WindowIdKind::view) {
        fuzz::require(common::is_view_class_name(parsed->view_class), "parsed class is not a class name");
      }
      break;
  }
  return 0;
}
