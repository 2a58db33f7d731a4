#include "script/lua_object.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "core/class_declare.h"
#include "core/core_module.h"
#include "core/reflect_objects.h"
#include "core/runtime_error.h"
#include "script/script_errors.h"
#include "script/type_id.h"

// Lua 5.1 unwinds its errors with longjmp, which skips C++ destructors. So
// every C function Lua calls is split in two: a body that may hold C++ objects
// and throw, run inside a noexcept catcher, and a thin wrapper without C++
// objects that raises the caught text as a Lua error once the body is gone.
// The program's own calls into Lua (compiling, Init, Invoke) run inside
// lua_cpcall, so even a memory error there is caught instead of ending the
// program through Lua's panic handler.

namespace {

lua_State* g_state = nullptr;
int g_metatable = 0;  // registry reference of the object metatable
Ref<TDummyLuaSuper> g_dummy_super;

// The userdata of a boxed object. The size and the owner mark tell a box
// from any other userdata a script can reach, whatever it did to metatables.
struct Box {
  const void* owner;
  Object* object;
};
const char kBoxOwner = 0;

constexpr std::size_t kMaxMessage = 1024;

using Body = int (*)(lua_State*);

int CatchBody(Body body, lua_State* L, char* message) noexcept {
  try {
    return body(L);
  } catch (const std::exception& e) {
    std::snprintf(message, kMaxMessage, "%s", e.what());
  } catch (const Object& e) {  // errors thrown as objects, such as the stream errors
    try {
      std::snprintf(message, kMaxMessage, "%s", e.ToString().c_str());
    } catch (...) {
      std::snprintf(message, kMaxMessage, "%s", script_errors::kError);
    }
  } catch (...) {
    std::snprintf(message, kMaxMessage, "%s", script_errors::kError);
  }
  return -1;
}

// The one result of a body, pushed by the wrapper once the body has returned:
// a Lua allocation that fails unwinds past no C++ object then. It lives in
// static storage, so an unwinding push leaks nothing.
struct Pending {
  enum Kind { kNone, kNumber, kText, kObject, kMethod } kind = kNone;
  lua_Number number = 0;
  std::string text;
  Ref<Object> object;
  void* method = nullptr;        // kMethod: the TMethod, with the box at index 1
  lua_CFunction call = nullptr;  // kMethod: the closure's function
};
Pending g_pending;

void PushObjectFromPending(lua_State* L);

void PushPending(lua_State* L) {
  switch (g_pending.kind) {
    case Pending::kNone:
      lua_pushnil(L);
      break;
    case Pending::kNumber:
      lua_pushnumber(L, g_pending.number);
      break;
    case Pending::kText:
      lua_pushlstring(L, g_pending.text.data(), g_pending.text.size());
      break;
    case Pending::kObject:
      PushObjectFromPending(L);
      break;
    case Pending::kMethod:
      lua_pushvalue(L, 1);
      lua_pushlightuserdata(L, g_pending.method);
      lua_pushcclosure(L, g_pending.call, 2);
      break;
  }
}

template <Body body>
int Guarded(lua_State* L) {
  char message[kMaxMessage];
  g_pending.kind = Pending::kNone;
  int n = CatchBody(body, L, message);
  if (n > 0) {
    PushPending(L);
    return 1;
  }
  if (n == 0) return 0;
  lua_pushstring(L, message);
  return lua_error(L);
}

void WriteOut(const char* bytes, std::size_t n) {
  std::fwrite(bytes, 1, n, stdout);
  std::fflush(stdout);
}

// The text of a Lua value without allocating inside Lua: strings as their
// bytes, numbers as Lua prints them, anything else as "".
std::string ValueText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) {
    std::size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return std::string(s, n);
  }
  if (lua_type(L, index) == LUA_TNUMBER) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, LUA_NUMBER_FMT, double(lua_tonumber(L, index)));
    return buffer;
  }
  return "";
}

void ReportError(const std::string& message) {
  WriteOut("ERROR\n", 6);
  WriteOut(message.data(), message.size());
}

// A box at index, or null for any other value.
Box* ToBox(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(Box)) return nullptr;
  if (!lua_getmetatable(L, index)) return nullptr;
  lua_rawgeti(L, LUA_REGISTRYINDEX, g_metatable);
  bool ours = lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  auto* box = static_cast<Box*>(lua_touserdata(L, index));
  return ours && box->owner == &kBoxOwner ? box : nullptr;
}

