// The sprite-frame data: `res/frames/<folder>.tsv`, one table per layout folder,
// fields name (flat frame name), width, height; read into the engine's registry.
#pragma once

#include <filesystem>

#include "base/result.h"
#include "engine/sprite_frames.h"

namespace court::common {

// Reads every `<base_dir>/res/frames/*.tsv` into one registry. A frame named in
// two files must have one size; a bad name or size is a `path:line:column` error.
Result<engine::SpriteFrameRegistry> load_sprite_frames(const std::filesystem::path& base_dir);

}  // namespace court::common
