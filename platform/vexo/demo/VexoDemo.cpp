// Engine demo: a few lit cubes on a floor, drawn by one camera into a render texture, read back
// asynchronously and written as a PNG. Usage: vexo-demo [output.png] [width height]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "vexo/AtomicFile.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Transform.h"
#include "vexo/graphics/AsyncGPUReadback.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/LineRenderer.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Texture2D.h"

using namespace Vexo;

namespace {

// Spins its object a little every frame.
class Spin : public Behaviour {
 public:
  explicit Spin(float degreesPerFrame) : m_Speed(degreesPerFrame) {}

 protected:
  void Update() override {
    // The step is a fixed angle per Update, not scaled by elapsed time, so the final pose depends
    // on the number of frames and not on how fast they ran. A speed of 1.5 turns 1.5 degrees about
    // y and 0.75 about z.
    transform()->SetRotation(transform()->rotation() * Quaternion::Euler(0, m_Speed, m_Speed * 0.5f));
  }

 private:
  float m_Speed;
};

}  // namespace

int main(int argc, char** argv) {
  std::string output = argc > 1 ? argv[1] : "out/engine-demo.png";
  // The size counts only when both numbers are given; a width alone is ignored and the default
  // stays.
  int width = argc > 3 ? std::atoi(argv[2]) : 1280;
  int height = argc > 3 ? std::atoi(argv[3]) : 720;
  // Text that is not a number becomes 0 in atoi and is caught here. The upper limit keeps the
  // four-byte pixels within 256 MiB. Exit code 2 means bad arguments, 1 a failure while running.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "vexo-demo: bad size %dx%d\n", width, height);
    return 2;
  }

  auto* target = new RenderTexture(width, height, 24, RenderTextureFormat::ARGB32);
  target->SetName("DemoTarget");
  target->SetAntiAliasing(4);
  if (!target->Create()) return 1;

  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition(Vector3(0, 2.2f, -6.5f));
  cameraObject->transform()->SetRotation(Quaternion::Euler(16, 0, 0));
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->SetTargetTexture(target);
  camera->SetClearFlags(CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Color(0.08f, 0.1f, 0.16f, 1));

  Graphics::SetMainLight(Vector3(-0.4f, -1.0f, 0.6f), Color(1, 0.97f, 0.9f));
  Graphics::SetAmbientLight(Color(0.18f, 0.2f, 0.26f));

  GameObject* floor = MeshRenderer::CreatePrimitive(PrimitiveType::Plane, Color(0.55f, 0.55f, 0.6f), "Floor");
  floor->transform()->SetPosition(Vector3(0, -0.5f, 2));
  // Each y is half the scale minus 0.5, which puts the floor's height half a scale below the
  // centre: for the second cube, 0.25 - 0.75 = -0.5.
  const struct {
    Vector3 position;
    Color color;
    float scale;
  } cubes[] = {{{-2.2f, 0.0f, 1.5f}, {0.9f, 0.25f, 0.2f}, 1.0f},
               {{0.0f, 0.25f, 2.5f}, {0.25f, 0.7f, 0.3f}, 1.5f},
               {{2.2f, 0.0f, 1.2f}, {0.25f, 0.45f, 0.95f}, 1.0f},
               {{0.9f, -0.2f, -0.3f}, {0.95f, 0.8f, 0.2f}, 0.6f}};
  float speed = 1.5f;
  for (const auto& c : cubes) {
    GameObject* cube = MeshRenderer::CreatePrimitive(PrimitiveType::Cube, c.color);
    cube->transform()->SetPosition(c.position);
    cube->transform()->SetLocalScale(Vector3(c.scale, c.scale, c.scale));
    cube->transform()->SetRotation(Quaternion::Euler(0, 30 * speed, 10));
    cube->AddComponent<Spin>(speed);
    // Neighbouring cubes spin in opposite directions, each faster than the last: 1.5, -1.95,
    // 2.535, -3.2955. The value also sets the starting angle, 45 degrees for the first.
    speed = -speed * 1.3f;
  }
  GameObject* sphere = MeshRenderer::CreatePrimitive(PrimitiveType::Sphere, Color(0.85f, 0.85f, 0.9f), "Sphere");
  sphere->transform()->SetPosition(Vector3(-0.9f, -0.1f, 0.2f));
  sphere->transform()->SetLocalScale(Vector3(0.8f, 0.8f, 0.8f));
  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  // Lies 0.05 above the floor's height, so the two surfaces do not fight for the same depth.
  line->SetPositions({Vector3(-3, -0.45f, 0), Vector3(0, -0.45f, -1), Vector3(3, -0.45f, 0)});
  line->SetWidth(0.06f);
  line->SetStartColor(Color(1, 0.4f, 0.1f));
  line->SetEndColor(Color(0.2f, 0.8f, 1));

  // No host loop runs here, so the frames are stepped by hand. They must come before the
  // read-back, which copies what the target holds when the request is carried out.
  for (int i = 0; i < 10; ++i) Player::Step();

  AsyncGPUReadbackRequest request = AsyncGPUReadback::Request(target);
  // The pixels arrive from the render thread; GetData would log an error and return nothing if it
  // were called before the answer.
  request.WaitForCompletion();
  if (request.hasError()) {
    Debug::LogError("[vexo-demo] read-back failed");
    return 1;
  }
  // Size and format must match the read-back, which delivers width * height * 4 bytes of RGBA.
  auto* image = new Texture2D(width, height, TextureFormat::RGBA32, false);
  if (!image->LoadRawTextureData(request.GetData())) return 1;
  std::vector<uint8_t> png = image->EncodeToPNG();
  std::error_code ec;
  // A bare file name has no parent, and then there is nothing to create. A failure goes into ec
  // instead of throwing and is not checked, because the write below reports a folder that is not
  // there.
  if (const std::filesystem::path parent = std::filesystem::path(output).parent_path(); !parent.empty())
    std::filesystem::create_directories(parent, ec);
  // Preset for the case where the PNG is empty: the condition then stops before the write, which
  // is otherwise what supplies the message.
  std::string error = "cannot encode the image";
  if (png.empty() ||
      !WriteFileAtomically(output, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error)) {
    Debug::LogError("[vexo-demo] cannot write " + output + ": " + error);
    return 1;
  }
  std::printf("vexo-demo: wrote %s (%dx%d)\n", std::filesystem::absolute(output).c_str(), width, height);
  Player::Shutdown();
  return 0;
}
