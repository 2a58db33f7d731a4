// Scripts reaching the engine's real classes: a mesh moved and turned from
// Lua, its brush, streams, and the descriptors of every registered class.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cmath>
#include <set>

#include "audio/audio_module.h"
#include "core/class_descriptor.h"
#include "engine/flat/flat_camera.h"
#include "engine/flat/flat_entity.h"
#include "engine/flat/flat_mesh.h"
#include "engine/global.h"
#include "media/media_module.h"
#include "media/ram_stream.h"
#include "script/lua_object.h"
#include "script/type_id.h"

namespace {

// The suite shares one initialised engine and one Lua state. After each test, TearDown frees every
// entity and drops the global cube so nothing carries over.
class EngineScriptTest : public testing::Test {
 protected:
  // Runs once for the whole suite, because every test uses the same LuaState().
  static void SetUpTestSuite() {
    InitEngine();
    InitMedia();
    InitAudio();
    InitScript();
  }
  void TearDown() override {
    while (TEntity* e = TEntity::entity_list->First()) e->FreeEntity();
    // Clearing the global and collecting garbage lets the script box for cube go once its entity
    // has been freed.
    Run("cube = nil; collectgarbage()");
  }
  // Runs code as a chunk in the shared state. It returns "" on success, otherwise the error
  // value's text, or "?" when that value is neither string nor number. The value is popped so the
  // stack stays balanced.
  static std::string Run(const std::string& code) {
    lua_State* L = LuaState();
    if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) {
      std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
      lua_pop(L, 1);
      return e;
    }
    return "";
  }
  // lua_tonumber gives 0 for a missing or non-numeric global, so an unset name reads as 0.
  static double Number(const char* name) {
    lua_State* L = LuaState();
    lua_getglobal(L, name);
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
  }
};

TEST_F(EngineScriptTest, ScriptMovesARealMesh) {
  TMesh* cube = CreateCube();
  PositionEntity(cube, 1, 2, 3);
  LuaRegisterObject(cube, "cube");
  EXPECT_EQ(TTypeId::ForObject(cube)->Name(), "TMesh");
  // The stored position: z is kept negated.
  ASSERT_EQ(Run("x, y, z = cube.px, cube.py, cube.pz; n = cube.CountSurfaces(); t = cube.CountTriangles()"),
            "");
  EXPECT_EQ(Number("x"), 1);
  EXPECT_EQ(Number("y"), 2);
  // PositionEntity(1, 2, 3) stores z as -3, and the script reads that stored value unchanged.
  EXPECT_EQ(Number("z"), -3);
  EXPECT_EQ(Number("n"), 1);
  // The cube has one surface of 12 triangles, two for each of its six faces.
  EXPECT_EQ(Number("t"), 12);
  // Yaw 90 turns left, so the entity's forward axis (+z) now points along -x.
  ASSERT_EQ(Run("cube.TurnEntity(0, 90, 0); cube.MoveEntity(0, 0, 2); yaw = cube.EntityYaw(0)"), "");
  // Moving 2 units along -x from x = 1 gives -1, while y and z stay at 2 and 3.
  EXPECT_NEAR(EntityX(cube), -1, 1e-5);
  EXPECT_NEAR(EntityY(cube), 2, 1e-5);
  EXPECT_NEAR(EntityZ(cube), 3, 1e-5);
  EXPECT_NEAR(Number("yaw"), 90, 1e-4);
  // The global matrix follows: it is what rendering and collisions read.
  EXPECT_NEAR(cube->mat.grid[3][0], -1, 1e-5);
  // Position fields are read-only; the methods keep the matrix right.
  EXPECT_EQ(Run("cube.px = 5"), "ERROR");
  // Setting a field on the brush the script reached changes the mesh's own brush. EntityAlpha
  // writes the alpha that the script then reads back.
  ASSERT_EQ(Run("cube.brush.red = 0.25; cube.EntityAlpha(0.5); r = cube.brush.red; a = cube.brush.alpha"),
            "");
  EXPECT_EQ(cube->brush->red, 0.25f);
  EXPECT_EQ(Number("a"), 0.5);
}

TEST_F(EngineScriptTest, ScriptObjectWithAMeshAsSuper) {
  TMesh* cube = CreateCube();
  auto cls = TLuaClass::Create(
      "turns = 0\n"
      "function Update() TurnEntity(0, 5, 0); turns = turns + 1; return EntityYaw(0) end\n");
  // The cube is the script object's super, so the free names TurnEntity and EntityYaw inside
  // Update resolve to the mesh's methods.
  auto script = TLuaObject::Create(cls, cube);
  ASSERT_TRUE(script);
  script->Invoke("Update");
  script->Invoke("Update");
  Ref<Object> yaw = script->Invoke("Update");
  ASSERT_TRUE(yaw);
  // Three calls of 5 degrees each give 15. Invoke returns the result as an object whose text is
  // the number.
  EXPECT_NEAR(std::stod(yaw->ToString()), 15, 1e-4);
  EXPECT_NEAR(EntityYaw(cube), 15, 1e-4);
}

