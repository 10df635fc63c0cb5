// Test fixture with a current GL ES 2 context (skips only where EGL cannot make one), and
// the image node that drawing tests place.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/gl_context.h"
#include "engine/node.h"
#include "engine/widgets.h"

namespace court::engine::testing {

// Where EGL cannot create a context (a machine without Mesa's EGL and GL ES) the
// test is skipped with the reason. Where Mesa's EGL is installed (its vendor file is
// there), or under CI (the variable CI or COURT_REQUIRE_GL set), it fails instead:
// there the drawing tests must run, never skip.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto gl = GlContext::create();
    if (!gl) {
      const char* ci = std::getenv("CI");
      const char* require = std::getenv("COURT_REQUIRE_GL");
      std::error_code ec;
      bool mesa = std::filesystem::exists("/usr/share/glvnd/egl_vendor.d/50_mesa.json", ec);
      if (mesa || (ci && *ci) || (require && *require)) {
        FAIL() << "GL ES 2 is required here but " << gl.error().message;
      }
      GTEST_SKIP() << "no GL ES 2 through EGL on this machine (install Mesa: libegl-mesa0, "
                      "libgl1-mesa-dri): "
                   << gl.error().message;
    }
    gl_ = std::move(*gl);
  }
  std::unique_ptr<GlContext> gl_;
};

// An image of `frame` whose anchor (bottom-left unless given) sits at `pos`.
inline std::shared_ptr<GUIImage> image_node(const std::string& frame, Vec2 pos, Size size, Vec2 anchor = {0, 0}) {
  auto img = std::make_shared<GUIImage>(frame);
  img->set_frame(frame);
  img->set_position(pos);
  img->set_size(size);
  img->set_anchor(anchor);
  return img;
}

}  // namespace court::engine::testing
