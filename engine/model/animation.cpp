#include "engine/model/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/math/quaternion.h"
#include "engine/model/bone.h"
#include "engine/scene/mesh.h"

namespace {

// The frames of a search: first .. last cut to the frames the key arrays hold
// (frames outside them have no keys, so the result is the same).
struct KeyRange {
  int lo, hi;
  KeyRange(const TAnimationKeys& keys, int first, int last)
      : lo(std::max(first, 0)), hi(std::min(last, int(keys.flags.size()) - 1)) {}
  bool Empty() const { return hi < lo; }
};

// The nearest keyed frame at or before f, wrapping from first to last; -1
// when no frame of the range has the key.
int PreviousKey(const TAnimationKeys& keys, int bit, int f, const KeyRange& r) {
  if (r.Empty()) return -1;
  for (int k = std::min(f, r.hi); k >= r.lo; --k)
    if (keys.flags[size_t(k)] & bit) return k;
  for (int k = r.hi; k >= r.lo; --k)
    if (keys.flags[size_t(k)] & bit) return k;
  return -1;
}

// The nearest keyed frame after f, wrapping from last to first; -1 when none.
int NextKey(const TAnimationKeys& keys, int bit, int f, const KeyRange& r) {
  if (r.Empty()) return -1;
  for (int k = std::max(f + 1, r.lo); k <= r.hi; ++k)
    if (keys.flags[size_t(k)] & bit) return k;
  for (int k = r.lo; k <= r.hi; ++k)
    if (keys.flags[size_t(k)] & bit) return k;
  return -1;
}

// The first keyed frame of the range, or -1.
int FirstKey(const TAnimationKeys& keys, int bit, const KeyRange& r) {
  for (int k = r.lo; k <= r.hi; ++k)
    if (keys.flags[size_t(k)] & bit) return k;
  return -1;
}

struct Pose {
  float x, y, z;
  float w, qx, qy, qz;
};

// The rest pose in the stored form the keys use: the file's quaternion with w
// and z negated, as the bone's rest matrix was built from it. A bone without
// keys therefore stays exactly at rest.
Pose RestPose(const TBone& bone) {
  return {bone.n_px, bone.n_py, bone.n_pz, -bone.n_qw, bone.n_qx, bone.n_qy, -bone.n_qz};
}

Pose Slerped(const Pose& from, float w, float x, float y, float z, float t) {
  Pose p = from;
  TQuaternion::Slerp(from.qx, from.qy, from.qz, from.w, x, y, z, w, p.qx, p.qy, p.qz, p.w, t);
  return p;
}

bool IsChildBone(const TEntity* entity) { return dynamic_cast<const TBone*>(entity) != nullptr; }

// Steps shared by both poses: the bone's local matrix and fields from the
// pose, its global and mesh-space matrices, its skinning matrix, and the
// matrices of what hangs below it.
void ApplyPose(TBone& bone, const Pose& p) {
  TMatrix local;
  local.LoadIdentity();
  TQuaternion::QuatToMat(p.w, p.qx, p.qy, p.qz, local);
  local.grid[3][0] = p.x, local.grid[3][1] = p.y, local.grid[3][2] = p.z;
  float pitch = 0, yaw = 0, roll = 0;
  TQuaternion::QuatToEuler(p.w, p.qx, p.qy, p.qz, pitch, yaw, roll);
  bone.rx = -pitch, bone.ry = yaw, bone.rz = roll;
  bone.px = p.x, bone.py = p.y, bone.pz = p.z;

  bone.mat = local;
  bone.mat2 = local;
  if (bone.parent) {
    bone.mat = bone.parent->mat;
    bone.mat.Multiply(local);
    if (const auto* parent_bone = dynamic_cast<const TBone*>(bone.parent)) {
      bone.mat2 = parent_bone->mat2;
      bone.mat2.Multiply(local);
    }
  }
  bone.tform_mat = bone.mat2;
  bone.tform_mat.Multiply(bone.inv_mat);
  // Child bones come later in the bones array (parents are read first) and
  // are posed there; everything else below the bone follows it now.
  for (TEntity* child : bone.child_list) {
    if (IsChildBone(child)) continue;
    child->mat = bone.mat;
    child->UpdateMat(0);
    if (!child->child_list.IsEmpty()) TEntity::UpdateChildren(*child);
  }
}

TMesh* AnimatedMesh(TEntity* entity) {
  auto* mesh = dynamic_cast<TMesh*>(entity);
  return mesh && mesh->anim != 0 ? mesh : nullptr;
}

}  // namespace

