// The inspector on a real 800×600 display. What it writes is checked against
// the frame that Text draws for the lines worked out here: both are drawn on a
// black back buffer and compared pixel for pixel.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/text.h"
#include "engine/model/kvx_writer.h"
#include "engine/ostrel.h"
#include "system/event.h"
#include "system/polled_input.h"
#include "tests/engine/model/kvx_samples.h"
#include "tests/support/temp_dir.h"

namespace {

struct Line {
  int x, y;
  std::string text;
};
using Lines = std::vector<Line>;
using Frame = std::vector<unsigned char>;

constexpr int kWidth = 800, kHeight = 600;

class DebugGL : public testing::Test {
 protected:
  void SetUp() override {
    InitEngine();
    ASSERT_EQ(Graphics3D(kWidth, kHeight, 0, 2, 60, -1), 1);
    TDebug::cno = 0;
    TDebug::surf_no = 0;
    TDebug::info = 1;
    TDebug::show_ents = 1;
    FlushKeys();
  }
  void TearDown() override {
    ClearWorld();
    EndGraphics();
  }

  // Text sets no blend function; this is the source-alpha one that a render
  // of translucent meshes leaves, under which only the glyphs' own pixels show.
  static void Blank() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  static Frame Read() {
    Frame frame(size_t(kWidth) * kHeight * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
    return frame;
  }
  template <class Draw>
  static Frame Drawn(Draw draw) {
    Blank();
    draw();
    return Read();
  }
  static Frame Expected(const Lines& lines) {
    return Drawn([&] {
      for (const Line& line : lines) Text(line.x, line.y, line.text);
    });
  }
  // "" when equal, else the first differing text row (16 pixels high, from
  // the top) and column, to find the line that differs.
  static std::string Difference(const Frame& got, const Frame& want) {
    for (int y = kHeight - 1; y >= 0; --y) {
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = (size_t(y) * kWidth + x) * 3;
        if (got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2])
          return "first difference at x " + std::to_string(x) + ", y " + std::to_string(kHeight - 1 - y);
      }
    }
    return "";
  }
  // DebugEntity draws exactly the lines given.
  static void ExpectEntityPage(TEntity* entity, TCamera* camera, const Lines& lines) {
    const Frame got = Drawn([&] { TDebug::DebugEntity(entity, camera); });
    EXPECT_EQ(Difference(got, Expected(lines)), "");
  }
  static void Press(int key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      CreateEvent(EVENT_KEY_DOWN, nullptr, key)->Emit();
      CreateEvent(EVENT_KEY_UP, nullptr, key)->Emit();
    }
  }
  static Lines BrushLines(int x, const std::string& name, const std::string& red, const std::string& green,
                          const std::string& blue, const std::string& alpha, int blend, int fx) {
    return {{x, 100, "Name: " + name},
            {x, 120, "Red: " + red},
            {x, 140, "Green: " + green},
            {x, 160, "Blue: " + blue},
            {x, 180, "Alpha: " + alpha},
            {x, 200, "Blend: " + std::to_string(blend)},
            {x, 220, "FX: " + std::to_string(fx)}};
  }
  static Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

const std::string kOne = "1.00000000", kZero = "0.00000000";

TEST_F(DebugGL, TextIsVisibleAndTellsLinesApart) {
  const Frame blank = Expected({});
  const Frame a = Expected({{0, 0, "Entity: 0/0"}});
  const Frame b = Expected({{0, 0, "Entity: 0/1"}});
  EXPECT_NE(Difference(a, blank), "");
  EXPECT_NE(Difference(a, b), "");
  EXPECT_EQ(Difference(a, Expected({{0, 0, "Entity: 0/0"}})), "");
}

TEST_F(DebugGL, WorldCountsEachKindAtItsRow) {
  TempDir dir;
  SaveKvx(kvx_samples::SkinnedModel(), dir.File("skinned.kvx"));
  TCamera* camera = CreateCamera();
  CreateLight();
  CreateLight(2);
  TPivot* a = CreatePivot();
  CreatePivot(a);
  CreatePivot();
  TMesh* cube = CreateCube();
  CreateCube(a);
  CreateSprite();
  ASSERT_NE(LoadAnimMesh(dir.File("skinned.kvx")), nullptr);  // a mesh and two bones
  auto counts = [](int entities, int meshes) {
    return Lines{{0, 120, "Entities: " + std::to_string(entities)},
                 {0, 140, "Cameras: 1"},
                 {0, 160, "Lights: 2"},
                 {0, 180, "Pivots: 3"},
                 {0, 200, "Meshes: " + std::to_string(meshes)},
                 {0, 220, "Sprites: 1"},
                 {0, 240, "Bones: 2"}};
  };
  EXPECT_EQ(Difference(Drawn(TDebug::DebugWorld), Expected(counts(12, 4))), "");
  // The inspector's sphere and surface copy are meshes of the world too.
  TDebug::DebugEntity(cube, camera);
  EXPECT_EQ(Difference(Drawn(TDebug::DebugWorld), Expected(counts(14, 6))), "");
}

