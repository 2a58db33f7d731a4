// Feeds arbitrary Lua source to a script object whose super is a program
// object with fields and methods of every kind, then calls a few functions
// the script may have defined. Hostile scripts are bounded: an instruction
// and time budget enforced by a count hook, and a memory budget enforced by
// the allocator (large requests past it fail; the hook stops a script that
// piles up small ones). The harness also takes away what would reach outside
// the process or undo the limits (os, io, package, debug, print) and keeps
// pattern matching to short subjects, whose backtracking Lua does not count
// as instructions.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/class_declare.h"
#include "core/reflect_objects.h"
#include "core/runtime_error.h"
#include "script/lua_object.h"
#include "script/type_id.h"

namespace {

class TFuzzShip : public Object {
 public:
  unsigned char b = 0;
  unsigned short s = 0;
  int i = 0;
  long long l = 0;
  float f = 0;
  double d = 0;
  std::string text;
  Ref<TFuzzShip> other;
  Ref<ArrayObject> numbers;

  int Boost(int n) { return i = int(unsigned(i) + unsigned(n)); }
  std::string Echo(const std::string& t) { return t.size() > 4096 ? t.substr(0, 4096) : t + t; }
  double Mix(double a, float b2, long long c, unsigned char d2) { return a + b2 + double(c) + d2; }
  Ref<TFuzzShip> Spawn() { return MakeRef<TFuzzShip>(); }
  int Link(TFuzzShip& o) { return o.i; }
  int Fail() { throw RuntimeError("fuzz failure"); }
};

constinit const ClassDeclaration kShipDecl[] = {OSTREL_FIELD(TFuzzShip, b, "b"),
                                                OSTREL_FIELD(TFuzzShip, s, "s"),
                                                OSTREL_FIELD(TFuzzShip, i, "i"),
                                                OSTREL_FIELD(TFuzzShip, l, "l"),
                                                OSTREL_FIELD(TFuzzShip, f, "f"),
                                                OSTREL_FIELD(TFuzzShip, d, "d"),
                                                OSTREL_FIELD(TFuzzShip, text, "$"),
                                                OSTREL_FIELD(TFuzzShip, other, ":TFuzzShip"),
                                                OSTREL_FIELD(TFuzzShip, numbers, "[]i"),
                                                OSTREL_METHOD(TFuzzShip, Boost, "(i)i"),
                                                OSTREL_METHOD(TFuzzShip, Echo, "($)$"),
                                                OSTREL_METHOD(TFuzzShip, Mix, "(d,f,l,b)d"),
                                                OSTREL_METHOD(TFuzzShip, Spawn, "():TFuzzShip"),
                                                OSTREL_METHOD(TFuzzShip, Link, "(:TFuzzShip)i"),
                                                OSTREL_METHOD(TFuzzShip, Fail, "()i"),
                                                {}};
constinit const ClassDescriptor kShipClass =
    OSTREL_CLASS_NEW(TFuzzShip, "TFuzzShip", &kObjectClassDescriptor, kShipDecl);

constexpr std::size_t kMemoryLimit = 64 << 20;  // bytes Lua may hold
constexpr std::size_t kSmallBlock = 256;  // always granted, so the binding's own small pushes never fail
constexpr long kInstructionLimit = 2000000;
constexpr auto kTimeLimit = std::chrono::milliseconds(500);

std::size_t g_bytes = 0;
long g_instructions = 0;
std::chrono::steady_clock::time_point g_start;

void* Allocate(void*, void* block, std::size_t old_size, std::size_t new_size) {
  if (new_size == 0) {
    std::free(block);
    g_bytes -= old_size;
    return nullptr;
  }
  if (new_size > old_size && new_size > kSmallBlock && g_bytes + (new_size - old_size) > kMemoryLimit)
    return nullptr;
  void* p = std::realloc(block, new_size);
  if (p) g_bytes = g_bytes - old_size + new_size;
  return p;
}

void Hook(lua_State* L, lua_Debug*) {
  g_instructions += 1000;
  bool over = g_instructions > kInstructionLimit || std::chrono::steady_clock::now() - g_start > kTimeLimit ||
              g_bytes > kMemoryLimit;
  if (over) {
    // From now on at every instruction, so that a script catching the error
    // with pcall stops at its next instruction outside the call.
    lua_sethook(L, &Hook, LUA_MASKCOUNT, 1);
    luaL_error(L, "script limit reached");
  }
}

const char kSandbox[] = R"(
os = {clock = os.clock, time = os.time}
io, package, require, debug, module, print, dofile, loadfile = nil
local find, match, gmatch, gsub, error = string.find, string.match, string.gmatch, string.gsub, error
local function short(s, p)
  if type(s) == "string" and #s > 256 or type(p) == "string" and #p > 32 then error("pattern subject too long") end
end
string.find = function(s, p, ...) short(s, p) return find(s, p, ...) end
string.match = function(s, p, ...) short(s, p) return match(s, p, ...) end
string.gmatch = function(s, p) short(s, p) return gmatch(s, p) end
string.gsub = function(s, p, ...) short(s, p) return gsub(s, p, ...) end
)";

