// Shaders by path: compile/link errors reported and drawn as nothing; material properties by name.
#include <cstring>

#include "GraphicsTestSupport.h"
#include "vexo/Debug.h"

namespace Vexo::Testing {
namespace {

using VexoGraphicsShader = GraphicsTest;

// Vertex stage shared by the tests that pass their two stages separately. It needs no VERTEX guard
// because it is handed over as its own argument, and it writes no varyings, so a fragment stage
// with no inputs links against it.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 vexo_Vertex;
uniform mat4 vexo_MatrixMVP;
void main() { gl_Position = vexo_MatrixMVP * vec4(vexo_Vertex, 1.0); }
)";

TEST_F(VexoGraphicsShader, BrokenShaderNamesItsPathAndInfoLogAndDrawsNothing) {
  struct Case {
    const char* path;
    const char* vertex;
    const char* fragment;
    const char* message;
  };
  // The first case has a syntax error in one stage. In the second each stage compiles alone, but v
  // leaves the vertex stage as a vec3 and enters the fragment stage as a vec4, a mismatch that
  // only linking can see.
  const Case cases[] = {
      {"Tests/CompileError", kVertex, "out vec4 c; void main() { c = vec4(1.0) +; }",
       "'Tests/CompileError': fragment shader failed to compile: "},
      {"Tests/LinkError",
       "layout(location = 0) in vec3 vexo_Vertex; out vec3 v;\n"
       "void main() { v = vexo_Vertex; gl_Position = vec4(vexo_Vertex, 1.0); }",
       "in vec4 v; out vec4 c; void main() { c = v; }", "'Tests/LinkError': program failed to link: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Player::Reset();
    // Capturing has to start before Register, because the build error is logged during that call
    // and not at the first draw.
    LogCapture log;
    Shader* shader = Shader::Register(c.path, c.vertex, c.fragment);
    // A failed build still yields a shader object, so a material can hold it; isSupported is what
    // tells it from a working one.
    ASSERT_NE(shader, nullptr);
    EXPECT_FALSE(shader->isSupported());
    auto lines = log.Lines();
    auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) {
      return l.type == LogType::Error && l.text.find(c.message) != std::string::npos;
    });
    // Ends the test here if the message is missing, since the next check dereferences the
    // iterator.
    ASSERT_NE(it, lines.end());
    // GL's own info log follows the message.
    EXPECT_GT(it->text.size(), it->text.find(c.message) + std::strlen(c.message) + 5);

    RenderTexture* rt = MakeTarget();
    MakeCamera(rt);
    MeshRenderer* broken = MakeCube(Color::red(), Vector3(0, 0, 0));
    broken->SetMaterial(new Material(shader));
    MakeCube(Color::green(), Vector3(1.2f, 0, 0));  // the rest of the scene still draws
    // Drops the expected build error, so the last check sees only what the frame itself logs.
    log.Clear();
    Player::Step();
    // Black is the camera's clear colour, so it shows that the broken cube left the pixel
    // untouched: neither its red nor a substitute colour was drawn.
    EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
    EXPECT_TRUE(Near(Pixel(rt, 32 + 13, 32), kGreen));
    EXPECT_FALSE(log.Contains(LogType::Error, "GL error"));
  }
}

