// The story dungeon's screens: the chapter list, the section map and the chapter
// reward popup, filled from the tables and from what the service answers.
#include "modules/story_dungeon/story_dungeon_views.h"

#include <charconv>
#include <map>
#include <memory>
#include <utility>

#include "common/figure_composition.h"
#include "common/item_display.h"
#include "common/window_router.h"
#include "component/auto_screen.h"
#include "component/dialogs.h"
#include "component/story/story_view.h"
#include "engine/scene.h"
#include "i18n/words.h"
#include "modules/story_dungeon/story_dungeon_manager.h"

namespace court::modules::story_dungeon {

namespace {

namespace story = component::story;

// Cards stand side by side from the left, on one line.
constexpr engine::Vec2 kFirstCard{150, 100};
// The step exceeds the card's width of 342 by 38, the gap between neighbours: cards start at x
// 150, 530, 910.
constexpr double kCardStep = 380;
constexpr engine::Size kCardSize{342, 518};
constexpr engine::Size kPlateSize{400, 99};
constexpr engine::Size kRowSize{930, 134};
constexpr double kPieceSize = 72;
// Leaves 12 pixels between pieces 72 wide.
constexpr double kPieceStep = 84;
// A whole figure (about 1,170 pixels at scale 1) inside the showcase frame.
constexpr double kFigureScale = 0.36;

// A screen point's coordinate (one decimal place at most) in pixels.
double to_pixels(const Decimal& d) {
  // Divides by ten once for each decimal place: units 1255 with scale 1 give 125.5, and with scale
  // 0 the loop does not run.
  double v = static_cast<double>(d.units());
  for (int i = 0; i < d.scale(); ++i) v /= 10;
  return v;
}

// Reads the first argument only, and the whole of it must be a positive number. "12" gives 12;
// "12x" fails because parsing stops before the end, a number too large for int32_t fails through
// `ec`, and "0", "-3" or no argument at all are refused too.
Result<int32_t> chapter_arg(const std::vector<std::string>& args) {
  int32_t id = 0;
  if (!args.empty()) {
    const std::string& a = args.front();
    auto res = std::from_chars(a.data(), a.data() + a.size(), id);
    if (res.ec == std::errc() && res.ptr == a.data() + a.size() && id > 0) return id;
  }
  return Error("the story-dungeon screen takes a chapter id");
}

// The manager's tables (the client keeps one), or an error.
Result<const StoryDungeonData*> tables(common::FeatureContext& context) {
  auto* m = context.find<StoryDungeonManager>();
  if (!m) return Error("the story dungeon is not running");
  return m->data();
}

// Fills the two placeholders one after the other; done 3 and all 12 turn "{done}/{all}" into
// "3/12".
std::string progress(const common::WordSource& words, int done, int all) {
  std::string w = i18n::fill_placeholder(words.word(kWordProgress), "done", std::to_string(done));
  return i18n::fill_placeholder(w, "all", std::to_string(all));
}

// The text travels inside the window name itself, after "alert_". Empty words open nothing, and
// without a router the message is dropped.
void message(common::FeatureContext& context, const std::string& words) {
  if (auto* router = context.find<common::WindowRouter>(); router && !words.empty()) router->open("alert_" + words);
}

// The key is "reason." followed by the reason's name, so each refusal a player can meet needs a
// word under that key.
std::string reason_words(const common::WordSource& words, service::Reason r) {
  return words.word("reason." + std::string(service::reason_name(r)));
}

// What a screen does with the chapter's state: `apply` it, or show a refusal's words.
service::Callback<service::StoryDungeonChapterState> on_state(
    common::FeatureContext& context, std::function<void(const service::StoryDungeonChapterState&)> apply) {
  // The context is captured by reference and must outlive the request. `apply` usually captures a
  // view, and nothing here checks that the view is still there; the callers wrap the result in
  // while_open for that.
  return [&context, apply = std::move(apply)](const service::Answer<service::StoryDungeonChapterState>& a) {
    if (!a.ok()) return message(context, reason_words(context.words(), a.reason()));
    apply(a.value());
  };
}

// Asks the service for the chapter's state (nothing without the manager).
void ask_chapter(common::FeatureContext& context, int32_t chapter,
                 service::Callback<service::StoryDungeonChapterState> done) {
  auto* m = context.find<StoryDungeonManager>();
  if (!m) return;
  // Two kinds of failure reach the player by different ways: a request that could not be made is
  // reported here from the returned status, a refusal by the service in the callback that on_state
  // builds.
  if (auto st = m->chapter(chapter, std::move(done)); !st.ok()) message(context, st.error().message);
}

// Fits the tree to the screen: the corner groups to their corners, the bottom strip
// as wide as the visible screen.
void fit_screen(engine::Node& root, engine::Size screen, engine::Node* bottom_strip) {
  // The strip is widened after the general fit, by the margin on both sides: with a margin of 40 a
  // strip 1200 wide becomes 1280. Screens without a strip pass null and stop after the fit.
  component::AutoScreen::adapt(root, screen);
  if (!bottom_strip) return;
  const component::ScreenFit fit = component::AutoScreen::fit(screen);
  bottom_strip->set_size({bottom_strip->size().width + 2 * fit.margin.x, bottom_strip->size().height});
}

// A fresh tree of a list item, its root named for its entry.
Result<common::LayoutResult> item_tree(common::FeatureContext& context, std::string_view module, std::string name) {
  auto layout = context.layouts().load(module);
  if (!layout.ok()) return layout.error();
  common::LayoutResult tree = (*layout)->create();
  tree.root->set_name(std::move(name));
  return tree;
}

// The wrapper carries the view's class name, which is the first part of the paths to its controls,
// with the layout's own root below it.
std::shared_ptr<engine::Node> wrap(const std::string& cls, const common::LayoutResult& tree) {
  auto wrapper = std::make_shared<engine::Node>(cls);
  wrapper->add_child(tree.root);
  return wrapper;
}

}  // namespace

// ---- Chapter list ---------------------------------------------------------------------

StoryDungeonChapterView::StoryDungeonChapterView(common::FeatureContext& context, std::string cls,
                                                 std::vector<std::string> args)
    : View(std::move(cls), std::move(args)), context_(context) {}

// The tree is filled completely before it joins the scene on the last line, so an error on the way
// returns with nothing added to the scene.
Result<engine::Node*> StoryDungeonChapterView::build(engine::Scene& scene) {
  auto data = tables(context_);
  if (!data.ok()) return data.error();
  auto layout = context_.layouts().load(kChapterLayout);
  if (!layout.ok()) return layout.error();
  common::LayoutResult tree = (*layout)->create();
  common::Controls c(**layout, tree);
  auto* cards = c.require({"node_chapter"});
  auto* close = c.require({"node_top_r", "btn_close"});
  // The lookups report through one shared status. It must be read before any of the pointers is
  // used.
  if (!c.status().ok()) return c.status().error();
  close->set_on_tap([this](engine::Node&) { this->close(); });
  double x = kFirstCard.x;
  for (const Chapter& ch : (*data)->chapters()) {
    auto card = item_tree(context_, kChapterItemLayout, "chapter_" + std::to_string(ch.id));
    if (!card.ok()) return card.error();
    // item_tree has just loaded this same layout and returned its error if there was one; it is
    // loaded again here because Controls needs the layout beside the tree.
    common::Controls cc(**context_.layouts().load(kChapterItemLayout), *card);
    auto* title = cc.require<engine::GUIImage>({"Image_2"});
    if (!cc.status().ok()) return cc.status().error();
    // Chapter 3 takes the frame i18n_story_dungeon_chapter_title_3, so a new chapter in the table
    // needs its title art under that name.
    title->set_frame(std::string(kChapterTitlePrefix) + std::to_string(ch.id));
    engine::Node& root = *card->root;
    root.set_position({x, kFirstCard.y});
    root.set_size(kCardSize);
    root.set_touchable(true);
    const int32_t id = ch.id;
    root.set_on_tap([this, id](engine::Node&) {
      if (auto* router = context_.find<common::WindowRouter>()) {
        // The chapter id at the end of the window name is the section map's argument; chapter 3
        // opens win_StoryDungeonSectionView_3, and chapter_arg reads the 3 there.
        router->open("win_" + std::string(StoryDungeonSectionView::kClass) + "_" + std::to_string(id));
      }
    });
    cards->add_child(card->root);
    x += kCardStep;
  }
  fit_screen(*tree.root, scene.screen(), nullptr);
  return &scene.add(wrap(class_name(), tree));
}

// ---- Section map ----------------------------------------------------------------------

StoryDungeonSectionView::StoryDungeonSectionView(common::FeatureContext& context, std::string cls,
                                                 std::vector<std::string> args)
    : View(std::move(cls), std::move(args)), context_(context) {}

// Checks the argument and the tables before loading the layout, then keeps the controls that later
// answers change. The counts and the open plates are not worked out here: they come with the
// service's answer to refresh().
Result<engine::Node*> StoryDungeonSectionView::build(engine::Scene& scene) {
  auto chapter = chapter_arg(args());
  if (!chapter.ok()) return chapter.error();
  chapter_ = *chapter;
  auto data = tables(context_);
  if (!data.ok()) return data.error();
  data_ = *data;
  if (!data_->chapter(chapter_)) return Error("no story-dungeon chapter " + std::to_string(chapter_));
  // These point into the manager's tables, which must stay in place while the view lives. The
  // order matters as well: it is the order of the plates, of the story chain and of the finishes
  // reported.
  sections_ = data_->sections(chapter_);
  auto layout = context_.layouts().load(kSectionLayout);
  if (!layout.ok()) return layout.error();
  common::LayoutResult tree = (*layout)->create();
  common::Controls c(**layout, tree);
  auto* map = c.require({"Node_6"});
  count_ = c.require<engine::GUIText>({"node_top_l", "Image_25", "Text_1_0"});
  stars_ = c.require<engine::GUIText>({"node_bottom_left", "Text_2_0"});
  auto* close = c.require({"node_top_r", "btn_close"});
  auto* rewards = c.require({"node_top_r", "Image_23"});
  auto* rules = c.require({"node_top_r", "Image_23_0"});
  auto* strip = c.require({"node_bottom", "Image_1"});
  if (!c.status().ok()) return c.status().error();
  // The counts wait for the service; the samples never show.
  count_->set_text("");
  stars_->set_text("");
  close->set_on_tap([this](engine::Node&) { this->close(); });
  rewards->set_touchable(true);
  rewards->set_on_tap([this](engine::Node&) {
    if (auto* router = context_.find<common::WindowRouter>()) {
      router->open("win_" + std::string(StoryDungeonChapterRewardView::kClass) + "_" + std::to_string(chapter_));
    }
  });
  rules->set_touchable(true);
  rules->set_on_tap([this](engine::Node&) {
    if (auto* dialogs = context_.find<component::Dialogs>()) {
      if (auto st = dialogs->rules(kRulesId); !st.ok()) show_message(st.error().message);
    }
  });
  const common::Layout& plate_layout = **context_.layouts().load(kSectionItemLayout);
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = *sections_[i];
    auto plate = item_tree(context_, kSectionItemLayout, "section_" + std::to_string(s.id));
    if (!plate.ok()) return plate.error();
    common::Controls pc(plate_layout, *plate);
    auto* name = pc.require<engine::GUIText>({"txt_name"});
    auto* badge = pc.require({"Image_2"});
    if (!pc.status().ok()) return pc.status().error();
    name->set_text(s.name);
    badge->set_visible(false);
    engine::Node& root = *plate->root;
    // The table's point is the plate's centre.
    const double px = s.pos ? to_pixels(s.pos->x) : 0;
    const double py = s.pos ? to_pixels(s.pos->y) : 0;
    // Moves from the centre to the corner by half a plate: a point of 500, 300 places the plate at
    // 300, 250.5. A section without a point is centred on the map's origin.
    root.set_position({px - kPlateSize.width / 2, py - kPlateSize.height / 2});
    root.set_size(kPlateSize);
    root.set_touchable(true);
    // The tap carries the index, not the id, because play_from needs the place in the chapter to
    // chain the sections after it.
    root.set_on_tap([this, i](engine::Node&) { play_from(i); });
    // Added in the same pass as sections_, so plates_[i] belongs to sections_[i]. apply() pairs
    // them by index and would mark the wrong plates if one list were reordered or filtered alone.
    plates_.push_back(&root);
    map->add_child(plate->root);
  }
  fit_screen(*tree.root, scene.screen(), strip);
  engine::Node& top = scene.add(wrap(class_name(), tree));
  // Asked last, because apply() writes to the texts and plates collected above and an answer may
  // only come once they are all set.
  refresh();
  return &top;
}

