// The primitive generators of TMesh: cube, sphere, cylinder and cone, with
// their fixed vertex layouts. Angles in degrees; trigonometry in double
// precision, stored as float.
#include <cmath>
#include <numbers>

#include "engine/scene/mesh.h"

namespace {

// Every angle in the generators is in degrees and goes through these two helpers; results stay
// double and are narrowed to float only inside Vertex.
double Cos(double degrees) { return std::cos(degrees * std::numbers::pi / 180.0); }
double Sin(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

// Texture set 1 = set 0.
void CopySet0To1(TSurface& s, int v) { s.VertexTexCoords(v, s.VertexU(v, 0), s.VertexV(v, 0), 0, 1); }

// Adds a vertex with u and v in texture set 0 and w 0, and returns its index; set 1 stays at (0,
// 0), as AddVertex writes it, unless CopySet0To1 follows.
int Vertex(TSurface& s, double x, double y, double z, double u, double v) {
  return s.AddVertex(float(x), float(y), float(z), float(u), float(v), 0);
}

// A vertex on the unit sphere at azimuth a and polar angle p.
int SphereVertex(TSurface& s, double a, double p, double u, double v) {
  // Polar angle 0 is the north pole (0, 1, 0); azimuth 90 with polar 90 gives (0, 0, 1) and
  // azimuth 180 with polar 90 gives (1, 0, 0), so growing azimuth turns from +z towards +x.
  return Vertex(s, -Cos(a) * Sin(p), Cos(p), Sin(a) * Sin(p), u, v);
}

// A base or cap vertex at (x, y, z), mapped from above.
int PlanarVertex(TSurface& s, double x, double y, double z) {
  // Projects x and z from [-1, 1] onto [0, 1] for u and v, e.g. x = -1 gives u 0 and z = 0.5 gives
  // v 0.75; the same pair is then copied to set 1.
  const int v = Vertex(s, x, y, z, x / 2 + 0.5, z / 2 + 0.5);
  CopySet0To1(s, v);
  return v;
}

// One corner of one cube face: position, face normal and texture coordinates.
struct CubeVertex {
  float x, y, z, nx, ny, nz, u, v;
};

// Each face has four vertices of its own so it can carry its own normal and texture coordinates,
// so each cube corner appears three times. Entries 0–3 face -z, 4–7 face +z, the y = -1 and y = 1
// entries of 8–15 face -y and +y, and the x = -1 and x = 1 entries of 16–23 face -x and +x.
constexpr CubeVertex kCube[24] = {
    {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0}, {1, 1, -1, 0, 0, -1, 1, 0},
    {1, -1, -1, 0, 0, -1, 1, 1},  {-1, -1, 1, 0, 0, 1, 1, 1},  {-1, 1, 1, 0, 0, 1, 1, 0},
    {1, 1, 1, 0, 0, 1, 0, 0},     {1, -1, 1, 0, 0, 1, 0, 1},   {-1, -1, 1, 0, -1, 0, 0, 1},
    {-1, 1, 1, 0, 1, 0, 0, 0},    {1, 1, 1, 0, 1, 0, 1, 0},    {1, -1, 1, 0, -1, 0, 1, 1},
    {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},  {1, 1, -1, 0, 1, 0, 1, 1},
    {1, -1, -1, 0, -1, 0, 1, 0},  {-1, -1, 1, -1, 0, 0, 0, 1}, {-1, 1, 1, -1, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 1, 0},     {1, -1, 1, 1, 0, 0, 1, 1},   {-1, -1, -1, -1, 0, 0, 1, 1},
    {-1, 1, -1, -1, 0, 0, 1, 0},  {1, 1, -1, 1, 0, 0, 0, 0},   {1, -1, -1, 1, 0, 0, 0, 1},
};

// Two triangles per face, as indices into kCube, in the order AddTriangle takes them.
constexpr int kCubeTris[12][3] = {{0, 1, 2},    {0, 2, 3},    {6, 5, 4},    {7, 6, 4},
                                  {14, 13, 9},  {10, 14, 9},  {8, 12, 15},  {8, 15, 11},
                                  {22, 18, 19}, {23, 22, 19}, {16, 17, 21}, {16, 21, 20}};

}  // namespace

TMesh* TMesh::CreateCube(TEntity* parent) {
  TMesh* mesh = CreateMesh(parent);
  TSurface& s = *mesh->CreateSurface();
  // The surface is new, so AddVertex returns 0 to 23 in table order and the indices in kCubeTris
  // match.
  for (const CubeVertex& c : kCube) s.AddVertex(c.x, c.y, c.z);
  // Normals come from the table; unlike the other generators, the cube does not call
  // UpdateNormals.
  for (int i = 0; i < 24; ++i) s.VertexNormal(i, kCube[i].nx, kCube[i].ny, kCube[i].nz);
  for (int i = 0; i < 24; ++i) s.VertexTexCoords(i, kCube[i].u, kCube[i].v, 0, 0);
  for (int i = 0; i < 24; ++i) s.VertexTexCoords(i, kCube[i].u, kCube[i].v, 0, 1);
  for (const auto& t : kCubeTris) s.AddTriangle(t[0], t[1], t[2]);
  return mesh;
}

TMesh* TMesh::CreateSphere(int segments, TEntity* parent) {
  // Fewer than 2 or more than 100 segments returns null before any mesh is made.
  if (segments < 2 || segments > 100) return nullptr;
  TMesh* mesh = CreateMesh(parent);
  TSurface& s = *mesh->CreateSurface();
  const int n = segments;
  // There are 2n columns of div degrees in azimuth and n bands of the same div in polar angle, so
  // n × div = 180; e.g. n = 8 gives div 22.5, 16 columns, u steps of 1/16 and v steps of 1/8.
  const double div = 360.0 / (2 * n), udiv = 1.0 / (2 * n), vdiv = 1.0 / n;

  // With two segments div is 90, so the sphere is only poles and an equator: each of the four
  // columns is one triangle to each pole, with the equator at v 0.5.
  if (n == 2) {
    double u = 1, a = 90;
    for (int i = 0; i < 4; ++i) {
      // Each column gets its own pole vertices at the middle of its u range, e.g. u 0.875 for the
      // first column when n = 2.
      const int north = Vertex(s, 0, 1, 0, u - udiv / 2, 0);
      const int south = Vertex(s, 0, -1, 0, u - udiv / 2, 1);
      const int pa = Vertex(s, -Cos(a), 0, Sin(a), u, 0.5);
      a += div;
      if (a >= 360) a -= 360;
      u -= udiv;
      const int pb = Vertex(s, -Cos(a), 0, Sin(a), u, 0.5);
      s.AddTriangle(north, pa, pb);
      s.AddTriangle(pb, pa, south);
    }
  } else {
    double u = 1, a = 90;
    // The first ring away from each pole, one div from it: height ±Cos(div) and radius Sin(div),
    // e.g. 0.5 and about 0.866 for n = 3 (div 60).
    const double y = Cos(div), r = Sin(div);
    // Cap bands: a triangle from each pole to its nearest ring, mirrored through y = 0 for the
    // south cap, whose ring sits at v 1 - vdiv.
    for (int i = 0; i < 2 * n; ++i) {
      const int north = Vertex(s, 0, 1, 0, u - udiv / 2, 0);
      const int south = Vertex(s, 0, -1, 0, u - udiv / 2, 1);
      const int pa = Vertex(s, -Cos(a) * r, y, Sin(a) * r, u, vdiv);
      const int pa2 = Vertex(s, -Cos(a) * r, -y, Sin(a) * r, u, 1 - vdiv);
      a += div;
      u -= udiv;
      const int pb = Vertex(s, -Cos(a) * r, y, Sin(a) * r, u, vdiv);
      const int pb2 = Vertex(s, -Cos(a) * r, -y, Sin(a) * r, u, 1 - vdiv);
      s.AddTriangle(north, pa, pb);
      s.AddTriangle(pb2, pa2, south);
    }
    u = 1;
    a = 90;
    for (int i = 0; i < 2 * n; ++i) {
      // Middle bands j = 1 to n - 2 span polar angles div·j to div·(j + 1), from the north ring to
      // the south ring; e.g. n = 3 has one band from 60 to 120 degrees. Each quad gets four
      // vertices of its own, so no vertex is shared between faces.
      for (int j = 1; j <= n - 2; ++j) {
        const double p1 = div * j, p2 = div * (j + 1), v = j * vdiv;
        const int p = SphereVertex(s, a, p1, u, v);
        const int q = SphereVertex(s, a, p2, u, v + vdiv);
        CopySet0To1(s, p);
        CopySet0To1(s, q);
        const double a2 = a + div, u2 = u - udiv;
        const int r1 = SphereVertex(s, a2, p1, u2, v);
        const int t = SphereVertex(s, a2, p2, u2, v + vdiv);
        CopySet0To1(s, r1);
        CopySet0To1(s, t);
        s.AddTriangle(r1, p, q);
        s.AddTriangle(t, r1, q);
      }
      u -= udiv;
      a += div;
    }
  }
  // Every sphere vertex was added with a zero normal by AddVertex, so the normals come from
  // UpdateNormals.
  mesh->UpdateNormals();
  return mesh;
}

TMesh* TMesh::CreateCylinder(int segments, int solid, TEntity* parent) {
  // Cylinders and cones need at least 3 segments; outside 3 to 100 no mesh is created.
  if (segments < 3 || segments > 100) return nullptr;
  TMesh* mesh = CreateMesh(parent);
  TSurface& side = *mesh->CreateSurface();
  const int n = segments;
  const double div = 360.0 / n, udiv = 1.0 / n;

  // With solid 1 the caps go on a second surface after the side surface; any other value leaves
  // the cylinder open.
  if (solid == 1) {
    TSurface& caps = *mesh->CreateSurface();
    double a = 90;
    const int t0 = PlanarVertex(caps, -Cos(a), 1, Sin(a));
    const int b0 = PlanarVertex(caps, -Cos(a), -1, Sin(a));
    a += div;
    int t1 = PlanarVertex(caps, -Cos(a), 1, Sin(a));
    int b1 = PlanarVertex(caps, -Cos(a), -1, Sin(a));
    // Each cap is a fan from the rim vertex at 90 degrees with n - 2 triangles, e.g. one for n =
    // 3; the bottom triangle lists its corners in reverse so it faces the other way.
    for (int i = 1; i <= n - 2; ++i) {
      a += div;
      const int t2 = PlanarVertex(caps, -Cos(a), 1, Sin(a));
      const int b2 = PlanarVertex(caps, -Cos(a), -1, Sin(a));
      caps.AddTriangle(t0, t1, t2);
      caps.AddTriangle(b2, b1, b0);
      if (i != n - 2) t1 = t2, b1 = b2;
    }
  }

  std::vector<int> top, bottom;
  // Each ring has n + 1 vertices: the first at 90 degrees with u 1 and the last a full turn later
  // at the same place with u 0, so the texture seam gets both ends; e.g. n = 4 gives u 1, 0.75,
  // 0.5, 0.25, 0.
  for (int ring = 0; ring < 2; ++ring) {
    const double y = ring == 0 ? 1 : -1, v = ring == 0 ? 0 : 1;
    std::vector<int>& out = ring == 0 ? top : bottom;
    double a = 90, u = 1;
    out.push_back(Vertex(side, -Cos(a), y, Sin(a), u, v));
    for (int i = 0; i < n; ++i) {
      a += div;
      u -= udiv;
      out.push_back(Vertex(side, -Cos(a), y, Sin(a), u, v));
    }
  }
  for (int v = 0; v < side.no_verts; ++v) CopySet0To1(side, v);
  // Quad v joins ring positions v - 1 and v in both rings, n quads in all.
  for (int v = 1; v <= n; ++v) {
    side.AddTriangle(top[size_t(v)], top[size_t(v - 1)], bottom[size_t(v - 1)]);
    side.AddTriangle(bottom[size_t(v)], top[size_t(v)], bottom[size_t(v - 1)]);
  }
  mesh->UpdateNormals();
  return mesh;
}

TMesh* TMesh::CreateCone(int segments, int solid, TEntity* parent) {
  if (segments < 3 || segments > 100) return nullptr;
  TMesh* mesh = CreateMesh(parent);
  TSurface& side = *mesh->CreateSurface();
  // base is null unless solid is 1; only then do the base fan vertices get made.
  TSurface* base = solid == 1 ? mesh->CreateSurface() : nullptr;
  const int n = segments;
  const double div = 360.0 / n, udiv = 1.0 / n;
  double u = 1, a = 90;

  // As with the sphere poles, the apex is repeated per column at the column's middle u, while
  // neighbouring columns share their rim vertex through br = bl.
  int apex = Vertex(side, 0, 1, 0, u - udiv / 2, 0);
  int br = Vertex(side, -Cos(a), -1, Sin(a), u, 1);
  CopySet0To1(side, apex);
  CopySet0To1(side, br);
  // Without a base c0 is a dummy 0 and is never read.
  const int c0 = base ? PlanarVertex(*base, -Cos(a), -1, Sin(a)) : 0;
  a += div;
  int bl = Vertex(side, -Cos(a), -1, Sin(a), u - udiv, 1);
  CopySet0To1(side, bl);
  int c1 = base ? PlanarVertex(*base, -Cos(a), -1, Sin(a)) : 0;
  side.AddTriangle(bl, apex, br);
  // One side triangle comes before the loop and n - 1 in it, n in all; the last bl lies a full
  // turn from the first br, with u 0 against 1.
  for (int i = 1; i <= n - 1; ++i) {
    br = bl;
    u -= udiv;
    apex = Vertex(side, 0, 1, 0, u - udiv / 2, 0);
    a += div;
    bl = Vertex(side, -Cos(a), -1, Sin(a), u - udiv, 1);
    CopySet0To1(side, apex);
    CopySet0To1(side, bl);
    side.AddTriangle(bl, apex, br);
    if (base) {
      const int c2 = PlanarVertex(*base, -Cos(a), -1, Sin(a));
      base->AddTriangle(c2, c1, c0);
      if (i != n - 1) c1 = c2;
    }
  }
  mesh->UpdateNormals();
  return mesh;
}
