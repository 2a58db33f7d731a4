// The chunk tags and limits of the kvx model format, shared by its reader and
// writer.
//
// A kvx file is little-endian: a "KVXF" header (tag, length, version), then
// chunks of a 4-byte tag, a 4-byte length of the data that follows, and the
// data. Node chunks enclose the chunks of their node and their child nodes.
#pragma once

namespace kvx {

inline constexpr const char* kHeader = "KVXF";
inline constexpr const char* kTextures = "TEXS";
inline constexpr const char* kBrushes = "BRUS";
inline constexpr const char* kNode = "NODE";
inline constexpr const char* kAnim = "ANIM";
inline constexpr const char* kMesh = "MESH";
inline constexpr const char* kVertices = "VRTS";
inline constexpr const char* kTriangles = "TRIS";
inline constexpr const char* kBone = "BONE";
inline constexpr const char* kKeys = "KEYS";

// Texture flag bit that selects the second texture-coordinate set.
inline constexpr int kSecondCoordSet = 0x10000;
// Vertex chunk flags.
inline constexpr int kVertexNormals = 1, kVertexColours = 2;

// Node levels the reader follows; a deeper file is refused.
inline constexpr int kMaxLevels = 100;
// Frames an animation may have, and key slots (bones times frames + 1) one
// file may ask for: key arrays are allocated whole, so a hostile frame count
// must not decide the memory a load takes.
inline constexpr int kMaxFrames = 100000;
inline constexpr long long kMaxKeySlots = 1 << 22;

}  // namespace kvx