// Each input starts from the same globals: what a script added or replaced,
// at the top level or inside the library tables, is put back afterwards.
const char kSnapshot[] = R"(
local base, libraries = {}, {}
for k, v in pairs(_G) do
  base[k] = v
  if type(v) == "table" and k ~= "_G" then
    local copy = {}
    for name, f in pairs(v) do copy[name] = f end
    libraries[v] = copy
  end
end
local string_meta = getmetatable("")
local pairs, rawset, setmetatable = pairs, rawset, setmetatable
_fuzz_restore = function()
  setmetatable(_G, nil)
  for k in pairs(_G) do if base[k] == nil then rawset(_G, k, nil) end end
  for k, v in pairs(base) do rawset(_G, k, v) end
  for lib, copy in pairs(libraries) do
    setmetatable(lib, nil)
    for name in pairs(lib) do if copy[name] == nil then rawset(lib, name, nil) end end
    for name, f in pairs(copy) do rawset(lib, name, f) end
  end
  string_meta.__index = base.string
end
base._fuzz_restore = _fuzz_restore
)";

Ref<TFuzzShip> g_ship;
int g_restore = 0;  // registry reference of the restore function

void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  // Script errors are printed by design; keep the fuzzer's output readable.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  InitScript();
  RegisterClassDescriptor(kShipClass);
  lua_State* L = LuaState();
  lua_setallocf(L, &Allocate, nullptr);
  if (luaL_dostring(L, kSandbox) != 0) std::abort();
  g_ship = MakeRef<TFuzzShip>();
  LuaRegisterObject(g_ship, "ship");
  if (luaL_dostring(L, kSnapshot) != 0) std::abort();
  lua_getglobal(L, "_fuzz_restore");
  g_restore = luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUp();
  if (size > 64 * 1024) return 0;
  lua_State* L = LuaState();
  g_instructions = 0;
  g_start = std::chrono::steady_clock::now();
  lua_sethook(L, &Hook, LUA_MASKCOUNT, 1000);
  {
    auto cls = TLuaClass::Create(std::string(reinterpret_cast<const char*>(data), size));
    auto ship = MakeRef<TFuzzShip>();
    if (auto obj = TLuaObject::Create(cls, ship)) {
      TTypeId* ints = TTypeId::ForName("Int[]");
      Ref<ArrayObject> numbers = ints->NewArray(3);
      obj->Invoke("Update");
      obj->Invoke("Hello", {StringObject::Create("hi")});
      obj->Invoke("Count", {numbers, ship, nullptr});
    }
  }
  lua_sethook(L, nullptr, 0, 0);
  // What this input left behind goes before the next one.
  lua_rawgeti(L, LUA_REGISTRYINDEX, g_restore);
  if (lua_pcall(L, 0, 0, 0) != 0) std::abort();
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}