// The object a script passes where the program wants one: nil is null, a
// box its object; anything else is refused.
Object* UnboxArgument(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return nullptr;
  Box* box = ToBox(L, index);
  if (!box) throw RuntimeError(script_errors::kNotBoxedObject);
  return box->object;
}

// The object whose member a script reaches: must be a box of a non-null object.
Object* UnboxTarget(lua_State* L, int index) {
  Box* box = ToBox(L, index);
  if (!box) throw RuntimeError(script_errors::kNotBoxedObject);
  if (!box->object) throw RuntimeError(script_errors::kNullObject);
  return box->object;
}

void SetNumber(lua_Number v) {
  g_pending.kind = Pending::kNumber;
  g_pending.number = v;
}

void SetText(std::string text) {
  g_pending.kind = Pending::kText;
  g_pending.text = std::move(text);
}

void SetObject(Object* object) {
  g_pending.kind = Pending::kObject;
  g_pending.object = object;
}

// A 64-bit number for Lua: a number where the double holds it exactly, else its text.
void SetLong(long long v) {
  if (v >= -(1LL << 53) && v <= (1LL << 53)) {
    SetNumber(lua_Number(v));
  } else {
    SetText(std::to_string(v));
  }
}

std::string PrintNumber(const char* format, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

// A Lua argument as the text of an integer; Long strings keep all their digits.
std::string IntegerText(lua_State* L, int index, bool is_long) {
  if (is_long && lua_type(L, index) == LUA_TSTRING) return ValueText(L, index);
  return std::to_string(reflect_detail::ToInt64(lua_tonumber(L, index)));
}

void SetResult(const Ref<Object>& value, const TTypeId* type) {
  std::string text = value ? value->ToString() : std::string();
  if (type == LongTypeId) {
    SetLong(TextToLong(text));
  } else if (IsNumberType(type) && type != FloatTypeId && type != DoubleTypeId) {
    SetNumber(lua_Number(TextToInt(text)));
  } else if (IsNumberType(type)) {
    SetNumber(std::strtod(text.c_str(), nullptr));
  } else if (type == StringTypeId) {
    SetText(std::move(text));
  } else {
    SetObject(value.get());
  }
}

// Upvalue 1: the box; upvalue 2: the TMethod.
int MethodCallBody(lua_State* L) {
  Object* object = UnboxTarget(L, lua_upvalueindex(1));
  auto* method = static_cast<TMethod*>(lua_touserdata(L, lua_upvalueindex(2)));
  const std::vector<TTypeId*>& types = method->_argTypes;
  std::vector<Ref<Object>> args(types.size());
  for (std::size_t i = 0; i < types.size(); ++i) {
    int index = int(i) + 1;
    TTypeId* t = types[i];
    if (t == FloatTypeId) {
      args[i] = StringObject::Create(PrintNumber("%#.9g", double(float(lua_tonumber(L, index)))));
    } else if (t == DoubleTypeId) {
      args[i] = StringObject::Create(PrintNumber("%#.17lg", double(lua_tonumber(L, index))));
    } else if (IsNumberType(t)) {
      args[i] = StringObject::Create(IntegerText(L, index, t == LongTypeId));
    } else if (t == StringTypeId) {
      args[i] = StringObject::Create(ValueText(L, index));
    } else {
      args[i] = UnboxArgument(L, index);
    }
  }
  SetResult(method->Invoke(object, args), method->TypeId());
  return 1;
}

int ObjectIndexBody(lua_State* L) {
  Object* object = UnboxTarget(L, 1);
  TTypeId* type = TTypeId::ForObject(object);
  if (!type) return 0;
  std::string name = ValueText(L, 2);
  if (TMethod* m = type->FindMethod(name)) {
    g_pending.kind = Pending::kMethod;
    g_pending.method = m;
    g_pending.call = &Guarded<MethodCallBody>;
    return 1;
  }
  TField* f = type->FindField(name);
  if (!f) return 0;
  TTypeId* t = f->TypeId();
  if (t == LongTypeId) {
    SetLong(f->GetLong(object));
  } else if (t == FloatTypeId) {
    SetNumber(f->GetFloat(object));
  } else if (t == DoubleTypeId) {
    SetNumber(f->GetDouble(object));
  } else if (IsNumberType(t)) {
    SetNumber(f->GetInt(object));
  } else if (t == StringTypeId) {
    SetText(f->GetString(object));
  } else {
    SetObject(f->Get(object).get());
  }
  return 1;
}

int ObjectNewIndexBody(lua_State* L) {
  Object* object = UnboxTarget(L, 1);
  TTypeId* type = TTypeId::ForObject(object);
  std::string name = ValueText(L, 2);
  if (!type || type->FindMethod(name)) throw RuntimeError(script_errors::kError);
  TField* f = type->FindField(name);
  if (!f) throw RuntimeError(script_errors::kError);
  TTypeId* t = f->TypeId();
  if (t == LongTypeId) {
    f->SetString(object, IntegerText(L, 3, true));
  } else if (t == FloatTypeId) {
    f->SetFloat(object, float(lua_tonumber(L, 3)));
  } else if (t == DoubleTypeId) {
    f->SetDouble(object, lua_tonumber(L, 3));
  } else if (IsNumberType(t)) {
    f->SetString(object, IntegerText(L, 3, false));
  } else if (t == StringTypeId) {
    f->SetString(object, ValueText(L, 3));
  } else {
    f->Set(object, UnboxArgument(L, 3));
  }
  return 0;
}

// "__gc" of boxes: drops the reference once, whoever calls it.
int GcObject(lua_State* L) {
  Box* box = ToBox(L, 1);
  if (box && box->object) {
    Object* object = box->object;
    box->object = nullptr;
    object->Release();
  }
  return 0;
}

// A free name inside a script object: its super object's member, else a global.
int EnvironmentIndex(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);  // a script may call the metamethod itself
  lua_settop(L, 2);
  lua_pushliteral(L, "super");
  lua_rawget(L, 1);
  Box* super = ToBox(L, 3);
  if (super && super->object) {
    lua_replace(L, 1);  // (super, key)
    int n = Guarded<ObjectIndexBody>(L);
    if (n > 0 && !lua_isnil(L, -1)) return 1;
  }
  lua_settop(L, 2);
  lua_gettable(L, LUA_GLOBALSINDEX);
  return 1;
}

