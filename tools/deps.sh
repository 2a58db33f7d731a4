#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # libraries the engine and toolkit link
  libsdl2-dev libgl-dev libglu1-mesa-dev libglew-dev libgl1-mesa-dri
  libpng-dev libjpeg62-turbo-dev libfreetype-dev libvorbis-dev libopenal-dev
  libenet-dev liblua5.1-0-dev zlib1g-dev
  # the LuaJIT build option (-DOSTREL_LUAJIT=ON)
  libluajit-5.1-dev
  # the kvxconv model converter (glTF through tinygltf, which needs a JSON library)
  libtinygltf-dev nlohmann-json3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool sox imagemagick x11-utils xserver-xorg-core xserver-xorg-video-dummy
  # fonts the outline-font tests, benchmark and example read (never committed)
  fonts-dejavu-core
  # the fuzzing build: clang with libFuzzer's runtime, and the symbolizer for its reports
  clang libclang-rt-14-dev llvm
  # the API reference (cmake --build build --target docs)
  doxygen
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
