// Cameras draw real pixels: what is in front is seen, what is behind, culled or outside is not.
#include "GraphicsTestSupport.h"
#include "vexo/Screen.h"
#include "vexo/graphics/LineRenderer.h"

namespace Vexo::Testing {
namespace {

using VexoGraphicsCamera = GraphicsTest;

// The camera stands five units in front of the origin, where a unit covers about 12 pixels. The
// unit cube thus reaches some 6 pixels each way from the centre, and the corners show only the
// clear colour.
TEST_F(VexoGraphicsCamera, RedCubeInFrontColoursTheCentreAndNotTheCorners) {
  RenderTexture* rt = MakeTarget();
  MakeCamera(rt);
  MakeCube(Color::red(), Vector3(0, 0, 0));
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
  // The first element names the pair type; the bare braces after it take that type.
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
    EXPECT_TRUE(Near(Pixel(rt, x, y), kBlack)) << x << "," << y;
}

// The camera is at z = -5 and looks towards +z, so a cube at z = -10 lies five units behind it. A
// projection without clipping could mirror it into the centre.
TEST_F(VexoGraphicsCamera, CubeBehindTheCameraIsNotDrawn) {
  RenderTexture* rt = MakeTarget();
  MakeCamera(rt);
  MakeCube(Color::red(), Vector3(0, 0, -10));
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
}

// The nearer cube wins whichever is drawn first.
TEST_F(VexoGraphicsCamera, DepthTestHidesTheFartherCube) {
  // Both orders are needed: if the last draw simply won, the round that creates the near cube last
  // would still pass.
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near cube created first" : "far cube created first");
    Player::Reset();
    RenderTexture* rt = MakeTarget();
    MakeCamera(rt);
    if (nearFirst) MakeCube(Color::red(), Vector3(0, 0, 0));
    MeshRenderer* far = MakeCube(Color::green(), Vector3(0, 0, 2));
    // Three units wide at z = 2, the far cube reaches about 13 pixels from the centre and the near
    // one about 6, so the pixel at +10 belongs to the far cube alone. Their depth ranges, 1.5 to
    // 2.5 and -0.5 to 0.5, don't overlap.
    far->transform()->SetLocalScale(Vector3(3, 3, 1));
    if (!nearFirst) MakeCube(Color::red(), Vector3(0, 0, 0));
    Player::Step();
    EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
    EXPECT_TRUE(Near(Pixel(rt, 32 + 10, 32), kGreen));  // the far cube shows around the near one
  }
}

TEST_F(VexoGraphicsCamera, CulledLayerIsNotDrawn) {
  RenderTexture* rt = MakeTarget();
  Camera* cam = MakeCamera(rt);
  MeshRenderer* cube = MakeCube(Color::red(), Vector3(0, 0, 0));
  cube->gameObject()->SetLayer(8);
  // Every bit but bit 8 is set, so the cube's layer is the only one left out. The second mask is
  // the exact inverse, and the red it gives shows that the black before came from the mask.
  cam->SetCullingMask(~(1 << 8));
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
  cam->SetCullingMask(1 << 8);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
}

TEST_F(VexoGraphicsCamera, DisabledRendererAndInactiveObjectAreNotDrawn) {
  RenderTexture* rt = MakeTarget();
  MakeCamera(rt);
  MeshRenderer* cube = MakeCube(Color::red(), Vector3(0, 0, 0));
  cube->SetEnabled(false);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
  // Switched back on before the object is made inactive, so that the second black pixel can only
  // come from the inactive object.
  cube->SetEnabled(true);
  cube->gameObject()->SetActive(false);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
}

TEST_F(VexoGraphicsCamera, DisabledCameraDrawsNothingUntilRender) {
  RenderTexture* rt = MakeTarget();
  // Paint the target green once with a camera that sees nothing.
  Camera* painter = MakeCamera(rt);
  // Green is what the target must still hold after the later frames. A clear by the disabled
  // camera would turn it blue, so even a camera that clears without drawing the cube is caught.
  painter->SetBackgroundColor(Color::green());
  painter->SetCullingMask(0);
  Player::Step();
  painter->SetEnabled(false);

  Camera* cam = MakeCamera(rt);
  cam->SetBackgroundColor(Color::blue());
  cam->SetEnabled(false);
  MakeCube(Color::red(), Vector3(0, 0, 0));
  for (int i = 0; i < 3; ++i) Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kGreen));
  EXPECT_TRUE(Near(Pixel(rt, 0, 0), kGreen));

  // An explicit Render works on a disabled camera and needs no Player::Step: the clear shows in
  // the corner and the cube in the centre.
  cam->Render();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
  EXPECT_TRUE(Near(Pixel(rt, 0, 0), kBlue));
}

