/*
 * Turns a glTF or GLB file into a KvxModel, mirroring z into the kvx convention, reversing
 * triangle corners to match and sampling the first animation's joint transforms into fixed-rate
 * keys. ImportGltf loads the file with tinygltf without decoding images and hands the model to
 * Importer, which builds a child-to-parent table and the set of skin joints once, then converts
 * materials, walks the scene's node trees and turns each skinned mesh's joints into bone nodes.
 * Free functions handle column-major matrices, TRS decomposition and bounds-checked accessor
 * reads; hard errors throw std::runtime_error, while dropped features go into the caller's warning
 * list.
 */
#include "tools/kvxconv/gltf_import.h"

#define TINYGLTF_IMPLEMENTATION
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "tools/kvxconv/tinygltf_config.h"

namespace {

using Mat = std::array<double, 16>;  // column-major, as glTF stores them
using Quat = std::array<double, 4>;  // x, y, z, w as glTF stores them

// Every import error goes through here, so callers catch one std::runtime_error type carrying the
// message.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

Mat Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Column-major product a * b: element (row, c) sums row of a times column c of b, so Mul(parent,
// child) applies child first.
Mat Mul(const Mat& a, const Mat& b) {
  Mat r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[size_t(k * 4 + row)] * b[size_t(c * 4 + k)];
      r[size_t(c * 4 + row)] = s;
    }
  return r;
}

// Inverse of an affine matrix.
Mat Inverse(const Mat& m) {
  // a..i are the upper-left 3x3 read row by row; the bottom row is taken as 0 0 0 1 and never
  // read.
  const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // A near-zero determinant, such as from a zero scale on some axis, has no inverse.
  if (std::fabs(det) < 1e-12) Fail("a joint or node matrix cannot be inverted");
  // Adjugate over determinant gives the 3x3 inverse, again row by row, then stored column-major.
  const double inv[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                         (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                         (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
  Mat r = Identity();
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r[size_t(col * 4 + row)] = inv[row * 3 + col];
  // The inverse translation is -(R^-1 t): a translation of (0, -1, 0) with identity 3x3 inverts to
  // (0, 1, 0).
  for (int row = 0; row < 3; ++row)
    r[size_t(12 + row)] = -(r[size_t(row)] * m[12] + r[size_t(4 + row)] * m[13] + r[size_t(8 + row)] * m[14]);
  return r;
}

// Builds T * R * S: the rotation columns from the quaternion are scaled by s and the translation
// fills column 3.
Mat Compose(const std::array<double, 3>& t, const Quat& q, const std::array<double, 3>& s) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  Mat m = Identity();
  m[0] = (1 - 2 * (y * y + z * z)) * s[0], m[1] = 2 * (x * y + z * w) * s[0],
  m[2] = 2 * (x * z - y * w) * s[0];
  m[4] = 2 * (x * y - z * w) * s[1], m[5] = (1 - 2 * (x * x + z * z)) * s[1],
  m[6] = 2 * (y * z + x * w) * s[1];
  m[8] = 2 * (x * z + y * w) * s[2], m[9] = 2 * (y * z - x * w) * s[2],
  m[10] = (1 - 2 * (x * x + y * y)) * s[2];
  m[12] = t[0], m[13] = t[1], m[14] = t[2];
  return m;
}

// A node transform split into translation, rotation quaternion and scale, defaulting to the
// identity.
struct Trs {
  std::array<double, 3> t{0, 0, 0};
  Quat r{0, 0, 0, 1};
  std::array<double, 3> s{1, 1, 1};
};

// Translation comes from column 3 and each scale is the length of one of the first three columns,
// so scales come back non-negative; the columns divided by their scale give the rotation.
Trs Decompose(const Mat& m) {
  Trs d;
  d.t = {m[12], m[13], m[14]};
  for (int c = 0; c < 3; ++c)
    d.s[size_t(c)] =
        std::sqrt(m[size_t(c * 4)] * m[size_t(c * 4)] + m[size_t(c * 4 + 1)] * m[size_t(c * 4 + 1)] +
                  m[size_t(c * 4 + 2)] * m[size_t(c * 4 + 2)]);
  const auto r = [&](int row, int col) {
    // A zero-length column is divided by 1 instead of 0.
    return m[size_t(col * 4 + row)] / (d.s[size_t(col)] ? d.s[size_t(col)] : 1);
  };
  // Quaternion from the rotation matrix, branching on the trace or the largest diagonal entry so
  // the square root is taken of the largest quantity; for the identity, trace 3 gives k = 0.25 and
  // q = (0, 0, 0, 1).
  const double trace = r(0, 0) + r(1, 1) + r(2, 2);
  Quat q;
  if (trace > 0) {
    const double k = 0.5 / std::sqrt(trace + 1);
    q = {(r(2, 1) - r(1, 2)) * k, (r(0, 2) - r(2, 0)) * k, (r(1, 0) - r(0, 1)) * k, 0.25 / k};
  } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
    const double k = 2 * std::sqrt(1 + r(0, 0) - r(1, 1) - r(2, 2));
    q = {0.25 * k, (r(0, 1) + r(1, 0)) / k, (r(0, 2) + r(2, 0)) / k, (r(2, 1) - r(1, 2)) / k};
  } else if (r(1, 1) > r(2, 2)) {
    const double k = 2 * std::sqrt(1 + r(1, 1) - r(0, 0) - r(2, 2));
    q = {(r(0, 1) + r(1, 0)) / k, 0.25 * k, (r(1, 2) + r(2, 1)) / k, (r(0, 2) - r(2, 0)) / k};
  } else {
    const double k = 2 * std::sqrt(1 + r(2, 2) - r(0, 0) - r(1, 1));
    q = {(r(0, 2) + r(2, 0)) / k, (r(1, 2) + r(2, 1)) / k, 0.25 * k, (r(1, 0) - r(0, 1)) / k};
  }
  d.r = q;
  return d;
}

// A 16-element matrix wins over the TRS fields; absent TRS fields keep the identity defaults of
// Trs.
Trs NodeTrs(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    Mat m;
    std::copy(n.matrix.begin(), n.matrix.end(), m.begin());
    return Decompose(m);
  }
  Trs d;
  if (n.translation.size() == 3) std::copy(n.translation.begin(), n.translation.end(), d.t.begin());
  if (n.rotation.size() == 4) std::copy(n.rotation.begin(), n.rotation.end(), d.r.begin());
  if (n.scale.size() == 3) std::copy(n.scale.begin(), n.scale.end(), d.s.begin());
  return d;
}

// Mirrors z into the kvx node fields: position (x, y, -z), rotation (w, x, y, -z).
void PlaceNode(KvxNode& node, const Trs& d) {
  node.x = float(d.t[0]), node.y = float(d.t[1]), node.z = float(-d.t[2]);
  // Scale is copied without mirroring.
  node.scale_x = float(d.s[0]), node.scale_y = float(d.s[1]), node.scale_z = float(d.s[2]);
  node.w = float(d.r[3]), node.qx = float(d.r[0]), node.qy = float(d.r[1]), node.qz = float(-d.r[2]);
}

// ---- Accessors ----

// The elements of an accessor as doubles (normalised integers scaled to 0..1).
std::vector<std::vector<double>> ReadAccessor(const tinygltf::Model& model, int index) {
  // An index of -1, as Attribute returns for a missing attribute, fails here.
  if (index < 0 || size_t(index) >= model.accessors.size())
    Fail("accessor " + std::to_string(index) + " is missing");
  const tinygltf::Accessor& a = model.accessors[size_t(index)];
  if (a.sparse.isSparse) Fail("sparse accessors are not supported");
  if (a.bufferView < 0 || size_t(a.bufferView) >= model.bufferViews.size())
    Fail("accessor without buffer data");
  const tinygltf::BufferView& view = model.bufferViews[size_t(a.bufferView)];
  if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) Fail("buffer view without a buffer");
  const std::vector<unsigned char>& data = model.buffers[size_t(view.buffer)].data;
  const int components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
  const int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
  if (components <= 0 || size <= 0) Fail("accessor of an unknown type");
  const size_t element = size_t(components) * size_t(size);
  // A byteStride of 0 means elements are packed back to back.
  const size_t stride = view.byteStride ? view.byteStride : element;
  // The accessor offset is relative to the view and the view offset to the buffer.
  const size_t start = view.byteOffset + a.byteOffset;
  // The count first, so that the bounds below cannot overflow.
  if (a.count > view.byteLength || stride > 252)
    Fail("accessor " + std::to_string(index) + " reaches past its buffer");
  // The last element must end inside the view and the view inside the buffer: three VEC3 floats at
  // offset 0 with stride 12 end at 24 + 12 = 36, which a 36-byte view allows. A count of 0 skips
  // the check and yields an empty list.
  if (a.count > 0 && (start + stride * (a.count - 1) + element > view.byteOffset + view.byteLength ||
                      view.byteOffset + view.byteLength > data.size()))
    Fail("accessor " + std::to_string(index) + " reaches past its buffer");
  std::vector<std::vector<double>> out(a.count, std::vector<double>(size_t(components)));
  for (size_t i = 0; i < a.count; ++i) {
    // Components are copied out with memcpy, which needs no alignment of p.
    const unsigned char* p = data.data() + start + stride * i;
    for (int c = 0; c < components; ++c, p += size) {
      double v = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
          float f;
          std::memcpy(&f, p, 4);
          v = f;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          // Normalised unsigned bytes map 0..255 onto 0..1.
          v = *p, v = a.normalized ? v / 255 : v;
          break;
        case TINYGLTF_COMPONENT_TYPE_BYTE:
          // Signed normalised values divide by 127 and clamp at -1, so -128 and -127 both give -1;
          // shorts below do the same with 32767.
          v = int8_t(*p), v = a.normalized ? std::max(v / 127, -1.0) : v;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t u;
          std::memcpy(&u, p, 2);
          v = a.normalized ? u / 65535.0 : u;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          int16_t s;
          std::memcpy(&s, p, 2);
          v = a.normalized ? std::max(s / 32767.0, -1.0) : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t u;
          std::memcpy(&u, p, 4);
          // Unsigned ints are read as they stand, never normalised.
          v = u;
          break;
        }
        default:
          Fail("accessor of an unknown component type");
      }
      out[i][size_t(c)] = v;
    }
  }
  return out;
}