// Every property feeds a different part of one pixel, so a value that is lost or bound to the
// wrong name changes the result.
TEST_F(VexoGraphicsShader, MaterialPropertiesReachTheShaderByName) {
  // Here both stages share one source string, and the VERTEX and FRAGMENT defines select which
  // part each compile sees.
  Shader* shader = Shader::Register("Tests/Properties", R"(
#ifdef VERTEX
layout(location = 0) in vec3 vexo_Vertex;
uniform mat4 vexo_MatrixMVP;
void main() { gl_Position = vexo_MatrixMVP * vec4(vexo_Vertex, 1.0); }
#endif
#ifdef FRAGMENT
uniform float _Scale;
uniform vec4 _Offset;
uniform mat4 _Swap;
uniform sampler2D _Extra;
out vec4 c;
void main() {
  vec4 base = _Swap * vec4(_Scale, 0.0, 0.0, 1.0);
  c = vec4(base.rgb + _Offset.rgb, 1.0) * texture(_Extra, vec2(0.5));
}
#endif
)");
  ASSERT_TRUE(shader->isSupported());
  auto* mat = new Material(shader);
  mat->SetFloat("_Scale", 0.5f);
  mat->SetVector("_Offset", Vector4(0, 0, 0.25f, 0));
  Matrix4x4 swap = Matrix4x4::identity();  // moves x into y
  // The matrix turns (0.5, 0, 0, 1) into (0, 0.5, 0, 1). Uploaded transposed, it would lose the
  // 0.5 and leave green at 0.
  swap.m00 = 0, swap.m10 = 1;
  mat->SetMatrix("_Swap", swap);
  auto* extra = new Texture2D(1, 1, TextureFormat::RGBA32, false);
  extra->SetPixel(0, 0, Color(1, 1, 1, 1));
  extra->Apply();
  mat->SetTexture("_Extra", extra);
  // The getters are checked apart from the drawing, so a failure tells a value that was not stored
  // from one that did not reach the shader.
  EXPECT_EQ(mat->GetFloat("_Scale"), 0.5f);
  EXPECT_EQ(mat->GetTexture("_Extra"), extra);

  RenderTexture* rt = MakeTarget();
  MakeCamera(rt);
  MakeCube(Color::white(), Vector3(0, 0, 0))->SetMaterial(mat);
  Player::Step();
  // Base (0, 0.5, 0) plus offset (0, 0, 0.25) gives (0, 0.5, 0.25), about 128 and 64 in bytes; the
  // white texel multiplies by one.
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), Color32(0, 128, 64, 255)));
  extra->SetPixel(0, 0, Color(0, 0, 0, 1));  // a texture property is sampled, not ignored
  extra->Apply();
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
}

// A draw with no "_MainTex" takes the shader's VEXO_NO_MAIN_TEXTURE variant; one with a texture
// the shader itself; a variant that does not build leaves every draw to the shader.
TEST_F(VexoGraphicsShader, DrawsWithoutAMainTextureUseTheVariantBuiltWithoutIt) {
  // The variant writes a constant green and reads neither colour nor texture, so a green pixel can
  // only come from it.
  constexpr const char* kFragment = R"(
uniform vec4 _Color;
out vec4 c;
#ifdef VEXO_NO_MAIN_TEXTURE
void main() { c = vec4(0, 1, 0, 1); }
#else
uniform sampler2D _MainTex;
void main() { c = texture(_MainTex, vec2(0.5)) * _Color; }
#endif
)";
  // The syntax error sits behind the define, so the shader itself builds and just its variant
  // fails.
  constexpr const char* kBrokenVariant = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 c;
#ifdef VEXO_NO_MAIN_TEXTURE
void main() { c = vec4(0, 1, 0) +; }
#else
void main() { c = texture(_MainTex, vec2(0.5)) * _Color; }
#endif
)";
  auto* blue = new Texture2D(1, 1, TextureFormat::RGBA32, false);
  blue->SetPixel(0, 0, Color::blue());
  blue->Apply();
  {
    SCOPED_TRACE("variant");
    RenderTexture* rt = MakeTarget();
    MakeCamera(rt);
    MeshRenderer* cube = MakeCube(Color::red(), Vector3(0, 0, 0));
    cube->SetMaterial(new Material(Shader::Register("Tests/Variant", kVertex, kFragment)));
    // A white tint leaves the sampled texel as it is, so the blue texture shows as pure blue.
    cube->material()->SetColor(Color::white());
    Player::Step();
    EXPECT_TRUE(Near(Pixel(rt, 32, 32), kGreen));
    cube->material()->SetMainTexture(blue);
    Player::Step();
    EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlue));
    // Clearing the texture must bring the variant back: the choice follows the material's present
    // state and is not fixed by an earlier draw.
    cube->material()->SetMainTexture(nullptr);
    Player::Step();
    EXPECT_TRUE(Near(Pixel(rt, 32, 32), kGreen));
  }
  {
    SCOPED_TRACE("variant that does not build");
    LogCapture log;
    Shader* shader = Shader::Register("Tests/BrokenVariant", kVertex, kBrokenVariant);
    // The variant's failure is logged under the path plus the define's name, yet the shader still
    // counts as supported.
    EXPECT_TRUE(shader->isSupported());
    EXPECT_TRUE(log.Contains(LogType::Error, "'Tests/BrokenVariant (VEXO_NO_MAIN_TEXTURE)': fragment shader failed"));
    RenderTexture* rt = MakeTarget();
    MakeCamera(rt);
    MeshRenderer* cube = MakeCube(Color::red(), Vector3(0, 0, 0));
    cube->SetMaterial(new Material(shader));
    // Red separates the outcomes: a working variant would give green, and a skipped draw the black
    // background.
    cube->material()->SetColor(Color::red());
    Player::Step();
    EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));  // the shader itself, sampling the white texture
  }
}

