// Where the renderer finds a program by name (the shader loader above the engine provides them).
#pragma once

#include <string_view>

#include "engine/gl_program.h"

namespace court::engine {

class ProgramLibrary {
 public:
  virtual ~ProgramLibrary() = default;
  // The program of that name, or a stand-in the library chooses; nullptr draws
  // with the renderer's standard program.
  virtual const Program* find(std::string_view name) = 0;
};

// The program name the renderer asks for to draw a disabled control greyed out, and
// the gray_val it gives it: 1.0, the usual luminance weights 0.3, 0.59, 0.11.
inline constexpr std::string_view kGrayProgram = "UI_Gray";
inline constexpr float kGrayValue = 1.0f;

}  // namespace court::engine
