// EGL context creation: the surfaceless platform, else the default display with a pbuffer.
#include "engine/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace court::engine {

namespace {

std::string egl_error_text(const char* step) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", step, static_cast<unsigned>(eglGetError()));
  return buf;
}

// Initialises `display` and makes a GL ES 2 context on it, with a 1 x 1 pbuffer
// when `need_surface`. Fills `why` on failure. `*owns_display` says whether this call
// initialised the display: one already in use by another context (the displays are
// shared per process) must not be terminated, as that would end the other context too.
bool make_context(EGLDisplay display, bool need_surface, EGLContext* context, EGLSurface* surface,
                  bool* owns_display, std::string* why) {
  *owns_display = eglQueryString(display, EGL_VERSION) == nullptr;
  (void)eglGetError();  // the query fails with EGL_NOT_INITIALIZED on a display not yet in use
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    *why = egl_error_text("eglInitialize");
    return false;
  }
  auto give_up = [&] {
    if (*owns_display) eglTerminate(display);
    return false;
  };
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    *why = egl_error_text("eglBindAPI");
    return give_up();
  }
  const EGLint config_attrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_SURFACE_TYPE,    need_surface ? EGL_PBUFFER_BIT : 0,
                                 EGL_RED_SIZE,        8,
                                 EGL_GREEN_SIZE,      8,
                                 EGL_BLUE_SIZE,       8,
                                 EGL_ALPHA_SIZE,      8,
                                 EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, config_attrs, &config, 1, &count) || count == 0) {
    *why = count == 0 ? std::string("no EGL config for GL ES 2") : egl_error_text("eglChooseConfig");
    return give_up();
  }
  const EGLint context_attrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  *context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attrs);
  if (*context == EGL_NO_CONTEXT) {
    *why = egl_error_text("eglCreateContext");
    return give_up();
  }
  *surface = EGL_NO_SURFACE;
  if (need_surface) {
    const EGLint pbuffer_attrs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    *surface = eglCreatePbufferSurface(display, config, pbuffer_attrs);
    if (*surface == EGL_NO_SURFACE) {
      *why = egl_error_text("eglCreatePbufferSurface");
      eglDestroyContext(display, *context);
      return give_up();
    }
  }
  if (!eglMakeCurrent(display, *surface, *surface, *context)) {
    *why = egl_error_text("eglMakeCurrent");
    if (*surface != EGL_NO_SURFACE) eglDestroySurface(display, *surface);
    eglDestroyContext(display, *context);
    return give_up();
  }
  return true;
}

}  // namespace

Result<std::unique_ptr<GlContext>> GlContext::create() {
  std::unique_ptr<GlContext> gl(new GlContext());
  // A context current before this one (a caller's) is made current again on destruction.
  gl->previous_display_ = eglGetCurrentDisplay();
  gl->previous_context_ = eglGetCurrentContext();
  gl->previous_draw_ = eglGetCurrentSurface(EGL_DRAW);
  gl->previous_read_ = eglGetCurrentSurface(EGL_READ);
  // Takes `display` into `gl` when a context can be made on it; else says why.
  auto try_display = [&](EGLDisplay display, bool need_surface, const char* platform, std::string* why) {
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    bool owns = false;
    if (!make_context(display, need_surface, &context, &surface, &owns, why)) return false;
    gl->owns_display_ = owns;
    gl->display_ = display;
    gl->context_ = context;
    gl->surface_ = surface == EGL_NO_SURFACE ? nullptr : surface;
    gl->platform_ = platform;
    return true;
  };
  std::string why_surfaceless = "eglGetPlatformDisplayEXT is not available";
  auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_platform_display) {
    EGLDisplay display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
      why_surfaceless = egl_error_text("eglGetPlatformDisplayEXT(surfaceless)");
    else if (try_display(display, false, "surfaceless", &why_surfaceless))
      return gl;
  }
  std::string why_default;
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY)
    why_default = egl_error_text("eglGetDisplay");
  else if (try_display(display, true, "pbuffer", &why_default))
    return gl;
  return Error("cannot create a GL ES 2 context: surfaceless platform: " + why_surfaceless +
               "; default display: " + why_default);
}

GlContext::~GlContext() {
  EGLDisplay display = static_cast<EGLDisplay>(display_);
  if (previous_context_ != EGL_NO_CONTEXT)
    eglMakeCurrent(static_cast<EGLDisplay>(previous_display_), static_cast<EGLSurface>(previous_draw_),
                   static_cast<EGLSurface>(previous_read_), static_cast<EGLContext>(previous_context_));
  else
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
  eglDestroyContext(display, static_cast<EGLContext>(context_));
  if (owns_display_) eglTerminate(display);
}

std::string GlContext::renderer() const {
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}

bool GlContext::has_extension(const std::string& name) const {
  const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!all) return false;
  for (const char* p = all; (p = std::strstr(p, name.c_str())) != nullptr; p += name.size()) {
    bool starts = p == all || p[-1] == ' ';
    char end = p[name.size()];
    if (starts && (end == ' ' || end == '\0')) return true;
  }
  return false;
}

}  // namespace court::engine