// Accessor index of the named attribute, or -1 when the primitive lacks it.
int Attribute(const tinygltf::Primitive& p, const char* name) {
  const auto it = p.attributes.find(name);
  return it == p.attributes.end() ? -1 : it->second;
}

class Importer {
 public:
  // Each child records its parent; a child out of range or listed under two parents fails, so
  // every node has at most one parent and parent_ can be walked upwards.
  Importer(const tinygltf::Model& model, std::vector<std::string>& warnings)
      : m_(model), warnings_(warnings) {
    parent_.assign(m_.nodes.size(), -1);
    for (size_t n = 0; n < m_.nodes.size(); ++n)
      for (int child : m_.nodes[n].children) {
        if (child < 0 || size_t(child) >= m_.nodes.size() || parent_[size_t(child)] != -1)
          Fail("node " + std::to_string(n) + " has a bad child");
        parent_[size_t(child)] = int(n);
      }
    // Joint nodes of every skin are collected so the node walk skips them and emits them only as
    // bones.
    for (const tinygltf::Skin& skin : m_.skins)
      for (int j : skin.joints) joints_.insert(j);
  }

  // Materials first, so brush indices equal glTF material indices, which triangle groups then use
  // as they stand.
  KvxModel Convert() {
    KvxModel out;
    ConvertMaterials(out);
    std::vector<int> roots;
    if (!m_.scenes.empty()) {
      // An out-of-range default scene falls back to scene 0; with no scenes, every node without a
      // parent is a root.
      const size_t scene =
          m_.defaultScene >= 0 && size_t(m_.defaultScene) < m_.scenes.size() ? size_t(m_.defaultScene) : 0;
      roots = m_.scenes[scene].nodes;
    } else {
      for (size_t n = 0; n < m_.nodes.size(); ++n)
        if (parent_[n] < 0) roots.push_back(int(n));
    }
    std::vector<KvxNode> top;
    for (int r : roots)
      if (!joints_.count(r)) top.push_back(ConvertNode(r));
    if (top.empty()) Fail("the scene has no nodes to convert");
    if (top.size() == 1) {
      out.root = top[0];
    } else {
      out.root.name = "root";
      out.root.children = top;
    }
    // Only animation 0 is sampled; each further one adds a warning.
    for (size_t a = 1; a < m_.animations.size(); ++a)
      warnings_.push_back("animation " + std::to_string(a) + " is not converted (only the first one is)");
    return out;
  }

