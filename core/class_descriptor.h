// Class descriptors: what the run-time type information knows of a class.
//
// A class that wants to be reachable by name (from scripts, through the type
// registry of script/) gets one constant TClassDescriptor, defined in its own
// .cpp file with the helpers of core/class_declare.h, and its module's
// initialiser registers it with RegisterClassDescriptor in start-up order.
// This header is deliberately small: a class header never needs it, only the
// file that defines the descriptor and the code that reads descriptors.
//
// A descriptor holds the super class's descriptor, the class name (which may
// end in a metadata block "{key=value ...}") and a declaration list ending at
// an entry of kind 0. Fields carry a typed accessor pair and methods a call
// thunk instead of offsets: the registry never does address arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "core/object.h"

// The C++ storage behind a field, parameter or result.
enum class ReflectKind : std::uint8_t { kNone, kNumber, kString, kObject };

// One value at the boundary between the registry and an accessor or thunk.
// Numbers fill both i and d, so that a reader takes whichever its type needs.
struct ReflectValue {
  std::int64_t i = 0;
  double d = 0;
  std::string s;
  Ref<Object> o;
};

using ReflectGetter = void (*)(Object& self, ReflectValue& out);
using ReflectSetter = void (*)(Object& self, const ReflectValue& in);
// Calls the method on self with args[0 .. arity-1]; the result goes to result.
using ReflectThunk = void (*)(Object& self, ReflectValue* args, ReflectValue& result);

struct ClassDeclaration {
  static constexpr int kEnd = 0, kConstant = 1, kLocal = 2, kField = 3, kGlobal = 4, kMethod = 6,
                       kFunction = 7;
  int kind = kEnd;
  const char* name = nullptr;
  const char* tag = nullptr;                 // type tag, may end in a metadata block
  ReflectKind storage = ReflectKind::kNone;  // fields: what the member holds
  ReflectGetter get = nullptr;
  ReflectSetter set = nullptr;  // null for a field scripts may only read
  ReflectThunk call = nullptr;
  int arity = 0;  // methods: number of parameters of the C++ function
};

struct ClassDescriptor {
  const ClassDescriptor* super = nullptr;  // none only for the root class
  const char* name = nullptr;
  const std::type_info* type = nullptr;            // the C++ class, for finding an object's class
  Object* (*create)() = nullptr;                   // none for classes made only by their own Create functions
  const ClassDeclaration* declarations = nullptr;  // ends at kind kEnd; may be null
  // 1 when the object is of this C++ class or derives from it.
  bool (*is_instance)(const Object& object) = nullptr;
  // Null when the object may be used through the type information, else the
  // error text (a freed scene entity, for example). Asked for the object's
  // class and each super class.
  const char* (*check)(const Object& object) = nullptr;
};

// Appends to the registered list (once per descriptor; a repeat is ignored).
void RegisterClassDescriptor(const ClassDescriptor& descriptor);
// The registered list in registration order, and its length.
const ClassDescriptor* const* RegisteredClassDescriptors(int& count);
// The descriptor of the object's class: its own class's, else that of the
// nearest registered class it derives from (other than the root class), else
// null (also for a null object).
const ClassDescriptor* ObjectClassDescriptor(const Object* object);
// The first error text the checks of the object's class chain give, or null.
const char* ObjectCheck(const Object& object);
// 1 when cls is base or extends it.
bool ClassExtends(const ClassDescriptor* cls, const ClassDescriptor* base);

// The root class, the string class and the array class of core/reflect_objects.h.
// They are known to the type registry from its start and are not in the
// registered list.
extern const ClassDescriptor kObjectClassDescriptor;
extern const ClassDescriptor kStringClassDescriptor;
extern const ClassDescriptor kArrayClassDescriptor;
