/*
 * Reads kvx files into entities. KvxReader reads one chunk header per step, and Step hands each
 * known tag to a reader that takes entries until the next known tag. Node offsets decide the
 * nesting level and so the parent that each new entity joins. NODE fills the node_ fields that the
 * next mesh or bone takes. MESH starts a mesh, VRTS fills a vertex pool, TRIS cuts the pool into
 * surfaces, ANIM mirrors those surfaces into animation surfaces that BONE fills with weights, and
 * KEYS fill the bone's key arrays. Damaged input frees everything made and gives null.
 */
#include "engine/model/model.h"

#include <algorithm>
#include <cstdint>

#include "core/runtime_error.h"
#include "core/text.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/math/quaternion.h"
#include "engine/model/bone.h"
#include "engine/model/kvx_format.h"
#include "engine/scene/mesh.h"
#include "media/stream_exception.h"
#include "media/stream_factory.h"

namespace {

constexpr const char* kFileNotFound = "File not found";
constexpr const char* kInvalidFile = "Invalid kvx file";
constexpr const char* kInvalidVersion = "Invalid kvx file version";

// Thrown inside a load for a damaged file; the load frees what it made and
// gives null.
struct Refused {};

void Require(bool condition) {
  if (!condition) throw Refused{};
}

// The location a texture named in the model is loaded from.
std::string TexturePath(const std::string& folder, const std::string& name) {
  // Names without a folder, absolute names and names holding "::" are used as given; other names
  // are taken relative to the model's folder, so folder "models" and "wood.png" give
  // "models/wood.png".
  if (folder.empty() || name.empty() || name[0] == '/' || name.find("::") != std::string::npos) return name;
  return folder + "/" + name;
}

// Copies vertices first .. first + count - 1 of the arrays of `from` (stored
// form) into the empty surface `to`.
void CopyVertexRange(const TSurface& from, int first, int count, TSurface& to) {
  // count blank vertices are added first, and copy_n then overwrites their entries. Each copy
  // starts width × first floats into its source array; for example, with first 5, positions start
  // at float 15.
  for (int i = 0; i < count; ++i) to.AddVertex(0, 0, 0);
  const auto copy = [&](const std::vector<float>& src, std::vector<float>& dst, size_t width) {
    std::copy_n(src.begin() + std::ptrdiff_t(size_t(first) * width), size_t(count) * width, dst.begin());
  };
  copy(from.vert_coords, to.vert_coords, 3);
  copy(from.vert_norm, to.vert_norm, 3);
  copy(from.vert_col, to.vert_col, 4);
  copy(from.vert_tex_coords0, to.vert_tex_coords0, 2);
  copy(from.vert_tex_coords1, to.vert_tex_coords1, 2);
  to.reset_vbo = -1;
}

// Inserts (bone, weight) into the four slots of vertex i, heaviest first; a
// weight not above any of the four is dropped.
void InsertWeight(TSurface& anim, size_t i, int bone, float weight) {
  int* no[4] = {&anim.vert_bone1_no[i], &anim.vert_bone2_no[i], &anim.vert_bone3_no[i],
                &anim.vert_bone4_no[i]};
  float* w[4] = {&anim.vert_weight1[i], &anim.vert_weight2[i], &anim.vert_weight3[i], &anim.vert_weight4[i]};
  for (int slot = 0; slot < 4; ++slot) {
    // The comparison is strict, so an equal weight stays behind the earlier one. For example,
    // slots holding 0.5, 0.3, 0, 0 take 0.4 into slot 1, 0.3 moves to slot 2, and whatever was in
    // slot 4 falls off.
    if (!(weight > *w[slot])) continue;
    for (int k = 3; k > slot; --k) *no[k] = *no[k - 1], *w[k] = *w[k - 1];
    *no[slot] = bone, *w[slot] = weight;
    return;
  }
}

class KvxReader {
 public:
  KvxReader(TStream& stream, const std::string& folder, TEntity* parent)
      : in_(stream), folder_(folder), parent_(parent), size_(stream.Size()) {}

  TMesh* Read() {
    try {
      ReadHeader();
      while (!in_.Eof()) Step();
      CheckAnimatedMeshes();
      // A file whose first entity is a bone, or that makes no entity, gives no mesh and is freed
      // below.
      if (auto* mesh = dynamic_cast<TMesh*>(root_)) return mesh;
    } catch (const Refused&) {
    } catch (const TStreamException&) {
    } catch (...) {
      // Any other exception also frees what was made before it passes on.
      FreeCreated();
      throw;
    }
    FreeCreated();
    return nullptr;
  }

