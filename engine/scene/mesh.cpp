/*
 * Implements TMesh's creation, copying and geometry editing. Creation attaches a mesh to its
 * parent and to the entity list. CopyEntity shares surfaces and the collision tree, while CopyMesh
 * builds a fresh mesh and fills it through AddMesh and AppendSurface, merging surfaces that have
 * equal brushes. Vertex edits change the stored arrays in place, set reset_vbo bits on each
 * surface they touch and call MarkGeometryChanged, so GetBounds recomputes the box only when
 * asked. CollapseAnimMesh flattens a hierarchy: it copies each mesh, bakes that mesh's global
 * matrix into the copy and adds the copy to one target.
 */
#include "engine/scene/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/normals.h"
#include "engine/model/bone.h"

namespace {

// Applies m to the stored triple at p; translate 0 for normals.
void Transform(const TMatrix& m, float* p, bool translate) {
  // Computes the row-vector product p * m: rows 0–2 are weighted by x, y and z, and the
  // translation row by w, so a w of 0 leaves normals untranslated. The inputs are read first
  // because p is overwritten.
  const float x = p[0], y = p[1], z = p[2];
  const float w = translate ? 1.0f : 0.0f;
  for (int j = 0; j < 3; ++j)
    p[j] = m.grid[0][j] * x + m.grid[1][j] * y + m.grid[2][j] * z + m.grid[3][j] * w;
}

}  // namespace

TMesh::TMesh() {
  class_name = "Mesh";
  mat_sp.LoadIdentity();
}

TMesh::~TMesh() = default;

TMesh* TMesh::Attach(TMesh* mesh, TEntity* parent) {
  mesh->AddParent(parent);
  mesh->EntityListAdd(*entity_list);
  // The mesh has no children yet, so only its own matrix is built.
  mesh->RefreshMat(false);
  return mesh;
}

TMesh* TMesh::CreateMesh(TEntity* parent) { return Attach(new TMesh, parent); }

TMesh* TMesh::CopyEntity(TEntity* parent) {
  auto* copy = new TMesh;
  CopyEntityInto(*copy, parent);
  copy->surf_list = surf_list;
  copy->col_tree = col_tree;
  copy->no_surfs = no_surfs;
  copy->reset_bounds = reset_bounds;
  copy->min_x = min_x, copy->min_y = min_y, copy->min_z = min_z;
  copy->max_x = max_x, copy->max_y = max_y, copy->max_z = max_z;
  // Each copy deforms its own vertices. Whole copies, not just positions: the
  // renderer uploads every array of a surface it draws from buffers.
  for (const Ref<TSurface>& anim : anim_surf_list) copy->anim_surf_list.push_back(anim->Copy());
  // A copy of a skinned mesh can be animated on its own: same sequences.
  copy->anim = anim;
  copy->anim_seqs_first = anim_seqs_first;
  copy->anim_seqs_last = anim_seqs_last;
  copy->no_seqs = no_seqs;
  copy->no_bones = no_bones;
  // Runs after CopyEntityInto, because matching needs the copy's child subtree to exist already.
  CopyBonesList(*copy);
  return copy;
}

namespace {

// Records, for every entity below source, the entity standing at the same
// place below copy (copies keep the children's order).
void MatchSubtrees(const TEntity& source, const TEntity& copy,
                   std::vector<std::pair<const TEntity*, TEntity*>>& out) {
  auto c = copy.child_list.begin();
  for (TEntity* child : source.child_list) {
    // Walks both child lists in step and stops when the copy has fewer children, leaving the rest
    // unmatched.
    if (!(c != copy.child_list.end())) return;
    out.emplace_back(child, *c);
    MatchSubtrees(*child, **c, out);
    ++c;
  }
}

}  // namespace

int TMesh::CopyBonesList(TMesh& copy) const {
  std::vector<std::pair<const TEntity*, TEntity*>> pairs;
  MatchSubtrees(*this, copy, pairs);
  copy.bones.clear();
  for (const Ref<TBone>& bone : bones) {
    // Starts from the original bone, so a bone with no counterpart in the copy, or whose
    // counterpart is not a TBone, stays shared.
    TBone* match = bone.get();
    for (const auto& [from, to] : pairs) {
      if (from != bone.get()) continue;
      if (auto* copied = dynamic_cast<TBone*>(to)) match = copied;
      break;
    }
    copy.bones.emplace_back(match);
  }
  return 0;
}

int TMesh::FreeEntity() {
  // Drops the references to deformed surfaces and bones before the base class frees the entity.
  anim_surf_list.clear();
  bones.clear();
  return TEntity::FreeEntity();
}

