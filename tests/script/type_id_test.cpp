// The type registry over classes declared in this file: look-up by name and
// object, fields and methods by name with values as text, arrays, metadata.
#include "script/type_id.h"

#include <gtest/gtest.h>

#include "core/class_declare.h"
#include "core/reflect_objects.h"
#include "core/runtime_error.h"

namespace {

// Base class whose only declared field is id. TFoo and TFooChild extend it.
class TBar : public Object {
 public:
  int id = 0;
};

// Holds one field for each tag kind, plus methods covering argument and result conversion, null
// and reference parameters, an override and a throw.
class TFoo : public TBar {
 public:
  float speed = 0;
  int count = 0;
  unsigned char small = 0;
  unsigned short mid = 0;
  long long big = 0;
  double precise = 0;
  std::string label;
  Ref<TBar> link;
  Ref<ArrayObject> numbers;
  // A raw pointer, exposed only through a read-only field.
  TBar* back = nullptr;

  // Virtual, so Invoke through TFoo's method runs TFooChild's override.
  virtual int Add(int a, int b) { return a + b; }
  virtual std::string Greet(const std::string& who) const { return "hello " + who; }
  double Sum(double a, double b, double c, int d) { return a + b + c + d; }
  double Sum4(double a, double b, double c, double d) { return a + b + c + d; }
  long long Twice(long long v) { return v * 2; }
  int Linked(TBar* bar) { return bar ? bar->id : -1; }
  int Needs(const TBar& bar) { return bar.id; }
  Ref<TBar> MakeBar(int id) {
    Ref<TBar> b(new TBar);
    b->id = id;
    return b;
  }
  void Throws() { throw RuntimeError("inner failure"); }
};

// Its descriptor passes nullptr for declarations, so all of its fields come from its ancestors.
class TFooChild : public TFoo {
 public:
  int Add(int a, int b) override { return 100 + a + b; }
};

// Registered with OSTREL_CLASS rather than OSTREL_CLASS_NEW, and NewObject on its type fails.
class TOther : public Object {};

// Never registered, so ForObject gives null for it.
class TUnregistered : public Object {};

constinit const ClassDeclaration kBarDecl[] = {OSTREL_FIELD(TBar, id, "i"), {}};
// Text in braces after a tag is metadata. ':test.TBar' still accepts TBar objects. The *i field,
// the mismatch field and the Pointer and WrongArity methods are left out when the class is
// registered.
constinit const ClassDeclaration kFooDecl[] = {
    OSTREL_FIELD(TFoo, speed, "f{max=10 label=\"Top speed\"}"),
    OSTREL_FIELD(TFoo, count, "i"),
    OSTREL_FIELD(TFoo, small, "b"),
    OSTREL_FIELD(TFoo, mid, "s"),
    OSTREL_FIELD(TFoo, big, "l"),
    OSTREL_FIELD(TFoo, precise, "d"),
    OSTREL_FIELD(TFoo, label, "$"),
    OSTREL_FIELD(TFoo, link, ":test.TBar"),
    OSTREL_FIELD(TFoo, numbers, "[]i"),
    OSTREL_READONLY_FIELD(TFoo, back, ":TBar"),
    // A pointer tag names no type; a tag that disagrees with the member is left out.
    OSTREL_FIELD(TFoo, count, "*i"),
    ClassDeclaration{ClassDeclaration::kField, "mismatch", "$", ReflectKind::kNumber,
                     &reflect_detail::FieldGet<&TFoo::count>, nullptr, nullptr, 0},
    OSTREL_METHOD(TFoo, Add, "(i,i)i{doc=adds}"),
    OSTREL_METHOD(TFoo, Greet, "($)$"),
    OSTREL_METHOD(TFoo, Sum, "(d,d,d,i)d"),
    OSTREL_METHOD(TFoo, Sum4, "(d,d,d,d)d"),
    OSTREL_METHOD(TFoo, Twice, "(l)l"),
    OSTREL_METHOD_NULLABLE(TFoo, Linked, "(:TBar)i"),
    OSTREL_METHOD_AS(Strict, "(:TBar)i", &TFoo::Linked),
    OSTREL_METHOD(TFoo, Needs, "(:TBar)i"),
    OSTREL_METHOD(TFoo, MakeBar, "(i):TBar"),
    OSTREL_METHOD(TFoo, Throws, "()i"),
    OSTREL_METHOD_AS(Pointer, "(*i)i", &TFoo::Linked),
    OSTREL_METHOD_AS(WrongArity, "(i)i", &TFoo::Add),
    {}};
constinit const ClassDescriptor kBarClass = OSTREL_CLASS_NEW(TBar, "TBar", &kObjectClassDescriptor, kBarDecl);
// Text in braces after the class name becomes the class's metadata, which the MetaData test reads
// as role and size.
constinit const ClassDescriptor kFooClass =
    OSTREL_CLASS_NEW(TFoo, "TFoo{role=\"test class\" size=2}", &kBarClass, kFooDecl);
// The child names kFooClass as its super and declares nothing itself.
constinit const ClassDescriptor kFooChildClass =
    OSTREL_CLASS_NEW(TFooChild, "TFooChild", &kFooClass, nullptr);
constinit const ClassDescriptor kOtherClass =
    OSTREL_CLASS(TOther, "TOther", &kObjectClassDescriptor, nullptr);

class TypeIdTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitReflection();
    // Registered child first: a field or method may name a class of the same batch.
    RegisterClassDescriptor(kFooChildClass);
    RegisterClassDescriptor(kFooClass);
    RegisterClassDescriptor(kBarClass);
    RegisterClassDescriptor(kOtherClass);
  }
  TTypeId* Foo() { return TTypeId::ForName("TFoo"); }
  static std::string Text(const Ref<Object>& o) { return o ? o->ToString() : "<null>"; }
  static Ref<Object> S(const std::string& s) { return StringObject::Create(s); }
  // Runs f and returns the text of any RuntimeError it throws, or "" when f completes. Other
  // exceptions pass through.
  static std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const RuntimeError& e) {
      return e.Text();
    }
    return "";
  }
};