void StoryDungeonSectionView::show_message(const std::string& words) { message(context_, words); }

void StoryDungeonSectionView::refresh() {
  // The callback holds `this`, so it goes through while_open, as do the view's other callbacks for
  // the service and the story player.
  ask_chapter(context_, chapter_, while_open(on_state(context_, [this](const auto& state) { apply(state); })));
}

// Takes a whole chapter state and replaces the old one. It serves the first answer and the reply
// to each finish alike, so the counts, the badge and the plates move together.
void StoryDungeonSectionView::apply(const service::StoryDungeonChapterState& state) {
  state_ = state;
  count_->set_text(progress(context_.words(), state.summary.finished, state.summary.sections));
  stars_->set_text(progress(context_.words(), state.summary.held, state.summary.possible));
  for (size_t i = 0; i < plates_.size() && i < sections_.size(); ++i) {
    // Matched by id, not by position. A section the answer does not mention stays closed.
    bool open = false;
    for (const auto& s : state.sections) {
      if (s.id == sections_[i]->id) open = s.open;
    }
    // A later plate is drawn grey but still takes its tap (to say why it waits).
    for (const auto& child : plates_[i]->children()) {
      // The badge marks the current section alone and is shown or hidden, while the plate's other
      // children turn grey or normal. When every section is finished, current is 0 and no plate
      // has the badge.
      if (child->name() == "Image_2") child->set_visible(sections_[i]->id == state.current);
      else child->set_enabled(open);
    }
  }
}