 private:
  // ---- Reading ----

  std::string PeekTag() { return TModel::ReadTag(in_); }
  // A chunk's entries run until the next known tag or the end of the stream.
  bool MoreEntries() { return !in_.Eof() && !TModel::NewTag(PeekTag()); }
  int Int() { return in_.ReadInt(); }
  float Float() { return in_.ReadFloat(); }

  void ReadHeader() {
    // PeekTag leaves the position in place, so the first Int takes the tag bytes, the second takes
    // the length, and the third is the version.
    if (PeekTag() != kvx::kHeader) throw RuntimeError(kInvalidFile);
    Int();
    Int();
    // Versions 100 and above are refused, while 1 or 99 pass.
    if (Int() / 100 > 0) throw RuntimeError(kInvalidVersion);
  }

  // One turn of the main loop: a chunk header and its entries, or one byte of
  // something unknown.
  void Step() {
    const std::string next = PeekTag();
    if (!TModel::NewTag(next)) {
      // Clearing tag_ leaves the next chunk with no previous tag, so a TRIS chunk after skipped
      // bytes starts a new surface.
      tag_.clear();
      in_.ReadByte();
      return;
    }
    // old_tag_ lets ReadTriangles tell whether it directly follows another TRIS chunk.
    old_tag_ = tag_;
    tag_ = next;
    Int();
    const int length = Int();
    const int start = in_.Pos();
    // A chunk that claims more than the file holds was cut short.
    Require(length >= 0 && (size_ < 0 || (long long)start + length <= size_));
    // Only NODE chunks change the level, and UpdateParent compares the new level with this one to
    // choose the parent of the entities this chunk makes.
    const int old_level = level_;
    if (tag_ == kvx::kNode) EnterNode(start, length);
    UpdateParent(old_level);
    if (tag_ == kvx::kTextures)
      ReadTextures();
    else if (tag_ == kvx::kBrushes)
      ReadBrushes();
    else if (tag_ == kvx::kNode)
      ReadNode();
    else if (tag_ == kvx::kMesh)
      ReadMesh();
    else if (tag_ == kvx::kVertices)
      ReadVertices();
    else if (tag_ == kvx::kTriangles)
      ReadTriangles();
    else if (tag_ == kvx::kAnim)
      ReadAnim();
    else if (tag_ == kvx::kBone)
      ReadBone();
    else if (tag_ == kvx::kKeys)
      ReadKeys();
  }

  // ---- Nesting ----

  void EnterNode(int start, int length) {
    // level_ starts at -1, so the first node is level 0.
    ++level_;
    // node_end_ has kMaxLevels entries; the level is checked here because the loop that follows
    // can only lower it before it is used as an index.
    Require(level_ < kvx::kMaxLevels);
    // A node whose header starts at or past the end of the enclosing one
    // closes it.
    while (level_ > 0 && (long long)start - node_end_[level_ - 1] >= 8) --level_;
    // Stores the end offset of this node's data. For example, if the enclosing node ends at 200, a
    // node whose data starts at 208 has its header at 200, so the loop has already dropped it to
    // the enclosing node's level.
    node_end_[level_] = (long long)start + length;
  }

  // When the level rises, the entity made last becomes the parent. When it falls, the parent is
  // found again by walking down from the root. When the level stays the same, the parent is kept,
  // so siblings share it.
  void UpdateParent(int old_level) {
    if (level_ > old_level) {
      current_parent_ = level_ > 0 ? last_entity_ : nullptr;
    } else if (level_ < old_level) {
      if (level_ == 0) {
        current_parent_ = nullptr;
      } else {
        TEntity* e = root_;
        for (int i = 1; i < level_ && e; ++i) e = e->GetChild(e->CountChildren());
        current_parent_ = e;
      }
    }
  }

  // ---- Entities ----