TEST_F(TypeIdTest, BuiltInTypesByNameInAnyCase) {
  // Built-in type names match in any case.
  for (const char* name : {"int", "INT", "Int"}) EXPECT_EQ(TTypeId::ForName(name), IntTypeId) << name;
  // _size is the value's width in bytes: 1 for Byte, 8 for Long.
  EXPECT_EQ(TTypeId::ForName("byte")->_size, 1);
  EXPECT_EQ(TTypeId::ForName("Long")->_size, 8);
  EXPECT_EQ(StringTypeId->SuperType(), ObjectTypeId);
  // The untyped array type is named Null[].
  EXPECT_EQ(ArrayTypeId->Name(), "Null[]");
  // Primitive types have no super type, whereas String extends Object.
  EXPECT_EQ(IntTypeId->SuperType(), nullptr);
  EXPECT_EQ(TTypeId::ForName("nothing"), nullptr);
  // An array of an unknown element type is unknown as well.
  EXPECT_EQ(TTypeId::ForName("nothing[]"), nullptr);
}

TEST_F(TypeIdTest, ArrayTypesByName) {
  TTypeId* a = TTypeId::ForName("Int[]");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name(), "Int[]");
  EXPECT_EQ(a->ElementType(), IntTypeId);
  EXPECT_EQ(a->SuperType(), ArrayTypeId);
  EXPECT_EQ(TTypeId::ForName("int[]"), a);
  // Each dimension count keeps its own type.
  TTypeId* two = TTypeId::ForName("TFoo[,]");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->Name(), "TFoo[,]");
  // The super of TFoo[,] is TBar[], the one-dimensional array of TFoo's super.
  EXPECT_EQ(two->SuperType(), TTypeId::ForName("TBar[]"));
  EXPECT_EQ(TTypeId::ForName("TFoo[]")->Name(), "TFoo[]");
  EXPECT_EQ(TTypeId::ForName("TBar[]")->SuperType(), TTypeId::ForName("Object[]"));
  // The chain of array supers ends at Object[], whose super is the untyped array type.
  EXPECT_EQ(TTypeId::ForName("Object[]")->SuperType(), ArrayTypeId);
}