int TAnimation::AnimateMesh(TEntity* entity, float frame, int first, int last) {
  TMesh* mesh = AnimatedMesh(entity);
  if (!mesh) return 0;
  mesh->anim_render = 1;
  // Written so that a NaN frame becomes first: it must not reach the cast.
  if (!(frame >= float(first))) frame = float(first);
  if (frame > float(last)) frame = float(last);
  const int f = int(frame);
  for (const Ref<TBone>& ref : mesh->bones) {
    TBone* bone = ref.get();
    if (!bone) continue;
    Pose pose = RestPose(*bone);
    if (const TAnimationKeys* keys = bone->keys.get()) {
      const KeyRange range(*keys, first, last);
      int k0 = PreviousKey(*keys, TAnimationKeys::kPosition, f, range);
      int k1 = NextKey(*keys, TAnimationKeys::kPosition, f, range);
      if (k0 >= 0 && k1 >= 0) {
        const size_t i0 = size_t(k0), i1 = size_t(k1);
        const float b = frame - float(k0), a = float(k1) - frame;
        pose.x = keys->px[i0], pose.y = keys->py[i0], pose.z = keys->pz[i0];
        if (b + a != 0) {
          const float t = b / (b + a);
          pose.x += t * (keys->px[i1] - pose.x);
          pose.y += t * (keys->py[i1] - pose.y);
          pose.z += t * (keys->pz[i1] - pose.z);
        }
      }
      k0 = PreviousKey(*keys, TAnimationKeys::kRotation, f, range);
      k1 = NextKey(*keys, TAnimationKeys::kRotation, f, range);
      if (k0 >= 0 && k1 >= 0) {
        const size_t i0 = size_t(k0), i1 = size_t(k1);
        const float b = frame - float(k0), a = float(k1) - frame;
        pose.w = keys->qw[i0], pose.qx = keys->qx[i0], pose.qy = keys->qy[i0], pose.qz = keys->qz[i0];
        if (b + a != 0)
          pose = Slerped(pose, keys->qw[i1], keys->qx[i1], keys->qy[i1], keys->qz[i1], b * (1 / (b + a)));
      }
    }
    bone->kx = pose.x, bone->ky = pose.y, bone->kz = pose.z;
    bone->kqw = pose.w, bone->kqx = pose.qx, bone->kqy = pose.qy, bone->kqz = pose.qz;
    ApplyPose(*bone, pose);
  }
  return VertexDeform(*mesh);
}

int TAnimation::AnimateMesh2(TEntity* entity, float t, int first, int last) {
  TMesh* mesh = AnimatedMesh(entity);
  if (!mesh) return 0;
  mesh->anim_render = 1;
  const float divisor = t + (1 - t);
  for (const Ref<TBone>& ref : mesh->bones) {
    TBone* bone = ref.get();
    if (!bone) continue;
    const Pose rest = RestPose(*bone);
    Pose pose = {bone->kx, bone->ky, bone->kz, bone->kqw, bone->kqx, bone->kqy, bone->kqz};
    const TAnimationKeys* keys = bone->keys.get();
    int kp = -1, kr = -1;
    if (keys) {
      const KeyRange range(*keys, first, last);
      kp = FirstKey(*keys, TAnimationKeys::kPosition, range);
      kr = FirstKey(*keys, TAnimationKeys::kRotation, range);
    }
    if (kp < 0) {
      pose.x = rest.x, pose.y = rest.y, pose.z = rest.z;
    } else if (divisor != 0) {
      const size_t i = size_t(kp);
      pose.x += t * (keys->px[i] - pose.x) / divisor;
      pose.y += t * (keys->py[i] - pose.y) / divisor;
      pose.z += t * (keys->pz[i] - pose.z) / divisor;
    }
    if (kr < 0) {
      pose.w = rest.w, pose.qx = rest.qx, pose.qy = rest.qy, pose.qz = rest.qz;
    } else if (divisor != 0) {
      const size_t i = size_t(kr);
      pose = Slerped(pose, keys->qw[i], keys->qx[i], keys->qy[i], keys->qz[i], t * (1 / divisor));
    }
    ApplyPose(*bone, pose);
  }
  return VertexDeform(*mesh);
}

namespace {

// Four floats that the compiler keeps in one SIMD register (SSE on x86-64).
typedef float Lanes __attribute__((vector_size(16)));

// A skinning matrix as its four columns: column i holds what x, y, z or 1
// adds to the deformed (x, y, z); the fourth lane is unused.
struct alignas(16) SkinMatrix {
  Lanes column[4];
};

}  // namespace

