// The tutorial steps over a main screen booted for the purpose.
#include "app/guide_report.h"

#include <cstdio>
#include <random>
#include <set>

#include "app/client.h"
#include "app/run_script.h"
#include "common/condition_token.h"
#include "common/layout.h"
#include "engine/touch.h"
#include "engine/widgets.h"
#include "modules/guide/guide_cfg.h"
#include "modules/guide/guide_helper.h"

namespace court::app {

namespace {

namespace guide = modules::guide;

// A client in a folder of its own, on the main screen for a role; the folder goes with it.
class BootedScreen {
 public:
  // The client goes first because its device folder and service file lie inside dir_; removing the
  // folder under a live client would pull them away. The error_code overload keeps a failed
  // removal from throwing out of the destructor, and dir_ is empty when make() never ran.
  ~BootedScreen() {
    client_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // The short way: the role is filled in by hand and shown directly, without start() or a road
  // through the service. Fields other than level and guides keep their defaults, so the screen
  // shows what those two decide.
  Status boot(const std::filesystem::path& base_dir, Region region, engine::Size screen, int level,
              const std::vector<int>& done) {
    if (auto st = make(base_dir, region, screen); !st.ok()) return st;
    service::RoleInfo role;
    role.level = level;
    role.guides = done;
    client_->show_main_screen(role);
    if (!client_->main_ui()) return Error("the main screen did not open: " + client_->last_message());
    return Status::success();
  }
  Status make(const std::filesystem::path& base_dir, Region region, engine::Size screen) {
    std::random_device rd;
    // The random number keeps runs at the same time out of each other's folder. dir_ is set before
    // the folder is made, so the destructor also cleans up after a later failure.
    dir_ = std::filesystem::temp_directory_path() / ("court-guide-" + std::to_string(rd()));
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) return Error("cannot make a folder for the screen: " + ec.message());
    ClientSettings s;
    s.region = region;
    s.base_dir = base_dir;
    s.device_dir = (dir_ / "device").string();
    s.service_file = (dir_ / "service.db").string();
    s.screen = screen;
    s.hash_cost = localservice::HashCost::lowest();
    s.name_seed = 1;
    auto c = Client::create(clock_, s);
    if (!c.ok()) return c.error();
    client_ = std::move(c).value();
    return Status::success();
  }
  // The same as a player meets it: the built-in road to the main screen (so the
  // tracker shows the service's story task), then the role's level and steps set as
  // the operator sets them.
  Status boot_road(const std::filesystem::path& base_dir, Region region, engine::Size screen, int level,
                   const std::vector<int>& done) {
    if (auto st = make(base_dir, region, screen); !st.ok()) return st;
    if (auto st = client_->start(); !st.ok()) return st;
    Runner runner(*client_, clock_, [](const std::string&) {});
    if (auto st = runner.run_default_road(); !st.ok()) return st;
    if (!client_->main_ui() || !client_->entered_role()) return Error("the road did not reach the main screen");
    const int64_t id = client_->entered_role()->id;
    // The level and steps are changed through the service once the role has entered, so the id has
    // to be taken from entered_role() first.
    if (auto st = client_->service().operator_set_level(id, level); !st.ok()) return st;
    if (auto st = client_->service().operator_set_guides(id, done); !st.ok()) return st;
    // Features the change opens fly in one after another; their buttons show as they land.
    runner.step(100);
    // The step before this lets the first flight begin; without it the wait could find none and
    // end at once. It also ends if the main screen goes away, and 120000 caps it so that a stuck
    // flight cannot hang the report.
    runner.step_until([this] { return !client_->main_ui() || !client_->main_ui()->flight(); }, 120000);
    runner.step(100);
    return Status::success();
  }
  Client& client() { return *client_; }

