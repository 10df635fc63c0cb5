// Printing a node tree, one line per node.
#include "engine/node_print.h"

#include <cmath>
#include <cstdio>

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

void print_node(const Node& n, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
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
  for (const auto& c : n.children()) print_node(*c, depth + 1, out);
}

}  // namespace

std::string print_tree(const Node& root) {
  std::string out;
  print_node(root, 0, out);
  return out;
}

}  // namespace court::engine
