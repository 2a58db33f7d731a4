// Writing kvx model files: a chunk writer for the bytes and a plain
// description of a model that WriteKvx turns into a file.
//
// The description mirrors the format: textures and brushes at file level, then
// one root node whose children nest. Positions and rotations are given as the
// file holds them (user space: x right, y up, z forward).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Little-endian chunk bytes. Begin writes a tag and a length that End fills in
// with the size of everything written in between, so chunks nest.
class KvxChunkWriter {
 public:
  void Begin(const char* tag);
  void End();
  void Tag(const char* tag);  // 4 bytes, no length
  void Int(int32_t value);
  void Float(float value);
  void String(const std::string& text);  // bytes and a terminating 0
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<size_t> open_;  // offsets of the length fields of open chunks
};

struct KvxTexture {
  std::string file;
  int flags = 1;  // add 0x10000 to use the second texture-coordinate set
  int blend = 2;
  float x = 0, y = 0, scale_x = 1, scale_y = 1;
  float rotation = 0;  // radians
};

struct KvxBrush {
  std::string name;
  float red = 1, green = 1, blue = 1, alpha = 1, shininess = 0;  // 0..1
  int blend = 1, fx = 0;
  std::vector<int> textures;  // indices into the file's textures, -1 for none
};

struct KvxVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;                   // written with normals
  float red = 1, green = 1, blue = 1, alpha = 1;  // written with colours
  std::vector<float> coords;                      // sets × components
};

struct KvxTriangles {
  int brush = -1;
  std::vector<int> corners;  // three vertex indices per triangle
};

struct KvxMesh {
  int brush = -1;
  bool normals = false, colours = false;
  int sets = 0, components = 2;
  std::vector<KvxVertex> vertices;
  std::vector<KvxTriangles> triangles;  // one TRIS chunk each
};

struct KvxKey {
  int frame = 0;
  float x = 0, y = 0, z = 0;
  float scale_x = 1, scale_y = 1, scale_z = 1;
  float w = 1, qx = 0, qy = 0, qz = 0;
};

struct KvxKeys {
  int flags = 0;  // 1 position, 2 scale, 4 rotation
  std::vector<KvxKey> keys;
};

struct KvxNode {
  std::string name;
  float x = 0, y = 0, z = 0;
  float scale_x = 1, scale_y = 1, scale_z = 1;
  float w = 1, qx = 0, qy = 0, qz = 0;
  std::optional<KvxMesh> mesh;
  std::optional<int> anim_frames;                          // an ANIM chunk
  std::optional<std::vector<std::pair<int, float>>> bone;  // a BONE chunk: vertex, weight
  std::vector<KvxKeys> keys;                               // KEYS chunks of the bone
  std::vector<KvxNode> children;
};

struct KvxModel {
  int version = 1;
  std::vector<KvxTexture> textures;
  int brush_textures = 0;  // texture slots per brush
  std::vector<KvxBrush> brushes;
  KvxNode root;
};

std::vector<uint8_t> WriteKvx(const KvxModel& model);
// Throws TStreamWriteException when the location cannot be written.
void SaveKvx(const KvxModel& model, const std::string& location);