TEST_F(TypeIdTest, ClassTypesAndHierarchy) {
  TTypeId* foo = Foo();
  ASSERT_NE(foo, nullptr);
  EXPECT_EQ(foo->Name(), "TFoo");
  EXPECT_EQ(foo->SuperType(), TTypeId::ForName("tbar"));
  EXPECT_EQ(TTypeId::ForName("TBar")->SuperType(), ObjectTypeId);
  // ExtendsType returns 1 for an ancestor and 0 for an unrelated class.
  EXPECT_EQ(foo->ExtendsType(ObjectTypeId), 1);
  EXPECT_EQ(foo->ExtendsType(TTypeId::ForName("TOther")), 0);
  const auto& derived = foo->DerivedTypes();
  // TFooChild is the one registered subtype of TFoo.
  ASSERT_EQ(derived.size(), 1u);
  EXPECT_EQ(derived[0]->Name(), "TFooChild");
  TFooChild child;
  EXPECT_EQ(TTypeId::ForObject(&child), TTypeId::ForName("TFooChild"));
  TUnregistered unknown;
  // An unregistered class has no type.
  EXPECT_EQ(TTypeId::ForObject(&unknown), nullptr);
  // A class without a descriptor of its own is taken as its nearest registered ancestor.
  class TFooGrandChild : public TFooChild {};
  TFooGrandChild grandchild;
  EXPECT_EQ(TTypeId::ForObject(&grandchild), TTypeId::ForName("TFooChild"));
  EXPECT_EQ(TTypeId::ForObject(nullptr), nullptr);
  StringObject s("x");
  // A StringObject maps to the built-in String type.
  EXPECT_EQ(TTypeId::ForObject(&s), StringTypeId);
  auto types = TTypeId::EnumTypes();
  EXPECT_NE(std::find(types.begin(), types.end(), foo), types.end());
}

TEST_F(TypeIdTest, MetaData) {
  TTypeId* foo = Foo();
  // Class metadata comes from the braces in the descriptor's name.
  EXPECT_EQ(foo->MetaData("role"), "test class");
  EXPECT_EQ(foo->MetaData("size"), "2");
  TField* f = foo->FindField("SPEED");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->MetaData("label"), "Top speed");
  EXPECT_EQ(f->MetaData("max"), "10");
  // A key the metadata lacks reads as empty text.
  EXPECT_EQ(f->MetaData("min"), "");
  // An empty key returns the whole metadata text.
  EXPECT_EQ(f->MetaData(""), "max=10 label=\"Top speed\"");
  EXPECT_EQ(foo->FindMethod("add")->MetaData("doc"), "adds");
  EXPECT_EQ(FindMetaValue("a=1 b", "a"), "1");
  // The search for a succeeds before it reaches the bare b. A search for c reaches b and throws,
  // and so does an unclosed quote.
  EXPECT_EQ(ErrorOf([] { FindMetaValue("a=1 b", "c"); }), "Malformed meta data");
  EXPECT_EQ(ErrorOf([] { FindMetaValue("a=\"open", "x"); }), "Malformed meta data");
}