 private:
  // One texture per glTF texture, in the same order, so a material's baseColorTexture.index
  // addresses out.textures directly.
  void ConvertMaterials(KvxModel& out) {
    for (const tinygltf::Texture& t : m_.textures) {
      std::string uri;
      if (t.source >= 0 && size_t(t.source) < m_.images.size()) uri = m_.images[size_t(t.source)].uri;
      // A missing or data: URI names no file; the texture is still added, with an empty name, so
      // indices stay aligned.
      if (uri.empty() || uri.rfind("data:", 0) == 0)
        warnings_.push_back("an embedded texture picture is not converted");
      out.textures.push_back(KvxTexture{uri.rfind("data:", 0) == 0 ? "" : uri, 1, 2, 0, 0, 1, 1, 0});
    }
    out.brush_textures = 1;
    for (const tinygltf::Material& mat : m_.materials) {
      const auto& pbr = mat.pbrMetallicRoughness;
      // One brush per material; only the base colour factor and texture are taken, and textures
      // stays {-1} unless a valid texture index is found.
      KvxBrush b{mat.name, 1, 1, 1, 1, 0, 1, 0, {-1}};
      if (pbr.baseColorFactor.size() == 4)
        b.red = float(pbr.baseColorFactor[0]), b.green = float(pbr.baseColorFactor[1]),
        b.blue = float(pbr.baseColorFactor[2]), b.alpha = float(pbr.baseColorFactor[3]);
      const int t = pbr.baseColorTexture.index;
      if (t >= 0 && size_t(t) < out.textures.size()) {
        b.textures = {t};
        // The flag bit lands on the shared texture whenever a material reads it through
        // TEXCOORD_1.
        if (pbr.baseColorTexture.texCoord == 1) out.textures[size_t(t)].flags |= 0x10000;
      }
      out.brushes.push_back(b);
    }
  }