  // The common set-up of grouping meshes, meshes and bones.
  void SetUp(TEntity& e, const char* class_name, bool listed) {
    e.class_name = class_name;
    e.name = node_name_;
    e.px = node_p_[0], e.py = node_p_[1], e.pz = node_p_[2];
    e.sx = node_s_[0], e.sy = node_s_[1], e.sz = node_s_[2];
    e.rx = node_r_[0], e.ry = node_r_[1], e.rz = node_r_[2];
    e.qw = node_q_[0], e.qx = node_q_[1], e.qy = node_q_[2], e.qz = node_q_[3];
    // Bones pass false here and join the entity list in FinishBone, once their keys are read.
    if (listed) e.EntityListAdd(*TEntity::entity_list);
    last_entity_ = &e;
    // The first entity becomes the root under the caller's parent. Later entities at level 0 get
    // no parent here, and deeper ones get the current parent.
    if (!root_) {
      root_ = &e;
      e.AddParent(parent_);
    } else if (level_ > 0) {
      e.AddParent(current_parent_);
    }
  }

  static void SetMat(TEntity& e) {
    TMatrix m;
    m.LoadIdentity();
    // The local matrix is the rotation with w and z negated, the translation in row 3, and then
    // the scale. It is chained after the parent's mat, so a parent's mat must be set before its
    // children's.
    TQuaternion::QuatToMat(-e.qw, e.qx, e.qy, -e.qz, m);
    m.grid[3][0] = e.px, m.grid[3][1] = e.py, m.grid[3][2] = e.pz;
    m.Scale(e.sx, e.sy, e.sz);
    if (e.parent) {
      e.mat = e.parent->mat;
      e.mat.Multiply(m);
    } else {
      e.mat = m;
    }
  }

  TMesh* NewMesh() {
    auto* mesh = new TMesh;
    // Listed before set-up, so a later refusal frees it too.
    created_.push_back(mesh);
    SetUp(*mesh, "Mesh", true);
    SetMat(*mesh);
    return mesh;
  }

  void FreeCreated() {
    // Frees in reverse order of making, skipping any entity that is no longer live.
    for (auto e = created_.rbegin(); e != created_.rend(); ++e)
      if (TEntity::IsLive(*e)) (*e)->FreeEntity();
    created_.clear();
    root_ = nullptr;
  }

  // ---- Chunks ----

  void ReadTextures() {
    while (MoreEntries()) {
      const std::string file = TModel::kvxReadString(in_);
      int flags = Int();
      const int blend = Int();
      Ref<TTexture> texture = MakeRef<TTexture>();
      texture->blend = blend;
      // The second-coordinate bit picks the coordinate set and is removed before the flags go to
      // LoadTexture.
      texture->coords = (flags & kvx::kSecondCoordSet) ? 1 : 0;
      flags &= ~kvx::kSecondCoordSet;
      texture->u_pos = Float();
      texture->v_pos = Float();
      texture->u_scale = Float();
      texture->v_scale = Float();
      // Radians in the file become degrees on the texture, since one radian is about 57.3 degrees.
      texture->angle = float(Float() * 57.29577951308232);
      textures_.push_back(TTexture::LoadTexture(TexturePath(folder_, file), flags, texture.get()));
    }
  }

  void ReadBrushes() {
    const int n = Int();
    // n texture slots per brush, at most TBrush::kTextureSlots, keep tex[i] in range.
    Require(n >= 0 && n <= TBrush::kTextureSlots);
    while (MoreEntries()) {
      Ref<TBrush> brush = TBrush::CreateBrush(255, 255, 255);
      brush->no_texs = n;
      brush->name = TModel::kvxReadString(in_);
      brush->red = Float();
      brush->green = Float();
      brush->blue = Float();
      brush->alpha = Float();
      brush->shine = Float();
      brush->blend = Int();
      brush->fx = Int();
      for (int i = 0; i < n; ++i) {
        const int index = Int();
        // -1 means no texture; any other index must name a texture already read, so TEXS has to
        // come before BRUS.
        Require(index >= -1 && index < int(textures_.size()));
        brush->tex[i] = index >= 0 ? textures_[size_t(index)] : nullptr;
      }
      brushes_.push_back(brush);
    }
  }