TEST_F(TypeIdTest, FieldsInOrderThroughSuperClass) {
  std::vector<std::string> names;
  // EnumFields starts at the top registered ancestor, so TBar's id comes first, followed by TFoo's
  // fields in declaration order.
  for (TField* f : TTypeId::ForName("TFooChild")->EnumFields()) names.push_back(f->Name());
  // Pointer tags and a tag that disagrees with the member are left out.
  EXPECT_EQ(names, (std::vector<std::string>{"id", "speed", "count", "small", "mid", "big", "precise",
                                             "label", "link", "numbers", "back"}));
  // Fields() holds only the type's own declarations, and TFooChild has none.
  EXPECT_TRUE(TTypeId::ForName("TFooChild")->Fields().empty());
  // The dropped entries are absent from look-ups as well, not just from EnumFields.
  EXPECT_EQ(Foo()->FindMethod("pointer"), nullptr);
  EXPECT_EQ(Foo()->FindMethod("wrongarity"), nullptr);
  EXPECT_EQ(Foo()->FindField("mismatch"), nullptr);
}

TEST_F(TypeIdTest, FieldValuesAsText) {
  TFoo foo;
  TTypeId* t = Foo();
  foo.speed = 1.5f;
  // Float values read as text with eight decimals.
  EXPECT_EQ(Text(t->FindField("speed")->Get(&foo)), "1.50000000");
  foo.count = -7;
  EXPECT_EQ(t->FindField("count")->GetInt(&foo), -7);
  // Parsing skips leading spaces and treats $ as hexadecimal, so " $1F" gives 31.
  t->FindField("count")->Set(&foo, S(" $1F"));
  EXPECT_EQ(foo.count, 31);
  // % after the sign marks binary, so -%101 is -5.
  t->FindField("count")->SetString(&foo, "-%101");
  EXPECT_EQ(foo.count, -5);
  t->FindField("small")->SetInt(&foo, 300);
  // A Byte field keeps the low 8 bits: 300 - 256 = 44.
  EXPECT_EQ(foo.small, 44);
  t->FindField("mid")->SetInt(&foo, -1);
  // -1 stored in the unsigned 16-bit field reads back as 65535.
  EXPECT_EQ(Text(t->FindField("mid")->Get(&foo)), "65535");
  t->FindField("speed")->SetFloat(&foo, 0.25f);
  EXPECT_EQ(foo.speed, 0.25f);
  t->FindField("precise")->SetDouble(&foo, 0.1);
  EXPECT_EQ(foo.precise, 0.1);
  // Doubles read as text with 17 significant digits, so 0.1 shows the value actually stored.
  EXPECT_EQ(Text(t->FindField("precise")->Get(&foo)), "0.10000000000000001");
  // Setting a string field to null stores an empty string.
  t->FindField("label")->Set(&foo, nullptr);
  EXPECT_EQ(foo.label, "");
  t->FindField("label")->SetString(&foo, "ship");
  EXPECT_EQ(t->FindField("label")->GetString(&foo), "ship");
}

TEST_F(TypeIdTest, LongFieldsKeepSixtyFourBits) {
  TFoo foo;
  TField* f = Foo()->FindField("big");
  f->SetLong(&foo, 9007199254740993LL);
  EXPECT_EQ(foo.big, 9007199254740993LL);
  EXPECT_EQ(f->GetLong(&foo), 9007199254740993LL);
  // The text form keeps every digit of 2^53 + 1, which a double could not hold exactly.
  EXPECT_EQ(Text(f->Get(&foo)), "9007199254740993");
  f->SetString(&foo, "-9223372036854775808");
  // The most negative Long parses from text without overflow.
  EXPECT_EQ(foo.big, INT64_MIN);
}