  // Names default to node plus the glTF index. AddSkin must follow ConvertMesh directly, since it
  // reads the per-vertex joint slots ConvertMesh has just rebuilt.
  KvxNode ConvertNode(int index) {
    const tinygltf::Node& n = m_.nodes[size_t(index)];
    KvxNode node;
    node.name = n.name.empty() ? "node" + std::to_string(index) : n.name;
    PlaceNode(node, NodeTrs(n));
    if (n.mesh >= 0) {
      if (size_t(n.mesh) >= m_.meshes.size()) Fail("node " + node.name + " names a missing mesh");
      node.mesh = ConvertMesh(m_.meshes[size_t(n.mesh)]);
      if (n.skin >= 0) AddSkin(node, index);
    } else if (n.skin >= 0) {
      Fail("node " + node.name + " has a skin but no mesh");
    }
    // Joint children are left for AddSkin to emit as bones.
    for (int child : n.children) {
      if (joints_.count(child)) continue;
      node.children.push_back(ConvertNode(child));
    }
    return node;
  }

  // Concatenates all primitives into one vertex list; each primitive adds a triangle group with
  // its material (-1 when out of range) and indices offset by base. Skin slots are pushed in step
  // with out.vertices, so vertex v of the mesh owns skin_joints_[v].
  KvxMesh ConvertMesh(const tinygltf::Mesh& mesh) {
    KvxMesh out;
    out.normals = true;
    out.sets = 2;
    out.components = 2;
    skin_joints_.clear();
    skin_weights_.clear();
    for (const tinygltf::Primitive& p : mesh.primitives) {
      // A mode of -1, as tinygltf stores an omitted mode, counts as triangles.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
        Fail("mesh " + mesh.name + ": primitive mode " + std::to_string(p.mode) + " is not triangles");
      if (!p.targets.empty()) warnings_.push_back("mesh " + mesh.name + ": morph targets are not converted");
      const auto positions = ReadAccessor(m_, Attribute(p, "POSITION"));
      const size_t base = out.vertices.size();
      const auto optional = [&](const char* name) {
        const int a = Attribute(p, name);
        return a < 0 ? std::vector<std::vector<double>>() : ReadAccessor(m_, a);
      };
      const auto normals = optional("NORMAL"), uv0 = optional("TEXCOORD_0"), uv1 = optional("TEXCOORD_1");
      const auto joints = optional("JOINTS_0"), weights = optional("WEIGHTS_0");
      for (size_t i = 0; i < positions.size(); ++i) {
        KvxVertex v;
        // Positions and normals have z negated.
        v.x = float(positions[i][0]), v.y = float(positions[i][1]), v.z = float(-positions[i][2]);
        if (i < normals.size())
          v.nx = float(normals[i][0]), v.ny = float(normals[i][1]), v.nz = float(-normals[i][2]);
        // TEXCOORD_0 fills coords 0 and 1, TEXCOORD_1 coords 2 and 3; missing sets stay 0.
        v.coords = {0, 0, 0, 0};
        if (i < uv0.size()) v.coords[0] = float(uv0[i][0]), v.coords[1] = float(uv0[i][1]);
        if (i < uv1.size()) v.coords[2] = float(uv1[i][0]), v.coords[3] = float(uv1[i][1]);
        out.vertices.push_back(v);
        // Four slots per vertex; an unused slot keeps joint -1 and weight 0. Slot values are
        // positions in skin.joints, not node indices.
        std::array<int, 4> j = {-1, -1, -1, -1};
        std::array<float, 4> w = {0, 0, 0, 0};
        if (i < joints.size() && i < weights.size())
          for (size_t k = 0; k < 4 && k < joints[i].size() && k < weights[i].size(); ++k)
            j[k] = int(joints[i][k]), w[k] = float(weights[i][k]);
        skin_joints_.push_back(j);
        skin_weights_.push_back(w);
      }
      // One primitive without normals clears the flag for the whole mesh.
      if (normals.empty()) out.normals = false;
      KvxTriangles tris{p.material >= 0 && size_t(p.material) < m_.materials.size() ? p.material : -1, {}};
      std::vector<size_t> corners;
      // Without indices the vertices are taken in order, three per triangle.
      if (p.indices >= 0) {
        for (const auto& e : ReadAccessor(m_, p.indices)) corners.push_back(size_t(e[0]));
      } else {
        for (size_t i = 0; i < positions.size(); ++i) corners.push_back(i);
      }
      // One or two trailing corners form no triangle and are dropped. Each triangle is stored c,
      // c+2, c+1 because mirroring z flips the winding; indices 0 1 2 become 0 2 1.
      for (size_t c = 0; c + 2 < corners.size(); c += 3) {
        for (size_t k : {c, c + 2, c + 1}) {
          // Indices are checked against this primitive's vertices only, before base is added.
          if (corners[k] >= positions.size()) Fail("mesh " + mesh.name + ": an index names a missing vertex");
          tris.corners.push_back(int(base + corners[k]));
        }
      }
      out.triangles.push_back(tris);
    }
    return out;
  }