TEST_F(DebugGL, PivotPages) {
  // arm sits at local (6, 0, -0.00005) under base at (4, 0.00001, 0): global
  // (10, 0.00001, -0.00005), whose small parts print as 0.
  TPivot* base = CreatePivot();
  NameEntity(base, "base");
  PositionEntity(base, 4, 0.00001f, 0);
  TPivot* arm = CreatePivot(base);
  NameEntity(arm, "arm");
  PositionEntity(arm, 6, 0, -0.00005f);
  const Line header{0, 0, "Entity: 0/0. Name: arm. Class: Pivot"};
  ExpectEntityPage(arm, nullptr,
                   {header,
                    {0, 40, "1. Entity Position Info"},
                    {0, 80, "Global:"},
                    {0, 100, "X: 10.0000000"},
                    {0, 120, "Y: " + kZero},
                    {0, 140, "Z: " + kZero},
                    {0, 160, "Pitch: " + kZero},
                    {0, 180, "Yaw: " + kZero},
                    {0, 200, "Roll: " + kZero},
                    {0, 240, "Local:"},
                    {0, 260, "X: 6.00000000"},
                    {0, 280, "Y: " + kZero},
                    {0, 300, "Z: " + kZero},
                    {0, 320, "Pitch: " + kZero},
                    {0, 340, "Yaw: " + kZero},
                    {0, 360, "Roll: " + kZero}});
  EXPECT_EQ(TDebug::surf_no, 0);
  EXPECT_TRUE(TDebug::bounding_sphere->Hidden());
  EXPECT_TRUE(TDebug::debug_mesh->Hidden());

  Press(98);  // keypad 2
  ExpectEntityPage(arm, nullptr, {header, {0, 80, "Entity is not a mesh!"}});
  Press(99);
  ExpectEntityPage(
      arm, nullptr,
      Join({header, {0, 40, "3. Brush Info"}, {0, 100, "No surface"}, {200, 80, "Entity Brush:"}},
           BrushLines(200, "", kOne, kOne, kOne, kOne, 0, 0)));
  for (int key : {100, 101}) {  // pages 4 and 5 alike
    Press(key);
    ExpectEntityPage(arm, nullptr,
                     {header, {0, 40, "3. Camera Info"}, {0, 80, "Camera entity not specified!"}});
  }
  EXPECT_EQ(TDebug::info, 5);
}

TEST_F(DebugGL, MeshPagesWalkTheSurfaces) {
  TMesh* crate = CreateCube();
  NameEntity(crate, "crate");
  EntityColor(crate, 255, 0, 0);
  EntityBlend(crate, 3);
  TSurface* lid = CreateSurface(crate);
  lid->AddVertex(0, 0, 0);
  lid->AddVertex(1, 0, 0);
  lid->AddVertex(0, 1, 0);
  lid->AddTriangle(0, 1, 2);
  lid->brush->name = "wood";
  lid->brush->BrushAlpha(0.5f);
  lid->brush->BrushFX(4);
  Ref<TTexture> texture = CreateTexture(4, 4);
  texture->file = "grain.png";
  texture->flags = 9;
  texture->blend = 3;
  lid->brush->BrushTexture(texture.get(), 0, 2);
  const Line header{0, 0, "Entity: 0/0. Name: crate. Class: Mesh"};

  Press(98);
  ExpectEntityPage(crate, nullptr,
                   {header,
                    {0, 40, "2. Surface Info"},
                    {0, 80, "Surface 1/2"},
                    {0, 100, "Vertices: 24/27"},
                    {0, 120, "Triangles: 12/13"},
                    {0, 160, "Alpha Enabled: 0"},
                    {0, 200, "Surf Vmin: 1000000"},
                    {0, 220, "Surf Vmax: 0"}});
  Press(106, 3);  // keypad * beyond the last surface stops at 2
  ExpectEntityPage(crate, nullptr,
                   {header,
                    {0, 40, "2. Surface Info"},
                    {0, 80, "Surface 2/2"},
                    {0, 100, "Vertices: 3/27"},
                    {0, 120, "Triangles: 1/13"},
                    {0, 160, "Alpha Enabled: 0"},
                    {0, 200, "Surf Vmin: 1000000"},
                    {0, 220, "Surf Vmax: 0"}});
  EXPECT_EQ(TDebug::surf_no, 2);
  EXPECT_EQ(TDebug::debug_surf->CountTriangles(), 1);

  Press(99);
  const Lines page3 = Join(Join({header, {0, 40, "3. Brush Info"}, {0, 80, "Surface 2/2 Brush:"}},
                                BrushLines(0, "wood", kOne, kOne, kOne, "0.500000000", 0, 4)),
                           Join({{0, 360, "Tex2 Name: grain.png"},
                                 {0, 380, "Tex2 Flags: 9"},
                                 {0, 400, "Tex2 Blend: 3"},
                                 {200, 80, "Entity Brush:"}},
                                BrushLines(200, "", kOne, kZero, kZero, kOne, 3, 0)));
  ExpectEntityPage(crate, nullptr, page3);

  // A surface and an entity without brushes.
  Ref<TBrush> lid_brush = lid->brush, crate_brush = crate->brush;
  lid->brush = nullptr;
  crate->brush = nullptr;
  ExpectEntityPage(crate, nullptr,
                   {header,
                    {0, 40, "3. Brush Info"},
                    {0, 80, "Surface 2/2 Brush:"},
                    {0, 100, "No brush"},
                    {200, 80, "Entity Brush:"},
                    {200, 100, "No brush"}});
  lid->brush = lid_brush;
  crate->brush = crate_brush;

  Press(111, 5);  // keypad / below the first surface stops at 1
  TDebug::DebugEntity(crate, nullptr);
  EXPECT_EQ(TDebug::surf_no, 1);
}