  void ReadNode() {
    node_name_ = TModel::kvxReadString(in_);
    // z is negated on reading, which is the same stored form the keys use.
    node_p_[0] = Float(), node_p_[1] = Float(), node_p_[2] = -Float();
    node_s_[0] = Float(), node_s_[1] = Float(), node_s_[2] = Float();
    for (float& q : node_q_) q = Float();
    float pitch = 0, yaw = 0, roll = 0;
    TQuaternion::QuatToEuler(node_q_[0], node_q_[1], node_q_[2], -node_q_[3], pitch, yaw, roll);
    node_r_[0] = -pitch, node_r_[1] = yaw, node_r_[2] = roll;
    have_node_ = true;
    const std::string next = PeekTag();
    // A node followed directly by a child node or by ANIM becomes a mesh without surfaces, so it
    // can parent what follows. Other nodes get their entity from MESH or BONE.
    if (next == kvx::kNode || next == kvx::kAnim) NewMesh();
  }

  void ReadMesh() {
    // A mesh takes its name and transform from a NODE read before it.
    Require(have_node_);
    mesh_brush_ = Int();
    Require(mesh_brush_ >= -1 && mesh_brush_ < int(brushes_.size()));
    mesh_ = NewMesh();
    meshes_.push_back(mesh_);
    // The new mesh starts without a vertex pool, so TRIS before VRTS is refused.
    pool_ = nullptr;
    // Bone numbers index this mesh's own bones array.
    bone_counter_ = 0;
  }

  void ReadVertices() {
    pool_ = MakeRef<TSurface>();
    vertex_flags_ = Int();
    const int sets = Int(), components = Int();
    Require(sets >= 0 && components >= 0);
    // Every component of every set is a float in the file: one vertex cannot
    // claim more of them than the file has left. Without components there is
    // nothing to read, so only the two stored sets are walked.
    Require(int64_t(sets) * components <= (size_ - int64_t(in_.Pos())) / 4);
    // For example, 3 sets of 0 components read no floats, and sets 0 and 1 get whatever uvw_ last
    // held.
    const int sets_to_walk = components == 0 ? std::min(sets, 2) : sets;
    while (MoreEntries()) {
      const float x = Float(), y = Float(), z = Float();
      if (vertex_flags_ & kvx::kVertexNormals)
        normal_[0] = Float(), normal_[1] = Float(), normal_[2] = Float();
      if (vertex_flags_ & kvx::kVertexColours)
        for (float& c : colour_) c = Float();
      const int v = pool_->AddVertex(x, y, z, 0, 0, 0);
      // Red, green and blue are scaled from 0 .. 1 to 0 .. 255, while alpha stays 0 .. 1. Without
      // the normal or colour flag, the last values read are used, or zero before any were read.
      pool_->VertexColor(v, colour_[0] * 255, colour_[1] * 255, colour_[2] * 255, colour_[3]);
      pool_->VertexNormal(v, normal_[0], normal_[1], normal_[2]);
      for (int s = 0; s < sets_to_walk; ++s) {
        for (int c = 0; c < components; ++c) {
          const float value = Float();
          // Only the first three components are kept; the others are read to stay in step with the
          // file.
          if (c < 3) uvw_[c] = value;
        }
        // Only sets 0 and 1 are stored; later sets are read and dropped.
        if (s < 2) pool_->VertexTexCoords(v, uvw_[0], uvw_[1], uvw_[2], s);
      }
    }
  }

  void ReadTriangles() {
    Require(mesh_ && pool_);
    // Triangles go into a surface that the animation set-up has already
    // mirrored would leave the two out of step.
    Require(mesh_->anim_surf_list.empty());
    const int brush = Int();
    Require(brush >= -1 && brush < int(brushes_.size()));
    // Back-to-back TRIS chunks with the same brush feed one surface, and a change of brush
    // finishes the surface so far. For example, brushes 2, 2, 3 give two surfaces.
    if (!(old_tag_ == kvx::kTriangles && brush == tri_brush_)) {
      if (old_tag_ == kvx::kTriangles) FinishSurface();
      tri_brush_ = brush;
    }
    // Corners index the whole pool, and the range vmin_ .. vmax_ decides which pool vertices the
    // surface will copy.
    const int count = pool_->no_verts;
    while (MoreEntries()) {
      for (int k = 0; k < 3; ++k) {
        const int v = Int();
        Require(v >= 0 && v < count);
        vmin_ = std::min(vmin_, v);
        vmax_ = std::max(vmax_, v);
        corners_.push_back(v);
      }
    }
    // The last of a run of TRIS chunks finishes the surface; normals are computed when the file
    // gave none.
    if (PeekTag() != kvx::kTriangles) {
      FinishSurface();
      if (!(vertex_flags_ & kvx::kVertexNormals)) mesh_->UpdateNormals();
    }
  }