  // ---- Skins ----

  // The joint of the skin that is the nearest ancestor of node, or -1.
  int JointParent(const std::vector<int>& joints, int node) const {
    // Returns a position in joints, not a node index: for j1 under j0 with joints {j0, j1} the
    // result is 0. Non-joint nodes in between are passed over.
    for (int p = parent_[size_t(node)]; p >= 0; p = parent_[size_t(p)]) {
      const auto it = std::find(joints.begin(), joints.end(), p);
      if (it != joints.end()) return int(it - joints.begin());
    }
    return -1;
  }

  // Walks from node to the root, prepending each ancestor's matrix, giving root * ... * node;
  // locals is indexed by node.
  Mat Global(int node, const std::vector<Trs>& locals) const {
    Mat m = Identity();
    for (int n = node; n >= 0; n = parent_[size_t(n)]) {
      const Trs& d = locals[size_t(n)];
      m = Mul(Compose(d.t, d.r, d.s), m);
    }
    return m;
  }

  void AddSkin(KvxNode& node, int mesh_node) {
    const tinygltf::Node& n = m_.nodes[size_t(mesh_node)];
    if (size_t(n.skin) >= m_.skins.size()) Fail("node " + node.name + " names a missing skin");
    const tinygltf::Skin& skin = m_.skins[size_t(n.skin)];
    const std::vector<int>& joints = skin.joints;
    for (int j : joints)
      if (j < 0 || size_t(j) >= m_.nodes.size()) Fail("skin of " + node.name + " names a missing joint");
    // bind[j] inverts the inverse bind matrix, giving joint j's bind transform; without the
    // accessor every joint binds at identity.
    std::vector<Mat> bind(joints.size(), Identity());
    if (skin.inverseBindMatrices >= 0) {
      const auto ibm = ReadAccessor(m_, skin.inverseBindMatrices);
      if (ibm.size() < joints.size()) Fail("skin of " + node.name + " has too few bind matrices");
      for (size_t j = 0; j < joints.size(); ++j) {
        Mat m;
        std::copy_n(ibm[j].begin(), 16, m.begin());
        bind[j] = Inverse(m);
      }
    }
    std::vector<int> parent(joints.size());
    for (size_t j = 0; j < joints.size(); ++j) parent[j] = JointParent(joints, joints[j]);

    // Sampled poses: frame f at f / 30 s of the first animation.
    std::vector<Trs> rest(m_.nodes.size());
    for (size_t i = 0; i < m_.nodes.size(); ++i) rest[i] = NodeTrs(m_.nodes[i]);
    const double duration = Duration();
    // Whole frames covering the duration; the 1e-9 keeps a duration that is an exact multiple of
    // the frame time from gaining a frame. Keys run from frame 0 to frames inclusive, so without
    // animation frames is 0 and only the rest pose is keyed.
    const int frames = int(std::ceil(duration * kGltfFramesPerSecond - 1e-9));
    node.anim_frames = frames;
    std::vector<std::vector<Trs>> keys(joints.size());
    for (int f = 0; f <= frames; ++f) {
      // The time of the last frame is clamped to the duration.
      const std::vector<Trs> locals = Pose(rest, std::min(double(f) / kGltfFramesPerSecond, duration));
      // Joint transforms are taken in the mesh node's space at each frame.
      const Mat to_mesh = Inverse(Global(mesh_node, locals));
      std::vector<Mat> in_mesh(joints.size());
      for (size_t j = 0; j < joints.size(); ++j) in_mesh[j] = Mul(to_mesh, Global(joints[j], locals));
      for (size_t j = 0; j < joints.size(); ++j)
        keys[j].push_back(
            Decompose(parent[j] < 0 ? in_mesh[j] : Mul(Inverse(in_mesh[size_t(parent[j])]), in_mesh[j])));
    }

    // Bone nodes nested as the joints are, parents first in the file.
    Skin sk{joints, parent, bind, keys, frames};
    // Only root joints are added here and Bone recurses into the rest; sk refers to locals of this
    // call and must not outlive it.
    for (size_t j = 0; j < joints.size(); ++j)
      if (parent[j] < 0) node.children.push_back(Bone(sk, j));
  }