TEST_F(DebugGL, MeshWithoutSurfaces) {
  TMesh* empty = CreateMesh();
  NameEntity(empty, "empty");
  const Line header{0, 0, "Entity: 0/0. Name: empty. Class: Mesh"};
  Press(106);
  Press(98);
  ExpectEntityPage(empty, nullptr, {header, {0, 40, "2. Surface Info"}, {0, 80, "No surface"}});
  EXPECT_EQ(TDebug::surf_no, 0);
  EXPECT_TRUE(TDebug::debug_mesh->Hidden());
  EXPECT_FALSE(TDebug::bounding_sphere->Hidden());
  Press(99);
  ExpectEntityPage(
      empty, nullptr,
      Join({header, {0, 40, "3. Brush Info"}, {0, 100, "No surface"}, {200, 80, "Entity Brush:"}},
           BrushLines(200, "", kOne, kOne, kOne, kOne, 0, 0)));
}

TEST_F(DebugGL, CameraPageAndMarkers) {
  // The camera at the origin looks along +z with a 90° field of view. The
  // cube at (0, 0, 10) has its bounds moved to x 1..3, centre (2, 0, 10):
  // the X lands at 400 + 400 · 2 / 10 = 480, the O at the centre (400, 300).
  // Its culling sphere (radius sqrt 3 around the position) reaches
  // 10 + sqrt 3 - 1 beyond the near plane.
  TCamera* camera = CreateCamera();
  TMesh* cube = CreateCube();
  PositionMesh(cube, 2, 0, 0);
  PositionEntity(cube, 0, 0, 10);
  RenderWorld();
  const Line header{0, 0, "Entity: 0/0. Name: . Class: Mesh"};
  Press(100);
  ExpectEntityPage(cube, camera,
                   {header,
                    {0, 40, "3. Camera Info"},
                    {0, 80, "EntityInView: " + FloatText(9 + std::sqrt(3.0f))},
                    {480, 300, "X"},
                    {400, 300, "O"}});
  // A pivot has no bounds: only its O.
  TPivot* pivot = CreatePivot();
  PositionEntity(pivot, -2, 0, 10);
  Press(97);
  ExpectEntityPage(pivot, camera,
                   {{0, 0, "Entity: 0/0. Name: . Class: Pivot"},
                    {0, 40, "1. Entity Position Info"},
                    {0, 80, "Global:"},
                    {0, 100, "X: -2.00000000"},
                    {0, 120, "Y: " + kZero},
                    {0, 140, "Z: 10.0000000"},
                    {0, 160, "Pitch: " + kZero},
                    {0, 180, "Yaw: " + kZero},
                    {0, 200, "Roll: " + kZero},
                    {0, 240, "Local:"},
                    {0, 260, "X: -2.00000000"},
                    {0, 280, "Y: " + kZero},
                    {0, 300, "Z: 10.0000000"},
                    {0, 320, "Pitch: " + kZero},
                    {0, 340, "Yaw: " + kZero},
                    {0, 360, "Roll: " + kZero},
                    {320, 300, "O"}});
  // Just behind the eye and to the side, the projection lands some 10^11
  // pixels away, beyond any int: no marker is written.
  PositionEntity(pivot, 1000, 0, -0.000001f);
  Press(100);
  ExpectEntityPage(pivot, camera,
                   {{0, 0, "Entity: 0/0. Name: . Class: Pivot"},
                    {0, 40, "3. Camera Info"},
                    {0, 80, "EntityInView: " + kZero}});
}