int EnvironmentNewIndex(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);  // a script may call the metamethod itself
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 0;
}

// Replaces the loaders of the base library by ones that refuse precompiled
// chunks, which Lua 5.1 loads without verifying, and drops the undocumented
// newproxy, whose userdata can carry a script "__gc" that Lua runs outside any
// protected call and with hooks off.
const char kSourceOnly[] = R"(
newproxy = nil
local loadstring, load, open, type, sub, error = loadstring, load, io.open, type, string.sub, error
local refused = "binary chunks are not accepted"
local function binary(s) return type(s) == "string" and sub(s, 1, 1) == "\27" end
_G.loadstring = function(s, name)
  if binary(s) then return nil, refused end
  return loadstring(s, name)
end
_G.load = function(f, name)
  local first = true
  return load(function()
    local piece = f()
    if first and type(piece) == "string" and piece ~= "" then
      first = false
      if binary(piece) then error(refused) end
    end
    return piece
  end, name)
end
_G.loadfile = function(name)
  local file, message = open(name, "rb")
  if not file then return nil, message end
  local text = file:read("*a")
  file:close()
  if binary(text) then return nil, refused end
  return loadstring(text, "@" .. name)
end
_G.dofile = function(name)
  local chunk = assert(_G.loadfile(name))
  return chunk()
end
)";

int SetUpState(lua_State* L) {
  luaL_openlibs(L);
  if (luaL_loadbuffer(L, kSourceOnly, sizeof kSourceOnly - 1, "=loaders") != 0) return lua_error(L);
  lua_call(L, 0, 0);
  lua_createtable(L, 0, 4);
  lua_pushcfunction(L, &GcObject);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, &Guarded<ObjectIndexBody>);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &Guarded<ObjectNewIndexBody>);
  lua_setfield(L, -2, "__newindex");
  // Scripts get this instead of the metatable, so they cannot call "__gc" themselves.
  lua_pushliteral(L, "object");
  lua_setfield(L, -2, "__metatable");
  g_metatable = luaL_ref(L, LUA_REGISTRYINDEX);
  // Make the free-list slot of the registry now, so releasing a reference
  // later never needs memory.
  lua_pushboolean(L, 1);
  luaL_unref(L, LUA_REGISTRYINDEX, luaL_ref(L, LUA_REGISTRYINDEX));
  return 0;
}