// The built-in lit shader without a texture draws what it draws with a white one.
TEST_F(VexoGraphicsShader, LitWithoutATextureMatchesLitWithAWhiteOne) {
  std::vector<uint8_t> images[2];
  for (int withTexture = 0; withTexture < 2; ++withTexture) {
    // Both passes start from a fresh player, so the texture is the only difference between the two
    // scenes.
    Player::Reset();
    RenderTexture* rt = MakeTarget();
    MakeCamera(rt, Vector3(0.4f, 0.7f, -4));
    MeshRenderer* sphere = MakeCube(Color(0.8f, 0.4f, 0.2f), Vector3(0, 0, 0), Shader::kSimpleLit);
    // The object starts as a cube; the sphere's curved surface gives the lighting many different
    // normals to shade.
    sphere->SetMesh(Mesh::GetBuiltin(PrimitiveType::Sphere));
    sphere->transform()->SetRotation(Quaternion::Euler(20, 35, 0));
    if (withTexture) {
      auto* white = new Texture2D(4, 4, TextureFormat::RGBA32, false);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) white->SetPixel(x, y, Color::white());
      white->Apply();
      sphere->material()->SetMainTexture(white);
    }
    Player::Step();
    images[withTexture] = AllPixels(rt);
  }
  ASSERT_FALSE(images[0].empty());
  // The bytes must match exactly, with no tolerance, as multiplying by a white texel changes
  // nothing.
  EXPECT_EQ(images[0], images[1]);
  // Guards against two equally blank images: over the opaque black background bytes are just 0 or
  // 255, so a value in between shows that something was shaded.
  EXPECT_TRUE(std::any_of(images[0].begin(), images[0].end(), [](uint8_t v) { return v > 0 && v < 255; }));
}

TEST_F(VexoGraphicsShader, RegisteringAPathAgainRecompilesTheSameShader) {
  Shader* first = Shader::Register("Tests/Recompile", kVertex, "out vec4 c; void main() { c = vec4(1, 0, 0, 1); }");
  auto* mat = new Material(first);
  RenderTexture* rt = MakeTarget();
  MakeCamera(rt);
  MakeCube(Color::white(), Vector3(0, 0, 0))->SetMaterial(mat);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
  // The material is not touched again. It picks up the new program because Register returns the
  // same object, which the material already holds.
  Shader* second = Shader::Register("Tests/Recompile", kVertex, "out vec4 c; void main() { c = vec4(0, 0, 1, 1); }");
  EXPECT_EQ(first, second);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlue));
}

TEST_F(VexoGraphicsShader, FindKnowsBuiltinsAndRegisteredPathsAcrossResets) {
  for (const char* path : {Shader::kUnlitColor, Shader::kUnlitTexture, Shader::kSimpleLit})
    EXPECT_TRUE(Shader::Find(path) && Shader::Find(path)->isSupported()) << path;
  Shader::Register("Tests/Survivor", kVertex, "out vec4 c; void main() { c = vec4(1); }");
  // Registered shaders outlive a reset, so paths registered by one test stay known to later tests
  // in the same process.
  Player::Reset();
  Shader* again = Shader::Find("Tests/Survivor");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isSupported());
  LogCapture log;
  // An unknown path returns null and logs an error, with no fallback shader in its place.
  EXPECT_EQ(Shader::Find("Tests/Nowhere"), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "no shader registered at 'Tests/Nowhere'"));
}

}  // namespace
}  // namespace Vexo::Testing