TEST_F(DebugGL, KeypadWalkStopsAtTheEndsAndKeepsColours) {
  // root: a (a1), b; pre-order 1 a, 2 a1, 3 b.
  TPivot* root = CreatePivot();
  NameEntity(root, "root");
  TMesh* a = CreateCube(root);
  NameEntity(a, "a");
  EntityColor(a, 10, 20, 30);
  TPivot* a1 = CreatePivot(a);
  NameEntity(a1, "a1");
  TMesh* b = CreateSphere(8, root);
  NameEntity(b, "b");
  EntityColor(b, 200, 100, 50);
  EntityAlpha(b, 0.75f);
  const TBrush a_colour = *a->brush, b_colour = *b->brush;
  auto same_colours = [&] {
    for (auto [mesh, want] : {std::pair{a, &a_colour}, std::pair{b, &b_colour}}) {
      EXPECT_EQ(mesh->brush->red, want->red) << mesh->name;
      EXPECT_EQ(mesh->brush->green, want->green) << mesh->name;
      EXPECT_EQ(mesh->brush->blue, want->blue) << mesh->name;
      EXPECT_EQ(mesh->brush->alpha, want->alpha) << mesh->name;
    }
  };

  EXPECT_EQ(TDebug::DebugEntity(root, nullptr), root);
  Press(107);
  EXPECT_EQ(TDebug::DebugEntity(root, nullptr), a);
  same_colours();
  Press(107, 4);
  EXPECT_EQ(TDebug::DebugEntity(root, nullptr), b);
  EXPECT_EQ(TDebug::cno, 3);
  same_colours();
  Press(109);
  EXPECT_EQ(TDebug::DebugEntity(root, nullptr), a1);
  same_colours();
  Press(109, 5);
  EXPECT_EQ(TDebug::DebugEntity(root, nullptr), root);
  EXPECT_EQ(TDebug::cno, 0);
  same_colours();

  // Four presses from 0 stop at the last descendant; the header says so.
  Press(107, 4);
  ExpectEntityPage(root, nullptr,
                   {{0, 0, "Entity: 3/3. Name: b. Class: Mesh"},
                    {0, 40, "1. Entity Position Info"},
                    {0, 80, "Global:"},
                    {0, 100, "X: " + kZero},
                    {0, 120, "Y: " + kZero},
                    {0, 140, "Z: " + kZero},
                    {0, 160, "Pitch: " + kZero},
                    {0, 180, "Yaw: " + kZero},
                    {0, 200, "Roll: " + kZero},
                    {0, 240, "Local:"},
                    {0, 260, "X: " + kZero},
                    {0, 280, "Y: " + kZero},
                    {0, 300, "Z: " + kZero},
                    {0, 320, "Pitch: " + kZero},
                    {0, 340, "Yaw: " + kZero},
                    {0, 360, "Roll: " + kZero}});
  // The inspector stops being called: the colours are still the entities' own.
  RenderWorld();
  same_colours();

  // Keypad 0 hides the sphere and the surface copy, and shows them again.
  Press(96);
  TDebug::DebugEntity(root, nullptr);
  EXPECT_TRUE(TDebug::bounding_sphere->Hidden());
  EXPECT_TRUE(TDebug::debug_mesh->Hidden());
  Press(96);
  TDebug::DebugEntity(root, nullptr);
  EXPECT_FALSE(TDebug::bounding_sphere->Hidden());
  EXPECT_FALSE(TDebug::debug_mesh->Hidden());
}

TEST_F(DebugGL, SphereAndSurfaceCopyShowRedOverTheSelection) {
  // A white-lit cube face straight ahead: with the overlay in translucent red
  // over it the centre pixel turns red-heavy; with keypad 0 it is the cube's own.
  TCamera* camera = CreateCamera();
  AmbientLight(255, 255, 255);
  TMesh* cube = CreateCube();
  EntityFX(cube, 1);  // full bright
  PositionEntity(cube, 0, 0, 10);
  auto centre = [] {
    unsigned char p[3] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return std::vector<int>{p[0], p[1], p[2]};
  };
  TDebug::DebugEntity(cube, camera);
  RenderWorld();
  const std::vector<int> marked = centre();
  Press(96);
  TDebug::DebugEntity(cube, camera);
  RenderWorld();
  const std::vector<int> plain = centre();
  EXPECT_EQ(plain, (std::vector<int>{255, 255, 255}));
  EXPECT_GT(marked[0], 200);
  EXPECT_LT(marked[1], 160);
  EXPECT_LT(marked[2], 160);
}

}  // namespace