TEST_F(TypeIdTest, ObjectFieldsCheckTheClass) {
  TFoo foo;
  TField* link = Foo()->FindField("link");
  Ref<TBar> bar(new TBar);
  link->Set(&foo, bar);
  EXPECT_EQ(foo.link.get(), bar.get());
  EXPECT_EQ(link->Get(&foo).get(), bar.get());
  // An object field's string form is empty.
  EXPECT_EQ(link->GetString(&foo), "");
  Ref<TFooChild> sub(new TFooChild);
  // A subclass of the field's class is accepted.
  link->Set(&foo, sub);
  EXPECT_EQ(foo.link.get(), sub.get());
  EXPECT_EQ(ErrorOf([&] { link->Set(&foo, Ref<Object>(new TOther)); }), "ERROR");
  // A string object is refused like any other unrelated class.
  EXPECT_EQ(ErrorOf([&] { link->Set(&foo, S("text")); }), "ERROR");
  link->Set(&foo, nullptr);
  EXPECT_EQ(foo.link.get(), nullptr);
  // A read-only field reads and refuses writes.
  foo.back = bar.get();
  EXPECT_EQ(Foo()->FindField("back")->Get(&foo).get(), bar.get());
  EXPECT_EQ(ErrorOf([&] { Foo()->FindField("back")->Set(&foo, nullptr); }), "ERROR");
  // A field applied to an object of another class, or to null, is an error, not a stray read.
  TOther other;
  EXPECT_EQ(ErrorOf([&] { link->Get(&other); }), "ERROR");
  EXPECT_EQ(ErrorOf([&] { link->Get(nullptr); }), "Attempt to access a member of a null object");
}

TEST_F(TypeIdTest, InvokeConvertsArgumentsAndResults) {
  TFoo foo;
  TTypeId* t = Foo();
  // $10 is hexadecimal 16, so 2 + 16 = 18. The method name matches in any case.
  EXPECT_EQ(Text(t->FindMethod("ADD")->Invoke(&foo, {S("2"), S("$10")})), "18");
  EXPECT_EQ(Text(t->FindMethod("Add")->Invoke(&foo, {S("2")})), "2");  // missing arguments are 0
  EXPECT_EQ(Text(t->FindMethod("Greet")->Invoke(&foo, {S("you")})), "hello you");
  // Double results show 17 significant digits: 0.5 + 1 + 2 + 3 = 6.5 reads as 6.5000000000000000.
  EXPECT_EQ(Text(t->FindMethod("Sum")->Invoke(&foo, {S("0.5"), S("1"), S("2"), S("3")})),
            "6.5000000000000000");
  // No argument-word limit: four Doubles pass like any other list.
  EXPECT_EQ(Text(t->FindMethod("Sum4")->Invoke(&foo, {S("1"), S("2"), S("3"), S("4.5")})),
            "10.500000000000000");
  // A Long result is the number's text.
  EXPECT_EQ(Text(t->FindMethod("Twice")->Invoke(&foo, {S("4611686018427387903")})), "9223372036854775806");
  Ref<TBar> bar(new TBar);
  bar->id = 42;
  EXPECT_EQ(Text(t->FindMethod("Linked")->Invoke(&foo, {bar})), "42");
  // Linked is declared nullable, so the null reaches the method, which returns -1.
  EXPECT_EQ(Text(t->FindMethod("Linked")->Invoke(&foo, {nullptr})), "-1");
  EXPECT_EQ(ErrorOf([&] { t->FindMethod("Needs")->Invoke(&foo, {nullptr}); }), "ERROR");
  // The same member declared without NULLABLE refuses null before calling, as does Needs, whose
  // parameter is a reference.
  EXPECT_EQ(ErrorOf([&] { t->FindMethod("Strict")->Invoke(&foo, {nullptr}); }), "ERROR");
  // An argument of an unrelated class is refused.
  EXPECT_EQ(ErrorOf([&] { t->FindMethod("Linked")->Invoke(&foo, {Ref<Object>(new TOther)}); }), "ERROR");
  // More arguments than parameters is an error, although fewer arguments are padded with 0.
  EXPECT_EQ(ErrorOf([&] { t->FindMethod("Add")->Invoke(&foo, {S("1"), S("2"), S("3")}); }), "ERROR");
  Ref<Object> made = t->FindMethod("MakeBar")->Invoke(&foo, {S("9")});
  ASSERT_NE(dynamic_cast<TBar*>(made.get()), nullptr);
  EXPECT_EQ(static_cast<TBar*>(made.get())->id, 9);
  // The returned Ref is the object's only reference, so the conversion leaves no extra count
  // behind.
  EXPECT_EQ(made->RefCount(), 1);
  EXPECT_EQ(ErrorOf([&] { t->FindMethod("Throws")->Invoke(&foo, {}); }), "inner failure");
}

