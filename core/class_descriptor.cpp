/*
 * Keeps one process-wide registry of class descriptors and finds the descriptor for a live object.
 * The three built-in descriptors are known by exact C++ type from the start;
 * RegisterClassDescriptor adds others by address and indexes them by type. For an object whose C++
 * class has no descriptor of its own, ObjectClassDescriptor falls back to the deepest registered
 * descriptor that accepts it, and keeps that answer until the next registration. ObjectCheck and
 * ClassExtends both walk the super chain.
 */
#include "core/class_descriptor.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/reflect_objects.h"

constinit const ClassDescriptor kObjectClassDescriptor{nullptr,         "Object",
                                                       &typeid(Object), [] { return new Object; },
                                                       nullptr,         [](const Object&) { return true; },
                                                       nullptr};
constinit const ClassDescriptor kStringClassDescriptor{
    &kObjectClassDescriptor,
    "String",
    &typeid(StringObject),
    []() -> Object* { return new StringObject; },
    nullptr,
    [](const Object& o) { return dynamic_cast<const StringObject*>(&o) != nullptr; },
    nullptr};
constinit const ClassDescriptor kArrayClassDescriptor{
    &kObjectClassDescriptor,
    "Array",
    &typeid(ArrayObject),
    nullptr,
    nullptr,
    [](const Object& o) { return dynamic_cast<const ArrayObject*>(&o) != nullptr; },
    nullptr};

namespace {

// list holds each registered descriptor once, in registration order; by_type answers exact C++
// types; nearest keeps fallback answers, null ones included.
struct Registry {
  std::vector<const ClassDescriptor*> list;
  std::unordered_map<std::type_index, const ClassDescriptor*> nearest;
  std::unordered_map<std::type_index, const ClassDescriptor*> by_type{
      {std::type_index(typeid(Object)), &kObjectClassDescriptor},
      {std::type_index(typeid(StringObject)), &kStringClassDescriptor},
      {std::type_index(typeid(ArrayObject)), &kArrayClassDescriptor}};
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

// A repeat of the same address is ignored after a linear scan. A descriptor with no type is
// reachable only through is_instance; one with a type already present replaces the earlier entry
// in by_type.
void RegisterClassDescriptor(const ClassDescriptor& descriptor) {
  Registry& r = TheRegistry();
  for (const ClassDescriptor* d : r.list) {
    if (d == &descriptor) return;
  }
  r.list.push_back(&descriptor);
  r.nearest.clear();
  if (descriptor.type) r.by_type[std::type_index(*descriptor.type)] = &descriptor;
}

// The returned pointer comes from the vector, so a later registration can invalidate it.
const ClassDescriptor* const* RegisteredClassDescriptors(int& count) {
  Registry& r = TheRegistry();
  count = int(r.list.size());
  return r.list.data();
}

const ClassDescriptor* ObjectClassDescriptor(const Object* object) {
  if (!object) return nullptr;
  Registry& r = TheRegistry();
  std::type_index type(typeid(*object));
  auto it = r.by_type.find(type);
  if (it != r.by_type.end()) return it->second;
  // A class without a descriptor of its own: the most derived registered
  // class it extends. The answer is kept per C++ class; a class registered
  // later replaces it (RegisterClassDescriptor clears the kept answers).
  auto kept = r.nearest.find(type);
  if (kept != r.nearest.end()) return kept->second;
  const ClassDescriptor* best = nullptr;
  for (const ClassDescriptor* d : r.list) {
    // ClassExtends(d, best) lets only a descendant of the current best replace it, so among
    // unrelated matches the first registered wins.
    if (d->is_instance && d->is_instance(*object) && (!best || ClassExtends(d, best))) best = d;
  }
  r.nearest[type] = best;
  return best;
}

// Runs each check from the object's own descriptor up to the root and returns the first message;
// null when none complains or no descriptor is found.
const char* ObjectCheck(const Object& object) {
  for (const ClassDescriptor* d = ObjectClassDescriptor(&object); d; d = d->super) {
    if (d->check) {
      if (const char* text = d->check(object)) return text;
    }
  }
  return nullptr;
}

// A class counts as extending itself; a null class extends nothing.
bool ClassExtends(const ClassDescriptor* cls, const ClassDescriptor* base) {
  for (; cls; cls = cls->super) {
    if (cls == base) return true;
  }
  return false;
}
