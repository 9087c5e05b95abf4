// A process that ends with camera-sized uploads still queued on the render thread (from the main
// thread, and from a thread that keeps posting), while a stand-in of the driver's own teardown is
// registered after the device started, as the driver registers its handlers while it works: as
// an atexit handler or as a static object's destructor. A command that runs after that teardown
// aborts, as a driver would crash. The process must exit 0.
//   vexo_exit_with_uploads UPLOADS return|exit atexit|static
#include <GLES3/gl3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "vexo/Debug.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/Texture2D.h"

namespace {

constexpr int kW = 1280, kH = 720;

std::atomic<bool> g_TornDown{false};

// Any render-thread work checks the driver is still whole.
void CheckDriver(const char* what) {
  if (g_TornDown.load()) {
    std::fprintf(stderr, "%s ran on the render thread after the driver's exit handler\n", what);
    std::abort();
  }
}

// The driver's teardown: slow enough that a render thread still at work meets it.
void TearDownDriver() {
  g_TornDown = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

struct DriverStatics {
  ~DriverStatics() { TearDownDriver(); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s UPLOADS return|exit atexit|static\n", argv[0]);
    return 2;
  }
  const int uploads = std::atoi(argv[1]);
  const bool callExit = std::strcmp(argv[2], "exit") == 0;
  const bool byStatic = std::strcmp(argv[3], "static") == 0;
  Vexo::Debug::SetStderrEnabled(false);
  Vexo::GraphicsDevice* device = Vexo::GraphicsDevice::Get();
  if (!device) return 0;  // no GPU: nothing to check
  // Never freed: commands still queued at exit read it.
  static const auto* s_Image = new std::vector<uint8_t>(size_t(kW) * kH * 3, uint8_t(77));
  const uint8_t* image = s_Image->data();
  std::vector<Vexo::Texture2D*> textures;
  for (int i = 0; i < 3; ++i) {
    textures.push_back(new Vexo::Texture2D(kW, kH, Vexo::TextureFormat::RGB24, false));
    textures.back()->Apply(false);
  }
  const auto name = GLuint(reinterpret_cast<uintptr_t>(textures[0]->GetNativeTexturePtr()));
  // The first RGB upload has run, so the driver has registered what it registers then.
  if (byStatic) {
    static DriverStatics s_Driver;
  } else {
    std::atexit(TearDownDriver);
  }
  // Another thread posts uploads of its own up to the end (until the device refuses them).
  std::thread([device, name, image] {
    while (device->Post("ExitTest.Upload", [name, image] {
      CheckDriver("an upload of another thread");
      glBindTexture(GL_TEXTURE_2D, name);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, image);
      glBindTexture(GL_TEXTURE_2D, 0);
    }))
      std::this_thread::sleep_for(std::chrono::microseconds(500));
  }).detach();
  for (int k = 0; k < uploads; ++k) {
    Vexo::Texture2D* t = textures[size_t(k) % textures.size()];
    t->LoadRawTextureDataTopDown(image, size_t(kW) * kH * 3);
    t->Apply(false);
    device->Post("ExitTest.Check", [] { CheckDriver("a queued upload"); });
  }
  if (callExit) std::exit(0);
  return 0;
}
