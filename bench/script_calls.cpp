// A Lua script calling a reflected method (TurnEntity) and reading a
// reflected field (px) of a real mesh 1,000,000 times, against the same loop
// calling the C++ function and reading the member directly, and against an
// empty Lua loop of the same length (what the loop itself costs in Lua).
#include <benchmark/benchmark.h>

#include <cstdio>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "bench/ratio_reporter.h"
#include "engine/ostrel.h"
#include "script/lua_object.h"

namespace {

constexpr int kCalls = 1000000;

TMesh* Cube() {
  static TMesh* cube = [] {
    InitEngine();
    InitScript();
    TMesh* c = CreateCube();
    LuaRegisterObject(c, "cube");
    return c;
  }();
  return cube;
}

void RunLua(benchmark::State& state, const char* code) {
  Cube();
  lua_State* L = LuaState();
  if (luaL_loadstring(L, code) != 0) state.SkipWithError(lua_tostring(L, -1));
  const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    lua_pushinteger(L, kCalls);
    if (lua_pcall(L, 1, 1, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      lua_pop(L, 1);
      break;
    }
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  luaL_unref(L, LUA_REGISTRYINDEX, chunk);
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_LuaReflectedCallAndField(benchmark::State& state) {
  RunLua(state,
         "local n = ... local s = 0 local c = cube\n"
         "for i = 1, n do c.TurnEntity(0, 1, 0, 0) s = s + c.px end\n"
         "return s");
}

// The closure looked up once: what the call itself costs without the member look-up.
void BM_LuaReflectedCallKept(benchmark::State& state) {
  RunLua(state,
         "local n = ... local s = 0 local turn = cube.TurnEntity\n"
         "for i = 1, n do turn(0, 1, 0, 0) s = s + 1 end\n"
         "return s");
}

void BM_LuaEmptyLoop(benchmark::State& state) {
  RunLua(state, "local n = ... local s = 0 for i = 1, n do s = s + i end return s");
}

void BM_DirectCall(benchmark::State& state) {
  TMesh* cube = Cube();
  for (auto _ : state) {
    float s = 0;
    for (int i = 0; i < kCalls; ++i) {
      cube->TurnEntity(0, 1, 0, 0);
      benchmark::DoNotOptimize(s += cube->px);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

BENCHMARK(BM_LuaReflectedCallAndField)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaReflectedCallKept)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaEmptyLoop)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectCall)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios of median CPU times (same run):\n");
  reporter.Ratio("Lua call + field read / direct C++", "BM_LuaReflectedCallAndField", "BM_DirectCall");
  reporter.Ratio("Lua call, closure kept / direct C++", "BM_LuaReflectedCallKept", "BM_DirectCall");
  reporter.Ratio("Lua empty loop / direct C++", "BM_LuaEmptyLoop", "BM_DirectCall");
  benchmark::Shutdown();
  return 0;
}