 private:
  // A fixed start makes each run begin at the same time. The product is worked out as int:
  // 1,728,000,000, still below the 32-bit limit of 2,147,483,647. The clock is declared before
  // client_, so it outlives the client created with it.
  ManualClock clock_{0, 86400 * 20000};
  std::filesystem::path dir_;
  std::unique_ptr<Client> client_;
};

// The role state in which a step's own tokens just hold.
common::RoleState state_for(const guide::GuideStep& s) {
  // Starts from a default role and raises it only as far as the two tokens ask. With max, level
  // tokens 10 and 25 give 25 in either order, so the second cannot undo the first.
  common::RoleState r;
  for (const common::Condition& c : {s.cond1, s.cond2}) {
    switch (c.kind) {
      case common::ConditionKind::lev: r.set_level(std::max(r.level(), c.n)); break;
      case common::ConditionKind::guide: {
        // The set is copied, extended and put back, so two guide tokens both stay in it.
        auto g = r.guides();
        g.insert(c.n);
        r.set_guides(g);
        break;
      }
      case common::ConditionKind::grade: r.set_grade(std::max(r.grade(), c.n)); break;
      case common::ConditionKind::gradeup: r.set_gradeup(std::max(r.gradeup(), c.n)); break;
      case common::ConditionKind::always:
      case common::ConditionKind::notincheck: break;
    }
  }
  return r;
}

// %g drops trailing zeros and keeps six significant digits: 120.0 prints as 120 and 1234.567 as
// 1234.57.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

Result<GuideReport> guide_report(const GuideReportOptions& o) {
  BootedScreen booted;
  if (auto st = booted.boot_road(o.base_dir, o.region, o.screen, o.level, o.done); !st.ok()) return st.error();
  Client& c = booted.client();
  const guide::GuideCfg& cfg = c.guide_cfg();
  engine::Node& root = c.scene().root();
  GuideReport report;
  // A tutorial that started on the way is the one that would start; the screen is read
  // beneath its overlay.
  std::optional<int> running = c.guide() ? c.guide()->running_step() : std::nullopt;
  if (engine::Node* overlay = root.child_by_name(modules::guide::GuideView::kClass)) overlay->set_visible(false);
  for (const guide::GuideStep& s : cfg.steps()) {
    GuideStepReport r;
    r.id = s.id;
    r.done = c.role().guide_done(s.id);
    // Tokens of kind always are left out, so a step without conditions ends with an empty list,
    // which guide_report_lines prints as "no tokens".
    for (const common::Condition& cond : {s.cond1, s.cond2}) {
      if (cond.kind != common::ConditionKind::always) {
        r.tokens.emplace_back(guide::condition_text(cond), common::condition_holds(cond, c.role()));
      }
    }
    r.target = s.screen + "/" + guide::node_path_text(s.target);
    if (engine::Node* t = guide::GuideHelper::find_in_screen(root, s.screen, s.target)) {
      r.box = t->world_box();
      r.shown = t->visible_in_tree();
      r.takes_tap = guide::GuideHelper::takes_tap(root, *t);
      const engine::Rect b = *r.box;
      // The probe is the centre of the box: a box at 100,40 sized 200x60 is tested at 200,70. The
      // node found there is named only when the target itself does not take the tap.
      if (engine::Node* hit = engine::hit_test(root, {b.x + b.width / 2, b.y + b.height / 2}); hit && !r.takes_tap) {
        r.taken_by = hit->name();
      }
    }
    // The link is stored on the unlock rule, not on the step, so it is read backwards: a rule
    // whose guide token carries this step's id is one the step helps to open.
    for (const auto& rule : c.unlock().cfg().rules()) {
      for (const common::Condition& cond : {rule.cond1, rule.cond2}) {
        if (cond.kind == common::ConditionKind::guide && cond.n == s.id) r.opens.push_back(rule.id);
      }
    }
    report.steps.push_back(std::move(r));
  }
  guide::GuideData data(c.role());
  // A tutorial already running wins; only without one is the choice worked out from the role and
  // the screen.
  report.would_start = running ? running : guide::GuideHelper::step_to_start(cfg, data, root);
  return report;
}

// Each step gives three lines (tokens, target, opens) and the report one closing line, so two
// steps make seven.
std::vector<std::string> guide_report_lines(const GuideReport& report) {
  std::vector<std::string> out;
  for (const GuideStepReport& s : report.steps) {
    std::string line = "step " + std::to_string(s.id) + (s.done ? " (done)" : "") + ":";
    if (s.tokens.empty()) line += " no tokens";
    for (const auto& [token, holds] : s.tokens) line += " " + token + (holds ? " holds" : " fails");
    out.push_back(line);
    std::string where = "  target " + s.target;
    // The order of the tests matters: a missing target has no box to print, and a hidden one is
    // called hidden even if taken_by is set.
    if (!s.box) {
      where += " not found";
    } else {
      where += " box " + number(s.box->x) + "," + number(s.box->y) + " " + number(s.box->width) + "x" +
               number(s.box->height) + (!s.shown             ? ", hidden"
                : s.takes_tap         ? ", takes a tap"
                : !s.taken_by.empty() ? ", takes no tap (" + s.taken_by + " takes it)"
                                      : ", takes no tap");
    }
    out.push_back(where);
    std::string opens = "  opens";
    if (s.opens.empty()) opens += " nothing";
    for (int id : s.opens) opens += " " + std::to_string(id);
    out.push_back(opens);
  }
  out.push_back(report.would_start ? "would start: step " + std::to_string(*report.would_start)
                                   : std::string("would start: none"));
  return out;
}

void check_guide_targets(common::CheckContext& ctx, common::CheckReport& report) {
  auto rows = guide::guide_cfg_binding().load(ctx.zh_cn);
  if (!rows.ok()) return;  // the schema check reports the cell
  // The raw table is fetched beside the parsed rows because position() needs it to point an error
  // at a cell; the index i is used for both.
  auto table = ctx.zh_cn.get("guide_cfg");
  if (!table.ok()) return;
  BootedScreen booted;
  // Level 1 with no steps done is the barest screen. A target must be found even here, hidden or
  // not, and a screen that fails to open is itself reported.
  if (auto st = booted.boot(ctx.base_dir, Region::zh_cn, engine::kCanvasSize, 1, {}); !st.ok()) {
    return report.add(st.error());
  }
  Client& c = booted.client();
  engine::Node& root = c.scene().root();
  for (size_t i = 0; i < rows->size(); ++i) {
    const guide::GuideStep& s = (*rows)[i];
    report.count("tutorial targets");
    engine::Node* target = guide::GuideHelper::find_in_screen(root, s.screen, s.target);
    if (!target) {
      report.add(Error("target: " + s.screen + " has no node " + guide::node_path_text(s.target),
                       guide::guide_cfg_binding().position(**table, i, "target")));
    }
    // An empty prepare means the step has none; only a path that is given must resolve.
    if (!s.prepare.empty() && !guide::GuideHelper::find_in_screen(root, s.screen, s.prepare)) {
      report.add(Error("prepare: " + s.screen + " has no node " + guide::node_path_text(s.prepare),
                       guide::guide_cfg_binding().position(**table, i, "prepare")));
    }
    const auto* button = target ? target->as<engine::GUIButton>() : nullptr;
    // Targets that are missing or not a GUIButton stop here, as the rest compares button images.
    if (!button) continue;
    const common::RoleState state = state_for(s);
    for (const auto& rule : c.unlock().cfg().rules()) {
      // Rule and button are matched by image: the rule's icon name must equal the button's normal
      // frame. Rules without an icon or with another hide_btn are passed over.
      if (rule.hide_btn != 1 || !rule.icon || rule.icon->name != button->normal_frame()) continue;
      // For a rule that opens at level 20, a step whose only token is level 10 is reported, and
      // one with level 20 passes.
      if (modules::activate::feature_open(rule, state)) continue;
      report.add(Error("target: " + guide::node_path_text(s.target) + " stays hidden until feature " +
                           std::to_string(rule.id) + " opens, which this step's tokens leave locked",
                       guide::guide_cfg_binding().position(**table, i, "target")));
    }
  }
}

}  // namespace court::app
