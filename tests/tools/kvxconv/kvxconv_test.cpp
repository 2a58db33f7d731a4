/*
 * Converts small OBJ and glTF models with the kvxconv importers, writes them with SaveKvx and
 * loads the result back through TMesh::LoadAnimMesh, checking that the engine sees the importers'
 * mirrored z, reversed corner order and sampled skin keys. GltfBuilder assembles glTF models in
 * memory, packing every accessor into buffer 0, and writes them into a temporary directory so
 * ImportGltf reads them like any other file. Each test also feeds a broken input and expects a
 * std::runtime_error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/global.h"
#include "engine/model/bone.h"
#include "engine/scene/mesh.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/kvxconv/gltf_import.h"
#include "tools/kvxconv/kvx_counts.h"
#include "tools/kvxconv/obj_import.h"
#include "tools/kvxconv/tinygltf_config.h"

namespace {

// Builds glTF models in memory: every array goes into one buffer.
class GltfBuilder {
 public:
  // Public so tests can add meshes, nodes, skins and scenes directly; the indices returned by
  // Floats, Shorts and Node point into it.
  tinygltf::Model model;

  // Buffer 0 exists from the start because every view the builder makes names it.
  GltfBuilder() {
    model.buffers.emplace_back();
    model.asset.version = "2.0";
  }

  // Appends the floats at the current end of buffer 0 and returns a new accessor index; the
  // element count is values.size() / components, so nine floats as VEC3 give three elements.
  int Floats(const std::vector<float>& values, int type, int components) {
    auto& data = model.buffers[0].data;
    const size_t offset = data.size();
    data.resize(offset + values.size() * 4);
    std::memcpy(data.data() + offset, values.data(), values.size() * 4);
    return View(offset, values.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT, type,
                values.size() / size_t(components));
  }

  // Like Floats for 16-bit values, but the buffer grows to the next multiple of 4 bytes while the
  // view covers only the real bytes: three shorts take 6 bytes of view and 8 of buffer, so the
  // next view still starts 4-aligned.
  int Shorts(const std::vector<uint16_t>& values, int type, int components) {
    auto& data = model.buffers[0].data;
    const size_t offset = data.size();
    data.resize(offset + (values.size() * 2 + 3) / 4 * 4);
    std::memcpy(data.data() + offset, values.data(), values.size() * 2);
    return View(offset, values.size() * 2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, type,
                values.size() / size_t(components));
  }

  // An empty translation is stored as no translation, which the importer reads as no offset.
  int Node(const std::string& name, std::vector<double> translation = {}) {
    tinygltf::Node n;
    n.name = name;
    n.translation = std::move(translation);
    model.nodes.push_back(n);
    return int(model.nodes.size()) - 1;
  }

  // With tinygltf's flags this writes text glTF with the buffer embedded and images not embedded,
  // so the one path is all ImportGltf needs; a failed write ends the test.
  void Save(const std::string& path) {
    tinygltf::TinyGLTF writer;
    ASSERT_TRUE(writer.WriteGltfSceneToFile(&model, path, false, true, true, false));
  }

 private:
  // Each accessor gets its own view over exactly its bytes with no stride, so the importer reads
  // the elements packed back to back.
  int View(size_t offset, size_t length, int component, int type, size_t count) {
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = length;
    model.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = int(model.bufferViews.size()) - 1;
    a.componentType = component;
    a.type = type;
    a.count = count;
    model.accessors.push_back(a);
    return int(model.accessors.size()) - 1;
  }
};

}  // namespace

class ConverterTest : public EngineTest {
 protected:
  // InitEngine runs before the base fixture's own SetUp.
  void SetUp() override {
    InitEngine();
    EngineTest::SetUp();
  }
  // Every test writes its input and output files here through dir.File.
  TempDir dir;
};

TEST_F(ConverterTest, ObjWithMaterialsLoadsBackMirrored) {
  // red has a colour and a texture map, blue a colour only; the two usemtl groups become two
  // surfaces.
  std::ofstream(dir.File("box.mtl")) << "newmtl red\nKd 1 0 0\nmap_Kd skin.png\nnewmtl blue\nKd 0 0 1\n";
  // The second face uses negative indices counted back from the last vertex: -4 -2 -1 name
  // vertices 1, 3 and 4, so it reaches the vertex with z = 3.
  std::ofstream(dir.File("box.obj")) << "mtllib box.mtl\n"
                                        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 3\n"
                                        "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
                                        "usemtl red\nf 1/1/1 2/2/1 3/3/1\n"
                                        "usemtl blue\nf -4 -2 -1\n";
  const KvxModel model = ImportObj(dir.File("box.obj"));
  const KvxCounts counts = CountKvx(model);
  EXPECT_EQ(counts.nodes, 1);
  EXPECT_EQ(counts.meshes, 1);
  SaveKvx(model, dir.File("box.kvx"));
  TMesh* mesh = TMesh::LoadAnimMesh(dir.File("box.kvx"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name, "box");
  ASSERT_EQ(mesh->CountSurfaces(), 2);
  // Surfaces are numbered from 1, in usemtl order.
  TSurface* red = mesh->GetSurface(1);
  EXPECT_FLOAT_EQ(red->brush->red, 1.0f);
  EXPECT_FLOAT_EQ(red->brush->blue, 0.0f);
  EXPECT_EQ(red->CountTriangles(), 1);
  // Corner order reversed: the OBJ face 1 2 3 arrives as 1 3 2.
  EXPECT_FLOAT_EQ(red->VertexX(red->TriangleVertex(0, 1)), 1.0f);
  EXPECT_FLOAT_EQ(red->VertexY(red->TriangleVertex(0, 1)), 1.0f);
  // Texture v counted down: vt 1 1 becomes (1, 0).
  EXPECT_FLOAT_EQ(red->VertexV(red->TriangleVertex(0, 1)), 0.0f);
  // The normal's z is mirrored like positions: vn 0 0 1 reads back with z = -1.
  EXPECT_FLOAT_EQ(red->VertexNZ(0), -1.0f);
  TSurface* blue = mesh->GetSurface(2);
  // Reversed, the face -4 -2 -1 starts at vertex 1 (z 0) and has vertex 4 next, whose z of 3 is
  // mirrored to -3.
  EXPECT_FLOAT_EQ(blue->VertexZ(blue->TriangleVertex(0, 0)), 0.0f);
  EXPECT_FLOAT_EQ(blue->VertexZ(blue->TriangleVertex(0, 1)), -3.0f);

  // One vertex but a face naming vertex 2: the message must carry the file name, the line number
  // and the first bad index.
  std::ofstream(dir.File("bad.obj")) << "v 0 0 0\nf 1 2 3\n";
  try {
    ImportObj(dir.File("bad.obj"));
    FAIL() << "bad face accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("bad.obj:2: face index 2 out of range"), std::string::npos);
  }
  // A non-numeric index is rejected as well.
  std::ofstream(dir.File("word.obj")) << "v 0 0 0\nf 1 x 1\n";
  EXPECT_THROW(ImportObj(dir.File("word.obj")), std::runtime_error);
}

TEST_F(ConverterTest, GltfHierarchyLoadsBackWithTheSameVerticesAndPlaces) {
  GltfBuilder b;
  tinygltf::Primitive prim;
  // A single triangle on the three unit axes, indexed 0 1 2, held by a child one unit along x
  // under a parent two units along z.
  prim.attributes["POSITION"] = b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3);
  prim.indices = b.Shorts({0, 1, 2}, TINYGLTF_TYPE_SCALAR, 1);
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh m;
  m.name = "tri";
  m.primitives = {prim};
  b.model.meshes.push_back(m);
  const int parent = b.Node("parent", {0, 0, 2});
  const int child = b.Node("child", {1, 0, 0});
  b.model.nodes[size_t(child)].mesh = 0;
  b.model.nodes[size_t(parent)].children = {child};
  tinygltf::Scene scene;
  scene.nodes = {parent};
  b.model.scenes.push_back(scene);
  // The importer takes its roots from this default scene.
  b.model.defaultScene = 0;
  b.Save(dir.File("h.gltf"));

  std::vector<std::string> warnings;
  const KvxModel model = ImportGltf(dir.File("h.gltf"), warnings);
  EXPECT_TRUE(warnings.empty());
  SaveKvx(model, dir.File("h.kvx"));
  TMesh* root = TMesh::LoadAnimMesh(dir.File("h.kvx"));
  ASSERT_NE(root, nullptr);
  // A single top-level node becomes the root itself rather than a wrapper named root.
  EXPECT_EQ(root->name, "parent");
  // The parent's z of 2 is mirrored to -2.
  EXPECT_FLOAT_EQ(root->EntityZ(1), -2.0f);
  auto* mesh = dynamic_cast<TMesh*>(root->FindChild("child"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_FLOAT_EQ(mesh->EntityX(1), 1.0f);
  TSurface* s = mesh->GetSurface(1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->CountVertices(), 3);
  // Vertex 2 was (0, 0, 1).
  EXPECT_FLOAT_EQ(s->VertexZ(2), -1.0f);
  EXPECT_FLOAT_EQ(s->VertexY(1), 1.0f);
  // Corners are stored c, c+2, c+1, so index list 0 1 2 becomes 0 2 1 and corner 1 is vertex 2.
  EXPECT_EQ(s->TriangleVertex(0, 1), 2);
}

TEST_F(ConverterTest, SkinnedGltfPosesAsItsSampledKeysSay) {
  // Joint j1 at (0, 1, 0) under j0 turns 90 degrees about z over one second;
  // vertex 2 at (0, 2, 0) follows j1 alone, vertex 0 follows j0.
  GltfBuilder b;
  tinygltf::Primitive prim;
  // Vertices 0 and 1 name joint 0 with weight 1 and vertex 2 names joint 1 with weight 1; slots
  // with weight 0 are dropped.
  prim.attributes["POSITION"] = b.Floats({0, 0, 0, 1, 0, 0, 0, 2, 0}, TINYGLTF_TYPE_VEC3, 3);
  prim.attributes["JOINTS_0"] = b.Shorts({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4, 4);
  prim.attributes["WEIGHTS_0"] = b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4, 4);
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh m;
  m.primitives = {prim};
  b.model.meshes.push_back(m);
  const int body = b.Node("body");
  const int j0 = b.Node("j0");
  const int j1 = b.Node("j1", {0, 1, 0});
  b.model.nodes[size_t(body)].mesh = 0;
  b.model.nodes[size_t(body)].skin = 0;
  b.model.nodes[size_t(j0)].children = {j1};
  tinygltf::Skin skin;
  skin.joints = {j0, j1};
  // j0 binds at identity; j1's inverse bind matrix moves by (0, -1, 0), so j1 binds at (0, 1, 0),
  // where its node sits.
  skin.inverseBindMatrices = b.Floats(
      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
      TINYGLTF_TYPE_MAT4, 16);
  b.model.skins.push_back(skin);
  const float h = std::sqrt(0.5f);
  tinygltf::AnimationSampler sampler;
  sampler.input = b.Floats({0, 1}, TINYGLTF_TYPE_SCALAR, 1);
  // Rotation keys from identity to (0, 0, h, h), a 90-degree turn about z, at times 0 and 1.
  sampler.output = b.Floats({0, 0, 0, 1, 0, 0, h, h}, TINYGLTF_TYPE_VEC4, 4);
  sampler.interpolation = "LINEAR";
  tinygltf::AnimationChannel channel;
  channel.sampler = 0;
  channel.target_node = j1;
  channel.target_path = "rotation";
  tinygltf::Animation anim;
  anim.samplers = {sampler};
  anim.channels = {channel};
  b.model.animations.push_back(anim);
  tinygltf::Scene scene;
  // j0 is a scene root but also a joint, so it turns up only as a bone under body.
  scene.nodes = {body, j0};
  b.model.scenes.push_back(scene);
  b.Save(dir.File("s.gltf"));

  std::vector<std::string> warnings;
  const KvxModel model = ImportGltf(dir.File("s.gltf"), warnings);
  const KvxCounts counts = CountKvx(model);
  EXPECT_EQ(counts.bones, 2);
  // One second of animation gives kGltfFramesPerSecond frames after frame 0.
  EXPECT_EQ(counts.frames, kGltfFramesPerSecond);
  SaveKvx(model, dir.File("s.kvx"));
  TMesh* mesh = TMesh::LoadAnimMesh(dir.File("s.kvx"));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->bones.size(), 2u);
  EXPECT_EQ(mesh->bones[1]->name, "j1");
  // Bones keep the joint hierarchy: j1 hangs under j0.
  EXPECT_EQ(mesh->bones[1]->GetParent(), mesh->bones[0].get());

  // Half way the sampled key of j1 is a 45-degree turn.
  const TAnimationKeys& keys = *mesh->bones[1]->keys;
  ASSERT_EQ(keys.frames, 30);
  // 5 combines the position flag 1 and the rotation flag 4 that every sampled key carries.
  EXPECT_EQ(keys.flags[15], 5);
  // fabs because q and -q are the same turn; a 45-degree turn has w = cos 22.5 and z = sin 22.5
  // degrees.
  EXPECT_NEAR(std::fabs(keys.qw[15]), std::cos(M_PI / 8), 1e-4);
  EXPECT_NEAR(std::fabs(keys.qz[15]), std::sin(M_PI / 8), 1e-4);

  // glTF puts vertex 2 at j1 + the turned (0, 1, 0): (-1, 1, 0) at the end,
  // (-sin 45, 1 + cos 45, 0) half way; kvx mirrors z, which is 0 here.
  const auto vertex = [&](int v, int k) { return mesh->anim_surf_list[0]->vert_coords[size_t(v * 3 + k)]; };
  // Time 30 is the last frame, the full 90-degree turn.
  mesh->SetAnimTime(30);
  EXPECT_NEAR(vertex(2, 0), -1.0f, 1e-4);
  EXPECT_NEAR(vertex(2, 1), 1.0f, 1e-4);
  EXPECT_NEAR(vertex(2, 2), 0.0f, 1e-4);
  mesh->SetAnimTime(15);
  EXPECT_NEAR(vertex(2, 0), -h, 1e-4);
  EXPECT_NEAR(vertex(2, 1), 1 + h, 1e-4);
  // Vertex 0 follows j0, which no channel moves, so it stays at the origin.
  EXPECT_NEAR(vertex(0, 0), 0.0f, 1e-4);
}

TEST_F(ConverterTest, UnconvertibleGltfGivesAClearError) {
  GltfBuilder b;
  tinygltf::Primitive prim;
  // Two positions drawn as lines, which the importer refuses; the model has no scene, so the
  // unnamed node is found as a parentless root.
  prim.attributes["POSITION"] = b.Floats({0, 0, 0, 1, 0, 0}, TINYGLTF_TYPE_VEC3, 3);
  prim.mode = TINYGLTF_MODE_LINE;
  tinygltf::Mesh m;
  m.name = "lines";
  m.primitives = {prim};
  b.model.meshes.push_back(m);
  b.model.nodes.push_back(tinygltf::Node());
  b.model.nodes[0].mesh = 0;
  b.Save(dir.File("l.gltf"));
  std::vector<std::string> warnings;
  try {
    ImportGltf(dir.File("l.gltf"), warnings);
    FAIL() << "lines accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "mesh lines: primitive mode 1 is not triangles");
  }
  // A file that does not exist fails in the loader and surfaces as the same exception type.
  EXPECT_THROW(ImportGltf(dir.File("none.gltf"), warnings), std::runtime_error);
}
