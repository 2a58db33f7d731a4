#!/usr/bin/env bash
# Installs the package into a temporary prefix, then builds one example out of
# tree with find_package(Ostrel) and another with pkg-config against it, and
# runs both headless.
# usage: install_test.sh <source dir> <build dir>
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

# find_package: a project of its own that knows only the prefix.
mkdir -p "$work/cube"
cp "$src/examples/spinning_cube.cpp" "$work/cube/"
cat >"$work/cube/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(cube CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Ostrel REQUIRED)
add_executable(spinning_cube spinning_cube.cpp)
target_link_libraries(spinning_cube PRIVATE Ostrel::engine)
CMAKE
cmake -S "$work/cube" -B "$work/cube/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cube/build" >/dev/null

# pkg-config: one compiler command.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
g++ -o "$work/sliding_sphere" "$src/examples/sliding_sphere.cpp" $(pkg-config --cflags --libs ostrel)

here=$(dirname "$0")
bash "$here/run_example.sh" window "$work/cube/build/spinning_cube" "Spinning cube" "$work/cube.png"
bash "$here/run_example.sh" window "$work/sliding_sphere" "Sliding sphere" "$work/sphere.png"
