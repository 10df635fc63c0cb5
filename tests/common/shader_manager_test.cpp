// ShaderManager: the ten modules, the seven programs, their uniforms, and build failures.
#include "common/shader_manager.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "common/data_check.h"
#include "engine/gl_test_context.h"
#include "engine/renderer.h"

namespace court::common {
namespace {

using engine::testing::GlTest;

// Steps on by one character after each hit, so overlapping matches count too. The search text must
// not be empty, since that would match at every position.
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ShaderModules, PrecisionAsEachModuleSets) {
  struct Case {
    std::string_view module;
    std::vector<std::string> precision;  // the precision words the module itself writes
  };
  const Case cases[] = {
      {"res/shader/Shader_HueChange_vert", {}},
      {"res/shader/Shader_HueChange_frag", {}},
      {"res/shader/Shader_UI_OutLine_frag", {}},
      {"res/shader/Shader_PositionTextureColor_noMVP_vert", {"varying lowp vec4", "varying mediump vec2"}},
      {"res/shader/Shader_UI_Common_vert", {"varying lowp vec4", "varying mediump vec2"}},
      {"res/shader/Shader_UI_Common_Green_frag", {"precision mediump float;"}},
      {"res/shader/Shader_UI_Common_Red_frag", {"precision mediump float;"}},
      {"res/shader/Shader_UI_Common_Shallow_Green_frag", {"precision mediump float;"}},
      {"res/shader/Shader_UI_Common_Shallow_Red_frag", {"precision mediump float;"}},
      {"res/shader/Shader_UI_Gray_frag", {"precision mediump float;"}},
  };
  // Ties the table to the module list: a module added there without a row here fails at once.
  ASSERT_EQ(shader_modules().size(), std::size(cases));
  for (const Case& c : cases) {
    auto text = load_shader_module(c.module);
    ASSERT_TRUE(text.ok()) << text.error().format();
    // None of the three words contains another, so the sum counts each qualifier once. Comparing
    // it with the number of expected phrases catches any extra one: Shader_UI_Common_vert may hold
    // one lowp and one mediump, nothing more.
    size_t qualifiers = count_of(*text, "lowp") + count_of(*text, "mediump") + count_of(*text, "highp");
    EXPECT_EQ(qualifiers, c.precision.size()) << c.module;
    for (const std::string& p : c.precision) EXPECT_NE(text->find(p), std::string::npos) << c.module << ": " << p;
  }
}

TEST(ShaderModules, OutlineSamplesTwelveTimesWithoutALoop) {
  auto text = load_shader_module("res/shader/Shader_UI_OutLine_frag");
  ASSERT_TRUE(text.ok());
  std::smatch m;
  // The word boundaries keep names that merely contain "for" or "do" from matching. The whole text
  // is searched, comments included, so these words must not stand alone there either.
  EXPECT_FALSE(std::regex_search(*text, m, std::regex(R"(\b(for|while|do)\b)")));
  // Steps of 30 from 0 to 330 give the twelve angles. The bracket before the number keeps
  // "neighbour(0.0);" from being found inside "neighbour(30.0);".
  for (int deg = 0; deg < 360; deg += 30)
    EXPECT_EQ(count_of(*text, "neighbour(" + std::to_string(deg) + ".0);"), 1u) << deg;
}

TEST(ShaderModules, OnlyKnownModulesLoad) {
  // The third name would lead to a real module if resolved as a path, yet it must be refused:
  // names have to match the list as written.
  for (std::string_view bad : {"res/shader/Shader_Nope_frag", "../../etc/passwd", "res/shader/../shader/Shader_UI_Gray_frag", ""}) {
    auto text = load_shader_module(bad);
    EXPECT_FALSE(text.ok()) << bad;
  }
}

class ShaderManagerTest : public GlTest {};

TEST_F(ShaderManagerTest, SevenProgramsLinkWithExactlyTheirOwnUniformsAllZero) {
  struct Case {
    std::string_view program;
    // Uniforms beyond the projection and the texture, which the loop below adds for each program.
    std::vector<std::string> own;
  };
  const Case cases[] = {
      {"HueChange", {"u_alpha", "u_hue"}},  {"UI_Common_Green", {}}, {"UI_Common_Red", {}},
      {"UI_Common_Shallow_Green", {}},      {"UI_Common_Shallow_Red", {}},
      {"UI_Gray", {"gray_val"}},            {"UI_OutLine", {}},
  };
  ASSERT_EQ(shader_programs().size(), std::size(cases));
  ShaderManager shaders;
  for (const Case& c : cases) {
    auto program = shaders.build(c.program);
    ASSERT_TRUE(program.ok()) << program.error().format();
    std::vector<std::string> expected = c.own;
    expected.push_back("u_projection");
    expected.push_back("u_texture");
    // The comparison depends on order, and active_uniforms() gives its names sorted. For UI_Gray
    // the list becomes gray_val, u_projection, u_texture.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ((*program)->active_uniforms(), expected) << c.program;
    for (const auto& u : (*program)->own_uniforms()) {
      float values[16];
      // Filled with -1 first, so a uniform that GL fails to write cannot pass as zero. Sixteen
      // floats are enough for the largest uniform, a 4 x 4 matrix.
      std::fill(std::begin(values), std::end(values), -1.0f);
      glGetUniformfv((*program)->id(), u.location, values);
      for (int i = 0; i < u.floats; ++i) EXPECT_EQ(values[i], 0.0f) << c.program << " " << u.name << "[" << i << "]";
    }
    // Cached: the same object again.
    EXPECT_EQ(shaders.build(c.program)->get(), program->get());
  }
  EXPECT_TRUE(shaders.failures().empty());
}

TEST_F(ShaderManagerTest, BothColourPassingStagesServeGreyAndOutline) {
  ShaderManager shaders;
  for (std::string_view vert : {"res/shader/Shader_PositionTextureColor_noMVP_vert", "res/shader/Shader_UI_Common_vert"})
    for (std::string_view frag : {"res/shader/Shader_UI_Gray_frag", "res/shader/Shader_UI_OutLine_frag"}) {
      // Takes two module names instead of a program name; the loops cover all four pairings of two
      // vertex and two fragment stages.
      auto program = shaders.build_pair(vert, frag);
      EXPECT_TRUE(program.ok()) << (program.ok() ? "" : program.error().format());
    }
}

// The colour-less vertex stage of HueChange cannot feed a fragment stage that reads the
// colour: the link fails with the driver's log, and nothing is cached under a name.
TEST_F(ShaderManagerTest, PairThatDoesNotLinkCarriesTheDriverLog) {
  ShaderManager shaders;
  auto program = shaders.build_pair("res/shader/Shader_HueChange_vert", "res/shader/Shader_UI_Gray_frag");
  ASSERT_FALSE(program.ok());
  EXPECT_NE(program.error().message.find("does not link: "), std::string::npos) << program.error().message;
  // The driver's log has to name the varying that the vertex stage does not write, which is what
  // makes the message useful.
  EXPECT_NE(program.error().message.find("v_color"), std::string::npos) << program.error().message;
  // The same grey fragment module still links with its proper partner afterwards, so the failed
  // pair leaves no damage in the manager.
  EXPECT_TRUE(shaders.build("UI_Gray").ok());
}

// Works on a private copy of the module tree in which only the grey fragment stage is broken, so
// the real modules stay untouched and every other program can still build.
class BrokenShaderTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it must be
    // checked here. Leaving early keeps root_ empty, and TearDown then deletes nothing.
    if (IsSkipped() || HasFatalFailure()) return;
    // The process id keeps test processes running side by side out of each other's directories.
    root_ = std::filesystem::temp_directory_path() / ("court_shader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "res/shader");
    for (std::string_view m : shader_modules()) {
      std::string from = std::string(COURT_SOURCE_DIR) + "/" + std::string(m) + ".glsl";
      std::filesystem::copy_file(from, root_ / (std::string(m) + ".glsl"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    // Opening the stream empties the copied file, and the temporary is closed at the end of this
    // statement, so the text is on disk before a test reads it. The undeclared name is what the
    // driver's log must mention.
    std::ofstream(root_ / "res/shader/Shader_UI_Gray_frag.glsl") << "void main() { gl_FragColor = undeclared; }\n";
  }
  void TearDown() override {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

TEST_F(BrokenShaderTest, FailureCarriesTheDriverLogAndFallsBackToStandard) {
  // With a root given, the modules come from the copy instead of the source tree.
  ShaderManager shaders(root_.string());
  auto gray = shaders.build("UI_Gray");
  ASSERT_FALSE(gray.ok());
  EXPECT_NE(gray.error().message.find("UI_Gray"), std::string::npos);
  EXPECT_NE(gray.error().message.find("fragment stage does not compile"), std::string::npos);
  EXPECT_NE(gray.error().message.find("undeclared"), std::string::npos) << gray.error().message;

  // Unlike build(), find() does not report an error: it hands back the standard program, so a
  // caller can draw with the result without a check.
  const engine::Program* found = shaders.find("UI_Gray");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name(), "standard");
  // Both build() and find() have met the broken program by now, and it is still listed a single
  // time.
  EXPECT_EQ(shaders.failures().size(), 1u) << "a broken program is reported once";
  // The others still build.
  EXPECT_TRUE(shaders.build("UI_OutLine").ok());

  EXPECT_FALSE(shaders.build("NoSuchProgram").ok());
  EXPECT_EQ(shaders.find("NoSuchProgram")->name(), "standard");

  // Drawn, a node asking for the broken program looks as with the standard one.
  engine::RenderOptions options;
  options.width = 64;
  options.height = 32;
  auto renderer = engine::Renderer::create(options, &shaders);
  ASSERT_TRUE(renderer.ok()) << renderer.error().format();
  auto root = std::make_shared<engine::Node>("Node");
  auto image = engine::testing::image_node("no_picture", {0, 0}, {64, 32});
  root->add_child(image);
  ASSERT_TRUE((*renderer)->draw(*root).ok());
  // Taken before any program is set on the image, as the picture that the fallback has to
  // reproduce.
  engine::Image plain = (*renderer)->read_pixels();
  // The fallback also receives a value meant for the broken program; that must not make the draw
  // fail.
  image->set_program("UI_Gray", {{"gray_val", {1}}});
  EXPECT_TRUE((*renderer)->draw(*root).ok());
  EXPECT_EQ((*renderer)->read_pixels().rgba, plain.rgba);
}

TEST_F(BrokenShaderTest, CheckPointsAtTheLineOfTheModule) {
  CheckReport report;
  check_shaders(report, root_.string());
  // The broken module also spoils the program built from it, but one fault must give one error.
  ASSERT_EQ(report.errors().size(), 1u);
  const Error& e = report.errors().front();
  EXPECT_EQ(e.pos.path, (root_ / "res/shader/Shader_UI_Gray_frag.glsl").string());
  // The module is a single line, so the position must be counted in the file itself. A line put
  // ahead of the source for the driver and not subtracted again would show up here as 2.
  EXPECT_EQ(e.pos.line, 1) << e.format();
  EXPECT_GT(e.pos.column, 1);

  CheckReport shipped;
  check_shaders(shipped);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(shipped.ok()) << shipped.errors().front().format();
  EXPECT_EQ(shipped.summary(), "checked 10 shader modules, 7 shader programs: no errors");
}

}  // namespace
}  // namespace court::common
