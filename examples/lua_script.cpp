// A cube, with a sphere riding on it, turned by a Lua script. The script object has the cube as its super
// object, so the script's free calls (TurnEntity, EntityColor) reach the
// cube's own methods; the program calls the script's Update once a frame.
// Escape or closing the window ends it.
#include <string>

#include "core/app.h"
#include "core/core_module.h"
#include "core/reflect_objects.h"
#include "engine/ostrel.h"
#include "script/lua_object.h"
#include "system/event_queue.h"
#include "system/polled_input.h"

namespace {

const char kScript[] = R"(
-- Runs once, when the script object is made.
frames = 0
RotateEntity(25, 35, 0, 0)
EntityColor(90, 160, 255)

-- Runs every frame: turn a little, and shift the colour with the turning.
function Update(step)
  frames = frames + 1
  TurnEntity(0.3 * step, 0.8 * step, 0.2 * step, 0)
  local t = frames / 120
  EntityColor(128 + 100 * math.sin(t), 128 + 100 * math.sin(t + 2), 128 + 100 * math.sin(t + 4))
  return frames
end
)";

}  // namespace

int main() {
  InitCore();
  InitEngine();
  InitEventQueue();
  InitScript();
  SetAppTitle("Lua script");
  if (!Graphics3D(640, 480, 0, 2)) return 1;  // a 640x480 window

  TCamera* camera = CreateCamera();
  CameraClsColor(camera, 16, 20, 28);
  PositionEntity(camera, 0, 0, -5);
  TLight* light = CreateLight();
  RotateEntity(light, 40, 30, 0);
  AmbientLight(70, 70, 70);

  TMesh* cube = CreateCube();
  // A smooth moon riding on the cube, so the turning shows in its shading.
  TMesh* moon = CreateSphere(16, cube);
  ScaleEntity(moon, 0.45f, 0.45f, 0.45f);
  PositionEntity(moon, 0, 1.9f, 0);
  EntityColor(moon, 230, 230, 210);
  const Ref<TLuaObject> script = TLuaObject::Create(TLuaClass::Create(kScript), cube);
  if (!script) return 1;  // the script's error has been printed

  const Ref<Object> step = StringObject::Create("1");
  std::string frames = "0";
  while (!KeyHit(27) && !AppTerminate()) {
    if (Ref<Object> n = script->Invoke("Update", {step})) frames = n->ToString();
    UpdateWorld();
    RenderWorld();
    Text(8, 8, "Lua script, frame " + frames + " - Escape quits");
    Flip();
  }
  return 0;
}
