// Writes a few small scripts that use the boxed super object, script
// functions, errors and the standard libraries.
#include <string>

#include "tests/fuzz/seed_writer.h"

int main(int argc, char** argv) {
  SeedWriter seeds(argc, argv);
  // Each script defines some of Update, Hello and Count, the functions lua_fuzz invokes; b = 300
  // is past the range of the unsigned char field, syntax.lua does not compile, errors.lua reaches
  // the throwing method Fail through pcall, and coroutines.lua yields inside a coroutine that
  // calls Boost.
  const std::pair<const char*, std::string> scripts[] = {
      {"fields.lua",
       "b = 300 i = -7 f = 1.5 d = 0.1 text = 'x' l = '9007199254740993'\n"
       "function Update() return i + b + f + d end\n"},
      {"methods.lua",
       "function Update() local s = Spawn(); s.i = 4; other = s; return Link(s) + Boost(2) end\n"
       "function Hello(x) return Echo(x) .. Mix(1, 2.5, 3, 4) end\n"},
      {"errors.lua",
       "function Update() local ok, e = pcall(Fail); return e end\n"
       "function Hello() Boost = 1 end\nfunction Count() return nothing.at.all end\n"},
      {"tables.lua",
       "function Count(t, s, n) local c = 0 for k, v in pairs(t) do c = c + k + v end\n"
       "  return c, s.i, n end\n"
       "setmetatable(self, nil)\nfunction Update() return super.numbers end\n"},
      {"loops.lua",
       "function Update() local n = 0 for i = 1, 100 do n = n + i end\n"
       "  local t = {} for i = 1, 10 do t[i] = string.rep('a', i) end return table.concat(t, ',') end\n"},
      {"syntax.lua", "function Update( return end"},
      {"coroutines.lua",
       "local co = coroutine.wrap(function() coroutine.yield(Boost(1)) end)\n"
       "function Update() return co() end\n"},
  };
  // Each text is written unchanged under its name, so a seed is exactly the Lua source the fuzz
  // target hands to TLuaClass::Create.
  for (const auto& [name, text] : scripts) seeds.Write(name, text);
  return 0;
}