  // References into AddSkin's locals, valid only while AddSkin runs.
  struct Skin {
    const std::vector<int>& joints;
    const std::vector<int>& parent;
    const std::vector<Mat>& bind;
    const std::vector<std::vector<Trs>>& keys;
    int frames;
  };

  // The rest placement comes from the bind matrices, taken relative to the parent's bind for child
  // joints, with scale forced to 1.
  KvxNode Bone(const Skin& sk, size_t j) {
    KvxNode bone;
    const tinygltf::Node& jn = m_.nodes[size_t(sk.joints[j])];
    bone.name = jn.name.empty() ? "joint" + std::to_string(sk.joints[j]) : jn.name;
    const int up = sk.parent[j];
    Trs rest = Decompose(up < 0 ? sk.bind[j] : Mul(Inverse(sk.bind[size_t(up)]), sk.bind[j]));
    rest.s = {1, 1, 1};
    PlaceNode(bone, rest);
    // Every vertex slot that names joint index j with a positive weight adds (vertex, weight).
    bone.bone = std::vector<std::pair<int, float>>();
    for (size_t v = 0; v < skin_joints_.size(); ++v)
      for (size_t k = 0; k < 4; ++k)
        if (skin_joints_[v][k] == int(j) && skin_weights_[v][k] > 0)
          bone.bone->emplace_back(int(v), skin_weights_[v][k]);
    // Two tracks with flags 1 and 4 receive the same key for every frame, z mirrored as in
    // PlaceNode.
    KvxKeys pos{1, {}}, rot{4, {}};
    for (int f = 0; f <= sk.frames; ++f) {
      const Trs& k = sk.keys[j][size_t(f)];
      KvxKey key;
      key.frame = f;
      key.x = float(k.t[0]), key.y = float(k.t[1]), key.z = float(-k.t[2]);
      key.w = float(k.r[3]), key.qx = float(k.r[0]), key.qy = float(k.r[1]), key.qz = float(-k.r[2]);
      pos.keys.push_back(key);
      rot.keys.push_back(key);
    }
    bone.keys = {pos, rot};
    // Only the node's own scale field is checked for this warning.
    if (jn.scale.size() == 3 && (jn.scale[0] != 1 || jn.scale[1] != 1 || jn.scale[2] != 1))
      warnings_.push_back("joint " + bone.name + ": scale is not converted");
    for (int c : jn.children)
      if (!std::count(sk.joints.begin(), sk.joints.end(), c))
        warnings_.push_back("node below joint " + bone.name + " is not converted");
    // Depth-first in joints order, so each bone precedes its children.
    for (size_t c = 0; c < sk.joints.size(); ++c)
      if (sk.parent[c] == int(j)) bone.children.push_back(Bone(sk, c));
    return bone;
  }