void TMesh::MarkGeometryChanged() {
  reset_bounds = 1;
  col_tree->reset_col_tree = 1;
}

TSurface* TMesh::CreateSurface(const TBrush* source) {
  Ref<TSurface> surface = MakeRef<TSurface>();
  if (source) {
    surface->brush = source->Copy();
    brush = source->Copy();
  }
  surf_list->push_back(surface);
  // Recounts from the list after each append, so the first surface sets no_surfs to 1.
  no_surfs = int(surf_list->size());
  MarkGeometryChanged();
  return surface.get();
}

TSurface* TMesh::GetSurface(int index) const {
  // Index 1 maps to element 0; 0, negative indices and indices past the end give null.
  return index >= 1 && index <= int(surf_list->size()) ? (*surf_list)[size_t(index - 1)].get() : nullptr;
}

TSurface* TMesh::FindSurface(const TBrush* source) const {
  for (const Ref<TSurface>& s : *surf_list)
    if (TBrush::CompareBrushes(s->brush.get(), source)) return s.get();
  return nullptr;
}

int TMesh::CountVertices() const {
  int n = 0;
  for (const Ref<TSurface>& s : *surf_list) n += s->no_verts;
  return n;
}

int TMesh::CountTriangles() const {
  int n = 0;
  for (const Ref<TSurface>& s : *surf_list) n += s->no_tris;
  return n;
}

TMesh* TMesh::CopyMesh(TEntity* parent) {
  TMesh* copy = CreateMesh(parent);
  // The new mesh has its own empty surface list, so AddMesh gives it its own copies of every
  // surface.
  AddMesh(*copy);
  return copy;
}

void TMesh::AppendSurface(const TSurface& source, TSurface& target) {
  // Counts taken first: source and target may be the same surface.
  const int offset = target.no_verts, verts = source.no_verts, tris = source.no_tris;
  for (int v = 0; v < verts; ++v) {
    const size_t i3 = size_t(v) * 3, i2 = size_t(v) * 2, i4 = size_t(v) * 4;
    // Stored z is the negated user z, as PositionMesh shows by subtracting z, so it is flipped
    // back before being passed in; the normal's z is flipped the same way.
    const int n =
        target.AddVertex(source.vert_coords[i3], source.vert_coords[i3 + 1], -source.vert_coords[i3 + 2]);
    // Colours are stored as 0..1 and scaled to 0..255 for VertexColor; alpha is passed unscaled.
    target.VertexColor(n, source.vert_col[i4] * 255.0f, source.vert_col[i4 + 1] * 255.0f,
                       source.vert_col[i4 + 2] * 255.0f, source.vert_col[i4 + 3]);
    target.VertexNormal(n, source.vert_norm[i3], source.vert_norm[i3 + 1], -source.vert_norm[i3 + 2]);
    target.VertexTexCoords(n, source.vert_tex_coords0[i2], source.vert_tex_coords0[i2 + 1], 0, 0);
    target.VertexTexCoords(n, source.vert_tex_coords1[i2], source.vert_tex_coords1[i2 + 1], 0, 1);
  }
  for (int t = 0; t < tris; ++t) {
    const size_t i = size_t(t) * 3;  // no pointer into tris: it may grow
    // Corners are taken in reverse order and shifted past the target's earlier vertices: with an
    // offset of 4, source triangle (0, 1, 2) becomes (6, 5, 4).
    target.AddTriangle(source.tris[i + 2] + offset, source.tris[i + 1] + offset, source.tris[i] + offset);
  }
  // -1 sets every bit, so every buffer flag of the target is raised.
  target.reset_vbo = -1;
}

int TMesh::AddMesh(TMesh& target) {
  // A snapshot, so that adding a mesh to itself (or to a copy sharing its
  // surfaces) adds the geometry once.
  const SurfaceList sources = *surf_list;
  for (const Ref<TSurface>& source : sources) {
    // Surfaces with neither vertices nor triangles are skipped, so they add no empty surface to
    // the target.
    if (source->no_verts == 0 && source->no_tris == 0) continue;
    TSurface* match = target.FindSurface(source->brush.get());
    if (match) {
      AppendSurface(*source, *match);
    } else {
      TSurface* made = target.CreateSurface(nullptr);
      AppendSurface(*source, *made);
      // The new target surface gets a copy of the source brush, so later sources with the same
      // brush merge into it through FindSurface.
      made->brush = source->brush->Copy();
    }
  }
  target.MarkGeometryChanged();
  return 0;
}

