// Fuzz target for the kvx model reader: any bytes give a model or null (or
// one of the reader's header errors), never a crash, leak or hang.
#include <cstddef>
#include <cstdint>

#include "core/runtime_error.h"
#include "engine/global.h"
#include "engine/model/animation.h"
#include "engine/model/model.h"
#include "engine/scene/mesh.h"
#include "media/ram_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitEngine();
  if (size > (1u << 24)) return 0;
  Ref<TRamStream> stream = TRamStream::Create(data, int(size));
  try {
    if (TMesh* mesh = TModel::ReadKVX(*stream, "", nullptr)) {
      // Pose what was read, then free it all.
      TAnimation::AnimateMesh(mesh, 1.5f, 0, mesh->anim_seqs_last[0]);
      mesh->Animate(1, 1, 0, 0);
      TAnimation::UpdateAnimations(1);
    }
  } catch (const RuntimeError&) {
  }
  while (TEntity* e = TEntity::entity_list->First()) e->FreeEntity();
  return 0;
}
