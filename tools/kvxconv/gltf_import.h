// glTF 2.0 (.gltf or .glb) to a kvx model description.
//
// Converted: the default scene's node hierarchy with names and transforms,
// meshes (triangle primitives; positions, normals, two texture-coordinate
// sets, one triangle list per primitive), materials as brushes with their
// base colour and base-colour texture, skins with up to four joints per
// vertex, and the first animation sampled at 30 frames per second into
// position and rotation keys of the joints. glTF is right-handed and kvx
// left-handed: z is mirrored, quaternions follow, and the corner order is
// reversed to keep the front faces.
//
// Not converted (reported through `warnings`): animation of nodes that are not
// joints, joint scale, morph targets, nodes hanging below joints.
#pragma once

#include <string>
#include <vector>

#include "engine/model/kvx_writer.h"

inline constexpr int kGltfFramesPerSecond = 30;

// Throws std::runtime_error with a clear message for a file that cannot be
// read or holds something the converter cannot express (a primitive that is
// not triangles, sparse or out-of-bounds accessors, a skin on a node without
// a mesh).
KvxModel ImportGltf(const std::string& path, std::vector<std::string>& warnings);