// Plays from the tapped plate through to the chapter's last section. Whether the tap is allowed
// rests on the service's last answer, not on the tables; only the tapped section is checked, since
// the later ones open as the finishes before them are reported.
void StoryDungeonSectionView::play_from(size_t index) {
  if (!state_) return;  // the service has not said which sections are open yet
  const int32_t id = sections_[index]->id;
  bool open = false;
  for (const auto& s : state_->sections) {
    if (s.id == id) open = s.open;
  }
  if (!open) return show_message(context_.words().word(kWordLocked));
  auto* player = context_.find<story::DialoguePlayer>();
  if (!player || !player->play_sections) return show_message("no story player");
  // The chain from this section to the chapter's end, built back to front.
  std::shared_ptr<story::StorySection> first;
  // The index is compared first and lowered afterwards, so the body sees size - 1 down to `index`
  // and the unsigned counter ends correctly even at 0. With five sections and index 2 it runs for
  // 4, 3 and 2.
  for (size_t i = sections_.size(); i-- > index;) {
    auto s = std::make_shared<story::StorySection>();
    s->name = sections_[i]->name;
    s->script = sections_[i]->script;
    s->origin = script_cell(context_.data(), sections_[i]->id);
    // Each section holds the one after it, which is why the last is made first; `first` ends as
    // the tapped section and the last one's next is empty.
    s->next = first;
    first = std::move(s);
  }
  // Each section's end, played or skipped, is the next of the chain in order.
  auto next = std::make_shared<size_t>(index);
  story::StoryCallbacks callbacks;
  callbacks.section_end = while_open([this, next](const std::string&, bool) {
    // The counter is shared, so it keeps its value between calls and between copies of the
    // callback. From index 2 the first end reports sections_[2] and the second sections_[3]. It
    // moves on before anything can fail, so a finish that is not sent does not shift the ones
    // after it. The callback's own arguments are not used.
    const size_t at = (*next)++;
    if (at >= sections_.size()) return;
    auto* m = context_.find<StoryDungeonManager>();
    if (!m) return;
    (void)m->finish(sections_[at]->id,
                    while_open([this](const service::Answer<service::StoryDungeonFinishReply>& a) {
                      if (!a.ok()) return show_message(reason_words(context_.words(), a.reason()));
                      // The reply brings the chapter's new state, so the counts and the next plate
                      // are updated without asking again.
                      apply(a.value().chapter);
                    }));
  });
  // The player's note is optional; it is copied into the callback, which then does not depend on
  // the player's own member.
  if (player->note) callbacks.event = [note = player->note](const std::string& line) { note(line); };
  if (auto st = player->play_sections(*first, std::move(callbacks)); !st.ok()) show_message(st.error().message);
}