// Runs f(L) with ud in protected mode; on failure returns the error text.
bool Protected(lua_State* L, lua_CFunction f, void* ud, std::string* error) {
  int top = lua_gettop(L);
  int status = lua_cpcall(L, f, ud);
  if (status != 0) {
    if (error) *error = ValueText(L, -1);
    lua_settop(L, top);
    return false;
  }
  return true;
}

// Copies bytes into a std::string from inside a function Lua called.
bool Assign(std::string& out, const char* s, std::size_t n) noexcept {
  try {
    out.assign(s, n);
    return true;
  } catch (...) {
    return false;
  }
}

struct CompileContext {
  const std::string* source;
  int ref;
  bool failed;
  std::string message;
};

int CompileBody(lua_State* L) {
  auto* c = static_cast<CompileContext*>(lua_touserdata(L, 1));
  const std::string& s = *c->source;
  int status = !s.empty() && s[0] == LUA_SIGNATURE[0] ? LUA_ERRSYNTAX
                                                      : luaL_loadbuffer(L, s.data(), s.size(), s.c_str());
  if (status != 0) {
    c->failed = true;
    if (lua_type(L, -1) == LUA_TSTRING) {
      std::size_t n = 0;
      const char* m = lua_tolstring(L, -1, &n);
      if (!Assign(c->message, m, n)) return 0;
    } else {
      Assign(c->message, "binary chunks are not accepted", 30);
    }
    return 0;
  }
  c->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

struct EnvironmentContext {
  Object* super;
  int ref;
};

int EnvironmentBody(lua_State* L) {
  auto* c = static_cast<EnvironmentContext*>(lua_touserdata(L, 1));
  lua_createtable(L, 0, 4);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "self");
  LuaPushObject(L, c->super);
  lua_setfield(L, -2, "super");
  lua_pushcfunction(L, &EnvironmentIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &EnvironmentNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushvalue(L, -1);
  lua_setmetatable(L, -2);
  c->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

struct RunContext {
  int chunk;
  int fenv;
  bool failed;
  std::string message;
};

int RunBody(lua_State* L) {
  auto* c = static_cast<RunContext*>(lua_touserdata(L, 1));
  lua_rawgeti(L, LUA_REGISTRYINDEX, c->chunk);
  lua_rawgeti(L, LUA_REGISTRYINDEX, c->fenv);
  lua_setfenv(L, -2);
  if (lua_pcall(L, 0, 0, 0) != 0) {
    c->failed = true;
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
      std::size_t n = 0;
      const char* m = lua_tolstring(L, -1, &n);
      Assign(c->message, m, n);
    }
  }
  return 0;
}

// An argument of Invoke, converted before Lua is entered.
struct LuaArgument {
  enum Kind { kText, kNumber, kTable, kObject } kind = kObject;
  std::string text;
  double number = 0;
  Object* object = nullptr;  // kept alive by the caller's args or `keep`
  std::vector<LuaArgument> items;
};

void ConvertArray(Object* array, LuaArgument& out, std::vector<Ref<Object>>& keep);

LuaArgument ConvertElement(const Ref<Object>& value, const TTypeId* type, std::vector<Ref<Object>>& keep) {
  LuaArgument a;
  std::string text = value ? value->ToString() : std::string();
  if (type == LongTypeId) {
    long long v = TextToLong(text);
    if (v >= -(1LL << 53) && v <= (1LL << 53)) {
      a.kind = LuaArgument::kNumber;
      a.number = double(v);
    } else {
      a.kind = LuaArgument::kText;
      a.text = std::to_string(v);
    }
  } else if (type == FloatTypeId || type == DoubleTypeId) {
    a.kind = LuaArgument::kNumber;
    a.number = std::strtod(text.c_str(), nullptr);
  } else if (IsNumberType(type)) {
    a.kind = LuaArgument::kNumber;
    a.number = double(TextToLong(text));
  } else if (type == StringTypeId) {
    a.kind = LuaArgument::kText;
    a.text = text;
  } else if (type && type->ExtendsType(ArrayTypeId) && value) {
    ConvertArray(value.get(), a, keep);
  } else {
    keep.push_back(value);
    a.object = value.get();
  }
  return a;
}

void ConvertArray(Object* array, LuaArgument& out, std::vector<Ref<Object>>& keep) {
  out.kind = LuaArgument::kTable;
  TTypeId* t = TTypeId::ForObject(array);
  if (!t || !t->ElementType()) return;  // an empty array: an empty table
  int n = t->ArrayLength(array, 0);
  for (int i = 0; i < n; ++i)
    out.items.push_back(ConvertElement(t->GetArrayElement(array, i), t->ElementType(), keep));
}

void PushArgument(lua_State* L, const LuaArgument& a) {
  luaL_checkstack(L, 4, "arguments nested too deeply");
  switch (a.kind) {
    case LuaArgument::kText:
      lua_pushlstring(L, a.text.data(), a.text.size());
      break;
    case LuaArgument::kNumber:
      lua_pushnumber(L, a.number);
      break;
    case LuaArgument::kObject:
      LuaPushObject(L, a.object);
      break;
    case LuaArgument::kTable:
      lua_createtable(L, 0, int(a.items.size()));
      for (std::size_t i = 0; i < a.items.size(); ++i) {
        PushArgument(L, a.items[i]);
        lua_rawseti(L, -2, int(i));
      }
      break;
  }
}

struct InvokeContext {
  int fenv;
  const std::string* name;
  const std::vector<LuaArgument>* args;
  bool called;
  bool failed;
  bool result_nil;
  std::string message;
  std::string result;
};

int InvokeBody(lua_State* L) {
  auto* c = static_cast<InvokeContext*>(lua_touserdata(L, 1));
  lua_rawgeti(L, LUA_REGISTRYINDEX, c->fenv);
  lua_pushlstring(L, c->name->data(), c->name->size());
  lua_gettable(L, -2);
  if (lua_isnil(L, -1)) return 0;
  c->called = true;
  luaL_checkstack(L, int(c->args->size()) + 4, "too many arguments");
  for (const LuaArgument& a : *c->args) PushArgument(L, a);
  if (lua_pcall(L, int(c->args->size()), 1, 0) != 0) {
    c->failed = true;
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
      lua_pushvalue(L, -1);
      std::size_t n = 0;
      const char* m = lua_tolstring(L, -1, &n);
      Assign(c->message, m, n);
    }
    return 0;
  }
  if (lua_isnil(L, -1)) {
    c->result_nil = true;
  } else if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
    std::size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    if (!Assign(c->result, s, n)) c->result_nil = true;
  }
  return 0;
}