TEST_F(VexoGraphicsCamera, ProjectionOverrideTakesEffectUntilReset) {
  RenderTexture* rt = MakeTarget();
  Camera* cam = MakeCamera(rt);
  MakeCube(Color::red(), Vector3(0, 0, 0));
  // A 4-degree view: the cube fills the whole image.
  Matrix4x4 narrow = Matrix4x4::Perspective(4.0f, 1.0f, 0.3f, 100.0f);
  // At the cube's front face, 4.5 units away, a 4-degree view is only about 0.3 units high, far
  // less than the cube's one unit, so even the corner pixel is red.
  cam->SetProjectionMatrix(narrow);
  EXPECT_EQ(cam->projectionMatrix(), narrow);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 0, 0), kRed));
  // The corner turns black again only if the camera goes back to its own, wider projection; the
  // red centre shows that it still draws.
  cam->ResetProjectionMatrix();
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 0, 0), kBlack));
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
}

TEST_F(VexoGraphicsCamera, OrthographicSizeAndFieldOfViewScaleTheImage) {
  RenderTexture* rt = MakeTarget();
  Camera* cam = MakeCamera(rt);
  MakeCube(Color::red(), Vector3(0, 0, 0));
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(0.4f);  // the unit cube overfills a 0.8-high view
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 0, 0), kRed));
  // The size is half the view's height: 2 gives 4 units over 64 pixels, or 16 pixels a unit. The
  // cube then ends 8 pixels from the centre, and the pixel at +12 is background.
  cam->SetOrthographicSize(2.0f);  // the cube covers the middle quarter
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
  EXPECT_TRUE(Near(Pixel(rt, 32 + 12, 32), kBlack));
  cam->SetOrthographic(false);
  // Back in perspective, a 6-degree view is about 0.47 units high at the front face, so the cube
  // overfills it once more.
  cam->SetFieldOfView(6.0f);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 0, 0), kRed));
}

TEST_F(VexoGraphicsCamera, CameraTransformMovesTheView) {
  RenderTexture* rt = MakeTarget();
  Camera* cam = MakeCamera(rt);
  MakeCube(Color::red(), Vector3(0, 0, 0));
  // Looking away (rotated 180 degrees about y): nothing in view.
  cam->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
  // Moved to the right of the cube, looking forward: the cube is on the left of the image.
  cam->transform()->SetRotation(Quaternion::identity());
  // With the camera one unit to the right, the cube spans about 6 to 18 pixels left of the centre.
  // The pixel at -12 is in its middle, and the centre pixel misses it.
  cam->transform()->SetPosition(Vector3(1.0f, 0, -5));
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
  EXPECT_TRUE(Near(Pixel(rt, 32 - 12, 32), kRed));
}

// Cameras on one target draw in depth order: the last one's clear wins.
TEST_F(VexoGraphicsCamera, CamerasDrawInDepthOrder) {
  struct Case {
    float greenDepth, blueDepth;
    Color32 expected;
  };
  // Green is created first in both cases, so the first case would also pass if cameras drew in
  // creation order. The second one needs the sort by depth.
  for (const Case& c : {Case{0, 1, kBlue}, Case{1, 0, kGreen}}) {
    Player::Reset();
    RenderTexture* rt = MakeTarget();
    Camera* green = MakeCamera(rt);
    green->SetBackgroundColor(Color::green());
    green->SetDepth(c.greenDepth);
    Camera* blue = MakeCamera(rt);
    blue->SetBackgroundColor(Color::blue());
    blue->SetDepth(c.blueDepth);
    Player::Step();
    EXPECT_TRUE(Near(Pixel(rt, 10, 10), c.expected)) << "green depth " << c.greenDepth;
  }
}

// The second camera draws later and has a blue background, which must not show up anywhere. The
// corner decides this: both cameras see the cube, so the centre would be red from the first
// camera's draw alone.
TEST_F(VexoGraphicsCamera, ClearFlagsDepthAndNothingKeepTheColour) {
  for (CameraClearFlags flags : {CameraClearFlags::Depth, CameraClearFlags::Nothing}) {
    SCOPED_TRACE(ToString(flags));
    Player::Reset();
    RenderTexture* rt = MakeTarget();
    Camera* first = MakeCamera(rt);
    first->SetBackgroundColor(Color::green());
    first->SetDepth(0);
    Camera* second = MakeCamera(rt);
    second->SetBackgroundColor(Color::blue());
    second->SetClearFlags(flags);
    second->SetDepth(1);
    MakeCube(Color::red(), Vector3(0, 0, 0));
    Player::Step();
    EXPECT_TRUE(Near(Pixel(rt, 0, 0), kGreen));
    EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
  }
}

