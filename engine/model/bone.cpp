/*
 * Creates, copies and frees bones and their key frames. A bone holds its keys through a
 * reference-counted TAnimationKeys that copies of the bone share. OwnKeys gives a bone its own
 * copy before anything changes the keys, and FreeEntity drops the bone's reference before the
 * entity itself is freed.
 */
#include "engine/model/bone.h"

// One entry more than frames, so every frame number 0 .. frames is a valid index; for example, 10
// frames give 11 entries.
TAnimationKeys::TAnimationKeys(int frame_count) : frames(frame_count) { Resize(frame_count + 1); }

void TAnimationKeys::Resize(int count) {
  const size_t n = size_t(count);
  flags.resize(n, 0);
  for (std::vector<float>* a : {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz}) a->resize(n, 0.0f);
}

TBone::TBone() {
  class_name = "Bone";
  mat2.LoadIdentity();
  inv_mat.LoadIdentity();
  tform_mat.LoadIdentity();
}

TBone* TBone::CopyEntity(TEntity* new_parent) {
  auto* copy = new TBone;
  CopyEntityInto(*copy, new_parent);
  copy->n_px = n_px, copy->n_py = n_py, copy->n_pz = n_pz;
  copy->n_sx = n_sx, copy->n_sy = n_sy, copy->n_sz = n_sz;
  copy->n_rx = n_rx, copy->n_ry = n_ry, copy->n_rz = n_rz;
  copy->n_qw = n_qw, copy->n_qx = n_qx, copy->n_qy = n_qy, copy->n_qz = n_qz;
  copy->kx = kx, copy->ky = ky, copy->kz = kz;
  copy->kqw = kqw, copy->kqx = kqx, copy->kqy = kqy, copy->kqz = kqz;
  copy->keys = keys;  // shared until one of them changes (OwnKeys)
  copy->mat2 = mat2;
  copy->inv_mat = inv_mat;
  copy->tform_mat = tform_mat;
  return copy;
}

TAnimationKeys* TBone::OwnKeys() {
  // A copy is made only while another holder shares the keys; a sole holder edits its keys in
  // place.
  if (keys && keys->RefCount() > 1) keys = keys->Copy();
  return keys.get();
}

int TBone::FreeEntity() {
  keys = nullptr;
  return TEntity::FreeEntity();
}
