// Graphics3D on a real display: the OpenGL state it leaves and the capability
// report it can write.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/flat/flat_overlay.h"
#include "engine/flat/flat_world.h"
#include "graphics/graphics.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test gets its own 640 x 480 display: SetUp calls InitEngine and then Graphics3D, and
// TearDown closes it again, so GL state set by one test cannot reach the next.
class World3D : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngine();
    // ASSERT rather than EXPECT, because every test body reads state from the context that
    // Graphics3D creates and returns 1 for.
    ASSERT_EQ(Graphics3D(640, 480, 0, 2, 60, -1), 1);
  }
  void TearDown() override { EndGraphics(); }
};

// The depth argument 0 comes back unchanged through both GraphicsDepth and TGlobal::depth, and the
// mode argument 2 is stored in TGlobal::mode.
TEST_F(World3D, Graphics3DOpensAWindowAndSetsTheEngineState) {
  EXPECT_EQ(GraphicsWidth(), 640);
  EXPECT_EQ(GraphicsDepth(), 0);
  EXPECT_EQ(TGlobal::depth, 0);
  EXPECT_EQ(TGlobal::mode, 2);
  // Each listed capability must be on once Graphics3D returns. The failure message prints the enum
  // in hex so the failing capability can be identified.
  for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST, GL_NORMALIZE,
                     GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
    EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
  }
  GLint depth_func = 0, color_control = 0, local_viewer = 0, alpha_func = 0;
  GLfloat alpha_ref = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depth_func);
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &color_control);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &local_viewer);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &alpha_func);
  glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref);
  // With GL_GEQUAL and a reference of 0.5, alpha testing keeps only fragments whose alpha is at
  // least one half.
  EXPECT_EQ(depth_func, GL_LEQUAL);
  EXPECT_EQ(color_control, GL_SEPARATE_SPECULAR_COLOR);
  EXPECT_EQ(local_viewer, 1);
  EXPECT_EQ(alpha_func, GL_GEQUAL);
  EXPECT_FLOAT_EQ(alpha_ref, 0.5f);
  // One level of the attribute stacks holds the 2D layer's state.
  GLint attrib_depth = 0, client_depth = 0;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attrib_depth);
  glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &client_depth);
  // Exactly one level on each stack. BeginDrav2D takes it off (depth 0) and EndDrav2D puts it back
  // (depth 1), as the last test shows.
  EXPECT_EQ(attrib_depth, 1);
  EXPECT_EQ(client_depth, 1);
  // GL errors stay latched until they are read, so this also catches errors raised inside
  // Graphics3D or by the queries above.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Compares the probe results with the live context rather than with fixed numbers, so the test
// holds on any driver; MaxTextures only has to be at least 1.
TEST_F(World3D, ProbeReadsTheContext) {
  EXPECT_EQ(THardwareInfo::Renderer, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  GLint max_lights = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &max_lights);
  EXPECT_EQ(THardwareInfo::MaxLights, max_lights);
  EXPECT_GE(THardwareInfo::MaxTextures, 1);
  EXPECT_EQ(TGlobal::vbo_enabled, THardwareInfo::VBOSupport);
}

// HardwareInfo(1) writes OstrelLog.txt into the current directory. The test points that at a
// temporary directory and switches back straight away, before any check can stop it.
TEST_F(World3D, DisplayInfoWritesTheLogLineForLine) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  HardwareInfo(1);
  std::filesystem::current_path(previous);

  std::ifstream log(dir.File("OstrelLog.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);

  const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  std::istringstream names(extensions);
  std::vector<std::string> expected_names;
  for (std::string name; names >> name;) expected_names.push_back(name);
  // The log has 13 fixed lines plus one per whitespace-separated extension name. With 200 names
  // that is 213 lines: the names are at 11..210 and "- Ready -" is at 212. ASSERT is used because
  // the loop below indexes lines[11 + i].
  ASSERT_EQ(lines.size(), 13 + expected_names.size());
  EXPECT_EQ(lines[0], "Ostrel Hardwareinfo:");
  EXPECT_EQ(lines[2],
            std::string("Vendor:         ") + reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
  EXPECT_EQ(lines[4],
            std::string("OpenGL-Version: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  EXPECT_EQ(lines[10], "OpenGL Extensions:");
  for (size_t i = 0; i < expected_names.size(); ++i) EXPECT_EQ(lines[11 + i], expected_names[i]);
  EXPECT_EQ(lines.back(), "- Ready -");
}

TEST_F(World3D, WireframeSwitchesThePolygonMode) {
  GLint modes[2] = {};
  Wireframe(1);
  // GL_POLYGON_MODE returns two values (front and back), which is why modes has two elements; only
  // the front one is checked.
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_LINE);
  Wireframe(0);
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_FILL);
}

TEST_F(World3D, AnEmptyWorldUpdatesAndRendersWithAndWithoutAntiAliasing) {
  UpdateWorld(1);
  RenderWorld();
  AntiAlias(4);
  RenderWorld();
  // TGlobal::jitter is back at 0 once the anti-aliased render returns.
  EXPECT_EQ(TGlobal::jitter, 0);
  AntiAlias(0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(World3D, TextDrawsWhiteUnlitTextAndLeavesTheEngineState) {
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blending, a black clear and a red current colour are set first, so the checks below show what
  // Text itself changes.
  glColor3f(1, 0, 0);
  Text(300, 8, "0  VS  0");
  // The eight cells span x 300..363 and y 8..23; some pixel of the first cell
  // is pure white and nothing right of the last cell is lit.
  std::vector<unsigned char> row(64 * 16 * 4);
  // glReadPixels counts rows from the bottom. Top-down rows 8..23 of the 480-high window are
  // bottom-up rows 480 - 1 - 23 = 456 to 471.
  glReadPixels(300, 480 - 24, 64, 16, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  int white = 0;
  for (size_t i = 0; i < row.size(); i += 4) white += row[i] == 255 && row[i + 1] == 255 && row[i + 2] == 255;
  EXPECT_GT(white, 30);
  unsigned char beyond[4];
  // x 365 lies two pixels right of the last cell, and row 464 is top-down y 15, the middle of the
  // cells.
  glReadPixels(365, 480 - 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, beyond);
  EXPECT_EQ(beyond[0], 0);

  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));  // restored by the overlay
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  // Only red and green are checked. After white text both are 1, whereas the red colour set before
  // Text would leave green at 0.
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[1], 1.0f);
}

// The attribute stack depth going from 1 to 0 and back to 1 shows that BeginDrav2D restores the
// saved 2D state and EndDrav2D saves it again.
TEST_F(World3D, BeginAndEndDrav2DSwitchBetweenTheTwoStates) {
  BeginDrav2D();  // back to the 2D layer's state, saved when the display opened
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  GLint attrib_depth = -1;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attrib_depth);
  EXPECT_EQ(attrib_depth, 0);
  EndDrav2D();
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attrib_depth);
  EXPECT_EQ(attrib_depth, 1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