TEST_F(VexoGraphicsCamera, ViewportRectLimitsDrawingToItsPart) {
  RenderTexture* rt = MakeTarget();
  Camera* full = MakeCamera(rt);
  full->SetBackgroundColor(Color::blue());
  full->SetDepth(0);
  Camera* left = MakeCamera(rt);
  left->SetBackgroundColor(Color::red());
  // The rectangle is in fractions of the target: half of 64 pixels is a width of 32, columns 0 to
  // 31. The clear has to keep to it as well, or column 54 would lose the blue of the full camera,
  // which draws first because of its lower depth.
  left->SetRect(Rect(0, 0, 0.5f, 1));
  left->SetDepth(1);
  EXPECT_EQ(left->pixelWidth(), 32);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 10, 32), kRed));
  EXPECT_TRUE(Near(Pixel(rt, 54, 32), kBlue));
}

TEST_F(VexoGraphicsCamera, CameraWithoutTargetDrawsIntoTheScreenSizedBackbuffer) {
  Screen::SetResolution(96, 48, true);
  MakeCamera(nullptr);
  MakeCube(Color::red(), Vector3(0, 0, 0));
  Player::Step();
  // ReadPixels takes its pixels from the active target, and null stands for the backbuffer. With
  // another target left active, the checks below would look at the wrong image.
  ASSERT_EQ(RenderTexture::active(), nullptr);
  EXPECT_EQ(Graphics::DefaultBackbufferWidth(), 96);
  auto* tex = new Texture2D(96, 48, TextureFormat::RGBA32, false);
  tex->ReadPixels(Rect(0, 0, 96, 48), 0, 0);
  EXPECT_TRUE(Near(Color32(tex->GetPixel(48, 24)), kRed));
  EXPECT_TRUE(Near(Color32(tex->GetPixel(0, 0)), kBlack));
  Object::DestroyImmediate(tex);
}

TEST_F(VexoGraphicsCamera, MultisampledTargetIsResolvedIntoItsTexture) {
  auto* rt = new RenderTexture(64, 64, 24, RenderTextureFormat::ARGB32);
  // The sample count is set before Create, so that the target is created with it. GLES cannot read
  // pixels directly from a multisampled framebuffer, so the colours below depend on the samples
  // having been resolved.
  rt->SetAntiAliasing(4);
  ASSERT_TRUE(rt->Create());
  MakeCamera(rt);
  MakeCube(Color::red(), Vector3(0, 0, 0));
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
  EXPECT_TRUE(Near(Pixel(rt, 0, 0), kBlack));
}

TEST_F(VexoGraphicsCamera, TexturedAndLitMaterialsDraw) {
  RenderTexture* rt = MakeTarget();
  MakeCamera(rt);
  // All four texels are blue, so neither filtering nor the cube's texture coordinates can change
  // the expected pixel.
  auto* tex = new Texture2D(2, 2, TextureFormat::RGB24, false);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, Color::blue());
  tex->Apply();
  MeshRenderer* textured = MakeCube(Color::white(), Vector3(-1, 0, 0), Shader::kUnlitTexture);
  textured->material()->SetMainTexture(tex);
  // Lit from straight behind the camera: the face towards the camera is fully lit.
  Graphics::SetMainLight(Vector3(0, 0, 1), Color::white());
  // Without ambient light the main light alone decides the face's brightness: full when it shines
  // along +z onto the face, none when it is reversed. The two cubes are centred about 12 pixels
  // left and right of the middle, so the pixels at 13 fall inside them.
  Graphics::SetAmbientLight(Color::black());
  MakeCube(Color::red(), Vector3(1, 0, 0), Shader::kSimpleLit);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32 - 13, 32), kBlue));
  EXPECT_TRUE(Near(Pixel(rt, 32 + 13, 32), kRed, 4));
  Graphics::SetMainLight(Vector3(0, 0, -1), Color::white());  // from the front: the seen face is dark
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32 + 13, 32), kBlack, 4));
  // The light belongs to Graphics and not to an object of this test. Left as it was, reversed and
  // without ambient, it would keep faces towards the camera black in whatever lit drawing follows.
  Graphics::SetMainLight(Vector3(0.3f, -1.0f, 0.5f), Color::white());
  Graphics::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
}

