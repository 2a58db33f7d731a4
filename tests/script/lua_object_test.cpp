// Program objects in a real Lua 5.1 state, script classes and script objects.
#include "script/lua_object.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/class_declare.h"
#include "core/reflect_objects.h"
#include "core/runtime_error.h"
#include "script/type_id.h"

namespace {

// Test class with one field for each scalar tag, plus a string and an object reference. Its
// methods cover each argument and result conversion, and Fail raises an error from C++.
class TShip : public Object {
 public:
  float speed = 0;
  int fuel = 100;
  long long serial = 0;
  double heading = 0;
  std::string title;
  Ref<TShip> escort;
  int boosts = 0;

  int Boost(int n) {
    boosts += n;
    return boosts;
  }
  std::string Hail(const std::string& who) { return "ahoy " + who; }
  float Half(float v) { return v / 2; }
  long long GetSerial() { return serial; }
  Ref<TShip> GetEscort() { return escort; }
  int Fail() { throw RuntimeError("engine failure"); }
};

// Each field's tag matches its member type: f float, i int, l long long, d double, $ string,
// :TShip object. A method tag reads (arguments)result, and the empty entry ends the list.
constinit const ClassDeclaration kShipDecl[] = {OSTREL_FIELD(TShip, speed, "f"),
                                                OSTREL_FIELD(TShip, fuel, "i"),
                                                OSTREL_FIELD(TShip, serial, "l"),
                                                OSTREL_FIELD(TShip, heading, "d"),
                                                OSTREL_FIELD(TShip, title, "$"),
                                                OSTREL_FIELD(TShip, escort, ":TShip"),
                                                OSTREL_METHOD(TShip, Boost, "(i)i"),
                                                OSTREL_METHOD(TShip, Hail, "($)$"),
                                                OSTREL_METHOD(TShip, Half, "(f)f"),
                                                OSTREL_METHOD(TShip, GetSerial, "()l"),
                                                OSTREL_METHOD(TShip, GetEscort, "():TShip"),
                                                OSTREL_METHOD(TShip, Fail, "()i"),
                                                {}};
// TShip's descriptor, with Object as its super, registered once in SetUpTestSuite.
constinit const ClassDescriptor kShipClass =
    OSTREL_CLASS_NEW(TShip, "TShip", &kObjectClassDescriptor, kShipDecl);

class LuaObjectTest : public ::testing::Test {
 protected:
  // The script module is initialised before the ship class is registered with it.
  static void SetUpTestSuite() {
    InitScript();
    RegisterClassDescriptor(kShipClass);
  }
  void SetUp() override {
    // Each test gets a fresh ship, published to Lua as the global ship. The Lua box holds a
    // reference of its own.
    ship = MakeRef<TShip>();
    LuaRegisterObject(ship, "ship");
  }
  // Runs code in the globals; "" on success, else the error value's text.
  static std::string Run(const std::string& code) {
    lua_State* L = LuaState();
    if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) {
      // lua_tostring gives null for error values that are neither strings nor numbers, and those
      // read as "?".
      std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
      lua_pop(L, 1);
      return e;
    }
    return "";
  }
  static std::string Global(const char* name) {
    lua_State* L = LuaState();
    lua_getglobal(L, name);
    // Renders a global as text: nil and booleans by name, strings and numbers by their text,
    // anything else by its Lua type name.
    std::string s = lua_isnil(L, -1)                 ? "nil"
                    : lua_isboolean(L, -1)           ? (lua_toboolean(L, -1) ? "true" : "false")
                    : lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1)
                                                     : lua_typename(L, lua_type(L, -1));
    lua_pop(L, 1);
    return s;
  }
  // A null result reads as "<null>" so it can be told apart from an empty string.
  static std::string Text(const Ref<Object>& o) { return o ? o->ToString() : "<null>"; }

  Ref<TShip> ship;
};

