// Fixture for model tests: the engine is started, models are read from bytes
// in memory or from files in a temporary folder, and every entity is freed at
// the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/global.h"
#include "engine/model/kvx_writer.h"
#include "engine/model/model.h"
#include "engine/scene/mesh.h"
#include "media/ram_stream.h"
#include "tests/engine/engine_fixture.h"

class ModelTest : public EngineTest {
 protected:
  void SetUp() override {
    InitEngine();
    EngineTest::SetUp();
  }

  static TMesh* Read(const std::vector<uint8_t>& bytes, TEntity* parent = nullptr) {
    Ref<TRamStream> stream = TRamStream::Create(bytes.data(), int(bytes.size()));
    return TModel::ReadKVX(*stream, "", parent);
  }
  static TMesh* Read(const KvxModel& model) { return Read(WriteKvx(model)); }

  static int EntityCount() { return TEntity::entity_list->Count(); }

  // User-space position of vertex v of the mesh's first animation surface.
  static void AnimVertex(const TMesh& mesh, int v, float out[3]) {
    const std::vector<float>& c = mesh.anim_surf_list.at(0)->vert_coords;
    out[0] = c.at(size_t(v) * 3), out[1] = c.at(size_t(v) * 3 + 1), out[2] = -c.at(size_t(v) * 3 + 2);
  }

  static void ExpectPoint(const float p[3], float x, float y, float z) {
    EXPECT_NEAR(p[0], x, 1e-4);
    EXPECT_NEAR(p[1], y, 1e-4);
    EXPECT_NEAR(p[2], z, 1e-4);
  }
};
