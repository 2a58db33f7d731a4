#!/usr/bin/env bash
# Builds the window examples, runs each for a moment on a virtual X server and
# saves its picture to docs/examples/<name>.png (the README shows them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)" --target example_spinning_cube example_sliding_sphere example_mouse_pick example_animated_tube example_sprites_2d \
  example_outline_text example_image_collide example_inspector example_lua_script
mkdir -p docs/examples
for entry in "spinning_cube:Spinning cube" "sliding_sphere:Sliding sphere" "mouse_pick:Mouse pick" \
  "animated_tube:Animated tube" "sprites_2d:Sprites 2D" "outline_text:Outline text" \
  "image_collide:Image collide" "inspector:Inspector" "lua_script:Lua script"; do
  name=${entry%%:*}
  bash tools/with-xvfb.sh bash tests/package/run_example.sh window "build/examples/$name" "${entry#*:}" \
    "docs/examples/$name.png"
done