int TMesh::FlipMesh() {
  for (const Ref<TSurface>& s : *surf_list) {
    // Swapping the first and third corners reverses each triangle's winding, and negating the
    // normals makes them follow the flipped faces.
    for (int t = 0; t < s->no_tris; ++t) std::swap(s->tris[size_t(t) * 3], s->tris[size_t(t) * 3 + 2]);
    for (int i = 0; i < s->no_verts * 3; ++i) s->vert_norm[size_t(i)] = -s->vert_norm[size_t(i)];
    s->reset_vbo |= TSurface::kVboNormals | TSurface::kVboTris;
  }
  col_tree->reset_col_tree = 1;
  return 0;
}

int TMesh::PaintMesh(const TBrush& source) {
  for (const Ref<TSurface>& s : *surf_list) s->PaintSurface(source);
  return 0;
}

int TMesh::FitMesh(float x, float y, float z, float width, float height, float depth, int uniform) {
  if (uniform == 1) {
    const float wr = MeshWidth() / width, hr = MeshHeight() / height, dr = MeshDepth() / depth;
    // The axis with the largest size ratio fills its side of the box; the other two shrink by that
    // same ratio and are centred. A 4×2×2 mesh fitted to a 2×2×2 box gives wr 2 and height 1, and
    // y rises by 0.5.
    if (wr >= hr && wr >= dr) {
      y += (height - MeshHeight() / wr) / 2;
      z += (depth - MeshDepth() / wr) / 2;
      height = MeshHeight() / wr;
      depth = MeshDepth() / wr;
    } else if (hr > dr) {
      x += (width - MeshWidth() / hr) / 2;
      z += (depth - MeshDepth() / hr) / 2;
      width = MeshWidth() / hr;
      depth = MeshDepth() / hr;
    } else {
      x += (width - MeshWidth() / dr) / 2;
      y += (height - MeshHeight() / dr) / 2;
      width = MeshWidth() / dr;
      height = MeshHeight() / dr;
    }
  }
  // Normals are scaled by old size over new size, the inverse of the position scale, which keeps
  // them perpendicular to the faces under a per-axis stretch.
  const float factor[3] = {MeshWidth() / width, MeshHeight() / height, MeshDepth() / depth};
  const float origin[3] = {x, y, z}, size[3] = {width, height, depth};

  float lo[3] = {1410065408.0f, 1410065408.0f, 1410065408.0f};
  float hi[3] = {-1410065408.0f, -1410065408.0f, -1410065408.0f};
  for (const Ref<TSurface>& s : *surf_list) {
    for (int v = 0; v < s->no_verts; ++v) {
      const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
  }
  for (const Ref<TSurface>& s : *surf_list) {
    for (int v = 0; v < s->no_verts; ++v) {
      const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
      float out[3];
      for (int k = 0; k < 3; ++k) {
        const float extent = hi[k] - lo[k];
        // On a flat axis, where the extent is near 0, every vertex is placed at the box origin
        // instead of being divided by zero.
        const float rel = extent > -0.0001f && extent < 0.0001f ? 0.0f : (p[k] - lo[k]) / extent;
        out[k] = origin[k] + rel * size[k];
      }
      s->VertexCoords(v, out[0], out[1], out[2]);
      s->VertexNormal(v, s->VertexNX(v) * factor[0], s->VertexNY(v) * factor[1], s->VertexNZ(v) * factor[2]);
    }
    s->reset_vbo |= TSurface::kVboCoords | TSurface::kVboNormals;
  }
  MarkGeometryChanged();
  return 0;
}

int TMesh::ScaleMesh(float x, float y, float z) {
  for (const Ref<TSurface>& s : *surf_list) {
    for (int v = 0; v < s->no_verts; ++v) {
      float* p = &s->vert_coords[size_t(v) * 3];
      p[0] *= x;
      p[1] *= y;
      p[2] *= z;
    }
    s->reset_vbo |= TSurface::kVboCoords;
  }
  MarkGeometryChanged();
  return 0;
}

int TMesh::RotateMesh(float pitch, float yaw, float roll) {
  TMatrix m;
  m.LoadIdentity();
  // Pitch is negated to match the stored pitch sign that RotateEntity uses.
  m.Rotate(-pitch, yaw, roll);
  for (const Ref<TSurface>& s : *surf_list) {
    for (int v = 0; v < s->no_verts; ++v) {
      Transform(m, &s->vert_coords[size_t(v) * 3], true);
      Transform(m, &s->vert_norm[size_t(v) * 3], false);
    }
    s->reset_vbo |= TSurface::kVboCoords | TSurface::kVboNormals;
  }
  MarkGeometryChanged();
  return 0;
}

int TMesh::PositionMesh(float x, float y, float z) {
  for (const Ref<TSurface>& s : *surf_list) {
    for (int v = 0; v < s->no_verts; ++v) {
      float* p = &s->vert_coords[size_t(v) * 3];
      p[0] += x;
      p[1] += y;
      // Subtracting z matches the negated storage of z.
      p[2] -= z;
    }
    s->reset_vbo |= TSurface::kVboCoords;
  }
  MarkGeometryChanged();
  return 0;
}

int TMesh::TransformMesh(const TMatrix& matrix) {
  for (const Ref<TSurface>& s : *surf_list) {
    for (int v = 0; v < s->no_verts; ++v) {
      Transform(matrix, &s->vert_coords[size_t(v) * 3], true);
      Transform(matrix, &s->vert_norm[size_t(v) * 3], false);
    }
    s->reset_vbo |= TSurface::kVboCoords | TSurface::kVboNormals;
  }
  MarkGeometryChanged();
  return 0;
}

int TMesh::UpdateNormals() {
  for (const Ref<TSurface>& s : *surf_list) {
    // Surfaces without vertices are skipped. Positions do not change here, so the bounds and the
    // collision tree are not marked.
    if (s->no_verts == 0) continue;
    collision::SmoothNormals(s->no_tris, s->no_verts, reinterpret_cast<const int16_t*>(s->tris.data()),
                             s->vert_coords.data(), s->vert_norm.data());
    s->reset_vbo |= TSurface::kVboNormals;
  }
  return 0;
}

float TMesh::MeshWidth() {
  GetBounds();
  return max_x - min_x;
}

float TMesh::MeshHeight() {
  GetBounds();
  return max_y - min_y;
}

float TMesh::MeshDepth() {
  GetBounds();
  return max_z - min_z;
}

int TMesh::GetBounds() {
  // Recomputes only when marked; otherwise the cached box stands.
  if (reset_bounds != 1) return 0;
  reset_bounds = 0;
  float lo[3] = {1000000000.0f, 1000000000.0f, 1000000000.0f};
  float hi[3] = {-1000000000.0f, -1000000000.0f, -1000000000.0f};
  bool any = false;
  for (const Ref<TSurface>& s : *surf_list) {
    for (int v = 0; v < s->no_verts; ++v) {
      const float* p = &s->vert_coords[size_t(v) * 3];
      // z is negated so the box is in user space.
      const float q[3] = {p[0], p[1], -p[2]};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], q[k]), hi[k] = std::max(hi[k], q[k]);
      any = true;
    }
  }
  if (!any) std::fill(lo, lo + 3, 0.0f), std::fill(hi, hi + 3, 0.0f);
  min_x = lo[0], min_y = lo[1], min_z = lo[2];
  max_x = hi[0], max_y = hi[1], max_z = hi[2];
  // A negative cull_radius is left as set. Otherwise it becomes half the largest side times sqrt
  // 3, so a largest side of 2 gives about 1.732.
  if (cull_radius >= 0) {
    const float largest = std::max({max_x - min_x, max_y - min_y, max_z - min_z});
    cull_radius = float(largest / 2.0 * std::sqrt(3.0));
  }
  return 0;
}

TMesh* TMesh::CollapseAnimMesh(TEntity* entity, TMesh* mesh) {
  if (!mesh) mesh = CreateMesh(nullptr);
  if (auto* source = dynamic_cast<TMesh*>(entity)) {
    // Works on a temporary copy so the source keeps its vertices. The copy is baked with the
    // source's global matrix, added to mesh, then freed.
    TMesh* moved = source->CopyMesh(nullptr);
    moved->TransformMesh(source->mat);
    moved->AddMesh(*mesh);
    moved->FreeEntity();
  }
  CollapseChildren(entity, *mesh);
  return mesh;
}

void TMesh::CollapseChildren(TEntity* entity, TMesh& mesh) {
  for (TEntity* child : entity->child_list) {
    if (auto* source = dynamic_cast<TMesh*>(child)) {
      TMesh* moved = source->CopyMesh(nullptr);
      moved->TransformMesh(source->mat);
      moved->AddMesh(mesh);
      moved->FreeEntity();
    }
    // Recurses into every child, mesh or not, so meshes below non-mesh entities are still
    // collected.
    CollapseChildren(child, mesh);
  }
}
