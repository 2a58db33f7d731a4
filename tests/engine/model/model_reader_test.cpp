/*
 * Tests for the kvx model reader. Each test builds a KvxModel description, or raw chunks with
 * KvxChunkWriter, turns it into bytes or a file, and reads it through the fixture's Read or the
 * file loaders. It then checks the meshes, surfaces, bones, brushes and textures that result.
 * Damaged, misplaced or truncated input must give null, or a RuntimeError for a bad header. The
 * entity count must then be zero, so a failed read leaves nothing half-built in the world.
 * MeshModel and Square supply the small flat meshes used by the surface and trimming cases.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/runtime_error.h"
#include "engine/model/bone.h"
#include "engine/model/kvx_format.h"
#include "tests/engine/bmp_fixture.h"
#include "tests/engine/model/kvx_samples.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/temp_dir.h"

using namespace kvx_samples;

namespace {

// Writes the bytes in binary mode. The ofstream is a temporary, so it is closed and flushed at the
// end of this statement, before any later line reads the file.
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A root mesh node holding the given vertices (no normals) and TRIS chunks.
KvxModel MeshModel(std::vector<KvxVertex> vertices, std::vector<KvxTriangles> triangles) {
  KvxModel m;
  m.root = Node("mesh");
  m.root.mesh = KvxMesh{};
  m.root.mesh->vertices = std::move(vertices);
  m.root.mesh->triangles = std::move(triangles);
  return m;
}

// The four corners of a unit square in the xy plane, plus a fifth vertex at (5, 5, 5) off the
// square. Only triangles that test trimming and renumbering use the fifth vertex, and its z of 5
// makes it easy to recognise after renumbering.
std::vector<KvxVertex> Square() {
  return {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(1, 1, 0), Vertex(0, 1, 0), Vertex(5, 5, 5)};
}

}  // namespace

class ModelReaderTest : public ModelTest {};

// SkinnedModel's root node carries a mesh, so Read returns that mesh itself rather than a holder.
// Bones b1 and b2 become children 1 and 2 in file order. bones[0] is the very entity of child 1,
// not a copy.
TEST_F(ModelReaderTest, RootMeshNodeGivesThatMeshWithItsNameAndGeometry) {
  TMesh* mesh = Read(SkinnedModel());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name, "body");
  EXPECT_EQ(mesh->class_name, "Mesh");
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  TSurface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 3);
  EXPECT_EQ(s->CountTriangles(), 1);
  EXPECT_FLOAT_EQ(s->VertexZ(2), 3.0f);
  EXPECT_EQ(s->TriangleVertex(0, 0), 0);
  EXPECT_EQ(s->TriangleVertex(0, 2), 2);
  ASSERT_EQ(mesh->CountChildren(), 2);
  EXPECT_EQ(mesh->GetChild(1)->class_name, "Bone");
  EXPECT_EQ(mesh->GetChild(2)->name, "b2");
  EXPECT_EQ(mesh->anim, 1);
  EXPECT_EQ(mesh->anim_seqs_last[0], 10);
  ASSERT_EQ(mesh->bones.size(), 2u);
  EXPECT_EQ(mesh->bones[0].get(), mesh->GetChild(1));
  // Mesh plus two bones joined the world.
  EXPECT_EQ(EntityCount(), 3);
}

// HierarchyModel's root has no mesh, so the reader makes a mesh with no surfaces and hangs it
// under the given parent. EntityX and EntityZ with 1 are global: a's local (1, 0, 0) plus the
// group's (0, 0, 5) gives x 1 and z 5.
TEST_F(ModelReaderTest, GroupingNodeGivesSurfacelessMeshWithPlacedChildren) {
  TPivot* holder = Pivot();
  TMesh* group = Read(WriteKvx(HierarchyModel()), holder);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetParent(), holder);
  EXPECT_EQ(group->CountSurfaces(), 0);
  ASSERT_EQ(group->CountChildren(), 2);
  auto* a = dynamic_cast<TMesh*>(group->GetChild(1));
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->EntityX(1), 1.0f);
  EXPECT_FLOAT_EQ(a->EntityZ(1), 5.0f);
  // The brush reached the mesh; its missing texture left the slot empty.
  EXPECT_FLOAT_EQ(a->brush->green, 0.0f);
  EXPECT_EQ(a->brush->no_texs, 1);
  EXPECT_EQ(a->brush->tex[0].get(), nullptr);
}

// Both chunks name brush 0 and so merge into one surface. That surface has four vertices, not
// five, because no triangle uses the fifth vertex (5, 5, 5).
TEST_F(ModelReaderTest, TriangleChunksShareASurfaceOnlyWithTheSameBrush) {
  KvxModel m = MeshModel(Square(), {KvxTriangles{0, {0, 1, 2}}, KvxTriangles{0, {0, 2, 3}}});
  m.brushes = {KvxBrush{"a", 1, 1, 1, 1, 0, 1, 0, {}}, KvxBrush{"b", 0, 1, 0, 1, 0, 1, 0, {}}};
  TMesh* one = Read(m);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->CountSurfaces(), 1);
  EXPECT_EQ(one->GetSurface(1)->CountTriangles(), 2);
  EXPECT_EQ(one->GetSurface(1)->CountVertices(), 4);

  // Different brushes: two surfaces, each cut to the vertices it uses and
  // numbered from 0.
  m.root.mesh->triangles = {KvxTriangles{0, {1, 2, 3}}, KvxTriangles{1, {2, 4, 3}}};
  TMesh* two = Read(m);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->CountSurfaces(), 2);
  TSurface* s1 = two->GetSurface(1);
  TSurface* s2 = two->GetSurface(2);
  EXPECT_EQ(s1->CountVertices(), 3);
  EXPECT_FLOAT_EQ(s1->VertexX(0), 1.0f);
  EXPECT_EQ(s1->TriangleVertex(0, 0), 0);
  EXPECT_EQ(s2->CountVertices(), 3);
  // Trace for the second surface: its triangle (2, 4, 3) spans vertices 2..4. After trimming,
  // vertex 4 becomes 4 - 2 = 2, so the triangle's middle corner reads 2, and vertex 2 of the
  // trimmed surface has the z of 5 from (5, 5, 5).
  EXPECT_EQ(s2->vmin, 2);
  EXPECT_EQ(s2->vmax, 4);
  EXPECT_EQ(s2->TriangleVertex(0, 1), 2);
  EXPECT_FLOAT_EQ(s2->VertexZ(2), 5.0f);
  EXPECT_FLOAT_EQ(s2->brush->red, 0.0f);
}

// Winding 0, 2, 1 is used, but the check takes the absolute value, so it holds whichever way the
// computed normal points along z.
TEST_F(ModelReaderTest, MissingNormalsAreComputedAndGivenNormalsKept) {
  KvxModel m = MeshModel(Square(), {KvxTriangles{-1, {0, 2, 1}}});
  TMesh* computed = Read(m);
  ASSERT_NE(computed, nullptr);
  // The triangle lies in the xy plane: its normal is along z.
  EXPECT_NEAR(std::fabs(computed->GetSurface(1)->VertexNZ(0)), 1.0f, 1e-5);

  // With the normals flag set, every vertex carries its own normal. All are set to +y, which
  // differs from the computed z normal, so keeping them is visible.
  m.root.mesh->normals = true;
  for (KvxVertex& v : m.root.mesh->vertices) v.nx = 0, v.ny = 1, v.nz = 0;
  TMesh* given = Read(m);
  ASSERT_NE(given, nullptr);
  EXPECT_FLOAT_EQ(given->GetSurface(1)->VertexNY(0), 1.0f);
  EXPECT_FLOAT_EQ(given->GetSurface(1)->VertexNZ(0), 0.0f);
}

TEST_F(ModelReaderTest, ColoursAndTwoCoordinateSetsOfThreeComponents) {
  KvxModel m = MeshModel({Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)}, {KvxTriangles{-1, {0, 1, 2}}});
  m.root.mesh->colours = true;
  m.root.mesh->sets = 3;
  m.root.mesh->components = 4;
  for (int i = 0; i < 3; ++i) {
    KvxVertex& v = m.root.mesh->vertices[size_t(i)];
    v.red = 0.5f, v.green = 0.25f, v.blue = 1, v.alpha = 0.75f;
    // Set 0: (i, 10 + i, w, dropped); set 1: (20 + i, 30 + i, w, dropped); set 2 dropped.
    v.coords = {float(i), 10.0f + float(i), 0, 99, 20.0f + float(i), 30.0f + float(i), 0, 99, 7, 7, 7, 7};
  }
  TMesh* mesh = Read(m);
  ASSERT_NE(mesh, nullptr);
  TSurface* s = mesh->GetSurface(1);
  // Colours are stored as 0..1 and read back scaled by 255, so 0.5 gives 127.5, while alpha keeps
  // its 0..1 value. Of each set's four components, u and v are the first two. Vertex 2 has set 0
  // at (2, 12) and set 1 at (22, 32); the third set is not read.
  EXPECT_FLOAT_EQ(s->VertexRed(1), 127.5f);
  EXPECT_FLOAT_EQ(s->VertexAlpha(1), 0.75f);
  EXPECT_FLOAT_EQ(s->VertexU(2, 0), 2.0f);
  EXPECT_FLOAT_EQ(s->VertexV(2, 0), 12.0f);
  EXPECT_FLOAT_EQ(s->VertexU(2, 1), 22.0f);
  EXPECT_FLOAT_EQ(s->VertexV(2, 1), 32.0f);
}

// Bones are numbered from 1 in file order. With weights 0.1, 0.4, 0.2, 0.5, 0.3, the heaviest four
// in falling order are bone 4 (0.5), bone 2 (0.4), bone 5 (0.3) and bone 3 (0.2). Bone 1's 0.1 is
// dropped from the vertex, but the mesh still lists all five bones.
TEST_F(ModelReaderTest, FiveBonesOnOneVertexKeepTheFourHeaviestInOrder) {
  KvxModel m = SkinnedModel();
  const float weights[5] = {0.1f, 0.4f, 0.2f, 0.5f, 0.3f};
  m.root.children.clear();
  for (int b = 0; b < 5; ++b) {
    KvxNode bone = Node("bone" + std::to_string(b));
    bone.bone = std::vector<std::pair<int, float>>{{0, weights[b]}};
    m.root.children.push_back(bone);
  }
  TMesh* mesh = Read(m);
  ASSERT_NE(mesh, nullptr);
  const TSurface& a = *mesh->anim_surf_list.at(0);
  EXPECT_EQ(a.vert_bone1_no[0], 4);
  EXPECT_EQ(a.vert_bone2_no[0], 2);
  EXPECT_EQ(a.vert_bone3_no[0], 5);
  EXPECT_EQ(a.vert_bone4_no[0], 3);
  EXPECT_FLOAT_EQ(a.vert_weight1[0], 0.5f);
  EXPECT_FLOAT_EQ(a.vert_weight4[0], 0.2f);
  EXPECT_EQ(mesh->bones.size(), 5u);
}

TEST_F(ModelReaderTest, RepeatedKeyFlagsCombineAndSecondMeshNumbersItsOwnBones) {
  KvxModel m = SkinnedModel();
  // Two position chunks for frame 0 and a rotation chunk for it: flags 1 | 4.
  m.root.children[0].keys = {KvxKeys{1, {PositionKey(0, 1, 0, 0)}}, KvxKeys{1, {PositionKey(0, 2, 0, 0)}},
                             KvxKeys{4, {RotationKey(0, 1, 0, 0, 0)}}};
  KvxNode second = Node("second");
  second.mesh = m.root.mesh;
  second.anim_frames = 10;
  KvxNode own = Node("own");
  own.bone = std::vector<std::pair<int, float>>{{1, 1.0f}};
  second.children = {own};
  m.root.children.push_back(second);
  TMesh* mesh = Read(m);
  ASSERT_NE(mesh, nullptr);
  const TAnimationKeys& keys = *mesh->bones.at(0)->keys;
  EXPECT_EQ(keys.flags[0], 5);
  // The second position chunk for frame 0 overwrites the first, so px[0] is 2, not 1. The flags,
  // by contrast, are ORed together.
  EXPECT_FLOAT_EQ(keys.px[0], 2.0f);
  auto* other = dynamic_cast<TMesh*>(mesh->FindChild("second"));
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->bones.size(), 1u);
  EXPECT_EQ(other->bones[0]->name, "own");
  // The nested mesh numbers its bones from 1 in its own list, so "own" is bone 1 for vertex 1
  // there, whatever bones the outer mesh has.
  EXPECT_EQ(other->anim_surf_list.at(0)->vert_bone1_no[1], 1);
}

// Version 99 is read and version 100 throws with this exact message. A wrong first byte of the
// header chunk's tag throws as well, rather than giving null.
TEST_F(ModelReaderTest, VersionBelowOneHundredOnly) {
  KvxModel m = SkinnedModel();
  m.version = 99;
  EXPECT_NE(Read(m), nullptr);
  m.version = 100;
  try {
    Read(m);
    FAIL() << "version 100 accepted";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "Invalid kvx file version");
  }
  std::vector<uint8_t> other = WriteKvx(SkinnedModel());
  other[0] = 'X';
  EXPECT_THROW(Read(other), RuntimeError);
}

TEST_F(ModelReaderTest, FileTexturesFoundBesideTheModelWithoutChangingDirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "art");
  WriteFile(dir.File("art/skin.bmp"), bmp_fixture::MakeBmp(4, 4, 24, [](int, int) { return 0xFF00FF00u; }));
  KvxModel m = HierarchyModel();
  m.textures = {KvxTexture{"skin.bmp", 0x10009, 3, 0.5f, 0.25f, 2, 4, 3.14159265f}};
  SaveKvx(m, dir.File("art/thing.kvx"));
  // A folder that surely exists: a test before may have left a removed one.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  const auto before = std::filesystem::current_path();
  // The texture is found in art/ beside the model file, though the current folder is the system
  // temp folder. The current folder must be the same afterwards, and also after the missing-file
  // load below throws.
  TMesh* group = TModel::LoadAnimKVX(dir.File("art/thing.kvx"), nullptr);
  EXPECT_EQ(std::filesystem::current_path(), before);
  ASSERT_NE(group, nullptr);
  const TTexture* t = group->GetChild(1)->brush->tex[0].get();
  ASSERT_NE(t, nullptr);
  // Stored flags of 0x10009 come back as 9. The rotation, stored as about pi, comes back as 180,
  // and the width is that of the 4 × 4 bitmap written above.
  EXPECT_EQ(t->flags, 9);
  EXPECT_EQ(t->coords, 1);
  EXPECT_EQ(t->blend, 3);
  EXPECT_NEAR(t->angle, 180.0f, 1e-3);
  EXPECT_EQ(t->width, 4);

  EXPECT_THROW(TModel::LoadAnimKVX(dir.File("art/none.kvx"), nullptr), RuntimeError);
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(ModelReaderTest, LoadMeshCollapsesTheHierarchyIntoOneMesh) {
  TempDir dir;
  SaveKvx(HierarchyModel(), dir.File("h.kvx"));
  TPivot* holder = Pivot();
  // LoadMesh builds the hierarchy and merges it into a single mesh placed under the holder, so
  // only the holder and that mesh stay in the entity list.
  TMesh* mesh = TMesh::LoadMesh(dir.File("h.3ds"), holder);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetParent(), holder);
  EXPECT_EQ(mesh->CountChildren(), 0);
  // The hierarchy is gone: the holder and the collapsed mesh remain.
  EXPECT_EQ(EntityCount(), 2);
  // Both surfaces have the default brush (a's brush is its entity's), so
  // they merge: a's vertices first, then b's.
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  TSurface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 6);
  EXPECT_EQ(s->CountTriangles(), 2);
  // a at (1, 0, 5): its vertex (1, 0, 0) lands on (2, 0, 5). b at (0, 1, 5)
  // scaled by 2: its vertex (0, 0, 1) lands on (0, 1, 7).
  EXPECT_FLOAT_EQ(s->VertexX(1), 2.0f);
  EXPECT_FLOAT_EQ(s->VertexZ(1), 5.0f);
  // Vertices 0..2 come from a and 3..5 from b, so vertex 4 is b's second vertex (0, 0, 1). Scaled
  // by 2 and moved by (0, 1, 5), it becomes (0, 1, 7).
  EXPECT_FLOAT_EQ(s->VertexX(4), 0.0f);
  EXPECT_FLOAT_EQ(s->VertexY(4), 1.0f);
  EXPECT_FLOAT_EQ(s->VertexZ(4), 7.0f);

  // A file that does not exist gives a cube.
  TMesh* cube = TMesh::LoadAnimMesh(dir.File("nothing.kvx"));
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->CountVertices(), 24);
}

// Damaged files: each gives null and leaves no entity behind.
TEST_F(ModelReaderTest, DamagedFilesGiveNullAndFreeEverything) {
  struct Case {
    const char* what;
    std::function<void(KvxModel&)> spoil;
  };
  const std::vector<Case> cases = {
      {"nine texture slots per brush", [](KvxModel& m) { m.brush_textures = 9; }},
      {"texture index past the end", [](KvxModel& m) { m.brushes[0].textures = {1}; }},
      {"negative texture index", [](KvxModel& m) { m.brushes[0].textures = {-2}; }},
      {"mesh brush past the end", [](KvxModel& m) { m.root.children[0].mesh->brush = 1; }},
      {"negative triangle brush", [](KvxModel& m) { m.root.children[1].mesh->triangles[0].brush = -5; }},
      {"vertex index past the end",
       [](KvxModel& m) { m.root.children[1].mesh->triangles[0].corners[2] = 3; }},
      {"negative vertex index", [](KvxModel& m) { m.root.children[1].mesh->triangles[0].corners[0] = -1; }},
      {"incomplete triangle",
       [](KvxModel& m) { m.root.children[1].mesh->triangles[0].corners.push_back(0); }},
      {"101 nested nodes",
       [](KvxModel& m) {
         KvxNode* n = &m.root.children[0];
         // Each pass gives the current node a single child and steps into it, so the chain grows
         // 100 levels below the root's first child.
         for (int i = 0; i < 100; ++i) n->children = {Node("deep")}, n = &n->children[0];
       }},
  };
  // Each case spoils one field of a fresh HierarchyModel. A count of zero after each read shows
  // that the reader freed whatever nodes and meshes it had built before it hit the fault.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KvxModel m = HierarchyModel();
    c.spoil(m);
    EXPECT_EQ(Read(m), nullptr);
    EXPECT_EQ(EntityCount(), 0);
  }
  const std::vector<Case> skinned = {
      {"key frame past the frame count", [](KvxModel& m) { m.root.children[0].keys[0].keys[1].frame = 11; }},
      {"negative key frame", [](KvxModel& m) { m.root.children[1].keys[0].keys[0].frame = -1; }},
      {"frame count beyond the limit", [](KvxModel& m) { m.root.anim_frames = kvx::kMaxFrames + 1; }},
      {"negative bone vertex", [](KvxModel& m) { (*m.root.children[1].bone)[0].first = -1; }},
      {"bone vertex past the end", [](KvxModel& m) { (*m.root.children[1].bone)[0].first = 3; }},
  };
  // Same pattern on SkinnedModel, whose ten frames and three vertices set the limits: frame 11 is
  // one past the count, and vertex 3 is one past vertices 0..2.
  for (const Case& c : skinned) {
    SCOPED_TRACE(c.what);
    KvxModel m = SkinnedModel();
    c.spoil(m);
    EXPECT_EQ(Read(m), nullptr);
    EXPECT_EQ(EntityCount(), 0);
  }
}

TEST_F(ModelReaderTest, ChunksOutOfPlaceGiveNull) {
  // A header chunk alone, version 1, closed here so that each case's body follows it at top level.
  const auto header = [](KvxChunkWriter& w) {
    w.Begin("KVXF");
    w.Int(1);
    w.End();
  };
  // Opens a NODE chunk with a name and ten floats but leaves it open. The bodies that call it nest
  // their chunks inside and close the node with their last End.
  const auto node = [](KvxChunkWriter& w) {
    w.Begin("NODE");
    w.String("n");
    for (float f : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f}) w.Float(f);
  };
  std::vector<std::pair<const char*, std::function<void(KvxChunkWriter&)>>> cases = {
      {"triangles before vertices",
       [&](KvxChunkWriter& w) {
         node(w);
         w.Begin("MESH");
         w.Int(-1);
         w.Begin("TRIS");
         w.Int(-1);
         for (int i : {0, 0, 0}) w.Int(i);
         w.End(), w.End(), w.End();
       }},
      {"triangles before any mesh",
       [&](KvxChunkWriter& w) {
         w.Begin("TRIS");
         w.Int(-1);
         w.End();
       }},
      {"bone before any node",
       [&](KvxChunkWriter& w) {
         w.Begin("BONE");
         w.Int(0), w.Float(1);
         w.End();
       }},
      {"keys before any node",
       [&](KvxChunkWriter& w) {
         w.Begin("KEYS");
         w.Int(1), w.Int(0), w.Float(0), w.Float(0), w.Float(0);
         w.End();
       }},
      {"more coordinate sets than the file holds",
       [&](KvxChunkWriter& w) {
         node(w);
         w.Begin("MESH");
         w.Int(-1);
         w.Begin("VRTS");
         // The flag int is 0, then 1 << 30 sets of one component each, so the chunk would need far
         // more floats than the five that follow.
         w.Int(0), w.Int(1 << 30), w.Int(1);
         for (float f : {0.f, 0.f, 0.f, 0.f, 0.f}) w.Float(f);
         w.End(), w.End(), w.End();
       }},
      {"set count times components beyond 64 bits",
       [&](KvxChunkWriter& w) {
         node(w);
         w.Begin("MESH");
         w.Int(-1);
         w.Begin("VRTS");
         w.Int(0), w.Int(0x7fffffff), w.Int(0x7fffffff);
         for (float f : {0.f, 0.f, 0.f}) w.Float(f);
         w.End(), w.End(), w.End();
       }},
      {"negative coordinate-set count",
       [&](KvxChunkWriter& w) {
         node(w);
         w.Begin("MESH");
         w.Int(-1);
         w.Begin("VRTS");
         w.Int(0), w.Int(-1), w.Int(2);
         for (float f : {0.f, 0.f, 0.f}) w.Float(f);
         w.End(), w.End(), w.End();
       }},
      {"chunk longer than the file",
       [&](KvxChunkWriter& w) {
         // Tag writes the tag alone, and the length of 1000 is written by hand, far more than the
         // bytes that follow, so the reader must notice the chunk runs past the end.
         w.Tag("NODE");
         w.Int(1000);
         w.String("n");
       }},
  };
  for (const auto& [what, body] : cases) {
    SCOPED_TRACE(what);
    KvxChunkWriter w;
    header(w);
    body(w);
    EXPECT_EQ(Read(w.bytes()), nullptr);
    EXPECT_EQ(EntityCount(), 0);
  }
}

// The triangle 0, 1, 69999 spans 70000 vertices, more than 65536, so the read fails and frees
// everything.
TEST_F(ModelReaderTest, SurfaceSpanningMoreThan65536VerticesIsRefused) {
  std::vector<KvxVertex> many(70000);
  KvxModel wide = MeshModel(many, {KvxTriangles{-1, {0, 1, 69999}}});
  EXPECT_EQ(Read(wide), nullptr);
  EXPECT_EQ(EntityCount(), 0);
  // Far into a large pool but narrow: fine, renumbered from 0.
  KvxModel narrow = MeshModel(many, {KvxTriangles{-1, {69997, 69998, 69999}}});
  TMesh* mesh = Read(narrow);
  ASSERT_NE(mesh, nullptr);
  // The narrow triangle spans 69997..69999. Only those three vertices are kept, and 69999 - 69997
  // = 2 is its last corner.
  EXPECT_EQ(mesh->GetSurface(1)->CountVertices(), 3);
  EXPECT_EQ(mesh->GetSurface(1)->TriangleVertex(0, 2), 2);
}

// Every prefix of a complete file is tried. Below 4 bytes the header tag cannot be read and Read
// throws; from 4 bytes on, Read must give null. In both cases no entity may remain.
TEST_F(ModelReaderTest, EveryTruncationGivesNullOrTheHeaderError) {
  KvxModel m = SkinnedModel();
  m.textures = HierarchyModel().textures;
  m.brush_textures = 1;
  m.brushes = HierarchyModel().brushes;
  const std::vector<uint8_t> whole = WriteKvx(m);
  ASSERT_NE(Read(whole), nullptr);
  // The complete read is freed through the first entity in the list. The count of 0 checked next
  // shows that its bones went with it, so each cut starts from an empty world.
  TEntity::entity_list->First()->FreeEntity();
  ASSERT_EQ(EntityCount(), 0);
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    if (n < 4) {
      EXPECT_THROW(Read(cut), RuntimeError);
    } else {
      EXPECT_EQ(Read(cut), nullptr);
    }
    ASSERT_EQ(EntityCount(), 0);
  }
}

TEST_F(ModelReaderTest, UnknownChunksAreSkipped) {
  KvxChunkWriter w;
  w.Begin("KVXF");
  w.Int(1);
  w.End();
  w.Begin("XTRA");
  w.String("ignore me");
  w.End();
  std::vector<uint8_t> bytes = w.bytes();
  const std::vector<uint8_t> model = WriteKvx(SkinnedModel());
  // Skips the first 12 bytes of WriteKvx's output, its header chunk of tag, length and version
  // int. The hand-written header and the XTRA chunk take their place, so the unknown chunk sits
  // between the header and the model's nodes.
  bytes.insert(bytes.end(), model.begin() + 12, model.end());
  TMesh* mesh = Read(bytes);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->CountVertices(), 3);
}

TEST_F(ModelReaderTest, TrimVertsCutsToTheUsedRange) {
  Ref<TSurface> s = MakeRef<TSurface>();
  for (int i = 0; i < 6; ++i) s->AddVertex(float(i), 0, 0);
  s->AddTriangle(2, 3, 4);
  s->vmin = 2, s->vmax = 4;
  // TrimVerts keeps vertices vmin..vmax and subtracts vmin from each corner. Vertex 2 becomes 0
  // with its x of 2, and corner 4 becomes 2.
  TModel::TrimVerts(*s);
  EXPECT_EQ(s->CountVertices(), 3);
  EXPECT_FLOAT_EQ(s->VertexX(0), 2.0f);
  EXPECT_EQ(s->TriangleVertex(0, 2), 2);
  // A range that does not cover the triangles leaves the surface alone.
  s->vmin = 1, s->vmax = 1;
  TModel::TrimVerts(*s);
  EXPECT_EQ(s->CountVertices(), 3);
}