TEST_F(LuaObjectTest, FieldsAndMethodsByName) {
  EXPECT_EQ(Run("ship.speed = 2.5"), "");
  EXPECT_EQ(ship->speed, 2.5f);
  // Member names match in any case, so SPEED finds speed.
  EXPECT_EQ(Run("v = ship.SPEED"), "");
  EXPECT_EQ(Global("v"), "2.5");
  EXPECT_EQ(Run("r = ship.Boost(3)"), "");
  EXPECT_EQ(ship->boosts, 3);
  EXPECT_EQ(Global("r"), "3");
  // The lower-case hail also finds Hail.
  EXPECT_EQ(Run("h = ship.hail('you')"), "");
  EXPECT_EQ(Global("h"), "ahoy you");
  EXPECT_EQ(Run("half = ship.Half(5)"), "");
  EXPECT_EQ(Global("half"), "2.5");
  EXPECT_EQ(Run("ship.title = 'Dawn'; ship.heading = 0.1; ship.fuel = 7.9"), "");
  EXPECT_EQ(ship->title, "Dawn");
  EXPECT_EQ(ship->heading, 0.1);
  // Assigning 7.9 to the int field truncates it to 7.
  EXPECT_EQ(ship->fuel, 7);
  // A method cannot be assigned and an unknown name cannot be set, yet reading an unknown name
  // simply gives nil.
  EXPECT_EQ(Run("ship.Boost = 1"), "ERROR");
  EXPECT_EQ(Run("ship.nothing = 1"), "ERROR");
  EXPECT_EQ(Run("n = ship.nothing"), "");
  EXPECT_EQ(Global("n"), "nil");
}

TEST_F(LuaObjectTest, ObjectFieldsAndResults) {
  EXPECT_EQ(Run("e = ship.escort; isnil = (e == nil)"), "");
  EXPECT_EQ(Global("isnil"), "false");  // a null object field reads as a boxed null
  // The boxed null has no members, so reading through it raises this error.
  EXPECT_EQ(Run("x = ship.escort.speed"), "Attempt to access a member of a null object");
  EXPECT_EQ(Run("ship.escort = ship"), "");
  EXPECT_EQ(ship->escort.get(), ship.get());
  ship->escort = nullptr;  // no cycle left behind
  auto other = MakeRef<TShip>();
  other->fuel = 55;
  LuaRegisterObject(other, "other");
  // GetEscort returns the boxed other ship, whose fuel reads 55.
  EXPECT_EQ(Run("ship.escort = other; f = ship.GetEscort().fuel"), "");
  EXPECT_EQ(Global("f"), "55");
  EXPECT_EQ(Run("ship.escort = nil"), "");
  EXPECT_EQ(ship->escort.get(), nullptr);
  // Something that is not a program object is refused, not read as one.
  EXPECT_EQ(Run("ship.escort = {}"), "Value is not a program object");
  // A file handle is userdata too, yet it is refused just like a table.
  EXPECT_EQ(Run("ship.escort = io.stdout"), "Value is not a program object");
  // getmetatable returns the string 'object' in place of the real metatable; only the debug
  // library reaches the real one.
  EXPECT_EQ(Run("local mt = getmetatable(ship); ok = (mt == 'object')"), "");
  EXPECT_EQ(Global("ok"), "true");
  // Even with the objects' own metatable attached, a foreign userdata is still refused, so the
  // check does not rest on the metatable alone.
  EXPECT_EQ(Run("debug.setmetatable(io.stdout, debug.getmetatable(ship)); ship.escort = io.stdout"),
            "Value is not a program object");
  // Restores io.stdout's own metatable so later code sees an ordinary file handle.
  EXPECT_EQ(Run("debug.setmetatable(io.stdout, nil)"), "");
  // Calling __index directly with a table as the object is caught by the same check.
  EXPECT_EQ(Run("local idx = debug.getmetatable(ship).__index; x = idx({}, 'speed')"),
            "Value is not a program object");
}

TEST_F(LuaObjectTest, GcOfABoxReleasesOnceEvenWhenCalledByHand) {
  auto held = MakeRef<TShip>();
  LuaRegisterObject(held, "held");
  // The ship has two references: one from the test and one from the Lua box.
  EXPECT_EQ(held->RefCount(), 2);
  // Calling __gc twice by hand releases the box's reference only once. Afterwards the box behaves
  // as a null object.
  EXPECT_EQ(Run("debug.getmetatable(held).__gc(held); debug.getmetatable(held).__gc(held)"), "");
  EXPECT_EQ(held->RefCount(), 1);
  EXPECT_EQ(Run("x = held.speed"), "Attempt to access a member of a null object");
  EXPECT_EQ(Run("held = nil; collectgarbage()"), "");
  // Collecting the already-emptied box releases nothing further.
  EXPECT_EQ(held->RefCount(), 1);
}