TEST_F(VexoGraphicsCamera, LineRendererDrawsItsPositionsWithWidthAndColour) {
  RenderTexture* rt = MakeTarget();
  MakeCamera(rt);
  GameObject* go = GameObject::Create("Line");
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositions({Vector3(-1, 0, 0), Vector3(1, 0, 0)});
  // Half the width is 0.25 units, about 3 pixels, so the pixel 8 above the centre is clear of the
  // line.
  line->SetWidth(0.5f);
  line->SetColor(Color::green());
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kGreen));
  EXPECT_TRUE(Near(Pixel(rt, 32, 32 + 8), kBlack));  // beyond half the width
  // Local space follows the object; world space ignores it.
  go->transform()->SetPosition(Vector3(0, 0.5f, 0));
  // The object's offset of 0.5 units lifts the line by 5 to 6 pixels, more than its half width, so
  // it leaves the centre pixel.
  line->SetUseWorldSpace(false);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
  // In world space the line would cover the centre again, so the black pixel below can only be due
  // to the disabled renderer.
  line->SetUseWorldSpace(true);
  line->SetEnabled(false);
  Player::Step();
  EXPECT_TRUE(Near(Pixel(rt, 32, 32), kBlack));
}

// No frame is stepped here: the lists must follow SetEnabled at once. The main camera is found by
// its tag among enabled cameras, without falling back to an untagged one.
TEST_F(VexoGraphicsCamera, MainAndAllCamerasFollowEnabledState) {
  Camera* a = MakeCamera(nullptr);
  Camera* b = MakeCamera(nullptr);
  b->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  EXPECT_EQ(Camera::allCamerasCount(), 2);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{a});
}

TEST_F(VexoGraphicsCamera, WorldToScreenAndBackAgree) {
  RenderTexture* rt = MakeTarget(200, 100);
  Camera* cam = MakeCamera(rt);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  Vector3 centre = cam->WorldToScreenPoint(Vector3(0, 0, 0));
  EXPECT_NEAR(centre.x, 100, 1e-3);
  EXPECT_NEAR(centre.y, 50, 1e-3);
  // The z of a screen point is the distance from the camera in world units, not a depth between 0
  // and 1.
  EXPECT_NEAR(centre.z, 5, 1e-4);
  Vector3 p(0.7f, -0.3f, 2.0f);
  // An off-centre point exposes a swapped axis or a wrong aspect, which the centre would hide. Its
  // z of 2 becomes a screen z of 7 and has to come back as 2.
  Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
  EXPECT_NEAR(back.x, p.x, 1e-3);
  EXPECT_NEAR(back.y, p.y, 1e-3);
  EXPECT_NEAR(back.z, p.z, 1e-3);
  Ray ray = cam->ViewportPointToRay(Vector3(0.5f, 0.5f, 0));
  EXPECT_NEAR(ray.direction.z, 1.0f, 1e-4);
}

}  // namespace
}  // namespace Vexo::Testing

namespace Vexo::Testing {
namespace {

// Every built-in primitive is drawn, with its triangles wound outward (front faces outside) and
// the size the engine's primitives have: cylinder and capsule two units tall and one across.
TEST_F(VexoGraphicsCamera, EveryPrimitiveIsBuiltInWoundOutwardAndDrawnAtItsSize) {
  struct Case {
    PrimitiveType type;
    bool tall;  // two units tall, one across
  };
  for (Case c : {Case{PrimitiveType::Cube, false}, Case{PrimitiveType::Sphere, false},
                 Case{PrimitiveType::Cylinder, true}, Case{PrimitiveType::Capsule, true}}) {
    SCOPED_TRACE(int(c.type));
    Mesh* mesh = Mesh::GetBuiltin(c.type);
    ASSERT_NE(mesh, nullptr);
    const std::vector<Vector3>& v = mesh->vertices();
    const std::vector<Vector3>& n = mesh->normals();
    const std::vector<uint32_t>& t = mesh->triangles();
    ASSERT_FALSE(t.empty());
    size_t inward = 0;
    // Edges (1,0,0) and (0,1,0) give the cross product (0,0,1). With three normals of (0,0,1) the
    // dot product is 3, and with two corners swapped it is -3. Summing the three normals suits
    // curved shapes, whose corner normals differ from the face's. A triangle without area gives 0
    // and is counted as inward too.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      Vector3 cross = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      if (Vector3::Dot(cross, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0u);

    Player::Reset();
    RenderTexture* rt = MakeTarget();
    MakeCamera(rt);
    GameObject* go = GameObject::Create("Primitive");
    auto* mat = new Material(Shader::Find(Shader::kUnlitColor));
    mat->SetColor(Color::red());
    go->AddComponent<MeshRenderer>(c.type, mat);
    Player::Step();
    EXPECT_TRUE(Near(Pixel(rt, 32, 32), kRed));
    // About 12 pixels a unit at this distance: 0.75 units up is inside only the tall shapes, 0.75
    // units to the side is outside all of them.
    EXPECT_EQ(Near(Pixel(rt, 32, 41), kRed), c.tall);
    EXPECT_TRUE(Near(Pixel(rt, 41, 32), kBlack));
  }
}

}  // namespace
}  // namespace Vexo::Testing
