#include "graphics/image_collision.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "graphics/drav2d.h"

float CollisionTransform[4] = {1, 0, 0, 1};

namespace {

constexpr int kLayers = 32;
constexpr int kChannels = 4;  // x, y, u, v
constexpr unsigned kScratchLayer = 0x80000000u;
// Rows one polygon may be scanned alone, row by row, before the scan steps
// over the rest of the stretch at once; far more than any screen has.
constexpr int64_t kLongStretch = int64_t(1) << 16;

TQuad* collision_layers[kLayers] = {};
TQuad* quad_pool = nullptr;

// Truncation toward zero that stays defined for any float: NaN gives 0 and
// values beyond the int range saturate. Results are kept in 64 bits so that
// differences of two of them cannot overflow.
int64_t Trunc(float v) {
  if (std::isnan(v)) return 0;
  if (v <= float(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= float(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return int64_t(v);
}

TQuad* TakeQuad() {
  if (!quad_pool) return new TQuad();
  TQuad* q = quad_pool;
  quad_pool = q->link;
  q->link = nullptr;
  return q;
}

void ReleaseQuad(TQuad* q) {
  q->id = nullptr;
  q->mask = nullptr;
  q->link = quad_pool;
  quad_pool = q;
}

// Reads the alpha of a mask pixmap the way its format stores it: one byte for
// the 8-bit alpha formats, the fourth byte for the 32-bit ones. A mask that is
// empty, in a format without alpha, or whose rows would not fit in the memory
// it owns has no solid pixels.
struct MaskSampler {
  const unsigned char* alpha = nullptr;  // alpha byte of pixel (0, 0)
  int width = 0, height = 0, step = 0;
  ptrdiff_t pitch = 0;

  explicit MaskSampler(const TPixmap* m) {
    if (!m || !m->pixels || m->width <= 0 || m->height <= 0) return;
    int offset;
    switch (m->format) {
      case PF_A8:
      case 10:  // 8-bit alpha on black
        step = 1, offset = 0;
        break;
      case PF_BGRA8888:
      case PF_RGBA8888:
        step = 4, offset = 3;
        break;
      default:
        return;
    }
    const int64_t row_bytes = int64_t(m->width) * step;
    if (m->pitch < row_bytes) return;
    if (m->capacity >= 0 && int64_t(m->height - 1) * m->pitch + row_bytes > m->capacity) return;
    alpha = m->pixels + offset;
    width = m->width;
    height = m->height;
    pitch = m->pitch;
  }

  bool Empty() const { return alpha == nullptr; }

  // (u, v) in 0 ... 1; the last column and row take u = 1 and v = 1.
  bool Solid(float u, float v) const {
    const int column = int(std::min(double(u) * width, double(width - 1)));
    const int row = int(std::min(double(v) * height, double(height - 1)));
    return alpha[row * pitch + ptrdiff_t(column) * step] >= 128;
  }
};

// The scan state of one polygon while two quads are compared.
struct rpoly {
  const TPixmap* texture = nullptr;
  float data[4 * kChannels] = {};
  int channels = kChannels;
  int count = 0;
  int size = 0;
  float ldat[kChannels] = {}, ladd[kChannels] = {};
  float rdat[kChannels] = {}, radd[kChannels] = {};
  int Left = 0, Right = 0;  // index into data of the vertex where the current edge ends
  int64_t top = 0;
  int state = 0;  // 0 waiting, 1 active, 2 finished
  MaskSampler sampler{nullptr};

  int64_t Y(int index) const { return Trunc(data[index + 1]); }
  int Prev(int index) const { return index == 0 ? size - channels : index - channels; }
  int Next(int index) const { return (index + channels) % size; }
};

// Reverses the vertex order unless some corner turns the way an unmirrored
// quad turns on the y-down screen, so that walking forwards from the top
// follows the right-hand side and walking backwards the left-hand side.
void Orient(rpoly& p) {
  const float* d = p.data;
  const int c = p.channels;
  for (int k = 2; k < p.count; ++k) {
    const float x0 = d[0], y0 = d[1];
    const float x1 = d[(k - 1) * c], y1 = d[(k - 1) * c + 1];
    const float x2 = d[k * c], y2 = d[k * c + 1];
    if (Trunc((y1 - y0) * (x2 - x1) - (x1 - x0) * (y2 - y1)) < 0) return;
  }
  for (int i = 0, j = p.count - 1; i < j; ++i, --j)
    for (int k = 0; k < c; ++k) std::swap(p.data[i * c + k], p.data[j * c + k]);
}

void SetUp(rpoly& p, const TQuad& q) {
  p.texture = q.mask.get();
  std::copy(std::begin(q.xyuv), std::end(q.xyuv), p.data);
  p.count = int(std::size(q.xyuv)) / p.channels;
  Orient(p);
  p.size = p.count * p.channels;
  p.top = p.Y(0);
  p.Left = p.Right = 0;
  for (int i = p.channels; i < p.size; i += p.channels)
    if (p.Y(i) < p.top) p.top = p.Y(i), p.Left = p.Right = i;
  p.state = 0;
  p.sampler = MaskSampler(p.texture);
}

// What one polygon covers of the pixels x0 ... x0 + width - 1 of the current
// scanline, pixel by pixel from the left.
struct SpanWalker {
  const rpoly* p;
  bool marks;  // false: covers nothing on this line
  float u = 0, v = 0, du = 0, dv = 0;

  SpanWalker(const rpoly& poly, int64_t x0) : p(&poly), marks(true) {
    if (!p->texture) return;
    const int64_t l = Trunc(p->ldat[0]), n = Trunc(p->rdat[0]) - l;
    if (n <= 0 || p->sampler.Empty()) {
      marks = false;
      return;
    }
    du = (p->rdat[2] - p->ldat[2]) / float(n);
    dv = (p->rdat[3] - p->ldat[3]) / float(n);
    const float centre = float(x0 - l) + 0.5f;  // sampled at pixel centres
    u = p->ldat[2] + du * centre;
    v = p->ldat[3] + dv * centre;
  }

  bool Solid() const { return !p->texture; }

  // Whether the next pixel is solid, then one pixel on.
  bool Step() {
    u = std::isnan(u) ? 0 : std::clamp(u, 0.0f, 1.0f);
    v = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
    const bool solid = p->sampler.Solid(u, v);
    u += du;
    v += dv;
    return solid;
  }
};

// -1 when the two active polygons cover one pixel of this scanline, inside
// the overlap of their spans, with a solid pixel each; else 0. Each polygon
// is walked along the line with its own sampler instead of marking a buffer,
// so spans of any width cost no memory.
int ScanlineTest(const rpoly& a, const rpoly& b) {
  const int64_t la = Trunc(a.ldat[0]), ra = Trunc(a.rdat[0]);
  const int64_t lb = Trunc(b.ldat[0]), rb = Trunc(b.rdat[0]);
  if (lb >= ra || rb <= la) return 0;
  const int64_t x0 = std::max(la, lb), x1 = std::min(ra, rb), width = x1 - x0;
  if (width <= 0) return 0;
  SpanWalker wa(a, x0), wb(b, x0);
  if (!wa.marks || !wb.marks) return 0;
  if (wa.Solid() && wb.Solid()) return -1;
  for (int64_t i = 0; i < width; ++i) {
    const bool sa = wa.Solid() || wa.Step();
    const bool sb = wb.Solid() || wb.Step();
    if (sa && sb) return -1;
  }
  return 0;
}

// Walks one edge of p on to the vertex below scanline y: backwards from Left
// for the left edge, forwards from Right for the right edge. False when the
// polygon has no edge left there (it is finished).
bool NextEdge(rpoly& p, int64_t y, bool left) {
  int& end = left ? p.Left : p.Right;
  float* dat = left ? p.ldat : p.rdat;
  float* add = left ? p.ladd : p.radd;
  int s = end, e = left ? p.Prev(end) : p.Next(end);
  while (e != end && p.Y(e) <= y) {
    s = e;
    e = left ? p.Prev(e) : p.Next(e);
  }
  const int64_t dy = p.Y(e) - p.Y(s);
  if (e == end || dy <= 0) return false;
  for (int c = 0; c < p.channels; ++c) {
    dat[c] = p.data[s + c];
    add[c] = (p.data[e + c] - p.data[s + c]) / float(dy);
    dat[c] += add[c] / 2;  // sampled half a scanline below the vertex
  }
  end = e;
  return true;
}

// Scan-converts the two polygons line by line, top to bottom; -1 as soon as a
// scanline test finds a pixel both cover with a solid pixel, else 0.
int ScanPolygons(rpoly (&polys)[2]) {
  int64_t ymin = std::numeric_limits<int64_t>::max(), ymax = std::numeric_limits<int64_t>::min();
  for (const rpoly& p : polys)
    for (int i = 0; i < p.size; i += p.channels) {
      ymin = std::min(ymin, p.Y(i));
      ymax = std::max(ymax, p.Y(i));
    }
  rpoly* active[2] = {};  // in the order the polygons became active
  int n_active = 0, result = 0;
  bool finished = false;
  auto activate = [&](rpoly& p) {
    if (p.state != 0) return;
    p.state = 1;
    active[n_active++] = &p;
  };
  // Once one polygon is finished no later scanline can hit.
  for (int64_t y = ymin; y < ymax && !finished; ++y) {
    for (rpoly& p : polys) {
      if (p.state == 2 || (p.state == 0 && y < p.top)) continue;
      if ((y >= p.Y(p.Left) && !NextEdge(p, y, true)) || (y >= p.Y(p.Right) && !NextEdge(p, y, false))) {
        if (p.state == 1) {
          if (active[0] == &p) active[0] = active[1];
          active[--n_active] = nullptr;
        }
        p.state = 2;
        finished = true;
        continue;
      }
      activate(p);
    }
    if (n_active == 2) {
      result = ScanlineTest(*active[0], *active[1]);
      if (result < 0) return result;
    }
    for (int k = 0; k < n_active; ++k)
      for (int c = 0; c < active[k]->channels; ++c) {
        active[k]->ldat[c] += active[k]->ladd[c];
        active[k]->rdat[c] += active[k]->radd[c];
      }
    // One polygon alone for a very long stretch (a placement far beyond any
    // screen): step its edges over the rows in one go, up to the row where
    // something can change, instead of row by row.
    if (n_active == 1) {
      rpoly& a = *active[0];
      const rpoly& other = &a == &polys[0] ? polys[1] : polys[0];
      if (other.state == 0) {
        const int64_t next = std::min({other.top, a.Y(a.Left), a.Y(a.Right)});
        const int64_t skipped = next - y - 1;
        if (skipped > kLongStretch) {
          for (int c = 0; c < a.channels; ++c) {
            a.ldat[c] += a.ladd[c] * float(skipped);
            a.rdat[c] += a.radd[c] * float(skipped);
          }
          y = next - 1;
        }
      }
    }
  }
  return result;
}

// Whether the test quad a meets the stored quad b in a solid pixel. Boxes that
// only touch still go on to the scan.
bool QuadsHit(const TQuad& a, const TQuad& b) {
  if (a.maxx < b.minx || a.maxy < b.miny || a.minx > b.maxx || a.miny > b.maxy) return false;
  rpoly polys[2];
  SetUp(polys[0], a);
  SetUp(polys[1], b);
  return ScanPolygons(polys) < 0;
}

// The result list grows to int((n + 4) * 1.2) entries whenever its n entries
// are all used.
void AppendHit(std::vector<Ref<Object>>& hits, const Ref<Object>& id) {
  if (hits.size() == hits.capacity()) hits.reserve(size_t(double(hits.size() + 4) * 1.2));
  hits.push_back(id);
}

std::vector<Ref<Object>> TestAndWrite(TQuad* q, unsigned collide_mask, unsigned write_mask) {
  std::vector<Ref<Object>> hits;
  for (int i = 0; i < kLayers; ++i) {
    if (!(collide_mask & (1u << i))) continue;
    for (TQuad* t = collision_layers[i]; t; t = t->link)
      if (QuadsHit(*q, *t)) AppendHit(hits, t->id);
  }
  for (int i = 0; i < kLayers; ++i) {
    if (!(write_mask & (1u << i))) continue;
    TQuad* copy = TakeQuad();
    copy->id = q->id;
    copy->mask = q->mask;
    copy->frame = q->frame;
    std::copy(std::begin(q->xyuv), std::end(q->xyuv), copy->xyuv);
    copy->minx = q->minx, copy->miny = q->miny, copy->maxx = q->maxx, copy->maxy = q->maxy;
    copy->link = collision_layers[i];
    collision_layers[i] = copy;
  }
  return hits;
}

// Places the local rectangle (tx0, ty0)-(tx1, ty1) at (x, y) the way the 2D
// layer draws, tests and stores it. Corners that are not finite place nothing.
std::vector<Ref<Object>> CollideShape(float tx0, float ty0, float tx1, float ty1, int x, int y,
                                      Ref<TPixmap> mask, int collide_mask, int write_mask, Object* id) {
  TDrav2DGraphics* g = TDrav2DGraphics::Current();
  const float X = float(x) + g->origin_x, Y = float(y) + g->origin_y;
  const float ix = CollisionTransform[0], iy = CollisionTransform[1];
  const float jx = CollisionTransform[2], jy = CollisionTransform[3];
  float c[8];
  const float local[8] = {tx0, ty0, tx1, ty0, tx1, ty1, tx0, ty1};
  for (int k = 0; k < 8; k += 2) {
    c[k] = X + local[k] * ix + local[k + 1] * iy;
    c[k + 1] = Y + local[k] * jx + local[k + 1] * jy;
    if (!std::isfinite(c[k]) || !std::isfinite(c[k + 1])) return {};
  }
  TQuad* q = TakeQuad();
  q->id = id;
  q->mask = std::move(mask);
  q->SetCoords(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  std::vector<Ref<Object>> hits = TestAndWrite(q, unsigned(collide_mask), unsigned(write_mask));
  ReleaseQuad(q);  // the test quad itself goes back to the pool
  return hits;
}

}  // namespace

void TQuad::SetCoords(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float corners[16] = {x0, y0, 0, 0, x1, y1, 1, 0, x2, y2, 1, 1, x3, y3, 0, 1};
  std::copy(std::begin(corners), std::end(corners), xyuv);
  minx = std::min({x0, x1, x2, x3});
  maxx = std::max({x0, x1, x2, x3});
  miny = std::min({y0, y1, y2, y3});
  maxy = std::max({y0, y1, y2, y3});
}

std::vector<Ref<Object>> CollideImage(TImage* image, int x, int y, int frame, int collideMask, int writeMask,
                                      Object* id) {
  if (!TDrav2DGraphics::Current() || !image) return {};
  TPixmap* p = image->Lock(frame, 1, 0);
  if (!p) return {};
  // Only a pixmap whose format has no alpha at all makes a solid rectangle.
  const bool opaque = p->format >= 1 && p->format <= 12 && AlphaBitsPerPixel[p->format] == 0;
  const float tx0 = -image->handle_x, ty0 = -image->handle_y;
  return CollideShape(tx0, ty0, tx0 + float(image->width), ty0 + float(image->height), x, y,
                      opaque ? nullptr : Ref<TPixmap>(p), collideMask, writeMask, id);
}

std::vector<Ref<Object>> CollideRect(int x, int y, int width, int height, int collideMask, int writeMask,
                                     Object* id) {
  if (!TDrav2DGraphics::Current()) return {};
  return CollideShape(0, 0, float(width), float(height), x, y, nullptr, collideMask, writeMask, id);
}

int ResetCollisions(int mask) {
  for (int i = 0; i < kLayers; ++i) {
    if (mask != 0 && !(unsigned(mask) & (1u << i))) continue;
    TQuad* head = collision_layers[i];
    if (!head) continue;
    TQuad* tail = head;
    for (TQuad* q = head; q; q = q->link) {
      q->id = nullptr;
      q->mask = nullptr;
      tail = q;
    }
    tail->link = quad_pool;
    quad_pool = head;
    collision_layers[i] = nullptr;
  }
  return 0;
}

int ImagesCollide(TImage* image1, int x1, int y1, int frame1, TImage* image2, int x2, int y2, int frame2) {
  ResetCollisions(int(kScratchLayer));
  CollideImage(image1, x1, y1, frame1, 0, int(kScratchLayer), nullptr);
  return CollideImage(image2, x2, y2, frame2, int(kScratchLayer), 0, nullptr).empty() ? 0 : 1;
}

int ImagesCollide2(TImage* image1, int x1, int y1, int frame1, float rot1, float scaleX1, float scaleY1,
                   TImage* image2, int x2, int y2, int frame2, float rot2, float scaleX2, float scaleY2) {
  const float rotation = GetRotation();
  float scale_x, scale_y;
  GetScale(scale_x, scale_y);
  ResetCollisions(int(kScratchLayer));
  SetRotation(rot1);
  SetScale(scaleX1, scaleY1);
  CollideImage(image1, x1, y1, frame1, 0, int(kScratchLayer), nullptr);
  SetRotation(rot2);
  SetScale(scaleX2, scaleY2);
  const bool hit = !CollideImage(image2, x2, y2, frame2, int(kScratchLayer), 0, nullptr).empty();
  SetRotation(rotation);
  SetScale(scale_x, scale_y);
  return hit ? 1 : 0;
}

TQuad* CollisionLayer(int layer) { return layer >= 0 && layer < kLayers ? collision_layers[layer] : nullptr; }

TQuad* CollisionQuadPool() { return quad_pool; }
