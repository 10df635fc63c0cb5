// Plain geometry of the canvas: points, sizes, boxes, colours and 2D affine transforms.
#pragma once

#include <cstdint>

namespace court::engine {

// Canvas pixels; origin bottom-left, x right, y up.
struct Vec2 {
  double x = 0;
  double y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// An axis-aligned box: x, y of its bottom-left corner, then its width and height.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color3 {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  friend bool operator==(const Color3&, const Color3&) = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty): the column form used by GL.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after `inner`: first inner, then this.
  Affine then_inner(const Affine& in) const {
    return {a * in.a + c * in.b,         b * in.a + d * in.b,
            a * in.c + c * in.d,         b * in.c + d * in.d,
            a * in.tx + c * in.ty + tx,  b * in.tx + d * in.ty + ty};
  }
  double determinant() const { return a * d - b * c; }
  // The inverse; only meaningful when determinant() is not 0.
  Affine inverse() const {
    double det = determinant();
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace court::engine
