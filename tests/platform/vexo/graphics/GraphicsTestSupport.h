/*
 * Builds small scenes for the graphics tests and reads the rendered pixels back for comparison. A
 * test usually makes a target, points a camera at it, adds cubes, steps the player and then checks
 * pixels against the colour constants within a tolerance. The read helpers go through the global
 * active render texture, which they put back afterwards, and the fixture clears it when a test
 * ends.
 */
#pragma once
// Shared fixture: a fresh player per test on the process's one EGL context, and pixel helpers.
#include <gtest/gtest.h>

#include "vexo/Color32.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Texture2D.h"

namespace Vexo::Testing {

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { Player::Reset(); }
  void TearDown() override {
    // Unset before the reset, so the global active target does not carry over from one test to the
    // next.
    RenderTexture::SetActive(nullptr);
    Player::Reset();
  }

  // A camera at `position` looking down +z, drawing into `target` over black.
  static Camera* MakeCamera(RenderTexture* target, Vector3 position = Vector3(0, 0, -5)) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition(position);
    auto* cam = go->AddComponent<Camera>();
    cam->SetTargetTexture(target);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    // Alpha is 1 so that uncovered pixels equal kBlack, whose alpha is 255.
    cam->SetBackgroundColor(Color(0, 0, 0, 1));
    return cam;
  }

  static MeshRenderer* MakeCube(Color color, Vector3 position, const char* shader = Shader::kUnlitColor) {
    GameObject* go = GameObject::Create("Cube");
    go->transform()->SetPosition(position);
    // Each cube gets a material of its own, so recolouring one leaves the others alone. A caller
    // that later sets another material loses the colour given here.
    auto* mat = new Material(Shader::Find(shader));
    mat->SetColor(color);
    return go->AddComponent<MeshRenderer>(PrimitiveType::Cube, mat);
  }

  static RenderTexture* MakeTarget(int w = 64, int h = 64) {
    auto* rt = new RenderTexture(w, h, 24, RenderTextureFormat::ARGB32);
    // Created at once instead of on first use, so the target exists before a camera or blit draws
    // into it.
    rt->Create();
    return rt;
  }

  // Reads one pixel of `rt` through ReadPixels (waits for the render thread).
  static Color32 Pixel(RenderTexture* rt, int x, int y) {
    RenderTexture* previous = RenderTexture::active();
    // ReadPixels takes its source from the active target, so this must come first; the previous
    // one is restored below.
    RenderTexture::SetActive(rt);
    auto* tex = new Texture2D(1, 1, TextureFormat::RGBA32, false);
    tex->ReadPixels(Rect(float(x), float(y), 1, 1), 0, 0);
    // The colour is copied out before the temporary texture is destroyed.
    Color32 c = tex->GetPixels32()[0];
    Object::DestroyImmediate(tex);
    RenderTexture::SetActive(previous);
    return c;
  }

  // Returns four bytes per pixel, bottom row first, so a 64 x 64 target gives 16384 bytes. The
  // vector owns its copy and stays valid after the texture is gone.
  static std::vector<uint8_t> AllPixels(RenderTexture* rt) {
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(rt);
    auto* tex = new Texture2D(rt->width(), rt->height(), TextureFormat::RGBA32, false);
    tex->ReadPixels(Rect(0, 0, float(rt->width()), float(rt->height())), 0, 0);
    std::vector<uint8_t> out(tex->GetRawTextureData().begin(), tex->GetRawTextureData().end());
    Object::DestroyImmediate(tex);
    RenderTexture::SetActive(previous);
    return out;
  }
};

// Compares channel by channel, alpha included. With the default tolerance an expected 128 accepts
// 126 to 130, which absorbs the rounding of 0.5 to 127 or 128. On failure both colours are
// printed.
inline ::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 2) {
  auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
  if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
      d(actual.b, expected.b) <= tolerance && d(actual.a, expected.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                       << ", " << int(actual.a) << "), expected (" << int(expected.r) << ", "
                                       << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a) << ")";
}

// All four are opaque, so a pixel with the right colour but a different alpha does not match.
inline const Color32 kBlack(0, 0, 0, 255);
inline const Color32 kRed(255, 0, 0, 255);
inline const Color32 kGreen(0, 255, 0, 255);
inline const Color32 kBlue(0, 0, 255, 255);

}  // namespace Vexo::Testing