TEST_F(EngineScriptTest, FreedEntityIsRefusedNotTouched) {
  TMesh* cube = CreateCube();
  TEntity* pivot = CreatePivot();
  LuaRegisterObject(cube, "cube");
  LuaRegisterObject(pivot, "pivot");
  FreeEntity(pivot);
  // A box for a freed entity is refused with this message, whether it is passed as an argument,
  // read from or called on.
  EXPECT_EQ(Run("cube.EntityParent(pivot, 0)"), "Entity has been freed");
  EXPECT_EQ(Run("x = pivot.px"), "Entity has been freed");
  EXPECT_EQ(Run("pivot.TurnEntity(0, 1, 0)"), "Entity has been freed");
  // A nil where an entity is needed is a plain error, distinct from the freed-entity message.
  EXPECT_EQ(Run("cube.EntityDistance(nil)"), "ERROR");
  EXPECT_EQ(Run("cube.PointEntity(nil, 0)"), "ERROR");
  EXPECT_EQ(Run("cube.EntityTexture(nil, 0, 0)"), "ERROR");
  // Parenting an entity to itself gets through to the engine, and the engine's own error comes
  // back as non-empty text.
  EXPECT_EQ(Run("cube.EntityParent(cube, 0)").empty(), false);  // the engine's own refusal
  // Dropping the last script reference lets the freed pivot's box be collected.
  EXPECT_EQ(Run("pivot = nil; collectgarbage()"), "");
}

TEST_F(EngineScriptTest, EntityFamilyTypes) {
  TCamera* cam = CreateCamera();
  TEntity* pivot = CreatePivot(cam);
  EXPECT_EQ(TTypeId::ForObject(cam)->Name(), "TCamera");
  // The pivot's type sits directly under TEntity.
  EXPECT_EQ(TTypeId::ForObject(pivot)->SuperType()->Name(), "TEntity");
  LuaRegisterObject(cam, "cam");
  // GetChild(1) reaches the pivot created as the camera's child, and EntityClass gives that
  // child's class name as text.
  ASSERT_EQ(Run("cam.CameraZoom(2); z = cam.zoom; p = cam.GetChild(1).EntityClass()"), "");
  EXPECT_EQ(Number("z"), 2);
  lua_State* L = LuaState();
  lua_getglobal(L, "p");
  EXPECT_STREQ(lua_tostring(L, -1), "Pivot");
  lua_pop(L, 1);
  EXPECT_EQ(Run("cam = nil; p = nil"), "");
}

TEST_F(EngineScriptTest, StreamsFromScripts) {
  unsigned char bytes[16] = {};
  Ref<TRamStream> stream = TRamStream::Create(bytes, sizeof bytes, 1, 1);
  LuaRegisterObject(stream, "stream");
  ASSERT_EQ(Run("stream.WriteInt(-2); stream.WriteFloat(1.5); stream.Seek(0); i = stream.ReadInt(); f = "
                "stream.ReadFloat()"),
            "");
  // After seeking back to 0, the Int -2 and the Float 1.5 both read back exactly.
  EXPECT_EQ(Number("i"), -2);
  EXPECT_EQ(Number("f"), 1.5);
  // From offset 12 only 4 of the 16 bytes remain, fewer than a Long needs. The failed read
  // surfaces as a Lua error carrying the stream's message.
  EXPECT_EQ(Run("stream.Seek(12); stream.ReadLong()"), "Error reading from stream");
  EXPECT_EQ(Run("stream = nil; collectgarbage()"), "");
}

// Every member the engine, media and audio modules declare is taken in: a
// typo in a tag or a wrong parameter count would silently drop it.
TEST_F(EngineScriptTest, EveryDeclaredMemberIsTakenIn) {
  const std::set<std::string> classes = {"TEntity", "TPivot",   "TCamera", "TLight",   "TMesh", "TSprite",
                                         "TBrush",  "TTexture", "TSound",  "TChannel", "TIO",   "TStream"};
  // EnumTypes is called only for its effect; its result is not used.
  TTypeId::EnumTypes();
  int count = 0;
  const ClassDescriptor* const* list = RegisteredClassDescriptors(count);
  std::set<std::string> seen;
  for (int i = 0; i < count; ++i) {
    if (!classes.count(list[i]->name)) continue;
    seen.insert(list[i]->name);
    TTypeId* t = TTypeId::ForName(list[i]->name);
    ASSERT_NE(t, nullptr) << list[i]->name;
    std::size_t declared = 0;
    // A declaration list ends at the first entry whose kind is zero, and a null list counts as no
    // declarations.
    for (const ClassDeclaration* d = list[i]->declarations; d && d->kind; ++d) ++declared;
    // The type must hold as many fields and methods together as its descriptor declares, so any
    // declaration dropped at registration shows up as a shortfall.
    EXPECT_EQ(t->Fields().size() + t->Methods().size(), declared) << list[i]->name;
  }
  // Every listed class must also appear among the registered descriptors.
  EXPECT_EQ(seen, classes);
}

}  // namespace
