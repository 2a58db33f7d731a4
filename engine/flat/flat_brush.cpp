/*
 * Checks brush handles and forwards each call to the matching TBrush method. Creation, loading and
 * comparison go straight to TBrush's static functions without a check. The entity and surface
 * brush getters validate only the entity or surface.
 */
#include "engine/flat/flat_brush.h"

#include "engine/flat/handle_check.h"

namespace {

// Returns the brush as a reference, or raises with the function's name when the handle fails the
// check.
TBrush& Check(TBrush* brush, const char* function) { return CheckObject(brush, function, "brush"); }

}  // namespace

Ref<TBrush> CreateBrush(float red, float green, float blue) { return TBrush::CreateBrush(red, green, blue); }

Ref<TBrush> LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
  return TBrush::LoadBrush(file, flags, u_scale, v_scale);
}

int FreeBrush(TBrush* brush) { return Check(brush, "FreeBrush").FreeBrush(); }

int BrushColor(TBrush* brush, float red, float green, float blue) {
  return Check(brush, "BrushColor").BrushColor(red, green, blue);
}

int BrushAlpha(TBrush* brush, float alpha) { return Check(brush, "BrushAlpha").BrushAlpha(alpha); }
int BrushShininess(TBrush* brush, float shine) {
  return Check(brush, "BrushShininess").BrushShininess(shine);
}

int BrushTexture(TBrush* brush, TTexture* texture, int frame, int index) {
  return Check(brush, "BrushTexture").BrushTexture(texture, frame, index);
}

int BrushBlend(TBrush* brush, int blend) { return Check(brush, "BrushBlend").BrushBlend(blend); }
int BrushFX(TBrush* brush, int fx) { return Check(brush, "BrushFX").BrushFX(fx); }
TTexture* GetBrushTexture(TBrush* brush, int index) {
  return Check(brush, "GetBrushTexture").GetBrushTexture(index);
}
// The entity is checked first, and the result is whatever the brush's Copy returns.
Ref<TBrush> GetEntityBrush(TEntity* entity) { return CheckEntity(entity, "GetEntityBrush").brush->Copy(); }

Ref<TBrush> GetSurfaceBrush(TSurface* surface) {
  return CheckObject(surface, "GetSurfaceBrush", "surface").brush->Copy();
}

// Left unchecked because either brush may be null.
int CompareBrushes(TBrush* a, TBrush* b) { return TBrush::CompareBrushes(a, b); }
