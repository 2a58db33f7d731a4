/*
 * Forwards model loading and animation calls to TMesh and to the checked entity. The three
 * trailing functions ignore their arguments and always return 0.
 */
#include "engine/flat/flat_model.h"

#include "engine/flat/handle_check.h"

// ---- Loading ----

TMesh* LoadAnimMesh(const std::string& file, TEntity* parent) {
  return TMesh::LoadAnimMesh(file, CheckOptionalEntity(parent, "LoadAnimMesh", "parent"));
}

TMesh* LoadMesh(const std::string& file, TEntity* parent) {
  return TMesh::LoadMesh(file, CheckOptionalEntity(parent, "LoadMesh", "parent"));
}

// ---- Animation ----

int Animate(TEntity* entity, int mode, float speed, int seq, int trans) {
  // No mesh type test is made here, unlike in the mesh layer, so any live entity passes the check.
  return CheckEntity(entity, "Animate").Animate(mode, speed, seq, trans);
}

int SetAnimTime(TEntity* entity, float time, int seq) {
  return CheckEntity(entity, "SetAnimTime").SetAnimTime(time, seq);
}

// first, last and seq pass on unchanged; the new sequence number, or 0, comes from the entity
// method.
int ExtractAnimSeq(TEntity* entity, int first, int last, int seq) {
  return CheckEntity(entity, "ExtractAnimSeq").ExtractAnimSeq(first, last, seq);
}

int AnimSeq(TEntity* entity) { return CheckEntity(entity, "AnimSeq").AnimSeq(); }
int AnimLength(TEntity* entity) { return CheckEntity(entity, "AnimLength").AnimLength(); }
float AnimTime(TEntity* entity) { return CheckEntity(entity, "AnimTime").AnimTime(); }
int Animating(TEntity* entity) { return CheckEntity(entity, "Animating").Animating(); }

// These functions make no handle check, so even a null entity returns 0 without raising.
int LoadAnimSeq(TEntity* /*entity*/, const std::string& /*file*/) { return 0; }
int SetAnimKey(TEntity* /*entity*/, int /*frame*/, int /*pos_key*/, int /*rot_key*/, int /*scale_key*/) {
  return 0;
}
int AddAnimSeq(TEntity* /*entity*/, int /*length*/) { return 0; }