  // Latest input time of any sampler in animation 0; 0 with no animations.
  double Duration() const {
    double end = 0;
    if (m_.animations.empty()) return 0;
    for (const tinygltf::AnimationSampler& s : m_.animations[0].samplers)
      for (const auto& t : ReadAccessor(m_, s.input)) end = std::max(end, t[0]);
    return end;
  }

  // Node transforms at time t of the first animation.
  std::vector<Trs> Pose(std::vector<Trs> locals, double t) {
    // locals is a copy; only the joints targeted by channels change.
    if (m_.animations.empty()) return locals;
    const tinygltf::Animation& anim = m_.animations[0];
    for (const tinygltf::AnimationChannel& ch : anim.channels) {
      if (ch.target_node < 0 || size_t(ch.target_node) >= locals.size()) Fail("animation of a missing node");
      if (ch.sampler < 0 || size_t(ch.sampler) >= anim.samplers.size())
        Fail("animation channel without sampler");
      // Channels on non-joint nodes are skipped, with one warning per node across all frames and
      // skins.
      if (!joints_.count(ch.target_node)) {
        if (warned_.insert(ch.target_node).second)
          warnings_.push_back("animation of node " + std::to_string(ch.target_node) +
                              " (not a joint) is not converted");
        continue;
      }
      const tinygltf::AnimationSampler& s = anim.samplers[size_t(ch.sampler)];
      const auto times = ReadAccessor(m_, s.input);
      const auto values = ReadAccessor(m_, s.output);
      // CUBICSPLINE stores in-tangent, value, out-tangent per key; only the middle value is read
      // and it is blended like LINEAR.
      const size_t per = s.interpolation == "CUBICSPLINE" ? 3 : 1;
      if (times.empty() || values.size() < times.size() * per) Fail("animation sampler with too few values");
      size_t i = 0;
      while (i + 1 < times.size() && times[i + 1][0] <= t) ++i;
      const size_t next = std::min(i + 1, times.size() - 1);
      double u = 0;
      // STEP and the final key keep u = 0, holding key i. At t = 0.5 between keys at 0 and 1, u is
      // 0.5.
      if (next != i && s.interpolation != "STEP" && times[next][0] > times[i][0])
        u = std::clamp((t - times[i][0]) / (times[next][0] - times[i][0]), 0.0, 1.0);
      const auto& a = values[i * per + (per == 3 ? 1 : 0)];
      const auto& b = values[next * per + (per == 3 ? 1 : 0)];
      Trs& d = locals[size_t(ch.target_node)];
      // Translation and scale blend linearly, rotation slerps, and any other path leaves the node
      // as it was.
      if (ch.target_path == "translation" || ch.target_path == "scale") {
        auto& dst = ch.target_path == "translation" ? d.t : d.s;
        for (size_t k = 0; k < 3; ++k) dst[k] = a.at(k) + u * (b.at(k) - a.at(k));
      } else if (ch.target_path == "rotation") {
        d.r = Slerp(a, b, u);
      }
    }
    return locals;
  }