TEST_F(LuaObjectTest, LongValuesKeepSixtyFourBits) {
  ship->serial = 9007199254740993LL;  // 2^53 + 1: not exact as a double
  EXPECT_EQ(Run("s = ship.serial; t = type(s); r = ship.GetSerial()"), "");
  EXPECT_EQ(Global("s"), "9007199254740993");
  // A Long too large to be exact as a Lua number comes out as a string of its digits.
  EXPECT_EQ(Global("t"), "string");
  EXPECT_EQ(Global("r"), "9007199254740993");
  // A Long field also accepts a string, which keeps all 64 bits.
  EXPECT_EQ(Run("ship.serial = '-9223372036854775807'"), "");
  EXPECT_EQ(ship->serial, -9223372036854775807LL);
  EXPECT_EQ(Run("ship.serial = 12345"), "");
  EXPECT_EQ(ship->serial, 12345);
  EXPECT_EQ(Run("s = ship.serial; t = type(s)"), "");
  // A small Long such as 12345 comes back as an ordinary Lua number.
  EXPECT_EQ(Global("t"), "number");
}

TEST_F(LuaObjectTest, ErrorFromInsideAMethodBecomesALuaError) {
  // The RuntimeError's text becomes the Lua error value, so pcall catches it like any Lua error.
  EXPECT_EQ(Run("ship.Fail()"), "engine failure");
  EXPECT_EQ(Run("ok, message = pcall(ship.Fail)"), "");
  EXPECT_EQ(Global("ok"), "false");
  EXPECT_EQ(Global("message"), "engine failure");
}

TEST_F(LuaObjectTest, ScriptObjectInvoke) {
  auto cls = TLuaClass::Create(
      "function Hello(s) return s .. '!' end\n"
      "function Table() return {} end\n"
      "function Count(t) return t[0] + t[1] + t[2] end\n"
      "function Add(a, b) return a + b end\n");
  auto obj = TLuaObject::Create(cls, ship);
  ASSERT_TRUE(obj);
  // Arguments are program objects, and the string result comes back as a string object.
  EXPECT_EQ(Text(obj->Invoke("Hello", {StringObject::Create("hi")})), "hi!");
  // Invoking a function the class does not define gives null.
  EXPECT_EQ(obj->Invoke("Missing").get(), nullptr);
  // A table result reads as empty text.
  EXPECT_EQ(Text(obj->Invoke("Table")), "");
  TTypeId* ints = TTypeId::ForName("Int[]");
  Ref<ArrayObject> a = ints->NewArray(3);
  // The elements are set from text as 10, 20 and 30.
  for (int i = 0; i < 3; ++i) ints->SetArrayElement(a, i, StringObject::Create(std::to_string(10 * (i + 1))));
  // The array arrives as a table indexed from 0, so t[0] + t[1] + t[2] = 10 + 20 + 30 = 60.
  EXPECT_EQ(Text(obj->Invoke("Count", {a})), "60");
  // Numbers travel as strings; Lua's arithmetic turns them back.
  EXPECT_EQ(Text(obj->Invoke("Add", {StringObject::Create("2"), StringObject::Create("3")})), "5");
}