void Unref(int ref) {
  if (ref > 0 && g_state) luaL_unref(g_state, LUA_REGISTRYINDEX, ref);
}

}  // namespace

lua_State* LuaState() {
  if (!g_state) {
    lua_State* L = luaL_newstate();
    if (!L) throw RuntimeError("Unable to create Lua state");
    std::string error;
    if (!Protected(L, &SetUpState, nullptr, &error)) {
      lua_close(L);
      throw RuntimeError("Unable to create Lua state: " + error);
    }
    g_state = L;
  }
  return g_state;
}

void LuaPushObject(lua_State* L, Object* object) {
  auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box)));
  box->owner = &kBoxOwner;
  box->object = object;
  if (object) object->Retain();
  lua_rawgeti(L, LUA_REGISTRYINDEX, g_metatable);
  lua_setmetatable(L, -2);
}

namespace {

// The pending object's reference passes to the box only once the box exists.
void PushObjectFromPending(lua_State* L) {
  auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box)));
  box->owner = &kBoxOwner;
  box->object = g_pending.object.Detach();
  lua_rawgeti(L, LUA_REGISTRYINDEX, g_metatable);
  lua_setmetatable(L, -2);
}

}  // namespace

namespace {

struct RegisterContext {
  Object* object;
  const std::string* name;
};

int RegisterBody(lua_State* L) {
  auto* c = static_cast<RegisterContext*>(lua_touserdata(L, 1));
  lua_pushlstring(L, c->name->data(), c->name->size());
  LuaPushObject(L, c->object);
  lua_settable(L, LUA_GLOBALSINDEX);
  return 0;
}

}  // namespace

void LuaRegisterObject(Object* object, const std::string& name) {
  RegisterContext c{object, &name};
  std::string error;
  if (!Protected(LuaState(), &RegisterBody, &c, &error)) throw RuntimeError(error);
}

// Script classes.

TLuaClass::~TLuaClass() { Unref(_chunk); }

Ref<TLuaClass> TLuaClass::Create(const std::string& source) {
  Ref<TLuaClass> c(new TLuaClass);
  c->SetSourceCode(source);
  return c;
}

TLuaClass* TLuaClass::SetSourceCode(const std::string& source) {
  _source = source;
  Unref(_chunk);
  _chunk = 0;
  return this;
}

