// What a kvx model description holds, for the converter's report.
#pragma once

#include "engine/model/kvx_writer.h"

struct KvxCounts {
  int nodes = 0, meshes = 0, bones = 0, frames = 0;
};

KvxCounts CountKvx(const KvxModel& model);
