// What reaches OpenGL: repeated state settings must not, and the dead textures
// of a closed display must not pile up. The state calls are counted by thin
// wrappers over the real entry points, defined in this program so that the
// driver's calls land in them first.
#include "graphics/gl_drav2d_state.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "graphics/gl_textures.h"
#include "tests/graphics/drav2d_gl_fixture.h"

namespace {
int state_calls = 0;

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
void glEnable(GLenum cap) {
  ++state_calls;
  static auto real = Real<void (*)(GLenum)>("glEnable");
  real(cap);
}
void glDisable(GLenum cap) {
  ++state_calls;
  static auto real = Real<void (*)(GLenum)>("glDisable");
  real(cap);
}
void glBlendFunc(GLenum s, GLenum d) {
  ++state_calls;
  static auto real = Real<void (*)(GLenum, GLenum)>("glBlendFunc");
  real(s, d);
}
void glAlphaFunc(GLenum f, GLclampf r) {
  ++state_calls;
  static auto real = Real<void (*)(GLenum, GLclampf)>("glAlphaFunc");
  real(f, r);
}
void glBindTexture(GLenum target, GLuint name) {
  ++state_calls;
  static auto real = Real<void (*)(GLenum, GLuint)>("glBindTexture");
  real(target, name);
}
}

namespace {

using Drav2DState = Drav2DWindow;

TEST_F(Drav2DState, RepeatedSettingsMakeNoOpenGLCall) {
  SetBlend(BLEND_ALPHA);
  Ref<TImage> image = CreateImage(4, 4, 1, 0);
  DrawImage(image, 0, 0);
  state_calls = 0;
  SetBlend(BLEND_ALPHA);
  DrawImage(image, 10, 0);
  DrawImage(image, 20, 0);
  EXPECT_EQ(state_calls, 0);
  SetBlend(BLEND_ADD);
  EXPECT_EQ(state_calls, 3);  // blending on, its function, alpha test off
  state_calls = 0;
  DrawRect(0, 0, 2, 2);  // texturing off once
  DrawRect(0, 0, 2, 2);
  EXPECT_EQ(state_calls, 1);
}

TEST_F(Drav2DState, SelectingTheGraphicsAgainSendsEverythingOnce) {
  SetBlend(BLEND_ALPHA);
  state_calls = 0;
  SetBlend(BLEND_ALPHA);
  EXPECT_EQ(state_calls, 0);
  TGraphics* g = CurrentGraphics();
  SetGraphics(g);
  EXPECT_GT(state_calls, 0);
  state_calls = 0;
  SetBlend(BLEND_ALPHA);
  EXPECT_EQ(state_calls, 0);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(Drav2DState, ReopeningTheDisplayDoesNotGrowMemory) {
  Ref<TImage> image = LoadImage(CreatePixmap(256, 256, PF_RGBA8888), 0);
  auto reopen = [&](int times) {
    for (int i = 0; i < times; ++i) {
      DrawImage(image, 0, 0);
      LockImage(image);  // a dead texture left behind in the closing context
      DrawImage(image, 0, 0);
      LockImage(image);
      EndGraphics();
      ASSERT_TRUE(Graphics(kWidth, kHeight, 0, 0, 0));
    }
  };
  reopen(10);
  const size_t before = mallinfo2().uordblks;
  reopen(100);
  const size_t after = mallinfo2().uordblks;
  RecordProperty("heap_growth_over_100_reopenings", std::to_string(int64_t(after) - int64_t(before)));
  EXPECT_EQ(DeadTextureCount(), 0);
  // One texture is 256 KiB: keeping even a tenth of them would show.
  EXPECT_LT(after, before + (1u << 20)) << "before " << before << " after " << after;
}
#endif

}  // namespace
