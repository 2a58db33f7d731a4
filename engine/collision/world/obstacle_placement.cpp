/*
 * Loads an entity's global matrix into the collision transform with z mirrored: the z of rows i
 * and j and of the translation flip sign, and so do the x and y of row k.
 */
#include "engine/collision/world/obstacle_placement.h"

#include "engine/scene/entity.h"

void TObstaclePlacement::Load(const TEntity& entity) {
  const float(*g)[4] = entity.mat.grid;
  C_UpdateVecObject(i, g[0][0], g[0][1], -g[0][2]);
  C_UpdateVecObject(j, g[1][0], g[1][1], -g[1][2]);
  C_UpdateVecObject(k, -g[2][0], -g[2][1], g[2][2]);
  C_UpdateVecObject(translation, g[3][0], g[3][1], -g[3][2]);
  C_UpdateMatrixObject(matrix, i, j, k);
  C_UpdateTFormObject(tform, matrix, translation);
}