int TAnimation::VertexDeform(TMesh& mesh) {
  // The skinning matrices by bone number: slot 0 and numbers naming no bone
  // hold zeros, so such a term adds nothing and the vertex loop needs no test
  // but the range.
  thread_local std::vector<SkinMatrix> palette;
  const size_t bone_count = mesh.bones.size() + 1;
  palette.assign(bone_count, SkinMatrix{});
  for (size_t b = 1; b < bone_count; ++b) {
    const TBone* bone = mesh.bones[b - 1].get();
    if (!bone) continue;
    const auto& g = bone->tform_mat.grid;
    for (int i = 0; i < 4; ++i) palette[b].column[i] = Lanes{g[i][0], g[i][1], g[i][2], 0.0f};
  }

  const size_t surfaces = std::min(mesh.anim_surf_list.size(), mesh.surf_list->size());
  for (size_t s = 0; s < surfaces; ++s) {
    TSurface& anim = *mesh.anim_surf_list[s];
    const TSurface& rest = *(*mesh.surf_list)[s];
    anim.reset_vbo |= TSurface::kVboCoords;
    size_t n = size_t(std::min(anim.no_verts, rest.no_verts));
    for (const auto* v : {&anim.vert_bone1_no, &anim.vert_bone2_no, &anim.vert_bone3_no, &anim.vert_bone4_no})
      n = std::min(n, v->size());
    for (const auto* v : {&anim.vert_weight1, &anim.vert_weight2, &anim.vert_weight3, &anim.vert_weight4})
      n = std::min(n, v->size());
    n = std::min({n, anim.vert_coords.size() / 3, rest.vert_coords.size() / 3});
    const int* const bone_no[4] = {anim.vert_bone1_no.data(), anim.vert_bone2_no.data(),
                                   anim.vert_bone3_no.data(), anim.vert_bone4_no.data()};
    const float* const weight[4] = {anim.vert_weight1.data(), anim.vert_weight2.data(),
                                    anim.vert_weight3.data(), anim.vert_weight4.data()};
    const SkinMatrix* const pal = palette.data();
    const float* const in = rest.vert_coords.data();
    float* const out = anim.vert_coords.data();
    // A number naming no bone reads the zero matrix of slot 0 (a select, not
    // a branch); the first 0 ends the vertex's list.
    const unsigned slots = unsigned(bone_count);
    for (size_t i = 0; i < n; ++i) {
      if (bone_no[0][i] == 0) continue;
      const float x = in[i * 3], y = in[i * 3 + 1], z = in[i * 3 + 2];
      Lanes sum = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const unsigned number = unsigned(bone_no[k][i]);
        if (number == 0) break;
        const Lanes* c = pal[number < slots ? number : 0].column;
        sum += weight[k][i] * (c[0] * x + c[1] * y + c[2] * z + c[3]);
      }
      out[i * 3] = sum[0], out[i * 3 + 1] = sum[1], out[i * 3 + 2] = sum[2];
    }
  }
  return 0;
}

int TAnimation::NormaliseWeights(TMesh& mesh) {
  for (const Ref<TSurface>& anim : mesh.anim_surf_list) {
    std::vector<float>* w[4] = {&anim->vert_weight1.Mutable(), &anim->vert_weight2.Mutable(),
                                &anim->vert_weight3.Mutable(), &anim->vert_weight4.Mutable()};
    size_t n = size_t(std::max(anim->no_verts, 0));
    for (auto* v : w) n = std::min(n, v->size());
    for (size_t i = 0; i < n; ++i) {
      const float sum = (*w[0])[i] + (*w[1])[i] + (*w[2])[i] + (*w[3])[i];
      if (sum >= 0.99f && sum <= 1.01f) continue;
      const float scale = sum == 0 ? 1.0f : 1.0f / sum;
      for (auto* v : w) (*v)[i] *= scale;
    }
  }
  return 0;
}

namespace {

// The animation time rule of one world update, with the pose it calls for. An
// entity whose sequence number names no sequence leaves the world update.
void Advance(TEntity& e, float s) {
  const size_t seq = size_t(e.anim_seq);
  if (e.anim_seq < 0 || seq >= e.anim_seqs_first.size() || seq >= e.anim_seqs_last.size()) {
    e.anim_update = 0;
    return;
  }
  const int first = e.anim_seqs_first[seq], last = e.anim_seqs_last[seq];
  if (e.anim_trans > 0) {
    --e.anim_trans;
    if (e.anim_trans > 0) {
      e.anim_time += (1 - e.anim_time) / float(e.anim_trans);
      TAnimation::AnimateMesh2(&e, e.anim_time, first, last);
      if (e.anim_trans == 1) e.anim_time = float(first);
      return;
    }
  }
  TAnimation::AnimateMesh(&e, e.anim_time, first, last);
  const float length = float(last) - float(first);
  switch (e.anim_mode) {
    case 0:
      e.anim_update = 0;
      break;
    case 1:
      e.anim_time += s;
      // Modulo, so that a huge step costs no more than a small one.
      if (e.anim_time > float(last))
        e.anim_time = length > 0 ? float(first) + std::fmod(e.anim_time - float(last), length) : float(first);
      break;
    case 2:
      if (e.anim_dir == 1) {
        e.anim_time += s;
        if (e.anim_time > float(last)) e.anim_time -= s, e.anim_dir = -1;
      }
      if (e.anim_dir == -1) {
        e.anim_time -= s;
        if (e.anim_time < float(first)) e.anim_time += s, e.anim_dir = 1;
      }
      break;
    case 3:
      e.anim_time += s;
      if (e.anim_time > float(last)) e.anim_time = float(last), e.anim_mode = 0;
      break;
    default:
      break;
  }
}

}  // namespace

void TAnimation::UpdateAnimations(float anim_speed) {
  if (!TEntity::entity_list) return;
  for (TEntity* e : *TEntity::entity_list)
    if (e->anim != 0 && e->anim_update == 1) Advance(*e, e->anim_speed * anim_speed);
}
