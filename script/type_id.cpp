/*
 * Builds and serves run-time type information: a registry maps lower-case names and class
 * descriptors to TTypeId objects, which are made lazily from the registered class descriptors by
 * parsing their declaration tables into TField and TMethod entries. Values cross this layer as
 * objects: numbers and strings travel as text in a StringObject, and other values travel as
 * objects; ReadValue and WriteValue convert between them by the member's type. Every lookup first
 * calls _Update, which runs InitReflection and then takes in descriptors registered since the last
 * call. Array types are made on demand, one per element type and dimension count, and cached.
 */
#include "script/type_id.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/class_declare.h"
#include "core/core_module.h"
#include "core/reflect_objects.h"
#include "core/runtime_error.h"
#include "script/script_errors.h"

// The built-in types are set by InitReflection and stay null until it has run.
TTypeId* ByteTypeId = nullptr;
TTypeId* ShortTypeId = nullptr;
TTypeId* IntTypeId = nullptr;
TTypeId* LongTypeId = nullptr;
TTypeId* FloatTypeId = nullptr;
TTypeId* DoubleTypeId = nullptr;
TTypeId* ObjectTypeId = nullptr;
TTypeId* StringTypeId = nullptr;
TTypeId* ArrayTypeId = nullptr;

namespace {

// Orders class keys by descriptor address through TClass::Compare, so that Registry::classes can
// be keyed on TClass.
struct ClassKeyLess {
  bool operator()(const TClass& a, const TClass& b) const { return a.Compare(b) < 0; }
};

// The class-level state. Types live for the rest of the run: the state is made
// once and never destroyed, and every type made is kept in `all`.
struct Registry {
  // _Update turns only the descriptors at positions count up to n into types, so each descriptor
  // gets exactly one type.
  int count = 0;                          // registered descriptors taken in
  std::map<std::string, TTypeId*> names;  // lower-case name -> type
  // Maps a descriptor to its type; ForObject uses it, and so does _Resolve when it looks up a
  // super type.
  std::map<TClass, TTypeId*, ClassKeyLess> classes;
  // Holds a reference to every type, which keeps the raw pointers in names, classes and the array
  // caches valid.
  std::vector<Ref<TTypeId>> all;
};

Registry& State() {
  // The registry is allocated and never freed, so it stays usable during static destruction at
  // exit.
  static Registry* registry = new Registry;
  return *registry;
}

std::string Lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TTypeId* NewType() {
  // The registry's all list owns the new type, and callers get only a raw pointer.
  Ref<TTypeId> t(new TTypeId);
  State().all.push_back(t);
  return t.get();
}

TClass Key(const ClassDescriptor* cls) {
  TClass key;
  key.SetClass(cls);
  return key;
}

// Splits "name{meta}" into name and meta (without braces).
void SplitMeta(std::string& text, std::string& meta) {
  meta.clear();
  std::size_t brace = text.find('{');
  if (brace == std::string::npos) return;
  // Example: "Speed{min=0 max=9}" gives the text "Speed" and the meta "min=0 max=9". pop_back
  // removes the final character, which is the closing brace.
  meta = text.substr(brace + 1);
  if (!meta.empty()) meta.pop_back();
  text.resize(brace);
}

std::string PrintNumber(const char* format, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

ReflectKind Category(const TTypeId* type) {
  if (IsNumberType(type)) return ReflectKind::kNumber;
  if (type == StringTypeId) return ReflectKind::kString;
  return ReflectKind::kObject;
}

// A value read from a field, element or result, as the object that carries it.
Ref<Object> ReadValue(const ReflectValue& v, const TTypeId* type) {
  // Integers are narrowed by bit pattern: Byte and Short read as unsigned and Int reads as signed,
  // so v.i = 300 read as a Byte gives "44".
  if (type == ByteTypeId) return StringObject::Create(std::to_string(std::uint8_t(v.i)));
  if (type == ShortTypeId) return StringObject::Create(std::to_string(std::uint16_t(v.i)));
  if (type == IntTypeId) return StringObject::Create(std::to_string(std::int32_t(std::uint32_t(v.i))));
  if (type == LongTypeId) return StringObject::Create(std::to_string(v.i));
  // The "#" flag keeps the decimal point, and 9 significant digits (17 for Double) are enough for
  // the text to parse back to the same value. For example, 1.0f gives "1.00000000".
  if (type == FloatTypeId) return StringObject::Create(PrintNumber("%#.9g", double(float(v.d))));
  if (type == DoubleTypeId) return StringObject::Create(PrintNumber("%#.17lg", v.d));
  if (type == StringTypeId) return StringObject::Create(v.s);
  // An object-typed value is returned as it is held, null included.
  return v.o;
}

// A value to be written into a field, element or argument of the given type.
ReflectValue WriteValue(const Ref<Object>& value, const TTypeId* type) {
  ReflectValue v;
  // A null value becomes empty text, which both strtod and TextToLong read as 0.
  if (IsNumberType(type)) {
    std::string text = value ? value->ToString() : std::string();
    if (type == FloatTypeId || type == DoubleTypeId) {
      v.d = std::strtod(text.c_str(), nullptr);
      if (type == FloatTypeId) v.d = double(float(v.d));
      // Both v.i and v.d are filled, so the value reaches the member whichever storage it uses.
      v.i = reflect_detail::ToInt64(v.d);
    } else {
      long long n = TextToLong(text);
      // Uses the same bit narrowing as ReadValue: "-1" written as a Byte stores 255, and
      // "4294967295" written as an Int stores -1.
      if (type == ByteTypeId) n = std::uint8_t(n);
      if (type == ShortTypeId) n = std::uint16_t(n);
      if (type == IntTypeId) n = std::int32_t(std::uint32_t(n));
      v.i = n;
      v.d = double(n);
    }
  } else if (type == StringTypeId) {
    v.s = value ? value->ToString() : std::string();
  } else if (value) {
    if (!ClassExtends(ObjectClassDescriptor(value.get()), type->_class))
      throw RuntimeError(script_errors::kError);
    if (const char* text = ObjectCheck(*value)) throw RuntimeError(text);
    v.o = value;
  }
  return v;
}

// Guards every field and method access: a null object, an object of the wrong class and a failed
// ObjectCheck each raise a RuntimeError with its own text.
void CheckSelf(const Object* object, const TTypeId* owner) {
  if (!object) throw RuntimeError(script_errors::kNullObject);
  if (!ClassExtends(ObjectClassDescriptor(object), owner->_class)) throw RuntimeError(script_errors::kError);
  if (const char* text = ObjectCheck(*object)) throw RuntimeError(text);
}

// This is the inverse of TagToTypeId, and NewArray uses it to build element tags. Int gives "i", a
// class Foo gives ":Foo", and each array level adds "[]". String is tested before Object because
// String extends Object.
std::string TypeIdToTag(const TTypeId* type) {
  if (type->ExtendsType(ArrayTypeId) && type->_elementType) return "[]" + TypeIdToTag(type->_elementType);
  if (type == StringTypeId) return "$";
  if (type->ExtendsType(ObjectTypeId)) return ":" + type->_name;
  if (type == ByteTypeId) return "b";
  if (type == ShortTypeId) return "s";
  if (type == IntTypeId) return "i";
  if (type == LongTypeId) return "l";
  if (type == FloatTypeId) return "f";
  if (type == DoubleTypeId) return "d";
  throw RuntimeError(script_errors::kError);
}

}  // namespace

// std::less gives a total order on pointers, even on pointers to unrelated objects.
int TClass::Compare(const TClass& other) const {
  std::less<const ClassDescriptor*> less;
  if (less(handle, other.handle)) return -1;
  if (less(other.handle, handle)) return 1;
  return 0;
}

bool IsNumberType(const TTypeId* type) {
  return type && (type == ByteTypeId || type == ShortTypeId || type == IntTypeId || type == LongTypeId ||
                  type == FloatTypeId || type == DoubleTypeId);
}

// Skips leading whitespace and reads an optional sign, then a "$" (hex) or "%" (binary) prefix,
// then digits up to the first one that is not valid in the base. "$1F" gives 31, "-%101" gives -5,
// "12ab" gives 12, and text with no digits gives 0.
long long TextToLong(const std::string& text) {
  std::size_t p = 0;
  while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  int base = 10;
  if (p < text.size() && text[p] == '$') {
    base = 16;
    ++p;
  } else if (p < text.size() && text[p] == '%') {
    base = 2;
    ++p;
  }
  std::uint64_t n = 0;  // unsigned: overflow wraps instead of being undefined
  for (; p < text.size(); ++p) {
    int c = std::tolower(static_cast<unsigned char>(text[p]));
    // 99 is no digit in any base, so any character other than 0-9 and a-f ends the loop.
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
    if (digit >= base) break;
    n = n * std::uint64_t(base) + std::uint64_t(digit);
  }
  // Negating an unsigned value wraps modulo 2^64, which after the cast gives the two's complement
  // value.
  if (negative) n = 0 - n;
  return static_cast<long long>(n);
}

int TextToInt(const std::string& text) {
  // Keeps the low 32 bits as a signed value: "4294967296" gives 0 and "$FFFFFFFF" gives -1.
  return std::int32_t(std::uint32_t(std::uint64_t(TextToLong(text))));
}

// meta holds space-separated key=value pairs, and a value may be double-quoted to hold spaces.
// With key "label", the meta min=0 label="Top speed" gives Top speed. An empty key returns the
// whole meta, and a missing key returns "". Keys match case-sensitively, and a malformed pair met
// before the match throws.
std::string FindMetaValue(const std::string& meta, const std::string& key) {
  if (key.empty()) return meta;
  std::size_t p = 0;
  while (p < meta.size()) {
    std::size_t eq = meta.find('=', p);
    if (eq == std::string::npos) throw RuntimeError(script_errors::kMalformedMetaData);
    std::string k = meta.substr(p, eq - p);
    std::string value;
    if (eq + 1 < meta.size() && meta[eq + 1] == '"') {
      std::size_t close = meta.find('"', eq + 2);
      if (close == std::string::npos) throw RuntimeError(script_errors::kMalformedMetaData);
      value = meta.substr(eq + 2, close - eq - 2);
      p = close + 1;
    } else {
      std::size_t space = meta.find(' ', eq + 1);
      if (space == std::string::npos) space = meta.size();
      value = meta.substr(eq + 1, space - eq - 1);
      p = space;
    }
    if (k == key) return value;
    // Skips one separating space; any further spaces become part of the next key.
    if (p < meta.size() && meta[p] == ' ') ++p;
  }
  return "";
}

std::string TMember::MetaData(const std::string& key) const { return FindMetaValue(_meta, key); }

// Fields.

TField* TField::Init(const std::string& name, TTypeId* type, const std::string& meta, TTypeId* owner,
                     const ClassDeclaration* declaration) {
  _name = name;
  // The lower-case copy serves the case-insensitive searches of FindField and FindMethod.
  _lowerName = Lower(name);
  _typeId = type;
  _meta = meta;
  _owner = owner;
  _declaration = declaration;
  return this;
}

Ref<Object> TField::Get(Object* object) const {
  CheckSelf(object, _owner);
  ReflectValue v;
  // The declaration's getter fills v according to its storage, and ReadValue then converts the
  // value by the field's type.
  _declaration->get(*object, v);
  return ReadValue(v, _typeId);
}

std::string TField::GetString(Object* object) const {
  Ref<Object> v = Get(object);
  // Object fields and null values read as empty text, so the numeric getters return 0 for them.
  if (Category(_typeId) == ReflectKind::kObject || !v) return "";
  return v->ToString();
}

int TField::GetInt(Object* object) const { return TextToInt(GetString(object)); }
long long TField::GetLong(Object* object) const { return TextToLong(GetString(object)); }
float TField::GetFloat(Object* object) const {
  return float(std::strtod(GetString(object).c_str(), nullptr));
}
double TField::GetDouble(Object* object) const { return std::strtod(GetString(object).c_str(), nullptr); }

void TField::Set(Object* object, const Ref<Object>& value) const {
  CheckSelf(object, _owner);
  // A declaration without a setter is read-only, and writing to it throws the generic error.
  if (!_declaration->set) throw RuntimeError(script_errors::kError);
  _declaration->set(*object, WriteValue(value, _typeId));
}

// The typed setters go through text, so they get the same WriteValue conversion and narrowing as
// writes from scripts.
void TField::SetInt(Object* object, int value) const { SetString(object, std::to_string(value)); }
void TField::SetLong(Object* object, long long value) const { SetString(object, std::to_string(value)); }
void TField::SetFloat(Object* object, float value) const {
  SetString(object, PrintNumber("%#.9g", double(value)));
}
void TField::SetDouble(Object* object, double value) const {
  SetString(object, PrintNumber("%#.17lg", value));
}
void TField::SetString(Object* object, const std::string& value) const {
  Set(object, StringObject::Create(value));
}

// Methods.

TMethod* TMethod::Init(const std::string& name, TTypeId* result, const std::string& meta, TTypeId* self_type,
                       const ClassDeclaration* declaration, std::vector<TTypeId*> arg_types) {
  _name = name;
  _lowerName = Lower(name);
  _typeId = result;
  _meta = meta;
  _selfTypeId = self_type;
  _declaration = declaration;
  _argTypes = std::move(arg_types);
  return this;
}

Ref<Object> TMethod::Invoke(Object* object, const std::vector<Ref<Object>>& args) const {
  CheckSelf(object, _selfTypeId);
  // A call may pass fewer arguments than declared; the missing ones stay default ReflectValues.
  // Passing more than declared throws.
  if (args.size() > _argTypes.size()) throw RuntimeError(script_errors::kError);
  // The vector is sized to the declared arity, so call receives one slot for every declared
  // argument.
  std::vector<ReflectValue> values(_argTypes.size());
  for (std::size_t i = 0; i < args.size(); ++i) values[i] = WriteValue(args[i], _argTypes[i]);
  ReflectValue result;
  _declaration->call(*object, values.data(), result);
  return ReadValue(result, _typeId);
}

// Types.

std::string TTypeId::MetaData(const std::string& key) const { return FindMetaValue(_meta, key); }

// Used for the built-in and array types. It marks the type resolved, so _Resolve never parses
// declarations for it. It registers the type under its lower-case name, replacing any earlier type
// of that name, and under cls when one is given.
TTypeId* TTypeId::Init(const std::string& name, int size, const ClassDescriptor* cls, TTypeId* super) {
  _name = name;
  _size = size;
  _class = cls;
  _super = super;
  _fields.clear();
  _methods.clear();
  _resolved = true;
  Registry& r = State();
  r.names[Lower(name)] = this;
  if (cls) r.classes[Key(cls)] = this;
  return this;
}

// The name and meta come from a descriptor name of the form "Name{meta}". _resolved stays false,
// so _Resolve parses the declarations later.
TTypeId* TTypeId::SetClass(const ClassDescriptor* cls) {
  std::string name = cls->name ? cls->name : "";
  SplitMeta(name, _meta);
  _name = name;
  _class = cls;
  Registry& r = State();
  r.names[Lower(name)] = this;
  r.classes[Key(cls)] = this;
  return this;
}

void TTypeId::_Update() {
  // InitReflection runs first so that ObjectTypeId and the number types exist before any
  // declaration is resolved.
  InitReflection();
  Registry& r = State();
  int n = 0;
  const ClassDescriptor* const* list = RegisteredClassDescriptors(n);
  if (n == r.count) return;
  std::vector<TTypeId*> work;
  // All the new types are created and registered before any is resolved, so a super type from the
  // same batch is found whatever its position.
  for (int i = r.count; i < n; ++i) work.push_back(NewType()->SetClass(list[i]));
  // count is advanced before resolving because _Resolve reaches ForName through TagToTypeId, which
  // re-enters _Update; that nested call then returns at once.
  r.count = n;
  for (TTypeId* t : work) t->_Resolve();
}

void TTypeId::_Resolve() {
  // The flag set just below makes each type resolve at most once.
  if (_resolved || !_class) return;
  _resolved = true;
  Registry& r = State();
  // Object is the default super type when the descriptor names none or its super descriptor has no
  // type.
  _super = ObjectTypeId;
  if (_class->super) {
    auto it = r.classes.find(Key(_class->super));
    if (it != r.classes.end()) _super = it->second;
  }
  if (_super) _super->_derived.push_back(this);
  if (!_class->declarations) return;
  for (const ClassDeclaration* d = _class->declarations; d->kind != ClassDeclaration::kEnd; ++d) {
    if (!d->name || !d->tag) continue;
    std::string tag = d->tag;
    std::string meta;
    SplitMeta(tag, meta);
    if (d->kind == ClassDeclaration::kField) {
      // Example: the tag "i{min=0}" gives the type Int with meta "min=0". An "i" tag on a member
      // stored as a string fails the storage comparison and is skipped.
      TTypeId* t = TagToTypeId(tag);
      // A field whose tag disagrees with what the member holds is left out.
      if (!t || !d->get || Category(t) != d->storage) continue;
      _fields.push_back(Ref<TField>((new TField)->Init(d->name, t, meta, this, d)));
    } else if (d->kind == ClassDeclaration::kMethod) {
      // Method tags read "(args)result": "($,i):TTypeId" takes a String and an Int and returns a
      // TTypeId. An empty result tag maps to null, so the method is dropped.
      std::size_t close = tag.find(')');
      if (close == std::string::npos || tag[0] != '(' || !d->call) continue;
      TTypeId* result = TagToTypeId(tag.substr(close + 1));
      if (!result) continue;
      std::vector<TTypeId*> args;
      std::string list = tag.substr(1, close - 1);
      bool ok = true;
      if (!list.empty()) {
        std::string piece;
        // Commas inside brackets mark dimensions, not separators: "[,]i,$" splits into "[,]i" and
        // "$".
        bool in_array = false;
        auto flush = [&] {
          TTypeId* t = TagToTypeId(piece);
          if (!t) ok = false;
          args.push_back(t);
          piece.clear();
        };
        for (char c : list) {
          if (c == '[') in_array = true;
          if (c == ']') in_array = false;
          if (c == ',' && !in_array) {
            flush();
          } else {
            piece += c;
          }
        }
        flush();
      }
      // An unknown type in any argument, or an argument count that differs from d->arity, drops
      // the method.
      if (!ok || int(args.size()) != d->arity) continue;
      _methods.push_back(Ref<TMethod>((new TMethod)->Init(d->name, result, meta, this, d, std::move(args))));
    }
  }
}

TTypeId* TagToTypeId(const std::string& tag) {
  // Examples: "[,]i" gives the two-dimensional Int array type, and ":pkg.Foo" looks up "Foo", the
  // text after the last dot, by name. An unknown letter gives null.
  if (tag.empty()) return nullptr;
  if (tag[0] == '[') {
    std::size_t close = tag.find(']');
    if (close == std::string::npos) return nullptr;
    int dims = 1;
    for (std::size_t i = 1; i < close; ++i) {
      if (tag[i] != ',') return nullptr;
      ++dims;
    }
    TTypeId* element = TagToTypeId(tag.substr(close + 1));
    return element ? element->ArrayType(dims) : nullptr;
  }
  if (tag[0] == ':') {
    std::string name = tag.substr(1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    return TTypeId::ForName(name);
  }
  if (tag == "b") return ByteTypeId;
  if (tag == "s") return ShortTypeId;
  if (tag == "i") return IntTypeId;
  if (tag == "l") return LongTypeId;
  if (tag == "f") return FloatTypeId;
  if (tag == "d") return DoubleTypeId;
  if (tag == "$") return StringTypeId;
  return nullptr;
}

// Repeated calls return the same cached type. Dimensions below 1 count as 1. The name takes the
// form "Int[,]". The super type is the one-dimensional array of the element's super type, or
// ArrayTypeId when the element has no super.
TTypeId* TTypeId::ArrayType(int dims) {
  if (dims < 1) dims = 1;
  auto it = _arrayTypes.find(dims);
  if (it != _arrayTypes.end()) return it->second;
  TTypeId* t = NewType();
  t->Init(_name + "[" + std::string(std::size_t(dims - 1), ',') + "]", 4, &kArrayClassDescriptor, nullptr);
  t->_elementType = this;
  t->_dimensions = dims;
  t->_super = _super ? _super->ArrayType(1) : ArrayTypeId;
  _arrayTypes[dims] = t;
  return t;
}

// Walks the super chain starting at this type, so a type extends itself. It returns 1 or 0 to
// match the Int result in its script tag.
int TTypeId::ExtendsType(const TTypeId* other) const {
  for (const TTypeId* t = this; t; t = t->_super) {
    if (t == other) return 1;
  }
  return 0;
}

Ref<Object> TTypeId::NewObject() const {
  // Array types and classes without a create function cannot be made here; arrays come from
  // NewArray.
  if (!_class || !_class->create || _elementType) throw RuntimeError(script_errors::kCannotCreate);
  return Ref<Object>(_class->create());
}

std::vector<TField*> TTypeId::Fields() const {
  std::vector<TField*> out;
  for (const auto& f : _fields) out.push_back(f.get());
  return out;
}

std::vector<TMethod*> TTypeId::Methods() const {
  std::vector<TMethod*> out;
  for (const auto& m : _methods) out.push_back(m.get());
  return out;
}

TField* TTypeId::FindField(const std::string& name) const {
  std::string wanted = Lower(name);
  // Searches this type first and then its supers, so a subclass member hides a super member with
  // the same lower-case name.
  for (const TTypeId* t = this; t; t = t->_super) {
    for (const auto& f : t->_fields) {
      if (f->_lowerName == wanted) return f.get();
    }
  }
  return nullptr;
}

TMethod* TTypeId::FindMethod(const std::string& name) const {
  std::string wanted = Lower(name);
  for (const TTypeId* t = this; t; t = t->_super) {
    for (const auto& m : t->_methods) {
      if (m->_lowerName == wanted) return m.get();
    }
  }
  return nullptr;
}

std::vector<TField*>& TTypeId::EnumFields(std::vector<TField*>& list) const {
  // The super's members come first, so the list runs from the root type down.
  if (_super) _super->EnumFields(list);
  for (const auto& f : _fields) list.push_back(f.get());
  return list;
}

std::vector<TMethod*>& TTypeId::EnumMethods(std::vector<TMethod*>& list) const {
  if (_super) _super->EnumMethods(list);
  for (const auto& m : _methods) list.push_back(m.get());
  return list;
}

std::vector<TField*> TTypeId::EnumFields() const {
  std::vector<TField*> list;
  return EnumFields(list);
}

std::vector<TMethod*> TTypeId::EnumMethods() const {
  std::vector<TMethod*> list;
  return EnumMethods(list);
}

// Arrays.

const ArrayObject& TTypeId::CheckArray(Object* array) const {
  // Checks that this is an array type and that the object is an ArrayObject; the array's own tag
  // is not compared with this type.
  if (!_elementType) throw RuntimeError(script_errors::kNotArrayType);
  auto* a = dynamic_cast<ArrayObject*>(array);
  if (!a) throw RuntimeError(script_errors::kNotArray);
  return *a;
}

Ref<ArrayObject> TTypeId::NewArray(int length, const std::vector<int>& dims) {
  if (!_elementType) throw RuntimeError(script_errors::kNotArrayType);
  // The element tag is computed on first use and cached in the element type.
  if (_elementType->_typeTag.empty()) _elementType->_typeTag = TypeIdToTag(_elementType);
  // When dims is empty, the array has one dimension of the given length; otherwise dims is used
  // and length is ignored.
  return ArrayObject::Create(_elementType->_typeTag, dims.empty() ? std::vector<int>{length} : dims);
}

int TTypeId::ArrayLength(Object* array, int dim) const { return CheckArray(array).Length(dim); }

int TTypeId::ArrayDimensions(Object* array) const { return CheckArray(array).Dimensions(); }

Ref<Object> TTypeId::GetArrayElement(Object* array, int index) const {
  ReflectValue v;
  CheckArray(array).Get(index, v);
  return ReadValue(v, _elementType);
}

void TTypeId::SetArrayElement(Object* array, int index, const Ref<Object>& value) const {
  // CheckArray returns only a const reference, while Set needs to write.
  ArrayObject& a = const_cast<ArrayObject&>(CheckArray(array));
  ReflectValue v = WriteValue(value, _elementType);
  a.Set(index, v);
}

// Lookups.

TTypeId* TTypeId::ForName(const std::string& name) {
  _Update();
  Registry& r = State();
  std::string key = Lower(name);
  // Names ending in "]" are array names: "Foo[,]" looks up "foo" and returns its two-dimensional
  // array type. Anything but commas between the brackets gives null.
  if (!key.empty() && key.back() == ']') {
    std::size_t open = key.find('[');
    if (open == std::string::npos) return nullptr;
    int dims = 1;
    for (std::size_t i = open + 1; i + 1 < key.size(); ++i) {
      if (key[i] != ',') return nullptr;
      ++dims;
    }
    auto it = r.names.find(key.substr(0, open));
    return it == r.names.end() ? nullptr : it->second->ArrayType(dims);
  }
  auto it = r.names.find(key);
  return it == r.names.end() ? nullptr : it->second;
}

TTypeId* TTypeId::ForObject(const Object* object) {
  _Update();
  if (!object) return nullptr;
  if (auto* array = dynamic_cast<const ArrayObject*>(object)) {
    // An empty array maps to ArrayTypeId whatever its tag.
    if (array->Count() == 0) return ArrayTypeId;
    TTypeId* element = TagToTypeId(array->Tag());
    return element ? element->ArrayType(array->Dimensions()) : nullptr;
  }
  Registry& r = State();
  // Other objects are found by their exact class descriptor, so a class whose descriptor was never
  // registered gives null.
  auto it = r.classes.find(Key(ObjectClassDescriptor(object)));
  return it == r.classes.end() ? nullptr : it->second;
}

std::vector<TTypeId*> TTypeId::EnumTypes() {
  _Update();
  std::vector<TTypeId*> out;
  // Returns one entry per registered name in lower-case name order, including the array types made
  // so far.
  for (const auto& [name, type] : State().names) out.push_back(type);
  return out;
}

// The type information's own classes, reachable by name like any other.

namespace {

constinit const ClassDeclaration kMemberDeclarations[] = {OSTREL_METHOD(TMember, Name, "()$"),
                                                          OSTREL_METHOD(TMember, TypeId, "():TTypeId"),
                                                          OSTREL_METHOD(TMember, MetaData, "($)$"),
                                                          {}};
constinit const ClassDeclaration kTypeIdDeclarations[] = {OSTREL_METHOD(TTypeId, Name, "()$"),
                                                          OSTREL_METHOD(TTypeId, MetaData, "($)$"),
                                                          OSTREL_METHOD(TTypeId, SuperType, "():TTypeId"),
                                                          OSTREL_METHOD(TTypeId, ElementType, "():TTypeId"),
                                                          OSTREL_METHOD(TTypeId, ExtendsType, "(:TTypeId)i"),
                                                          {}};
// TClass declares no members; TField and TMethod reach the methods of TMember through their super
// descriptor.
constinit const ClassDescriptor kClassClass =
    OSTREL_CLASS(TClass, "TClass", &kObjectClassDescriptor, nullptr);
constinit const ClassDescriptor kMemberClass =
    OSTREL_CLASS(TMember, "TMember", &kObjectClassDescriptor, kMemberDeclarations);
constinit const ClassDescriptor kFieldClass = OSTREL_CLASS(TField, "TField", &kMemberClass, nullptr);
constinit const ClassDescriptor kMethodClass = OSTREL_CLASS(TMethod, "TMethod", &kMemberClass, nullptr);
constinit const ClassDescriptor kTypeIdClass =
    OSTREL_CLASS(TTypeId, "TTypeId", &kObjectClassDescriptor, kTypeIdDeclarations);

}  // namespace

// Runs once. Number types have no class and no super, so they do not extend ObjectTypeId, and
// TypeIdToTag reaches their letters only through the equality tests.
void InitReflection() {
  static bool done = false;
  if (done) return;
  done = true;
  InitCore();
  RegisterClassDescriptor(kClassClass);
  RegisterClassDescriptor(kMemberClass);
  RegisterClassDescriptor(kFieldClass);
  RegisterClassDescriptor(kMethodClass);
  State();
  RegisterClassDescriptor(kTypeIdClass);
  ByteTypeId = NewType()->Init("Byte", 1, nullptr, nullptr);
  ShortTypeId = NewType()->Init("Short", 2, nullptr, nullptr);
  IntTypeId = NewType()->Init("Int", 4, nullptr, nullptr);
  LongTypeId = NewType()->Init("Long", 8, nullptr, nullptr);
  FloatTypeId = NewType()->Init("Float", 4, nullptr, nullptr);
  DoubleTypeId = NewType()->Init("Double", 8, nullptr, nullptr);
  ObjectTypeId = NewType()->Init("Object", 4, &kObjectClassDescriptor, nullptr);
  StringTypeId = NewType()->Init("String", 4, &kStringClassDescriptor, ObjectTypeId);
  ArrayTypeId = NewType()->Init("Null[]", 4, &kArrayClassDescriptor, ObjectTypeId);
}