  // Makes the surface of the triangles read since the last one, holding only
  // the vertices they use, renumbered from 0.
  void FinishSurface() {
    TSurface& surface = *mesh_->CreateSurface(nullptr);
    // A surface without triangles takes the whole pool.
    if (corners_.empty()) {
      CopyVertexRange(*pool_, 0, pool_->no_verts, surface);
    } else {
      // For example, corners 10, 12, 11 give a count of 3, copy vertices 10 .. 12, and renumber
      // the corners to 0, 2, 1.
      const int count = vmax_ - vmin_ + 1;
      // Corners are 16-bit: a wider surface cannot be drawn.
      Require(count <= 65536);
      CopyVertexRange(*pool_, vmin_, count, surface);
      for (size_t i = 0; i < corners_.size(); i += 3)
        surface.AddTriangle(corners_[i] - vmin_, corners_[i + 1] - vmin_, corners_[i + 2] - vmin_);
      // The pool range is kept so that ReadBone can map pool vertex numbers onto this surface.
      surface.vmin = vmin_;
      surface.vmax = vmax_;
    }
    // The mesh's brush is applied first and this surface's own brush after it.
    if (mesh_brush_ != -1) mesh_->PaintEntity(*brushes_[size_t(mesh_brush_)]);
    if (tri_brush_ != -1) surface.PaintSurface(*brushes_[size_t(tri_brush_)]);
    corners_.clear();
    // Resets the range so the next surface's minimum and maximum start fresh.
    vmin_ = 1000000;
    vmax_ = 0;
  }

  void ReadAnim() {
    // Of the three fields, only the frame count is kept.
    Int();
    frames_ = Int();
    Require(frames_ >= 0 && frames_ <= kvx::kMaxFrames);
    Float();
    // An ANIM chunk without a mesh only sets the frame count for the bones that follow.
    if (!mesh_) return;
    mesh_->anim = 1;
    mesh_->anim_seqs_first[0] = 0;
    mesh_->anim_seqs_last[0] = frames_;
    mesh_->anim_surf_list.clear();
    for (const Ref<TSurface>& surface : *mesh_->surf_list) {
      Ref<TSurface> anim = surface->Copy();
      // Every bone and weight array gets one entry more than the vertex count, all 0, so each
      // vertex list starts ended by bone number 0.
      const size_t n = size_t(surface->no_verts) + 1;
      for (auto* v : {&anim->vert_bone1_no, &anim->vert_bone2_no, &anim->vert_bone3_no, &anim->vert_bone4_no})
        v->assign(n, 0);
      for (auto* v : {&anim->vert_weight1, &anim->vert_weight2, &anim->vert_weight3, &anim->vert_weight4})
        v->assign(n, 0.0f);
      mesh_->anim_surf_list.push_back(anim);
    }
  }

