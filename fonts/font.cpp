/*
 * Registry of font loaders kept as one singly linked chain, newest first; LoadFont returns the
 * first non-null font a loader gives.
 */
#include "fonts/font.h"

namespace {
TFontLoader* loader_head = nullptr;
}

void AddFontLoader(TFontLoader* loader) {
  // The oldest loader has a null _succ, so the loop catches it.
  if (!loader || loader->_succ) return;
  for (TFontLoader* l = loader_head; l; l = l->_succ)
    if (l == loader) return;
  loader->Retain();  // the chain keeps its loaders for the rest of the run
  loader->_succ = loader_head;
  loader_head = loader;
}

TFontLoader* FontLoaders() { return loader_head; }

Ref<TFont> LoadFont(const StreamLocation& url, int size, int style) {
  for (TFontLoader* loader = loader_head; loader; loader = loader->_succ) {
    Ref<TFont> font = loader->LoadFont(url, size, style);
    if (font) return font;
  }
  return nullptr;
}