TEST_F(LuaObjectTest, FreeNamesReachSelfSuperAndGlobals) {
  EXPECT_EQ(Run("gvalue = 'global'"), "");
  auto cls = TLuaClass::Create(
      "counter = 5\n"
      "function Go() return Boost(1) end\n"
      "function IsSelf() return self ~= _G and self.counter == 5 end\n"
      "function Speed() return speed end\n"
      "function G() return gvalue end\n");
  auto obj = TLuaObject::Create(cls, ship);
  ASSERT_TRUE(obj);
  // The script does not define Boost, so the call falls through to the super ship and boosts goes
  // from 0 to 1.
  EXPECT_EQ(Text(obj->Invoke("Go")), "1");
  EXPECT_EQ(ship->boosts, 1);
  EXPECT_EQ(Run("c = counter"), "");
  EXPECT_EQ(Global("c"), "nil");               // top-level assignments stay in the environment
  EXPECT_EQ(Text(obj->Invoke("IsSelf")), "");  // a boolean reads as ""
  ship->speed = 4;
  // A free name that matches a super field reads the field's current value, here 4.
  EXPECT_EQ(Text(obj->Invoke("Speed")), "4");
  // A name found neither in the script nor on the super falls through to the globals.
  EXPECT_EQ(Text(obj->Invoke("G")), "global");
  // A script without a super object reaches the globals through the dummy super.
  auto plain = TLuaObject::Create(TLuaClass::Create("function G() return gvalue end"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(Text(plain->Invoke("G")), "global");
}

TEST_F(LuaObjectTest, CompileErrorIsPrintedAndGivesNull) {
  auto cls = TLuaClass::Create("x = = 1");
  testing::internal::CaptureStdout();
  // The compile error is printed to standard output, and Create gives null.
  EXPECT_EQ(TLuaObject::Create(cls, ship).get(), nullptr);
  EXPECT_EQ(TLuaObject::Create(cls, ship).get(), nullptr);  // tries to compile again
  std::string out = testing::internal::GetCapturedStdout();
  // One failed compile prints the loader's prefix line followed by Lua's own message.
  std::string one = "Error loading script :\n[string \"x = = 1\"]:1: unexpected symbol near '='\n";
  EXPECT_EQ(out, one + one);
  // New source lets the same class compile.
  cls->SetSourceCode("x = 1");
  EXPECT_TRUE(TLuaObject::Create(cls, ship));
}

TEST_F(LuaObjectTest, RunErrorsArePrintedAndGiveNull) {
  testing::internal::CaptureStdout();
  // An error while running the top-level code also makes Create give null.
  EXPECT_EQ(TLuaObject::Create(TLuaClass::Create("error('top level')"), ship).get(), nullptr);
  auto obj = TLuaObject::Create(TLuaClass::Create("function F() error('in call') end\n"
                                                  "function M() return Fail() end\n"
                                                  "function T() error({}) end"),
                                ship);
  ASSERT_TRUE(obj);
  // Errors inside invoked functions are printed and give null as well. Fail's C++ message comes
  // through M, and the table error value has no text.
  EXPECT_EQ(obj->Invoke("F").get(), nullptr);
  EXPECT_EQ(obj->Invoke("M").get(), nullptr);
  EXPECT_EQ(obj->Invoke("T").get(), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  // Each print is "ERROR", a newline and the message with no newline after it, so consecutive
  // messages run together. The table error adds nothing after its "ERROR" line.
  EXPECT_EQ(out,
            "ERROR\n[string \"error('top level')\"]:1: top level"
            "ERROR\n[string \"function F() error('in call') end...\"]:1: in call"
            "ERROR\nengine failure"
            "ERROR\n");
}

TEST_F(LuaObjectTest, BinaryChunksAreRefused) {
  testing::internal::CaptureStdout();
  // Source that is a binary chunk is refused with the loader's message, before any compiling.
  EXPECT_EQ(TLuaObject::Create(TLuaClass::Create("\033Lua\x51"), ship).get(), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Error loading script :\nbinary chunks are not accepted\n");
  // Inside scripts, loadstring refuses the output of string.dump in the same way.
  EXPECT_EQ(Run("f, e = loadstring(string.dump(function() end))"), "");
  EXPECT_EQ(Global("f"), "nil");
  EXPECT_EQ(Global("e"), "binary chunks are not accepted");
  // load with a reader that returns the dump once and then nil is refused too.
  EXPECT_EQ(Run("local d = string.dump(function() end); local done = false\n"
                "f, e = load(function() if done then return nil end done = true return d end)"),
            "");
  EXPECT_EQ(Global("f"), "nil");
  // Plain source text still loads and runs.
  EXPECT_EQ(Run("f = loadstring('return 1 + 1'); v = f()"), "");
  EXPECT_EQ(Global("v"), "2");
  // newproxy is not available to scripts.
  EXPECT_EQ(Global("newproxy"), "nil");
}

}  // namespace
