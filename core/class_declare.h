// Helpers for writing a class descriptor (core/class_descriptor.h): one line
// per field or method. Include this only in the .cpp file that defines a
// descriptor.
//
//   constinit const ClassDeclaration kShipDeclarations[] = {
//       OSTREL_FIELD(TShip, speed, "f{max=10}"),
//       OSTREL_METHOD(TShip, Boost, "(i)i"),
//       {}};
//   constinit const ClassDescriptor kShipClass =
//       OSTREL_CLASS(TShip, "TShip", &kObjectClassDescriptor, kShipDeclarations);
//
// Accessors and thunks check the object's C++ class with dynamic_cast and
// convert every value to the member's own C++ type, so a tag that disagrees
// with the member can give a wrong number but never touch the wrong memory.
// An object argument of the wrong class, or null where the C++ function takes
// a reference or (unless declared with OSTREL_METHOD_NULLABLE) a pointer,
// raises "ERROR".
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "core/class_descriptor.h"
#include "core/runtime_error.h"

namespace reflect_detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
constexpr bool kIsObjectPointer =
    std::conjunction_v<std::is_pointer<T>,
                       std::is_base_of<Object, std::remove_cv_t<std::remove_pointer_t<T>>>>;

template <class M>
constexpr ReflectKind StorageOf() {
  using T = std::remove_cvref_t<M>;
  if constexpr (std::is_arithmetic_v<T>) {
    return ReflectKind::kNumber;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ReflectKind::kString;
  } else {
    static_assert(IsRef<T>::value || kIsObjectPointer<T>,
                  "a reflected member holds a number, a string or an object");
    return ReflectKind::kObject;
  }
}

// A double as a 64-bit integer without undefined behaviour: truncated, NaN
// gives 0 and the ends of the range saturate.
inline std::int64_t ToInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775807.0) return INT64_MAX;
  if (d <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(d);
}

template <class T>
void Store(ReflectValue& out, const T& v) {
  if constexpr (std::is_floating_point_v<T>) {
    out.d = double(v);
    out.i = ToInt64(out.d);
  } else if constexpr (std::is_arithmetic_v<T>) {
    out.i = std::int64_t(v);
    out.d = double(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.s = v;
  } else if constexpr (IsRef<T>::value) {
    out.o = v.get();
  } else {
    static_assert(kIsObjectPointer<T>, "a reflected value is a number, a string or an object");
    out.o = const_cast<std::remove_cv_t<std::remove_pointer_t<T>>*>(v);
  }
}

template <class U>
U* Cast(const Ref<Object>& o) {
  if (!o) return nullptr;
  U* p = dynamic_cast<U*>(o.get());
  if (!p) throw RuntimeError("ERROR");
  return p;
}

// A value as the C++ parameter or member type P. A pointer parameter refuses
// null unless the method is declared as taking it.
template <class P, bool kNullable = true>
decltype(auto) Load(const ReflectValue& in) {
  using T = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<T, bool>) {
    return in.i != 0;
  } else if constexpr (std::is_floating_point_v<T>) {
    return T(in.d);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<T>(in.i);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return (in.s);
  } else if constexpr (IsRef<T>::value) {
    using U = std::remove_pointer_t<decltype(std::declval<T>().get())>;
    return T(Cast<U>(in.o));
  } else if constexpr (kIsObjectPointer<T>) {
    auto* p = Cast<std::remove_cv_t<std::remove_pointer_t<T>>>(in.o);
    if (!kNullable && !p) throw RuntimeError("ERROR");
    return p;
  } else {
    static_assert(std::is_lvalue_reference_v<P> && std::is_base_of_v<Object, T>,
                  "a reflected parameter is a number, a string, an object pointer or an object reference");
    T* p = Cast<T>(in.o);
    if (!p) throw RuntimeError("ERROR");
    return static_cast<P>(*p);
  }
}

template <class Self>
Self& SelfAs(Object& self) {
  auto* p = dynamic_cast<Self*>(&self);
  if (!p) throw RuntimeError("ERROR");
  return *p;
}

template <class T>
struct Member;
template <class C, class M>
struct Member<M C::*> {
  using Class = C;
  using Type = M;
};

template <auto P>
void FieldGet(Object& self, ReflectValue& out) {
  using Mb = Member<decltype(P)>;
  Store(out, SelfAs<typename Mb::Class>(self).*P);
}

