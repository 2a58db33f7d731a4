/// @file
/// The flat function layer for models and skeletal animation.
///
/// Entity arguments must be live entities ("Animate: null entity", "Animate:
/// freed or invalid entity"). Animation operations on an entity that is not a
/// skinned mesh change its animation fields but pose nothing.
#pragma once

#include <string>

#include "engine/scene/entity.h"
#include "engine/scene/mesh.h"

// ---- Loading ----
/// A kvx model (".3ds" names ask for the ".kvx" file) as a hierarchy under
/// parent; a cube when the file does not exist; null for a damaged file. Raises
/// "Invalid kvx file" or "Invalid kvx file version" for a file of another kind.
TMesh* LoadAnimMesh(const std::string& file, TEntity* parent = nullptr);  ///< parent may be null
TMesh* LoadMesh(const std::string& file, TEntity* parent = nullptr);      ///< the model as one static mesh

// ---- Animation ----
/// mode 0 pose once, 1 loop, 2 ping-pong, 3 play once; trans > 0 blends from the
/// current pose over that many UpdateWorld calls. Unknown sequences are ignored.
int Animate(TEntity* entity, int mode = 1, float speed = 1, int seq = 0, int trans = 0);
int SetAnimTime(TEntity* entity, float time, int seq = 0);              ///< pose without running
int ExtractAnimSeq(TEntity* entity, int first, int last, int seq = 0);  ///< new sequence number, 0 if invalid
int AnimSeq(TEntity* entity);
int AnimLength(TEntity* entity);
float AnimTime(TEntity* entity);
int Animating(TEntity* entity);
/// Kept for programs written against the full layer: they do nothing.
int LoadAnimSeq(TEntity* entity, const std::string& file);
int SetAnimKey(TEntity* entity, int frame, int pos_key = 1, int rot_key = 1, int scale_key = 1);
int AddAnimSeq(TEntity* entity, int length);
