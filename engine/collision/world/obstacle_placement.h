// The collision library's objects that place an obstacle in the world: the
// entity's global matrix, z mirrored into user space, as a Transform. The
// collision pass and picking each keep one and reload it per obstacle.
#pragma once

#include "engine/collision/collision_api.h"

class TEntity;

struct TObstaclePlacement {
  CVector* i = C_CreateVecObject(1, 0, 0);
  CVector* j = C_CreateVecObject(0, 1, 0);
  CVector* k = C_CreateVecObject(0, 0, 1);
  CVector* translation = C_CreateVecObject(0, 0, 0);
  CMatrix* matrix = C_CreateMatrixObject(i, j, k);
  CTransform* tform = C_CreateTFormObject(matrix, translation);

  // Loads entity's global placement into tform.
  void Load(const TEntity& entity);
};