template <auto P>
void FieldSet(Object& self, const ReflectValue& in) {
  using Mb = Member<decltype(P)>;
  SelfAs<typename Mb::Class>(self).*P = Load<typename Mb::Type>(in);
}

template <class F>
struct Method;
template <class C, class R, class... A>
struct Method<R (C::*)(A...)> {
  using Class = C;
  static constexpr int kArity = int(sizeof...(A));
  template <auto M, bool kNullable, std::size_t... I>
  static void Invoke(C& obj, ReflectValue* args, ReflectValue& result, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (obj.*M)(Load<A, kNullable>(args[I])...);
    } else {
      Store(result, (obj.*M)(Load<A, kNullable>(args[I])...));
    }
  }
};
template <class C, class R, class... A>
struct Method<R (C::*)(A...) const> {
  using Class = C;
  static constexpr int kArity = int(sizeof...(A));
  template <auto M, bool kNullable, std::size_t... I>
  static void Invoke(C& obj, ReflectValue* args, ReflectValue& result, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (obj.*M)(Load<A, kNullable>(args[I])...);
    } else {
      Store(result, (obj.*M)(Load<A, kNullable>(args[I])...));
    }
  }
};

template <auto M, bool kNullable>
void Call(Object& self, ReflectValue* args, ReflectValue& result) {
  using Mt = Method<decltype(M)>;
  Mt::template Invoke<M, kNullable>(SelfAs<typename Mt::Class>(self), args, result,
                                    std::make_index_sequence<std::size_t(Mt::kArity)>());
}

template <class C>
Object* Create() {
  return new C;
}

template <class C>
bool IsInstance(const Object& object) {
  return dynamic_cast<const C*>(&object) != nullptr;
}

}  // namespace reflect_detail

#define OSTREL_FIELD(Class, member, tag)                                                                 \
  ClassDeclaration {                                                                                     \
    ClassDeclaration::kField, #member, tag, reflect_detail::StorageOf<decltype(Class::member)>(),        \
        &reflect_detail::FieldGet<&Class::member>, &reflect_detail::FieldSet<&Class::member>, nullptr, 0 \
  }
// A field scripts may read but not write (plain back pointers, derived values).
#define OSTREL_READONLY_FIELD(Class, member, tag)                                                 \
  ClassDeclaration {                                                                              \
    ClassDeclaration::kField, #member, tag, reflect_detail::StorageOf<decltype(Class::member)>(), \
        &reflect_detail::FieldGet<&Class::member>, nullptr, nullptr, 0                            \
  }
#define OSTREL_METHOD(Class, method, tag) OSTREL_METHOD_AS(method, tag, &Class::method)
// For a method whose object pointer parameters accept null.
#define OSTREL_METHOD_NULLABLE(Class, method, tag) OSTREL_DECLARE_METHOD(method, tag, &Class::method, true)
// For an overloaded method: the member function pointer given with its type,
// static_cast<int (TFoo::*)(int)>(&TFoo::Boost).
#define OSTREL_METHOD_AS(method, tag, pointer) OSTREL_DECLARE_METHOD(method, tag, pointer, false)
#define OSTREL_DECLARE_METHOD(method, tag, pointer, nullable)                                       \
  ClassDeclaration {                                                                                \
    ClassDeclaration::kMethod, #method, tag, ReflectKind::kNone, nullptr, nullptr,                  \
        &reflect_detail::Call<pointer, nullable>, reflect_detail::Method<decltype(pointer)>::kArity \
  }
// A descriptor for Class with the given super descriptor (an address) and
// declaration list; OSTREL_CLASS_NEW also lets the registry make new objects,
// OSTREL_CLASS_CHECKED gives a check of usable objects.
#define OSTREL_CLASS(Class, name, super, declarations)                                              \
  ClassDescriptor {                                                                                 \
    super, name, &typeid(Class), nullptr, declarations, &reflect_detail::IsInstance<Class>, nullptr \
  }
#define OSTREL_CLASS_NEW(Class, name, super, declarations)                     \
  ClassDescriptor {                                                            \
    super, name, &typeid(Class), &reflect_detail::Create<Class>, declarations, \
        &reflect_detail::IsInstance<Class>, nullptr                            \
  }
#define OSTREL_CLASS_CHECKED(Class, name, super, declarations, check)                             \
  ClassDescriptor {                                                                               \
    super, name, &typeid(Class), nullptr, declarations, &reflect_detail::IsInstance<Class>, check \
  }
