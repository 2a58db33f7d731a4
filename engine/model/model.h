// TModel: the reader of kvx model files.
//
// One load builds a hierarchy of entities: meshes with surfaces, brushes and
// textures, surface-less meshes grouping other nodes, and bones with vertex
// weights and key frames (see TBone, TAnimation). The reader recognises the
// chunk tags and reads each chunk's entries until the next tag; only node
// chunks use their length, to tell how nodes nest.
//
// Failures. A file that cannot be opened raises "File not found", a wrong
// header "Invalid kvx file", a version of 100 or more "Invalid kvx file
// version". A damaged file gives null with every entity the load made freed:
// a chunk longer than the rest of the file (a truncated file), an index of a
// texture, brush or vertex that the file has not defined, more than eight
// texture slots per brush, triangles before any vertices, bone or key chunks
// before any node, nodes nested deeper than 100 levels, key frames outside
// the animation's frames, too many frames, a surface spanning more than 65536
// vertices, and triangles added to a mesh after its animation set-up. A root
// that is not a mesh also gives null, freed likewise.
//
// Texture files are found relative to the model's folder; the process's
// current directory is never changed.
#pragma once

#include <string>

#include "media/stream.h"

class TEntity;
class TMesh;
class TSurface;

class TModel {
 public:
  static TMesh* LoadAnimKVX(const std::string& file, TEntity* parent);
  // The same from an open stream (read little-endian); relative texture names
  // are looked up in folder ("": as given).
  static TMesh* ReadKVX(TStream& stream, const std::string& folder, TEntity* parent);
  // Cuts the surface to its vertices vmin .. vmax (indices among its own
  // vertices) and renumbers its triangles from 0. Nothing when it has no
  // triangles or the range is not within its vertices.
  static int TrimVerts(TSurface& surface);
  // Bytes up to a 0 byte, each one character.
  static std::string kvxReadString(TStream& stream);
  // Up to four bytes at the current position, which it does not move.
  static std::string ReadTag(TStream& stream);
  // 1 for the chunk tags the reader knows.
  static int NewTag(const std::string& tag);
};