// ---- Chapter reward popup --------------------------------------------------------------

StoryDungeonChapterRewardView::StoryDungeonChapterRewardView(common::FeatureContext& context, std::string cls,
                                                             std::vector<std::string> args)
    : View(std::move(cls), std::move(args)), context_(context) {
  set_modal(true);
}

// One layout holds both states of the popup, so the controls of both are required whatever the
// chapter's kind. The kind then decides which half is visible and whether the fashion half gets
// its texts, its extra nodes and its claim button's tap.
Result<engine::Node*> StoryDungeonChapterRewardView::build(engine::Scene& scene) {
  auto chapter = chapter_arg(args());
  if (!chapter.ok()) return chapter.error();
  chapter_ = *chapter;
  auto data = tables(context_);
  if (!data.ok()) return data.error();
  data_ = *data;
  row_ = data_->chapter(chapter_);
  if (!row_) return Error("no story-dungeon chapter " + std::to_string(chapter_));
  auto layout = context_.layouts().load(kRewardLayout);
  if (!layout.ok()) return layout.error();
  common::LayoutResult tree = (*layout)->create();
  common::Controls c(**layout, tree);
  node_title_ = c.require({"node_title"});
  rows_panel_ = c.require({"node_title", "Image_7_0_0_3_0_1"});
  node_fashion_ = c.require({"node_fashion"});
  shape_ = c.require({"node_fashion", "node_shape"});
  status_ = c.require({"node_fashion", "img_status"});
  claim_ = c.require<engine::GUIButton>({"node_fashion", "btn_reward"});
  auto* name = c.require<engine::GUIText>({"node_fashion", "Image_7_0_0_0", "txt_name"});
  auto* desc = c.require<engine::GUIText>({"node_fashion", "txt_desc"});
  auto* desc_0 = c.require<engine::GUIText>({"node_fashion", "txt_desc_0"});
  auto* heading_part = c.require({"node_fashion", "heading_part"});
  auto* close = c.require({"btn_close"});
  if (!c.status().ok()) return c.status().error();
  close->set_on_tap([this](engine::Node&) { this->close(); });
  const bool fashion = row_->kind() == RewardKind::fashion;
  node_title_->set_visible(!fashion);
  node_fashion_->set_visible(fashion);
  if (fashion) {
    // The name stands one character a line.
    std::string vertical;
    // The name is UTF-8, and the first byte of a character tells its length: below 0x80 one byte,
    // below 0xE0 two, below 0xF0 three, otherwise four. Cutting by single bytes would break
    // characters apart. Three characters of three bytes each are cut at 0, 3 and 6 and joined by
    // two line breaks.
    for (size_t i = 0; i < row_->fashion_name.size();) {
      const auto lead = static_cast<unsigned char>(row_->fashion_name[i]);
      const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      if (!vertical.empty()) vertical += "\n";
      vertical += row_->fashion_name.substr(i, n);
      i += n;
    }
    name->set_text(vertical);
    desc->set_text(row_->fashion_desc);
    // The pieces stand under their heading, the condition beside the claim heading's text.
    auto pieces = std::make_shared<engine::Node>("node_pieces");
    pieces->set_position({heading_part->position().x - 230, heading_part->position().y - 90});
    // Stays empty until apply_fashion() puts the icons of the set's pieces in it.
    pieces_ = &node_fashion_->add_child(pieces);
    auto condition = std::make_shared<engine::GUIText>("txt_condition");
    condition->set_font_size(24);
    condition->set_color({120, 70, 40});
    condition->set_anchor({0, 0.5});
    condition->set_position({desc_0->position().x + 60, desc_0->position().y});
    // A plain pointer for later updates; the tree keeps the node alive once it is added below. It
    // is set for a fashion chapter only, as pieces_ is.
    condition_ = condition.get();
    node_fashion_->add_child(condition);
    // Disabled until an answer says the reward can be claimed; apply_fashion() decides that.
    claim_->set_enabled(false);
    claim_->set_on_tap([this](engine::Node&) {
      auto* m = context_.find<StoryDungeonManager>();
      if (!m) return;
      auto st = m->claim_fashion(chapter_, while_open([this](const service::Answer<service::StoryDungeonClaimReply>& a) {
        claimed(a);
      }));
      if (!st.ok()) show_message(st.error().message);
    });
  }
  fit_screen(*tree.root, scene.screen(), nullptr);
  engine::Node& top = scene.add(wrap(class_name(), tree));
  refresh();
  return &top;
}

