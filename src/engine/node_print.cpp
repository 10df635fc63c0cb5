// Printing a node tree, one line per node.
#include "engine/node_print.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace court::engine {

namespace {

// Rounded to 0.01 without trailing zeros ("1283", "658.5", "-145.25").
std::string num(double v) {
  double r = std::round(v * 100) / 100;
  if (r == 0) r = 0;  // no "-0"
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", r);
  std::string out = buf;
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out;
}

void print_line(const Node& n, size_t depth, std::string& out) {
  out.append(depth * 2, ' ');
  out += kind_name(n.kind());
  out += ' ';
  out += n.name();
  if (!n.visible()) out += " [hidden]";
  if (n.touchable()) out += " [touch]";
  Rect b = n.world_box();
  out += " (" + num(b.x) + ", " + num(b.y) + ", " + num(b.width) + ", " + num(b.height) + ")";
  std::string d = n.describe();
  if (!d.empty()) out += ' ' + d;
  out += '\n';
}

}  // namespace

// Depth-first with a stack of its own, not by recursion: the depth of a tree built
// in code has no bound, and printing must not run off the end of the call stack.
std::string print_tree(const Node& root) {
  std::string out;
  std::vector<std::pair<const Node*, size_t>> todo = {{&root, 0}};
  while (!todo.empty()) {
    auto [n, depth] = todo.back();
    todo.pop_back();
    print_line(*n, depth, out);
    const auto& kids = n->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.emplace_back(it->get(), depth + 1);
  }
  return out;
}

}  // namespace court::engine
