// The debug inspector over a small scene: a jointed arm on a turntable, a
// ball and a sprite. The keypad walks the arm's hierarchy (+ and -), its
// surfaces (* and /), hides or shows the marks (0) and picks the page (1 to 5);
// holding W shows the world's entity counts instead. The selection gets a
// translucent red sphere around its bounds, its surface in translucent red,
// an X at its bounds' centre and an O at its origin.
//
// The program also installs a debug log sink that prints each line to
// standard output and shows the last one at the bottom of the window; the
// texture it asks for on purpose is missing, so the log has a line to show.
#include <cstdio>
#include <string>

#include "core/app.h"
#include "core/core_module.h"
#include "core/debug_log.h"
#include "engine/ostrel.h"
#include "system/event_queue.h"
#include "system/polled_input.h"

int main() {
  InitCore();
  InitEngine();
  InitEventQueue();
  SetAppTitle("Inspector");
  if (!Graphics3D(640, 480, 0, 2)) return 1;

  std::string last_log = "(debug log empty)";
  SetDebugLogSink([&](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    last_log = line;
  });

  TCamera* camera = CreateCamera();
  CameraClsColor(camera, 24, 28, 40);
  PositionEntity(camera, 0, 4, -10);
  RotateEntity(camera, 18, 0, 0);
  TLight* light = CreateLight();
  RotateEntity(light, 40, 30, 0);
  AmbientLight(70, 70, 70);

  // turntable > base > upper arm > elbow > forearm > hand
  TPivot* turntable = CreatePivot();
  NameEntity(turntable, "turntable");
  TMesh* base = CreateCylinder(24, 1, turntable);
  NameEntity(base, "base");
  ScaleEntity(base, 2, 0.3f, 2);
  EntityColor(base, 120, 120, 130);
  TMesh* upper = CreateCube(turntable);
  NameEntity(upper, "upper arm");
  PositionMesh(upper, 0, 1, 0);  // turns about its lower end
  ScaleEntity(upper, 0.3f, 1.5f, 0.3f);
  PositionEntity(upper, 0, 0.3f, 0);
  RotateEntity(upper, 0, 0, -20);
  EntityColor(upper, 220, 140, 40);
  TPivot* elbow = CreatePivot(upper);
  NameEntity(elbow, "elbow");
  PositionEntity(elbow, 0, 2, 0);
  TMesh* forearm = CreateCylinder(12, 1, elbow);
  NameEntity(forearm, "forearm");
  PositionMesh(forearm, 0, 1, 0);
  RotateEntity(forearm, 0, 0, 60);
  EntityColor(forearm, 60, 170, 220);
  TMesh* hand = CreateSphere(12, forearm);
  NameEntity(hand, "hand");
  PositionEntity(hand, 0, 2, 0);
  ScaleEntity(hand, 0.6f, 0.6f, 0.6f);
  EntityColor(hand, 230, 230, 230);

  TMesh* ball = CreateSphere(16);
  NameEntity(ball, "ball");
  PositionEntity(ball, 4, 0.8f, 1);
  EntityColor(ball, 80, 200, 90);
  TSprite* sprite = CreateSprite();
  NameEntity(sprite, "sprite");
  PositionEntity(sprite, -4, 1.5f, 1);
  EntityColor(sprite, 250, 220, 60);

  // Not there on purpose: "ERROR: Cannot find texture: missing_crate.png".
  LoadTexture("textures/missing_crate.png");

  TDebug::cno = 2;  // start on the upper arm, so its marks show at once
  while (!KeyHit(27) && !AppTerminate()) {
    TurnEntity(turntable, 0, 0.4f, 0);
    UpdateWorld();
    RenderWorld();
    // World counts and the entity pages share the left column.
    if (KeyDown(87)) {
      TDebug::DebugWorld();
    } else {
      TDebug::DebugEntity(turntable, camera);
    }
    Text(0, 440, "keypad +- entity  */ surface  0 marks  1-5 page  W counts");
    Text(0, 460, last_log);
    Flip();
  }
  SetDebugLogSink(nullptr);
  return 0;
}