void StoryDungeonChapterRewardView::show_message(const std::string& words) { message(context_, words); }

void StoryDungeonChapterRewardView::refresh() {
  ask_chapter(context_, chapter_, while_open(on_state(context_, [this](const auto& state) { apply(state); })));
}

// Common end of both kinds of claim. The new state is applied first, so the button is already up
// to date when the granted items are shown. A reply that grants nothing opens no dialog.
void StoryDungeonChapterRewardView::claimed(const service::Answer<service::StoryDungeonClaimReply>& a) {
  if (!a.ok()) return show_message(reason_words(context_.words(), a.reason()));
  apply(a.value().chapter);
  std::vector<common::ItemCount> items;
  for (const auto& g : a.value().granted) items.push_back({g.item_id, static_cast<int32_t>(g.count)});
  if (auto* dialogs = context_.find<component::Dialogs>(); dialogs && !items.empty()) {
    if (auto st = dialogs->items(std::move(items)); !st.ok()) show_message(st.error().message);
  }
}

void StoryDungeonChapterRewardView::apply(const service::StoryDungeonChapterState& state) {
  // The table's kind decides, the same test build() used. apply_fashion() writes to condition_ and
  // pieces_, which are null in a rows chapter.
  if (row_->kind() == RewardKind::fashion) return apply_fashion(state);
  apply_rows(state);
}

