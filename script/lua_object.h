// Lua 5.1 scripts and program objects.
//
// A program object handed to a script is a boxed object: a userdata holding a
// counted reference, through which the script reads and writes the object's
// fields and calls its methods by name (case-insensitive) with the run-time
// type information of type_id.h. A script class (TLuaClass) holds Lua source,
// compiled once; a script object (TLuaObject) runs it in an environment table
// of its own whose free names fall back to its super object's members and then
// to the Lua globals, and the program calls the script's functions by name
// with Invoke. Script errors are written to standard output.
//
// There is one Lua state for the process, made on first use with the standard
// libraries. No C++ exception ever crosses a Lua frame: failures inside calls
// from Lua become Lua errors with the same text. Binary (precompiled) chunks
// are refused everywhere, since Lua 5.1 does not verify them.
#pragma once

#include <string>
#include <vector>

#include "core/object.h"

struct lua_State;

// The process's Lua state, made on first use.
lua_State* LuaState();
// Publishes object as the Lua global name.
void LuaRegisterObject(Object* object, const std::string& name);
// Pushes a boxed object (null boxes like any other) onto L's stack.
void LuaPushObject(lua_State* L, Object* object);

class TLuaClass : public Object {
 public:
  std::string _source;
  int _chunk = 0;  // registry reference of the compiled chunk, 0 while not compiled

  ~TLuaClass() override;
  static Ref<TLuaClass> Create(const std::string& source);
  virtual std::string SourceCode() const { return _source; }
  virtual TLuaClass* SetSourceCode(const std::string& source);
  // Compiles on first use and pushes the chunk: 1; on a compile error prints
  // "Error loading script :\n", the message and "\n", and returns 0.
  virtual int lua_pushchunk();
};

class TLuaObject : public Object {
 public:
  int _fenv = 0;  // registry reference of the environment table, 0 until Init made one
  Ref<TLuaClass> _class;

  ~TLuaObject() override;
  // A script object with super as its super object (none: the dummy super),
  // or null when the source does not compile or its top level fails.
  static Ref<TLuaObject> Create(TLuaClass* cls, Object* super = nullptr);
  virtual TLuaObject* Init(TLuaClass* cls, Object* super);
  // Calls the script's function name with the args (strings as text, arrays
  // as tables keyed from 0, other objects boxed) and returns its result as
  // text, or null when the name is nil, the result is nil or the call fails
  // (the error is printed).
  virtual Ref<Object> Invoke(const std::string& name, const std::vector<Ref<Object>>& args = {});
  virtual void lua_pushfenv();
};

// The super object of script objects made without one.
class TDummyLuaSuper : public Object {};

// Module start-up: the run-time type information and the script classes.
void InitScript();