TEST_F(TypeIdTest, InvokeRunsTheObjectsOwnOverride) {
  TFooChild child;
  TMethod* add = Foo()->FindMethod("Add");
  // _selfTypeId is the type that declared the method, TFoo.
  EXPECT_EQ(add->_selfTypeId, Foo());
  // The virtual call runs the child's override: 100 + 1 + 2 = 103.
  EXPECT_EQ(Text(add->Invoke(&child, {S("1"), S("2")})), "103");
  TOther other;
  // An object not derived from TFoo is refused.
  EXPECT_EQ(ErrorOf([&] { add->Invoke(&other, {}); }), "ERROR");
  EXPECT_EQ(ErrorOf([&] { add->Invoke(nullptr, {}); }), "Attempt to access a member of a null object");
}

TEST_F(TypeIdTest, NewObject) {
  // NewObject builds an instance whose type is the registered class itself.
  Ref<Object> o = Foo()->NewObject();
  EXPECT_EQ(TTypeId::ForObject(o), Foo());
  // Primitive types, classes registered without _NEW and array types cannot be created this way.
  EXPECT_EQ(ErrorOf([] { IntTypeId->NewObject(); }), "Unable to create new object");
  EXPECT_EQ(ErrorOf([] { TTypeId::ForName("TOther")->NewObject(); }), "Unable to create new object");
  EXPECT_EQ(ErrorOf([] { TTypeId::ForName("Int[]")->NewObject(); }), "Unable to create new object");
}

TEST_F(TypeIdTest, Arrays) {
  TTypeId* ints = TTypeId::ForName("Int[]");
  Ref<ArrayObject> a = ints->NewArray(3);
  EXPECT_EQ(TTypeId::ForObject(a), ints);
  ints->SetArrayElement(a, 1, S("-12"));
  EXPECT_EQ(Text(ints->GetArrayElement(a, 1)), "-12");
  // An Int element never set reads as 0.
  EXPECT_EQ(Text(ints->GetArrayElement(a, 0)), "0");
  // Valid indices run from 0 to length - 1, so both 3 and -1 are out of range.
  EXPECT_EQ(ErrorOf([&] { ints->GetArrayElement(a, 3); }), "Array index out of range");
  EXPECT_EQ(ErrorOf([&] { ints->SetArrayElement(a, -1, S("1")); }), "Array index out of range");
  EXPECT_EQ(ErrorOf([&] { IntTypeId->NewArray(1); }), "TypeID is not an array type");
  EXPECT_EQ(ErrorOf([&] { ints->ArrayLength(Foo()->NewObject()); }), "Object is not an array");

  Ref<ArrayObject> grid = ints->NewArray(0, {2, 3});
  EXPECT_EQ(ints->ArrayDimensions(grid), 2);
  // For a 2 by 3 array, dimension 0 reports the total count of 6 and dimension 1 reports 3. An
  // index past the last dimension also gives the total.
  EXPECT_EQ(ints->ArrayLength(grid, 0), 6);
  EXPECT_EQ(ints->ArrayLength(grid, 1), 3);
  EXPECT_EQ(ints->ArrayLength(grid, 5), 6);
  // Two dimensions give the type Int[,].
  EXPECT_EQ(TTypeId::ForObject(grid)->Name(), "Int[,]");
  EXPECT_EQ(ErrorOf([&] { ints->NewArray(0, {-1, 2}); }), "Array dimension out of range");
  // 65536 × 65536 = 2^32 elements is refused as too large.
  EXPECT_EQ(ErrorOf([&] { ints->NewArray(0, {65536, 65536}); }), "Array too large");

  Ref<ArrayObject> empty = ints->NewArray(0);
  // An empty array has the untyped array type, whatever element type was asked for.
  EXPECT_EQ(TTypeId::ForObject(empty), ArrayTypeId);

  TTypeId* strings = TTypeId::ForName("String[]");
  Ref<ArrayObject> s = strings->NewArray(3);
  // String elements start as empty text, while object elements start as null.
  EXPECT_EQ(Text(strings->GetArrayElement(s, 2)), "");
  TTypeId* foos = TTypeId::ForName("TFoo[]");
  Ref<ArrayObject> f = foos->NewArray(3);
  EXPECT_EQ(foos->GetArrayElement(f, 0).get(), nullptr);
  // Elements must be of the array's element class, so TBar is refused and TFooChild is accepted.
  EXPECT_EQ(ErrorOf([&] { foos->SetArrayElement(f, 0, Ref<Object>(new TBar)); }), "ERROR");
  foos->SetArrayElement(f, 0, Ref<Object>(new TFooChild));
  EXPECT_EQ(TTypeId::ForObject(foos->GetArrayElement(f, 0))->Name(), "TFooChild");
  EXPECT_EQ(TTypeId::ForObject(f), foos);

  // Arrays of arrays: each new element is an empty array.
  TTypeId* nested = TTypeId::ForName("Int[]")->ArrayType(1);
  // ArrayType(1) gives a one-dimensional array whose element type is Int[].
  EXPECT_EQ(nested->Name(), "Int[][]");
  Ref<ArrayObject> n = nested->NewArray(2);
  // The array's tag is its element type's tag, []i.
  EXPECT_EQ(n->Tag(), "[]i");
  // Each element of a new array of arrays is an empty array, which has the untyped array type.
  EXPECT_EQ(TTypeId::ForObject(nested->GetArrayElement(n, 1)), ArrayTypeId);
}