void StoryDungeonChapterRewardView::apply_rows(const service::StoryDungeonChapterState& state) {
  const common::WordSource& words = context_.words();
  const common::ItemDisplay* display = context_.find<common::ItemDisplay>();
  // Rebuilt from the answer: one row a threshold, top down in the panel.
  while (!rows_panel_->children().empty()) rows_panel_->remove_child(*rows_panel_->children().back());
  const auto layout = context_.layouts().load(kRewardItemLayout);
  if (!layout.ok()) return show_message(layout.error().format());
  // Half the spare width serves as the margin at the side and at the top. In a panel 990 by 600 it
  // is 30: top starts at 570, and the rows stand at 436, 302 and so on, each 134 lower.
  const double left = (rows_panel_->size().width - kRowSize.width) / 2;
  double top = rows_panel_->size().height - left;
  for (const Reward* r : data_->rewards(chapter_)) {
    // The rows come from the table and their standing from the answer, matched by the star
    // threshold rather than by position.
    service::StoryDungeonRowState row_state;
    for (const auto& s : state.rows) {
      if (s.stars == r->stars) row_state = s;
    }
    auto item = item_tree(context_, kRewardItemLayout, "reward_" + std::to_string(r->stars));
    if (!item.ok()) return show_message(item.error().format());
    common::Controls ic(**layout, *item);
    auto* line_1 = ic.require<engine::GUIText>({"Text_1"});
    auto* line_2 = ic.require<engine::GUIText>({"Text_1_0"});
    auto* button = ic.require<engine::GUIButton>({"Button_1"});
    if (!ic.status().ok()) return show_message(ic.status().error().format());
    line_1->set_text(i18n::fill_placeholder(words.word(kWordRowStars), "stars", std::to_string(r->stars)));
    std::string reward;
    for (const auto& i : r->reward) {
      // Without an item display the id stands in for the name.
      const std::string name = display ? display->look(i.item_id).name : std::to_string(i.item_id);
      // Several items are joined with nothing between them, so any space or separator has to be
      // part of the word itself.
      reward += i18n::fill_placeholder(i18n::fill_placeholder(words.word(kWordRowItem), "name", name), "count",
                                       std::to_string(i.count));
    }
    line_2->set_text(reward);
    // Grey and inert until reached; grey with its own words once claimed.
    button->set_enabled(row_state.reached && !row_state.claimed);
    // The title is changed only for a claimed row; the others keep the one from the layout.
    if (row_state.claimed) button->set_title(words.word(kWordClaimed));
    // Copied, so the tap holds the threshold that names this row in the claim request.
    const int32_t stars = r->stars;
    button->set_on_tap([this, stars](engine::Node&) {
      auto* m = context_.find<StoryDungeonManager>();
      if (!m) return;
      auto st = m->claim(chapter_, stars, while_open([this](const service::Answer<service::StoryDungeonClaimReply>& a) {
        claimed(a);
      }));
      if (!st.ok()) show_message(st.error().message);
    });
    // Lowered before placing, because the position is the row's lower edge while `top` is the
    // upper edge of the space still free.
    top -= kRowSize.height;
    item->root->set_position({left, top});
    item->root->set_size(kRowSize);
    rows_panel_->add_child(item->root);
  }
}

