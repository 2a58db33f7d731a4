// A skinned mesh drawn by RenderWorld on a real display: the renderer draws
// the posed positions. The camera sits at the origin looking along +z with a
// 90° horizontal field of view, so a point (x, y, z) lands at column
// 400 + 400·x/z and row 300 + 400·y/z.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/model/model.h"
#include "engine/ostrel.h"
#include "media/ram_stream.h"
#include "tests/engine/model/kvx_samples.h"

using namespace kvx_samples;

namespace {

class ModelGL : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngine();
    ASSERT_EQ(Graphics3D(800, 600, 0, 2, 60, -1), 1);
    CameraClsColor(CreateCamera(), 0, 0, 255);
  }
  void TearDown() override {
    ClearWorld();
    EndGraphics();
  }

  static bool Blue(int x, int y) {
    unsigned char p[3] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return p[0] < 10 && p[1] < 10 && p[2] > 245;
  }
};

}  // namespace

TEST_F(ModelGL, PosedVerticesAreWhatIsDrawn) {
  // A 2 × 2 square at z = 0 weighted wholly to one bone that moves 2 along x
  // over ten frames.
  KvxModel m;
  m.root = Node("square");
  m.root.mesh = KvxMesh{};
  m.root.mesh->vertices = {Vertex(-1, -1, 0), Vertex(1, -1, 0), Vertex(1, 1, 0), Vertex(-1, 1, 0)};
  m.root.mesh->triangles = {KvxTriangles{-1, {0, 1, 2, 0, 2, 3}}};
  m.root.anim_frames = 10;
  KvxNode bone = Node("bone");
  bone.bone = std::vector<std::pair<int, float>>{{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}};
  bone.keys = {KvxKeys{1, {PositionKey(0, 0, 0, 0), PositionKey(10, 2, 0, 0)}}};
  m.root.children = {bone};
  const std::vector<uint8_t> bytes = WriteKvx(m);
  Ref<TRamStream> stream = TRamStream::Create(bytes.data(), int(bytes.size()));
  TMesh* mesh = TModel::ReadKVX(*stream, "", nullptr);
  ASSERT_NE(mesh, nullptr);
  PositionEntity(mesh, 0, 0, 5);
  EntityFX(mesh, 1 | 16);

  // At rest the square covers columns 320..480.
  SetAnimTime(mesh, 0);
  RenderWorld();
  EXPECT_FALSE(Blue(360, 300));
  EXPECT_TRUE(Blue(560, 300));

  // Moved by 2: columns 480..640.
  SetAnimTime(mesh, 10);
  RenderWorld();
  EXPECT_TRUE(Blue(360, 300));
  EXPECT_FALSE(Blue(560, 300));
}
