// The GL ES 2 context the renderer draws in: EGL with no window, current on the script thread.
#pragma once

#include <memory>
#include <string>

#include "base/result.h"

namespace court::engine {

// An EGL display and GL ES 2 context, made current on creation; on destruction the
// context that was current before it (if any) is current again. It draws into framebuffer objects only (see RenderTarget): with
// the surfaceless platform there is no default framebuffer at all, and the
// fallback's 1 x 1 pbuffer is there only to make the context current.
class GlContext {
 public:
  // Tries Mesa's surfaceless platform first, then the default display with a
  // pbuffer. The error says which steps failed and why.
  static Result<std::unique_ptr<GlContext>> create();

  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // "surfaceless" or "pbuffer": how the context was made.
  const std::string& platform() const { return platform_; }
  // The driver's GL_RENDERER string, e.g. "llvmpipe (...)".
  std::string renderer() const;
  bool has_extension(const std::string& name) const;

 private:
  GlContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  bool owns_display_ = false;  // initialised by this context, so terminated with it
  void* previous_display_ = nullptr;
  void* previous_context_ = nullptr;
  void* previous_draw_ = nullptr;
  void* previous_read_ = nullptr;
  std::string platform_;
};

}  // namespace court::engine