  // Example: from identity to (0, 0, h, h) at u = 0.5, dot = h gives a 45-degree angle, k0 = k1 =
  // sin 22.5 / sin 45 ≈ 0.541, and the result (0, 0, 0.383, 0.924) is the 45-degree turn the skin
  // test expects.
  static Quat Slerp(const std::vector<double>& a, const std::vector<double>& b, double u) {
    Quat q0 = {a.at(0), a.at(1), a.at(2), a.at(3)}, q1 = {b.at(0), b.at(1), b.at(2), b.at(3)};
    double dot = q0[0] * q1[0] + q0[1] * q1[1] + q0[2] * q1[2] + q0[3] * q1[3];
    // A negative dot means the long way round; negating q1 takes the short way.
    if (dot < 0)
      for (double& c : q1) c = -c;
    dot = std::fabs(dot);
    double k0 = 1 - u, k1 = u;
    // Nearly equal quaternions make sin(angle) close to 0, so they keep the plain linear weights.
    if (dot < 0.9995) {
      const double angle = std::acos(std::min(dot, 1.0));
      k0 = std::sin((1 - u) * angle) / std::sin(angle);
      k1 = std::sin(u * angle) / std::sin(angle);
    }
    Quat r;
    double len = 0;
    for (size_t k = 0; k < 4; ++k) r[k] = k0 * q0[k] + k1 * q1[k], len += r[k] * r[k];
    len = std::sqrt(len);
    // Renormalised, with a zero length left undivided.
    for (double& c : r) c /= len ? len : 1;
    return r;
  }

  // The model must outlive the Importer.
  const tinygltf::Model& m_;
  std::vector<std::string>& warnings_;
  // Parent node index per node, -1 for roots.
  std::vector<int> parent_;
  std::set<int> joints_;
  // Nodes already warned about, so repeated Pose calls warn once each.
  std::set<int> warned_;
  // Per-vertex joint slots and weights of the mesh ConvertMesh converted last, read by Bone.
  std::vector<std::array<int, 4>> skin_joints_;
  std::vector<std::array<float, 4>> skin_weights_;
};

// Image data stays unread: only the pictures' names go into the model.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
  // Returning true lets loading go on without decoding pixels; ConvertMaterials needs only each
  // image's uri.
  return true;
}

}  // namespace

KvxModel ImportGltf(const std::string& path, std::vector<std::string>& warnings) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  // Only a lowercase .glb suffix selects the binary loader; anything else is read as text glTF.
  const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                         : loader.LoadASCIIFromFile(&model, &err, &warn, path);
  // tinygltf's own error text is used when it gives one.
  if (!ok) Fail(path + ": " + (err.empty() ? "cannot read the glTF file" : err));
  // The Importer is a temporary and model outlives it, as its reference requires.
  return Importer(model, warnings).Convert();
}
