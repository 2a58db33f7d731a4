// TBone: one joint of a skinned mesh, with its rest pose and key frames.
//
// Bones are made by the model reader. Each sits in the entity hierarchy under
// the skinned mesh (or under another bone) and is listed in that mesh's `bones`
// array; vertices of the mesh's animation surfaces name bones by their 1-based
// position in that array. Posing a mesh (TAnimation) computes for each bone its
// posed matrix in the mesh's space (mat2) and the skinning matrix
// tform_mat = mat2 · inv_mat, where inv_mat undoes the rest pose.
#pragma once

#include <vector>

#include "core/object.h"
#include "engine/math/matrix.h"
#include "engine/scene/entity.h"

// Key frames of one bone: arrays of frames + 1 entries indexed by frame number.
// flags bit 1 marks a position key, 2 a scale key, 4 a rotation key. Stored
// form: positions with z negated, rotations with w and z negated.
class TAnimationKeys : public Object {
 public:
  static constexpr int kPosition = 1, kScale = 2, kRotation = 4;

  int frames = 0;
  std::vector<int> flags;
  std::vector<float> px, py, pz, sx, sy, sz, qw, qx, qy, qz;

  // Every array sized frames + 1, all zero.
  explicit TAnimationKeys(int frames = 0);
  Ref<TAnimationKeys> Copy() const { return MakeRef<TAnimationKeys>(*this); }
  // Sets every array to `count` entries: cut, or padded with zero (no key).
  void Resize(int count);
  // The flags at frame, or 0 outside the arrays.
  int FlagsAt(int frame) const {
    return frame >= 0 && size_t(frame) < flags.size() ? flags[size_t(frame)] : 0;
  }
};

class TBone : public TEntity {
 public:
  float n_px = 0, n_py = 0, n_pz = 0;
  float n_sx = 0, n_sy = 0, n_sz = 0;
  float n_rx = 0, n_ry = 0, n_rz = 0;
  float n_qw = 0, n_qx = 0, n_qy = 0, n_qz = 0;
  // Copies of a bone share its key frames (they are read every frame by
  // every copy); code that changes them goes through OwnKeys.
  Ref<TAnimationKeys> keys;
  TMatrix mat2;       // posed matrix in the skinned mesh's space
  TMatrix inv_mat;    // inverse of the rest matrix in the mesh's space
  TMatrix tform_mat;  // skinning matrix: mat2 · inv_mat
  float kx = 0, ky = 0, kz = 0;
  float kqw = 0, kqx = 0, kqy = 0, kqz = 0;

  TBone();

  // Children first, then the bone itself with its rest pose, last pose, a
  // copy of its keys and its matrices.
  TBone* CopyEntity(TEntity* parent) override;
  int FreeEntity() override;
  // The key frames, copied first if another bone shares them; null without keys.
  TAnimationKeys* OwnKeys();
  int Update() override { return 0; }
};
