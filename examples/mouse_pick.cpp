// Picking with the mouse: a row of shapes, and the one under the pointer turns
// yellow. CameraPick casts a ray from the camera through the window point; a
// mesh in pick mode 2 is tested triangle by triangle. The point hit and its
// normal are printed over the scene. Escape or closing the window ends it.
#include <cstdio>
#include <vector>

#include "core/app.h"
#include "core/core_module.h"
#include "engine/ostrel.h"
#include "system/event_queue.h"
#include "system/polled_input.h"

int main() {
  InitCore();
  InitEngine();
  InitEventQueue();
  SetAppTitle("Mouse pick");
  if (!Graphics3D(640, 480, 0, 2)) return 1;

  TCamera* camera = CreateCamera();
  CameraClsColor(camera, 30, 30, 36);
  PositionEntity(camera, 0, 2, -9);
  RotateEntity(camera, 12, 0, 0);
  TLight* light = CreateLight();
  RotateEntity(light, 35, 20, 0);

  const std::vector<TMesh*> shapes = {CreateCube(), CreateSphere(16), CreateCylinder(16), CreateCone(16)};
  for (size_t i = 0; i < shapes.size(); ++i) {
    PositionEntity(shapes[i], -4.5f + 3.0f * float(i), 0, 0);
    EntityColor(shapes[i], 90, 140, 220);
    EntityPickMode(shapes[i], 2);  // by triangles
  }

  while (!KeyHit(27) && !AppTerminate()) {
    for (TMesh* shape : shapes) {
      TurnEntity(shape, 0, 0.8f, 0);
      EntityColor(shape, 90, 140, 220);
    }
    // The pick uses each camera's matrices from its last render.
    TEntity* hit = CameraPick(camera, float(MouseX()), float(MouseY()));
    if (hit) EntityColor(hit, 250, 220, 60);

    UpdateWorld();
    RenderWorld();
    char line[96];
    if (hit) {
      std::snprintf(line, sizeof line, "hit at %.2f %.2f %.2f, normal %.2f %.2f %.2f", PickedX(), PickedY(),
                    PickedZ(), PickedNX(), PickedNY(), PickedNZ());
    } else {
      std::snprintf(line, sizeof line, "point at a shape");
    }
    Text(8, 8, line);
    Flip();
  }
  return 0;
}