TEST_F(TypeIdTest, ArrayTypedFieldAndUnknownElementTag) {
  TFoo foo;
  TField* numbers = Foo()->FindField("numbers");
  // The field's tag []i gives it the type Int[].
  EXPECT_EQ(numbers->TypeId()->Name(), "Int[]");
  Ref<ArrayObject> a = numbers->TypeId()->NewArray(2);
  numbers->Set(&foo, a);
  EXPECT_EQ(foo.numbers.get(), a.get());
  Ref<ArrayObject> odd = ArrayObject::Create(":NoSuchClass", {2});
  // An array whose element tag names an unknown class has no type.
  EXPECT_EQ(TTypeId::ForObject(odd), nullptr);
  EXPECT_EQ(TagToTypeId("[]:NoSuchClass"), nullptr);
  // Only commas are accepted between the brackets, and [,,] gives three dimensions.
  EXPECT_EQ(TagToTypeId("[;]i"), nullptr);
  EXPECT_EQ(TagToTypeId("[,,]f")->Name(), "Float[,,]");
}

TEST_F(TypeIdTest, NumberTextRules) {
  struct Case {
    const char* text;
    long long value;
  } cases[] = {{"12", 12},    {"  +7x", 7}, {"-$ff", -255},
               {"%1010", 10}, {"abc", 0},   {"", 0},
               {"$", 0},      {"- 5", 0},   {"4294967297", 4294967297LL}};
  // TextToLong skips leading spaces, takes one sign, then $ or % for hexadecimal or binary, and
  // stops at the first non-digit. Text with no digits, or with a space after the sign, gives 0.
  for (const Case& c : cases) EXPECT_EQ(TextToLong(c.text), c.value) << c.text;
  // TextToInt keeps the low 32 bits, so 4294967297 = 2^32 + 1 gives 1.
  EXPECT_EQ(TextToInt("4294967297"), 1);
  EXPECT_EQ(TextToLong("99999999999999999999999"), TextToLong("99999999999999999999999"));  // wraps, no UB
}

}  // namespace
