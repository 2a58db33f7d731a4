// Run-time type information: types found by name or by object, their fields
// and methods reached by name, values passed as objects (numbers as their
// decimal text in a StringObject, strings and objects as themselves), arrays
// of one or more dimensions, and the metadata blocks of classes and members.
//
// Types come from the class descriptors registered with the run-time core
// (core/class_descriptor.h); classes registered since the last lookup are
// taken in by the next ForName, ForObject or EnumTypes. Types, fields and
// methods live for the rest of the run, so they are handed out as plain
// pointers. Failures raise RuntimeError with the texts of script_errors.h.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/class_descriptor.h"
#include "core/object.h"

class ArrayObject;
class TField;
class TMethod;
class TTypeId;

// A map key holding one class descriptor; keys order by descriptor address.
class TClass : public Object {
 public:
  const ClassDescriptor* handle = nullptr;
  TClass* SetClass(const ClassDescriptor* descriptor) {
    handle = descriptor;
    return this;
  }
  int Compare(const TClass& other) const;
};

class TMember : public Object {
 public:
  std::string _name;
  std::string _lowerName;      // for look-ups without regard to case
  TTypeId* _typeId = nullptr;  // a field's type or a method's result type
  std::string _meta;

  virtual std::string Name() const { return _name; }
  virtual TTypeId* TypeId() const { return _typeId; }
  // The value of key in the metadata block; the empty key gives the whole block.
  virtual std::string MetaData(const std::string& key) const;
};

class TField : public TMember {
 public:
  TTypeId* _owner = nullptr;  // the declaring type
  const ClassDeclaration* _declaration = nullptr;

  virtual TField* Init(const std::string& name, TTypeId* type, const std::string& meta, TTypeId* owner,
                       const ClassDeclaration* declaration);
  virtual Ref<Object> Get(Object* object) const;
  virtual int GetInt(Object* object) const;
  virtual long long GetLong(Object* object) const;
  virtual float GetFloat(Object* object) const;
  virtual double GetDouble(Object* object) const;
  virtual std::string GetString(Object* object) const;
  virtual void Set(Object* object, const Ref<Object>& value) const;
  virtual void SetInt(Object* object, int value) const;
  virtual void SetLong(Object* object, long long value) const;
  virtual void SetFloat(Object* object, float value) const;
  virtual void SetDouble(Object* object, double value) const;
  virtual void SetString(Object* object, const std::string& value) const;
};

class TMethod : public TMember {
 public:
  TTypeId* _selfTypeId = nullptr;
  const ClassDeclaration* _declaration = nullptr;
  std::vector<TTypeId*> _argTypes;

  virtual TMethod* Init(const std::string& name, TTypeId* result, const std::string& meta, TTypeId* self_type,
                        const ClassDeclaration* declaration, std::vector<TTypeId*> arg_types);
  virtual std::vector<TTypeId*> ArgTypes() const { return _argTypes; }
  // Calls the method of the object's own class (an override runs). Missing
  // arguments are 0, "" or null; more arguments than parameters raise "ERROR".
  virtual Ref<Object> Invoke(Object* object, const std::vector<Ref<Object>>& args) const;
};

class TTypeId : public Object {
 public:
  std::string _name;
  std::string _meta;
  const ClassDescriptor* _class = nullptr;
  int _size = 4;
  bool _resolved = false;  // _fields and _methods are made
  std::vector<Ref<TField>> _fields;
  std::vector<Ref<TMethod>> _methods;
  TTypeId* _super = nullptr;
  std::vector<TTypeId*> _derived;
  std::map<int, TTypeId*> _arrayTypes;  // array types made for this element type, by dimension count
  TTypeId* _elementType = nullptr;
  int _dimensions = 0;   // for an array type
  std::string _typeTag;  // element tag of new arrays, made on first use

  virtual std::string Name() const { return _name; }
  virtual std::string MetaData(const std::string& key) const;
  virtual TTypeId* SuperType() const { return _super; }
  virtual TTypeId* ArrayType(int dims = 1);
  virtual TTypeId* ElementType() const { return _elementType; }
  virtual int ExtendsType(const TTypeId* other) const;
  virtual const std::vector<TTypeId*>& DerivedTypes() const { return _derived; }
  virtual Ref<Object> NewObject() const;
  virtual std::vector<TField*> Fields() const;
  virtual std::vector<TMethod*> Methods() const;
  virtual TField* FindField(const std::string& name) const;
  virtual TMethod* FindMethod(const std::string& name) const;
  // The super type's members first, then this type's own, in order.
  virtual std::vector<TField*>& EnumFields(std::vector<TField*>& list) const;
  virtual std::vector<TMethod*>& EnumMethods(std::vector<TMethod*>& list) const;
  std::vector<TField*> EnumFields() const;
  std::vector<TMethod*> EnumMethods() const;

  virtual Ref<ArrayObject> NewArray(int length, const std::vector<int>& dims = {});
  virtual int ArrayLength(Object* array, int dim = 0) const;
  virtual int ArrayDimensions(Object* array) const;
  virtual Ref<Object> GetArrayElement(Object* array, int index) const;
  virtual void SetArrayElement(Object* array, int index, const Ref<Object>& value) const;

  // Names match without regard to case; "Int[]" and "TFoo[,]" name array types.
  static TTypeId* ForName(const std::string& name);
  static TTypeId* ForObject(const Object* object);
  // Every type known by name, in order of lower-case name.
  static std::vector<TTypeId*> EnumTypes();

  TTypeId* Init(const std::string& name, int size, const ClassDescriptor* cls, TTypeId* super);
  TTypeId* SetClass(const ClassDescriptor* cls);
  static void _Update();
  void _Resolve();

 private:
  const ArrayObject& CheckArray(Object* array) const;
};

// The built-in types, made by InitReflection.
extern TTypeId* ByteTypeId;
extern TTypeId* ShortTypeId;
extern TTypeId* IntTypeId;
extern TTypeId* LongTypeId;
extern TTypeId* FloatTypeId;
extern TTypeId* DoubleTypeId;
extern TTypeId* ObjectTypeId;
extern TTypeId* StringTypeId;
extern TTypeId* ArrayTypeId;

// The type of a type tag ("i", ":TFoo", "[,]f", ...), or null.
TTypeId* TagToTypeId(const std::string& tag);
// The value of key in a metadata block; raises "Malformed meta data".
std::string FindMetaValue(const std::string& meta, const std::string& key);
// Text to number as fields and arguments read it: optional sign, then decimal
// digits, "$" and hexadecimal or "%" and binary digits.
long long TextToLong(const std::string& text);
int TextToInt(const std::string& text);
// 1 for Byte ... Double.
bool IsNumberType(const TTypeId* type);

// Module start-up: idempotent.
void InitReflection();
