// Pixel-exact collisions between images placed the way the 2D layer draws
// them (position, origin, image handle, rotation, scale), and between images
// and rectangles. Everything runs on the CPU from the images' pixmaps; nothing
// is drawn.
//
// Glossary:
//   quad   - one placed shape: four corners with their position in the mask
//            pixmap, and the mask itself (null: every pixel inside is solid;
//            else a pixel is solid where the mask's alpha is 128 or more).
//   layer  - one of 32 lists of stored quads, newest first; a bit mask names
//            a set of layers (bit i is layer i).
//   pool   - quads no layer holds any more, reused before new ones are made.
//
// A test builds the quad of an image or rectangle, tests it against the
// layers of collideMask and then stores copies in the layers of writeMask, so
// a quad never meets its own copy. Quads stay in their layers until
// ResetCollisions empties them. Layer 31 is the scratch layer of ImagesCollide
// and ImagesCollide2.
//
// Every call needs a current 2D context: without one nothing is tested or
// stored and the results are empty (0 for the pair tests). An image frame
// without a pixmap gets a cleared one (no solid pixels); a null image, a frame
// outside the image's frames, or a placement that is not finite collides with
// nothing and stores nothing.
#pragma once

#include <vector>

#include "graphics/image.h"

class TQuad : public Object {
 public:
  TQuad* link = nullptr;  // next quad in its layer or in the pool
  Ref<Object> id;         // the caller's tag, returned by a test that hits this quad
  Ref<TPixmap> mask;      // whose alpha decides the solid pixels; null = all solid
  int frame = 0;
  float minx = 0, miny = 0, maxx = 0, maxy = 0;  // bounding box of the corners
  float xyuv[16] = {};  // four corners (x, y, u, v): screen position, position in the mask 0..1

  // Corners in the order top-left, top-right, bottom-right, bottom-left of the
  // source picture, with (u, v) (0, 0), (1, 0), (1, 1), (0, 1).
  void SetCoords(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
};

// The 2D context's rotation-and-scale matrix (ix, iy, jx, jy), copied here by
// the 2D layer whenever it sends the matrix to its driver.
extern float CollisionTransform[4];

// The ids of the stored quads the image's quad at (x, y) hits (layers
// ascending, newest first within a layer; one entry per quad hit, null ids as
// null entries); the quad is then stored in the layers of writeMask.
std::vector<Ref<Object>> CollideImage(TImage* image, int x, int y, int frame, int collideMask, int writeMask,
                                      Object* id = nullptr);
// The same for a solid width x height rectangle whose local top-left corner is
// placed at (x, y); origin, rotation and scale apply as to an image.
std::vector<Ref<Object>> CollideRect(int x, int y, int width, int height, int collideMask, int writeMask,
                                     Object* id = nullptr);
// Empties the layers of mask (0: all 32) into the pool. Returns 0.
int ResetCollisions(int mask = 0);
// 1 when the two images overlap in a solid pixel under the current rotation
// and scale, else 0. Discards layer 31 and leaves image1's quad in it.
int ImagesCollide(TImage* image1, int x1, int y1, int frame1, TImage* image2, int x2, int y2, int frame2);
// The same with a rotation and scale for each image; the context's own
// rotation and scale are restored afterwards.
int ImagesCollide2(TImage* image1, int x1, int y1, int frame1, float rot1, float scaleX1, float scaleY1,
                   TImage* image2, int x2, int y2, int frame2, float rot2, float scaleX2, float scaleY2);

// The newest quad of a layer (null when it is empty or the index is outside
// 0 ... 31), and the head of the pool: for inspection; the chains follow `link`.
TQuad* CollisionLayer(int layer);
TQuad* CollisionQuadPool();