int TLuaClass::lua_pushchunk() {
  lua_State* L = LuaState();
  if (_chunk == 0) {
    CompileContext c{&_source, 0, false, {}};
    std::string error;
    if (!Protected(L, &CompileBody, &c, &error) && !c.failed) {
      c.failed = true;
      c.message = error;
    }
    if (c.failed) {
      std::string text = "Error loading script :\n" + c.message + "\n";
      WriteOut(text.data(), text.size());
      return 0;
    }
    _chunk = c.ref;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, _chunk);
  return 1;
}

// Script objects.

TLuaObject::~TLuaObject() { Unref(_fenv); }

Ref<TLuaObject> TLuaObject::Create(TLuaClass* cls, Object* super) {
  Ref<TLuaObject> o(new TLuaObject);
  if (!o->Init(cls, super)) return nullptr;
  return o;
}

TLuaObject* TLuaObject::Init(TLuaClass* cls, Object* super) {
  if (!cls) return nullptr;
  InitScript();
  if (!super) super = g_dummy_super.get();
  lua_State* L = LuaState();
  if (!cls->lua_pushchunk()) return nullptr;
  lua_pop(L, 1);
  Unref(_fenv);
  _fenv = 0;
  EnvironmentContext env{super, 0};
  std::string error;
  if (!Protected(L, &EnvironmentBody, &env, &error)) {
    ReportError(error);
    return nullptr;
  }
  _fenv = env.ref;
  _class = cls;
  RunContext run{cls->_chunk, _fenv, false, {}};
  if (!Protected(L, &RunBody, &run, &error)) {
    run.failed = true;
    run.message = error;
  }
  if (run.failed) {
    // A script whose top level failed is not a working object.
    ReportError(run.message);
    Unref(_fenv);
    _fenv = 0;
    return nullptr;
  }
  return this;
}

void TLuaObject::lua_pushfenv() { lua_rawgeti(LuaState(), LUA_REGISTRYINDEX, _fenv); }

Ref<Object> TLuaObject::Invoke(const std::string& name, const std::vector<Ref<Object>>& args) {
  if (_fenv == 0) return nullptr;
  std::vector<Ref<Object>> keep;
  std::vector<LuaArgument> converted;
  for (const Ref<Object>& arg : args) {
    TTypeId* t = TTypeId::ForObject(arg.get());
    LuaArgument a;
    if (t == StringTypeId) {
      a.kind = LuaArgument::kText;
      a.text = arg->ToString();
    } else if (t && t->ExtendsType(ArrayTypeId)) {
      ConvertArray(arg.get(), a, keep);
    } else {
      a.object = arg.get();
    }
    converted.push_back(std::move(a));
  }
  InvokeContext c{_fenv, &name, &converted, false, false, false, {}, {}};
  std::string error;
  if (!Protected(LuaState(), &InvokeBody, &c, &error)) {
    c.failed = true;
    c.message = error;
  }
  if (c.failed) {
    ReportError(c.message);
    return nullptr;
  }
  if (!c.called || c.result_nil) return nullptr;
  return StringObject::Create(c.result);
}

namespace {

constinit const ClassDeclaration kLuaClassDeclarations[] = {
    OSTREL_METHOD(TLuaClass, SourceCode, "()$"),
    OSTREL_METHOD(TLuaClass, SetSourceCode, "($):TLuaClass"),
    {}};
constinit const ClassDescriptor kDummyLuaSuperClass =
    OSTREL_CLASS_NEW(TDummyLuaSuper, "TDummyLuaSuper", &kObjectClassDescriptor, nullptr);
constinit const ClassDescriptor kLuaObjectClass =
    OSTREL_CLASS_NEW(TLuaObject, "TLuaObject", &kObjectClassDescriptor, nullptr);
constinit const ClassDescriptor kLuaClassClass =
    OSTREL_CLASS_NEW(TLuaClass, "TLuaClass", &kObjectClassDescriptor, kLuaClassDeclarations);

}  // namespace

void InitScript() {
  static bool done = false;
  if (done) return;
  done = true;
  InitCore();
  InitReflection();
  RegisterClassDescriptor(kDummyLuaSuperClass);
  RegisterClassDescriptor(kLuaObjectClass);
  RegisterClassDescriptor(kLuaClassClass);
  g_dummy_super = MakeRef<TDummyLuaSuper>();
}
