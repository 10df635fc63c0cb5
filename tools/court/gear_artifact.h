// `court gear artifact` and `court gear wash`: the artifact's grade, skin and skill
// rules, and its wash levels and washes, over the artifact tables.
#pragma once

#include "args.h"

namespace court::cli {

const CommandSpec& gear_artifact_spec();
// The words after `artifact`: GRADE [--steps S] [--skin ID] [--skill ID:LEVEL].
int gear_artifact(const Argv& argv);

const CommandSpec& gear_wash_spec();
// The words after `wash`: LEVEL [--kind normal|senior] [--locks N] [--slot ID].
int gear_wash(const Argv& argv);

}  // namespace court::cli
