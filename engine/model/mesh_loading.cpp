// Loading meshes from model files: the kvx reader under a mesh's interface.
#include "engine/model/model.h"
#include "engine/scene/mesh.h"
#include "media/stream_factory.h"

TMesh* TMesh::LoadAnimMesh(const std::string& file, TEntity* parent) {
  std::string name = file;
  const std::string old_ext = ".3ds";
  // A name ending in .3ds is looked up as the .kvx file with the same stem; for example,
  // "ship.3ds" opens "ship.kvx".
  if (name.size() >= old_ext.size() &&
      name.compare(name.size() - old_ext.size(), old_ext.size(), old_ext) == 0)
    name.replace(name.size() - old_ext.size(), old_ext.size(), ".kvx");
  // A file that cannot be opened gives a cube, not null.
  if (!OpenStream(name, 1, 0)) return CreateCube(nullptr);
  return TModel::LoadAnimKVX(name, parent);
}

TMesh* TMesh::LoadMesh(const std::string& file, TEntity* parent) {
  TMesh* model = LoadAnimMesh(file, nullptr);
  if (!model) return nullptr;
  model->HideEntity();
  // The hidden animated model is collapsed into one plain mesh and then freed, so the caller gets
  // a static mesh.
  TMesh* mesh = CollapseAnimMesh(model, nullptr);
  model->FreeEntity();
  mesh->class_name = "Mesh";
  if (parent) {
    mesh->AddParent(parent);
    mesh->RefreshMat(false);
  }
  return mesh;
}
