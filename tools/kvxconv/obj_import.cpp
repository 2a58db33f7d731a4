/*
 * Reads an OBJ file line by line into one mesh on the model's root node, loading MTL files as
 * mtllib lines appear so that later usemtl lines can find their brushes. Face corners are shared
 * through a map from position, uv and normal index triples to vertex numbers. Each face is split
 * into a fan of triangles and added to the triangle list of the brush current at that line. Errors
 * go through Fail, which throws with the file and line.
 */
#include "tools/kvxconv/obj_import.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

struct Material {
  // Index into model.brushes, set as soon as newmtl creates the brush.
  int brush = -1;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  // A line of 0 or below is left out, giving "a.mtl: cannot open the material file"; otherwise
  // "a.obj:12: ...".
  throw std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + what);
}

// Reads newmtl / Kd / d / Ns / map_Kd into brushes and textures of the model.
void ReadMaterials(const std::filesystem::path& path, KvxModel& model,
                   std::map<std::string, Material>& materials) {
  std::ifstream in(path);
  if (!in) Fail(path.string(), 0, "cannot open the material file");
  std::string line;
  // Points at the brush of the last newmtl; lines before the first newmtl are skipped.
  KvxBrush* current = nullptr;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "newmtl") {
      std::string name;
      s >> name;
      // A repeated material name adds another brush, and the map then points at the latest one.
      model.brushes.push_back(KvxBrush{name, 1, 1, 1, 1, 0, 1, 0, {-1}});
      materials[name].brush = int(model.brushes.size()) - 1;
      current = &model.brushes.back();
    } else if (!current) {
      continue;
    } else if (key == "Kd") {
      s >> current->red >> current->green >> current->blue;
    } else if (key == "d") {
      s >> current->alpha;
    } else if (key == "Ns") {
      float ns = 0;
      s >> ns;
      // Ns is divided by 1000 and capped at 1, so Ns 250 gives 0.25 and Ns 2000 gives 1.
      current->shininess = std::min(ns / 1000.0f, 1.0f);
    } else if (key == "map_Kd") {
      std::string file;
      // Takes the rest of the line after leading spaces, so a file name with spaces stays whole.
      std::getline(s >> std::ws, file);
      model.textures.push_back(KvxTexture{file, 1, 2, 0, 0, 1, 1, 0});
      // A brush keeps only its latest map_Kd texture.
      current->textures = {int(model.textures.size()) - 1};
    }
  }
  // Set after every material file is read, even one without map_Kd.
  model.brush_textures = 1;
}

// A 1-based (or negative, counted from the end) OBJ index to 0-based.
int Resolve(const std::string& text, size_t count, const std::string& file, int line) {
  int i = 0;
  try {
    i = std::stoi(text);
  } catch (const std::logic_error&) {
    Fail(file, line, "face index " + text + " is not a number");
  }
  // With count 5, "2" gives 1 and "-1" gives 4, while "0" and "6" fail.
  const long long r = i > 0 ? i - 1LL : (long long)count + i;
  if (i == 0 || r < 0 || r >= (long long)count) Fail(file, line, "face index " + text + " out of range");
  return int(r);
}

}  // namespace

KvxModel ImportObj(const std::string& file) {
  std::ifstream in(file);
  if (!in) Fail(file, 0, "cannot open the file");
  // mtllib names are resolved relative to the OBJ file's folder.
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  KvxModel model;
  model.root.name = std::filesystem::path(file).stem().string();
  model.root.mesh = KvxMesh{};
  KvxMesh& mesh = *model.root.mesh;
  mesh.normals = true;
  mesh.sets = 1;
  mesh.components = 2;

  std::vector<std::array<float, 3>> positions, normals;
  std::vector<std::array<float, 2>> uvs;
  std::map<std::string, Material> materials;
  std::map<std::array<int, 3>, int> vertex_of;  // position, uv, normal (-1: none)
  // Maps a brush to the index of its list in mesh.triangles, so faces with the same material share
  // one list even when they are interleaved with others.
  std::map<int, size_t> triangles_of_brush;
  // Faces before any usemtl, or after a usemtl with an unknown name, get brush -1.
  int brush = -1;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "v") {
      std::array<float, 3> p{};
      s >> p[0] >> p[1] >> p[2];
      positions.push_back(p);
    } else if (key == "vn") {
      std::array<float, 3> n{};
      s >> n[0] >> n[1] >> n[2];
      normals.push_back(n);
    } else if (key == "vt") {
      std::array<float, 2> t{};
      s >> t[0] >> t[1];
      uvs.push_back(t);
    } else if (key == "mtllib") {
      std::string name;
      std::getline(s >> std::ws, name);
      ReadMaterials(folder / name, model, materials);
    } else if (key == "usemtl") {
      std::string name;
      s >> name;
      const auto found = materials.find(name);
      brush = found == materials.end() ? -1 : found->second.brush;
    } else if (key == "f") {
      std::vector<int> corners;
      std::string corner;
      while (s >> corner) {
        std::array<int, 3> key3 = {-1, -1, -1};
        std::istringstream parts(corner);
        std::string part;
        // Splits "p/t/n". An empty part, as in "3//5", leaves that slot at -1. Each index is
        // checked only against the counts read so far.
        for (int k = 0; k < 3 && std::getline(parts, part, '/'); ++k) {
          if (part.empty()) continue;
          const size_t count = k == 0 ? positions.size() : k == 1 ? uvs.size() : normals.size();
          key3[size_t(k)] = Resolve(part, count, file, number);
        }
        if (key3[0] < 0) Fail(file, number, "face corner without a position");
        // A triple seen before reuses its vertex; a new one is numbered by the current vertex
        // count.
        auto [it, added] = vertex_of.try_emplace(key3, int(mesh.vertices.size()));
        if (added) {
          KvxVertex v;
          const auto& p = positions[size_t(key3[0])];
          v.x = p[0], v.y = p[1], v.z = -p[2];
          if (key3[2] >= 0) {
            const auto& n = normals[size_t(key3[2])];
            v.nx = n[0], v.ny = n[1], v.nz = -n[2];
          }
          v.coords = {0, 0};
          // v is flipped, so 0.25 becomes 0.75.
          if (key3[1] >= 0) v.coords = {uvs[size_t(key3[1])][0], 1 - uvs[size_t(key3[1])][1]};
          mesh.vertices.push_back(v);
        }
        corners.push_back(it->second);
      }
      if (corners.size() < 3) Fail(file, number, "face with fewer than three corners");
      auto [slot, fresh] = triangles_of_brush.try_emplace(brush, mesh.triangles.size());
      if (fresh) mesh.triangles.push_back(KvxTriangles{brush, {}});
      std::vector<int>& out = mesh.triangles[slot->second].corners;
      // Fans from the first corner and swaps each triangle's last two corners: corners a b c d
      // give a c b and a d c.
      for (size_t i = 1; i + 1 < corners.size(); ++i)
        out.insert(out.end(), {corners[0], corners[i + 1], corners[i]});
    }
  }
  // Vertices exist only once some face has a corner, so this also catches files with no faces.
  if (mesh.vertices.empty()) Fail(file, 0, "no faces to convert");
  // True whenever the file had any vn line, even if no face used one.
  mesh.normals = !normals.empty();
  return model;
}