  void ReadBone() {
    Require(have_node_);
    // Each bone allocates frames + 1 key slots, counted across the whole file. For example, 104
    // bones of 40000 frames ask for 4160104 slots and pass, while 105 bones ask for 4200105 and
    // are refused.
    key_slots_ += (long long)frames_ + 1;
    Require(key_slots_ <= kvx::kMaxKeySlots);
    auto* bone = new TBone;
    // Listed for freeing at once: the weights below may still refuse the file.
    created_.push_back(bone);
    bone_ = bone;
    // Numbers start at 1 for each mesh, and bone n is stored at index n - 1.
    const int number = ++bone_counter_;
    bone_number_ = number;
    while (MoreEntries()) {
      const int vertex = Int();
      const float weight = Float();
      // Vertices index the mesh's pool. Each weight goes to every animation surface whose pool
      // range holds the vertex, at vertex - vmin; for example, vertex 105 of a surface with vmin
      // 100 is entry 5. Without a mesh, weights are read and dropped.
      Require(vertex >= 0 && (!pool_ || vertex < pool_->no_verts));
      if (!mesh_) continue;
      for (const Ref<TSurface>& anim : mesh_->anim_surf_list)
        if (anim->vmin <= vertex && vertex <= anim->vmax)
          InsertWeight(*anim, size_t(vertex - anim->vmin), number, weight);
    }
    SetUp(*bone, "Bone", false);
    // The rest pose is saved in the n_ fields before any posing changes the bone.
    bone->n_px = bone->px, bone->n_py = bone->py, bone->n_pz = bone->pz;
    bone->n_sx = bone->sx, bone->n_sy = bone->sy, bone->n_sz = bone->sz;
    bone->n_rx = bone->rx, bone->n_ry = bone->ry, bone->n_rz = bone->rz;
    bone->n_qw = bone->qw, bone->n_qx = bone->qx, bone->n_qy = bone->qy, bone->n_qz = bone->qz;
    bone->keys = MakeRef<TAnimationKeys>(frames_);
    bone->mat.LoadIdentity();
    // The rest matrix is chained only after a parent bone's rest matrix, so a bone directly under
    // a mesh starts in that mesh's space; inv_mat then undoes this rest pose for skinning.
    TQuaternion::QuatToMat(-bone->n_qw, bone->n_qx, bone->n_qy, -bone->n_qz, bone->mat);
    bone->mat.grid[3][0] = bone->n_px, bone->mat.grid[3][1] = bone->n_py, bone->mat.grid[3][2] = bone->n_pz;
    if (const auto* parent_bone = dynamic_cast<const TBone*>(bone->parent)) {
      TMatrix m = parent_bone->mat;
      m.Multiply(bone->mat);
      bone->mat = m;
    }
    bone->inv_mat = bone->mat.Inverse();
    // Without KEYS after it, the bone is finished here; otherwise the last KEYS chunk finishes it.
    if (PeekTag() != kvx::kKeys) FinishBone();
  }

  void ReadKeys() {
    Require(have_node_);
    const int flags = Int();
    while (MoreEntries()) {
      const int frame = Int();
      float p[3] = {}, s[3] = {}, q[4] = {};
      // These use the same stored form as TAnimationKeys: position z negated, and rotation w and z
      // negated.
      if (flags & TAnimationKeys::kPosition) p[0] = Float(), p[1] = Float(), p[2] = -Float();
      if (flags & TAnimationKeys::kScale) s[0] = Float(), s[1] = Float(), s[2] = Float();
      if (flags & TAnimationKeys::kRotation) q[0] = -Float(), q[1] = Float(), q[2] = Float(), q[3] = -Float();
      // Keys with no open bone are read and dropped.
      if (!bone_) continue;
      TAnimationKeys& keys = *bone_->keys;
      // frame must fit the frames + 1 arrays made in ReadBone, so keys past frame 0 need an ANIM
      // chunk before their bone.
      Require(frame >= 0 && frame <= keys.frames);
      const size_t f = size_t(frame);
      // Keys of one frame may come in several chunks: their flags combine.
      keys.flags[f] |= flags;
      if (flags & TAnimationKeys::kPosition) keys.px[f] = p[0], keys.py[f] = p[1], keys.pz[f] = p[2];
      if (flags & TAnimationKeys::kScale) keys.sx[f] = s[0], keys.sy[f] = s[1], keys.sz[f] = s[2];
      if (flags & TAnimationKeys::kRotation)
        keys.qw[f] = q[0], keys.qx[f] = q[1], keys.qy[f] = q[2], keys.qz[f] = q[3];
    }
    if (bone_ && PeekTag() != kvx::kKeys) FinishBone();
  }

  // The bone joins the world and its mesh's bones array.
  void FinishBone() {
    bone_->EntityListAdd(*TEntity::entity_list);
    if (mesh_) {
      // The array grows as needed so that bone number n lands at index n - 1.
      if (mesh_->bones.size() < size_t(bone_number_)) mesh_->bones.resize(size_t(bone_number_));
      mesh_->bones[size_t(bone_number_) - 1] = bone_;
      mesh_->no_bones = int(mesh_->bones.size());
    }
    last_entity_ = bone_;
    bone_ = nullptr;
  }

  // Every animated mesh must have one animation surface per surface with the
  // same vertex count: the renderer and the pose read them side by side.
  void CheckAnimatedMeshes() const {
    for (const TMesh* mesh : meshes_) {
      if (mesh->anim_surf_list.empty()) continue;
      Require(mesh->anim_surf_list.size() == mesh->surf_list->size());
      for (size_t i = 0; i < mesh->anim_surf_list.size(); ++i)
        Require(mesh->anim_surf_list[i]->no_verts == (*mesh->surf_list)[i]->no_verts);
    }
  }

