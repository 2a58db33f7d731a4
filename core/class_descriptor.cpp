#include "core/class_descriptor.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/reflect_objects.h"

constinit const ClassDescriptor kObjectClassDescriptor{nullptr, "Object", &typeid(Object),
                                                       [] { return new Object; }, nullptr};
constinit const ClassDescriptor kStringClassDescriptor{&kObjectClassDescriptor, "String", &typeid(StringObject),
                                                       []() -> Object* { return new StringObject; }, nullptr};
constinit const ClassDescriptor kArrayClassDescriptor{&kObjectClassDescriptor, "Array", &typeid(ArrayObject),
                                                      nullptr, nullptr};

namespace {

struct Registry {
  std::vector<const ClassDescriptor*> list;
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

void RegisterClassDescriptor(const ClassDescriptor& descriptor) {
  Registry& r = TheRegistry();
  for (const ClassDescriptor* d : r.list) {
    if (d == &descriptor) return;
  }
  r.list.push_back(&descriptor);
  if (descriptor.type) r.by_type[std::type_index(*descriptor.type)] = &descriptor;
}

const ClassDescriptor* const* RegisteredClassDescriptors(int& count) {
  Registry& r = TheRegistry();
  count = int(r.list.size());
  return r.list.data();
}

const ClassDescriptor* ObjectClassDescriptor(const Object* object) {
  if (!object) return nullptr;
  Registry& r = TheRegistry();
  auto it = r.by_type.find(std::type_index(typeid(*object)));
  return it == r.by_type.end() ? nullptr : it->second;
}

bool ClassExtends(const ClassDescriptor* cls, const ClassDescriptor* base) {
  for (; cls; cls = cls->super) {
    if (cls == base) return true;
  }
  return false;
}

