// Touch dispatch: a tap goes to the topmost visible, touchable node under the point.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"

namespace court::engine {

// The node that takes a tap at a canvas point: among the visible nodes of the
// tree, the topmost (a later sibling over an earlier one, a child over its
// parent) whose box holds the point and which is touchable, or that is modal
// (wherever the point lies). Hidden subtrees take nothing, nor does the content of
// a scroll area outside the area's box. A disabled node takes the tap like any
// other (it covers what is behind it) and does nothing with it. nullptr when no
// node takes it.
Node* hit_test(Node& root, Vec2 canvas_point);

// Hit-tests and taps the node found (its own reaction, then its handler).
// Returns the node that took the tap, or nullptr.
Node* dispatch_tap(Node& root, Vec2 canvas_point);

}  // namespace court::engine