// Runs on every answer. The status, the button and the condition are set each time; the figure and
// the icons are rebuilt only when the set changes.
void StoryDungeonChapterRewardView::apply_fashion(const service::StoryDungeonChapterState& state) {
  const common::WordSource& words = context_.words();
  status_->set_visible(!state.set_owned);
  // A chapter with no sections would otherwise count as complete, 0 of 0, and enable the claim.
  const bool all = state.summary.sections > 0 && state.summary.finished >= state.summary.sections;
  claim_->set_enabled(all && !state.set_claimed);
  if (state.set_claimed) claim_->set_title(words.word(kWordClaimed));
  std::string condition = i18n::fill_placeholder(words.word(kWordCondition), "done", std::to_string(state.summary.finished));
  condition_->set_text(i18n::fill_placeholder(condition, "all", std::to_string(state.summary.sections)));
  // The state after a claim normally names the same set, so the figure stays as it is. The -1 that
  // shown_set_ starts with lets the first answer through for any other set id.
  if (shown_set_ == state.set_id) return;
  shown_set_ = state.set_id;
  // The role's figure wearing the set over its outfit, and the set's pieces as icons.
  while (!shape_->children().empty()) shape_->remove_child(*shape_->children().back());
  while (!pieces_->children().empty()) pieces_->remove_child(*pieces_->children().back());
  auto* player = context_.find<story::DialoguePlayer>();
  // Without a player, or without its role function, the set is shown on a default look.
  common::RoleLook look = player && player->role ? player->role().look : common::RoleLook{};
  // Keyed by type, so a set piece replaces what the role wears of that type and the rest stays. An
  // outfit of 1:10 and 2:20 with a set piece 2:99 becomes 1:10 and 2:99.
  std::map<int, int> worn(look.worn.begin(), look.worn.end());
  for (const auto& [type, id] : state.set_pieces) worn[type] = id;
  look.worn.assign(worn.begin(), worn.end());
  look.pose = 0;
  if (auto* figures = context_.find<common::FigureComposition>()) {
    figures->compose_role(*shape_, look).set_scale(kFigureScale, kFigureScale);
  }
  const common::ItemDisplay* display = context_.find<common::ItemDisplay>();
  double x = 0;
  for (const auto& [type, id] : state.set_pieces) {
    auto icon = std::make_shared<engine::GUIImage>("piece_" + std::to_string(id));
    // Without an item display the frame name is built from the id, item_ and the number.
    icon->set_frame(display ? display->look(id).icon : "item_" + std::to_string(id));
    icon->set_size({kPieceSize, kPieceSize});
    icon->set_position({x, 0});
    pieces_->add_child(icon);
    // Pieces run to the right from the node's origin, at x 0, 84, 168, on one line however many
    // the set has.
    x += kPieceStep;
  }
}

}  // namespace court::modules::story_dungeon
