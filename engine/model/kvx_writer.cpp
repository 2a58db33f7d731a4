/*
 * Turns a KvxModel into the bytes of a kvx file. KvxChunkWriter appends little-endian values to
 * one buffer and keeps a stack of the length offsets of open chunks, so each Begin must be closed
 * by an End in reverse order. WriteKvx writes the header chunk, then TEXS and BRUS when there are
 * any, then the root node. WriteNode recurses so that meshes, animation, bone weights, keys and
 * child nodes nest inside their NODE chunk.
 */
#include "engine/model/kvx_writer.h"

#include <cstring>

#include "engine/model/kvx_format.h"
#include "media/stream_helpers.h"

void KvxChunkWriter::Tag(const char* tag) {
  // Writes the first four characters of tag; every tag in kvx_format is four characters long.
  for (int i = 0; i < 4; ++i) bytes_.push_back(uint8_t(tag[i]));
}

void KvxChunkWriter::Begin(const char* tag) {
  Tag(tag);
  // Remembers the offset of the zero length written next, for End to overwrite.
  open_.push_back(bytes_.size());
  Int(0);
}

void KvxChunkWriter::End() {
  const size_t at = open_.back();
  open_.pop_back();
  // The length counts the bytes after the 4-byte length field; for example, a chunk holding one
  // Int has length 4.
  const uint32_t length = uint32_t(bytes_.size() - at - 4);
  for (int i = 0; i < 4; ++i) bytes_[at + size_t(i)] = uint8_t(length >> (8 * i));
}

void KvxChunkWriter::Int(int32_t value) {
  // The shifts work on the unsigned bits, lowest byte first, so negative values keep their
  // two's-complement bytes.
  const uint32_t u = uint32_t(value);
  for (int i = 0; i < 4; ++i) bytes_.push_back(uint8_t(u >> (8 * i)));
}

void KvxChunkWriter::Float(float value) {
  int32_t bits = 0;
  // The float's bit pattern is written as an integer.
  std::memcpy(&bits, &value, sizeof bits);
  Int(bits);
}

void KvxChunkWriter::String(const std::string& text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
}

namespace {

void WriteMesh(KvxChunkWriter& w, const KvxMesh& mesh) {
  w.Begin(kvx::kMesh);
  w.Int(mesh.brush);
  w.Begin(kvx::kVertices);
  w.Int((mesh.normals ? kvx::kVertexNormals : 0) | (mesh.colours ? kvx::kVertexColours : 0));
  w.Int(mesh.sets);
  w.Int(mesh.components);
  // Every vertex carries sets × components texture floats, and a negative count counts as 0. For
  // example, 2 sets of 2 components give 4 floats. Short coords are padded with 0, so every vertex
  // has the width the reader walks.
  const size_t floats =
      size_t(mesh.sets > 0 ? mesh.sets : 0) * size_t(mesh.components > 0 ? mesh.components : 0);
  for (const KvxVertex& v : mesh.vertices) {
    w.Float(v.x), w.Float(v.y), w.Float(v.z);
    if (mesh.normals) w.Float(v.nx), w.Float(v.ny), w.Float(v.nz);
    if (mesh.colours) w.Float(v.red), w.Float(v.green), w.Float(v.blue), w.Float(v.alpha);
    for (size_t i = 0; i < floats; ++i) w.Float(i < v.coords.size() ? v.coords[i] : 0.0f);
  }
  w.End();
  for (const KvxTriangles& t : mesh.triangles) {
    w.Begin(kvx::kTriangles);
    w.Int(t.brush);
    for (int corner : t.corners) w.Int(corner);
    w.End();
  }
  w.End();
}

void WriteNode(KvxChunkWriter& w, const KvxNode& node) {
  w.Begin(kvx::kNode);
  w.String(node.name);
  w.Float(node.x), w.Float(node.y), w.Float(node.z);
  w.Float(node.scale_x), w.Float(node.scale_y), w.Float(node.scale_z);
  w.Float(node.w), w.Float(node.qx), w.Float(node.qy), w.Float(node.qz);
  if (node.mesh) WriteMesh(w, *node.mesh);
  // The reader keeps only the frame count from this chunk and reads past the values around it.
  if (node.anim_frames) {
    w.Begin(kvx::kAnim);
    w.Int(0);
    w.Int(*node.anim_frames);
    w.Float(60);
    w.End();
  }
  if (node.bone) {
    w.Begin(kvx::kBone);
    for (const auto& [vertex, weight] : *node.bone) w.Int(vertex), w.Float(weight);
    w.End();
  }
  for (const KvxKeys& keys : node.keys) {
    w.Begin(kvx::kKeys);
    w.Int(keys.flags);
    for (const KvxKey& k : keys.keys) {
      w.Int(k.frame);
      // Each key writes its frame and then only the groups its flags select, in the order
      // position, scale, rotation, which is the order the reader expects.
      if (keys.flags & 1) w.Float(k.x), w.Float(k.y), w.Float(k.z);
      if (keys.flags & 2) w.Float(k.scale_x), w.Float(k.scale_y), w.Float(k.scale_z);
      if (keys.flags & 4) w.Float(k.w), w.Float(k.qx), w.Float(k.qy), w.Float(k.qz);
    }
    w.End();
  }
  for (const KvxNode& child : node.children) WriteNode(w, child);
  w.End();
}

}  // namespace

std::vector<uint8_t> WriteKvx(const KvxModel& model) {
  KvxChunkWriter w;
  w.Begin(kvx::kHeader);
  w.Int(model.version);
  w.End();
  if (!model.textures.empty()) {
    w.Begin(kvx::kTextures);
    for (const KvxTexture& t : model.textures) {
      w.String(t.file);
      w.Int(t.flags), w.Int(t.blend);
      w.Float(t.x), w.Float(t.y), w.Float(t.scale_x), w.Float(t.scale_y), w.Float(t.rotation);
    }
    w.End();
  }
  if (!model.brushes.empty()) {
    w.Begin(kvx::kBrushes);
    w.Int(model.brush_textures);
    for (const KvxBrush& b : model.brushes) {
      w.String(b.name);
      w.Float(b.red), w.Float(b.green), w.Float(b.blue), w.Float(b.alpha), w.Float(b.shininess);
      w.Int(b.blend), w.Int(b.fx);
      // Every brush gets exactly brush_textures slots; the ones it lacks are written as -1,
      // meaning no texture.
      for (int i = 0; i < model.brush_textures; ++i)
        w.Int(size_t(i) < b.textures.size() ? b.textures[size_t(i)] : -1);
    }
    w.End();
  }
  // The root node comes after the file-level chunks because meshes and triangles name brushes by
  // index, and brushes name textures by index.
  WriteNode(w, model.root);
  return w.bytes();
}

void SaveKvx(const KvxModel& model, const std::string& location) {
  const std::vector<uint8_t> bytes = WriteKvx(model);
  SaveByteArray(std::vector<unsigned char>(bytes.begin(), bytes.end()), location);
}