  TStream& in_;
  const std::string folder_;
  TEntity* const parent_;
  // The stream size, negative when unknown; in that case Step's chunk-length check allows any
  // length.
  const long long size_;

  std::string tag_, old_tag_;
  // -1 before any node is read, so the first NODE is level 0.
  int level_ = -1;
  long long node_end_[kvx::kMaxLevels] = {};
  TEntity* current_parent_ = nullptr;
  TEntity* last_entity_ = nullptr;
  TEntity* root_ = nullptr;
  std::vector<TEntity*> created_;  // every entity made, oldest first
  std::vector<TMesh*> meshes_;

  std::vector<Ref<TTexture>> textures_;
  std::vector<Ref<TBrush>> brushes_;

  bool have_node_ = false;
  std::string node_name_;
  float node_p_[3] = {}, node_s_[3] = {}, node_r_[3] = {}, node_q_[4] = {};

  TMesh* mesh_ = nullptr;
  int mesh_brush_ = -1;
  Ref<TSurface> pool_;
  int vertex_flags_ = 0;
  float normal_[3] = {}, colour_[4] = {}, uvw_[3] = {};
  int tri_brush_ = -1;
  std::vector<int> corners_;
  int vmin_ = 1000000, vmax_ = 0;

  int frames_ = 0;
  long long key_slots_ = 0;
  TBone* bone_ = nullptr;
  int bone_number_ = 0;
  int bone_counter_ = 0;
};

}  // namespace

TMesh* TModel::ReadKVX(TStream& stream, const std::string& folder, TEntity* parent) {
  return KvxReader(stream, folder, parent).Read();
}

TMesh* TModel::LoadAnimKVX(const std::string& file, TEntity* parent) {
  // kvx values are little-endian, and the prefix asks the stream to read them that way.
  Ref<TStream> stream = OpenStream("littleendian::" + file, 1, 0);
  if (!stream) throw RuntimeError(kFileNotFound);
  const size_t slash = file.find_last_of("/\\");
  // The file's folder is used for relative texture names; for example, "models/ship.kvx" gives
  // "models", and a bare name gives "".
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash);
  TMesh* mesh = ReadKVX(*stream, folder, parent);
  stream->Close();
  return mesh;
}

// Cuts a surface down to its vertices vmin .. vmax and renumbers the triangles from 0; for
// example, with vmin 4, corner 6 becomes 2. It returns 0 in every case and leaves the surface
// alone when the range is invalid or a corner lies outside it.
int TModel::TrimVerts(TSurface& surface) {
  const int lo = surface.vmin, hi = surface.vmax;
  if (surface.no_tris == 0 || lo < 0 || hi < lo || hi >= surface.no_verts) return 0;
  for (int t = 0; t < surface.no_tris * 3; ++t)
    if (surface.tris[size_t(t)] < lo || surface.tris[size_t(t)] > hi) return 0;
  Ref<TSurface> source = surface.Copy();
  surface.ClearSurface(1, 0);
  CopyVertexRange(*source, lo, hi - lo + 1, surface);
  for (int t = 0; t < surface.no_tris * 3; ++t)
    surface.tris[size_t(t)] = uint16_t(surface.tris[size_t(t)] - lo);
  return 0;
}

std::string TModel::kvxReadString(TStream& stream) {
  std::string bytes;
  // Bytes up to a 0 are read as Latin-1 and converted to UTF-8.
  for (int c = stream.ReadByte(); c != 0; c = stream.ReadByte()) bytes += char(c);
  return Latin1ToUtf8(bytes);
}

std::string TModel::ReadTag(TStream& stream) {
  const int at = stream.Pos();
  char bytes[4] = {};
  // A short read near the end gives a shorter string that matches no known tag. The position is
  // restored afterwards, so the tag is only peeked.
  const int got = std::max(stream.Read(bytes, 4), 0);
  stream.Seek(at);
  return std::string(bytes, size_t(got));
}

// Gives 1 for the nine chunk tags found inside a file; the header tag is not among them, so it
// never ends a chunk's entries.
int TModel::NewTag(const std::string& tag) {
  for (const char* known : {kvx::kTextures, kvx::kBrushes, kvx::kNode, kvx::kAnim, kvx::kMesh, kvx::kVertices,
                            kvx::kTriangles, kvx::kBone, kvx::kKeys})
    if (tag == known) return 1;
  return 0;
}
