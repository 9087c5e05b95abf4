// Canvases, rectangles, graphic raycasts, buttons and what canvases draw.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Texture2D.h"
#include "vexo/ui/BitmapFont.h"
#include "vexo/ui/Button.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/EventSystem.h"
#include "vexo/ui/ExecuteEvents.h"
#include "vexo/ui/GraphicRaycaster.h"
#include "vexo/ui/GraphicRegistry.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/RectTransformUtility.h"
#include "vexo/ui/SortingLayer.h"
#include "vexo/ui/Text.h"

namespace {

using namespace Vexo;

class UiCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    Player::Reset();
    m_Target = new RenderTexture(200, 100, 24);
    GameObject* camObject = Root("camera");
    m_Camera = camObject->AddComponent<Camera>();
    m_Camera->SetTargetTexture(m_Target);
    m_Camera->SetFieldOfView(60);
    m_Camera->SetEnabled(false);  // drawn only when a test asks
    m_EventSystem = Root("events")->AddComponent<EventSystem>();
  }
  // Every object, assets included, goes with the reset.
  void TearDown() override { Player::Reset(); }

  GameObject* Root(const char* name) { return GameObject::Create(name); }
  // A world-space canvas `size` units wide, facing away from the camera at the given distance.
  Canvas* MakeCanvas(float z, Vector2 size) {
    GameObject* go = Root("canvas");
    go->transform()->SetPosition(Vector3(0, 0, z));
    Canvas* canvas = go->AddComponent<Canvas>();
    canvas->SetWorldCamera(m_Camera);
    go->GetComponent<RectTransform>()->SetSizeDelta(size);
    go->AddComponent<GraphicRaycaster>();
    return canvas;
  }
  template <class G = Image>
  G* MakeGraphic(const char* name, GameObject* parent, Vector2 size, Vector2 position = {}) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return go->AddComponent<G>();
  }
  std::vector<RaycastResult> RaycastAt(Vector2 screenPoint) {
    PointerEventData data(m_EventSystem);
    data.position = screenPoint;
    std::vector<RaycastResult> results;
    m_EventSystem->RaycastAll(data, results);
    return results;
  }
  Vector2 ScreenOf(Vector3 world) { return RectTransformUtility::WorldToScreenPoint(m_Camera, world); }

  RenderTexture* m_Target = nullptr;
  Camera* m_Camera = nullptr;
  EventSystem* m_EventSystem = nullptr;
};

TEST_F(UiCanvas, RectTransformGeometry) {
  Canvas* canvas = MakeCanvas(10, {8, 4});
  Image* img = MakeGraphic(canvas->name().c_str(), canvas->gameObject(), {2, 1}, {1, 0.5f});
  RectTransform* rt = img->rectTransform();
  rt->SetPivot({0, 0});
  EXPECT_EQ(rt->rect(), Rect(0, 0, 2, 1));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(1, 0.5f));
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  EXPECT_EQ(corners[0], Vector3(1, 0.5f, 10));
  EXPECT_EQ(corners[1], Vector3(1, 1.5f, 10));
  EXPECT_EQ(corners[2], Vector3(3, 1.5f, 10));
  EXPECT_EQ(corners[3], Vector3(3, 0.5f, 10));

  // Anchored to the parent's top-right corner: the anchored position is relative to it.
  rt->SetAnchorMin({1, 1});
  rt->SetAnchorMax({1, 1});
  rt->SetAnchoredPosition({-2, -1});
  EXPECT_EQ(rt->transform()->localPosition(), Vector3(2, 1, 0));
  // Stretched across the parent's width with 1 unit of margin in all.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 0});
  rt->SetSizeDelta({-2, 1});
  EXPECT_EQ(rt->rect().size(), Vector2(6, 1));
}

TEST_F(UiCanvas, GraphicSeenFromOutsideItsRectangleIsNotHit) {
  Canvas* canvas = MakeCanvas(10, {8, 4});
  Image* img = MakeGraphic("panel", canvas->gameObject(), {4, 2});
  const RectTransform* rt = img->rectTransform();

  struct Case {
    const char* name;
    Vector3 world;  // point on the canvas plane the screen point looks at
    bool inside;
  };
  const Case cases[] = {
      {"centre", {0, 0, 10}, true},
      {"near the top-right corner", {1.95f, 0.95f, 10}, true},
      {"near the bottom-left corner", {-1.95f, -0.95f, 10}, true},
      {"right of it", {2.05f, 0, 10}, false},
      {"left of it", {-2.05f, 0, 10}, false},
      {"above it", {0, 1.05f, 10}, false},
      {"below it", {0, -1.05f, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector2 sp = ScreenOf(c.world);
    EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rt, sp, m_Camera), c.inside);
    const std::vector<RaycastResult> hits = RaycastAt(sp);
    ASSERT_EQ(hits.size(), c.inside ? 1u : 0u);
    if (c.inside) {
      EXPECT_EQ(hits[0].gameObject.Get(), img->gameObject());
      EXPECT_NEAR(hits[0].worldPosition.x, c.world.x, 1e-3);
      EXPECT_NEAR(hits[0].worldPosition.y, c.world.y, 1e-3);
      // Measured along the camera's ray, which starts on the near plane.
      const Ray ray = RectTransformUtility::ScreenPointToRay(m_Camera, sp);
      EXPECT_NEAR(hits[0].distance, (c.world - ray.origin).magnitude(), 1e-3);
      EXPECT_EQ(hits[0].worldNormal, Vector3(0, 0, -1));
    }
  }

  // Rotated a quarter turn about z, the same rectangle now covers a tall region.
  canvas->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, ScreenOf({0, 1.9f, 10}), m_Camera));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, ScreenOf({1.9f, 0, 10}), m_Camera));

  // Behind the camera the ray never reaches the rectangle, even though its line does.
  canvas->transform()->SetRotation(Quaternion::identity());
  canvas->transform()->SetPosition(Vector3(0, 0, -10));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, Vector2(100, 50), m_Camera));
  EXPECT_TRUE(RaycastAt(Vector2(100, 50)).empty());
}

TEST_F(UiCanvas, ReversedGraphicIsSkippedUnlessAsked) {
  Canvas* canvas = MakeCanvas(10, {8, 4});
  MakeGraphic("panel", canvas->gameObject(), {4, 2});
  canvas->transform()->SetRotation(Quaternion::Euler(0, 180, 0));  // its front faces away
  EXPECT_TRUE(RaycastAt(Vector2(100, 50)).empty());
  canvas->GetComponent<GraphicRaycaster>()->ignoreReversedGraphics = false;
  EXPECT_EQ(RaycastAt(Vector2(100, 50)).size(), 1u);
}

TEST_F(UiCanvas, DepthDecidesBetweenOverlappingGraphics) {
  Canvas* canvas = MakeCanvas(10, {8, 4});
  Image* back = MakeGraphic("back", canvas->gameObject(), {4, 2});
  Image* front = MakeGraphic("front", canvas->gameObject(), {4, 2}, {1, 0});
  Image* badge = MakeGraphic("badge", back->gameObject(), {1, 1});  // child of back: over back only
  EXPECT_LT(back->depth(), badge->depth());
  EXPECT_LT(badge->depth(), front->depth());

  std::vector<RaycastResult> hits = RaycastAt(ScreenOf({0.2f, 0, 10}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject.Get(), front->gameObject());
  EXPECT_EQ(hits[1].gameObject.Get(), badge->gameObject());
  EXPECT_EQ(hits[2].gameObject.Get(), back->gameObject());

  // Only where they overlap: left of the front graphic the back one is the top hit.
  hits = RaycastAt(ScreenOf({-1.5f, 0, 10}));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.Get(), back->gameObject());

  // Moving front before back in the hierarchy puts it underneath.
  front->transform()->SetAsFirstSibling();
  Canvas::ForceUpdateCanvases();
  hits = RaycastAt(ScreenOf({0.2f, 0, 10}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject.Get(), badge->gameObject());
  EXPECT_EQ(hits[2].gameObject.Get(), front->gameObject());

  // A graphic that is not a raycast target is skipped, and the next one is hit.
  badge->SetRaycastTarget(false);
  hits = RaycastAt(ScreenOf({0.2f, 0, 10}));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.Get(), back->gameObject());
}

TEST_F(UiCanvas, GraphicWithoutCanvasIsNeverHit) {
  Image* loose = MakeGraphic("loose", nullptr, {4, 2});
  loose->transform()->SetPosition(Vector3(0, 0, 10));
  EXPECT_EQ(loose->canvas(), nullptr);
  EXPECT_EQ(loose->depth(), -1);
  EXPECT_FALSE(loose->Raycast(Vector2(100, 50), m_Camera));
  Canvas* canvas = MakeCanvas(20, {8, 4});
  EXPECT_TRUE(GraphicRegistry::GetGraphicsForCanvas(canvas).empty());
  EXPECT_TRUE(RaycastAt(Vector2(100, 50)).empty());

  // Placed under the canvas it becomes hittable...
  loose->transform()->SetParent(canvas->transform(), false);
  loose->OnTransformParentChanged();
  EXPECT_EQ(loose->canvas(), canvas);
  EXPECT_EQ(RaycastAt(Vector2(100, 50)).size(), 1u);

  // ...and once its canvas is gone it is not hit again.
  loose->transform()->SetParent(nullptr, true);
  Object::DestroyImmediate(canvas->gameObject());
  EXPECT_EQ(loose->canvas(), nullptr);
  EXPECT_EQ(loose->depth(), -1);
  EXPECT_TRUE(RaycastAt(Vector2(100, 50)).empty());

  // A canvas added above an existing graphic takes it over.
  GameObject* holder = Root("holder");
  holder->transform()->SetPosition(Vector3(0, 0, 10));
  Image* late = MakeGraphic("late", holder, {4, 2});
  EXPECT_EQ(late->canvas(), nullptr);
  holder->AddComponent<Canvas>()->SetWorldCamera(m_Camera);
  holder->AddComponent<GraphicRaycaster>();
  const std::vector<RaycastResult> hits = RaycastAt(Vector2(100, 50));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.Get(), late->gameObject());
}

TEST_F(UiCanvas, ButtonClickListRunsInOrderAndTintsItsGraphic) {
  Canvas* canvas = MakeCanvas(10, {8, 4});
  Image* img = MakeGraphic("ok", canvas->gameObject(), {4, 2});
  Button* button = img->gameObject()->AddComponent<Button>();
  ASSERT_EQ(button->targetGraphic(), img);
  std::vector<int> calls;
  button->onClick().AddListener([&] { calls.push_back(1); });
  const int second = button->onClick().AddListener([&] { calls.push_back(2); });
  button->onClick().AddListener([&] {
    calls.push_back(3);
    throw std::runtime_error("listener broke");
  });
  button->onClick().AddListener([&] { calls.push_back(4); });

  PointerEventData data(m_EventSystem);
  LogCapture log;
  auto send = [&](auto fn, auto* iface) {
    using I = std::remove_pointer_t<decltype(iface)>;
    ExecuteEvents::Execute<I>(img->gameObject(), data, fn);
  };
  const ColorBlock colors = button->colors();
  send(ExecuteEvents::pointerEnterHandler, (IPointerEnterHandler*)nullptr);
  EXPECT_EQ(img->tintColor(), colors.highlightedColor);
  send(ExecuteEvents::pointerDownHandler, (IPointerDownHandler*)nullptr);
  EXPECT_EQ(img->tintColor(), colors.pressedColor);
  EXPECT_EQ(m_EventSystem->currentSelectedGameObject(), img->gameObject());
  send(ExecuteEvents::pointerUpHandler, (IPointerUpHandler*)nullptr);
  send(ExecuteEvents::pointerClickHandler, (IPointerClickHandler*)nullptr);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(log.Contains(LogType::Error, "listener broke"));
  m_EventSystem->SetSelectedGameObject(nullptr);
  send(ExecuteEvents::pointerExitHandler, (IPointerExitHandler*)nullptr);
  EXPECT_EQ(img->tintColor(), colors.normalColor);

  calls.clear();
  button->onClick().RemoveListener(second);
  button->onClick().Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 4}));

  calls.clear();
  button->SetInteractable(false);
  EXPECT_EQ(img->tintColor(), colors.disabledColor);
  send(ExecuteEvents::pointerClickHandler, (IPointerClickHandler*)nullptr);
  EXPECT_TRUE(calls.empty());
}

// ---- Drawing ----

class UiCanvasDrawing : public UiCanvas {
 protected:
  // Draws the camera into its target and reads it back.
  Texture2D* Draw() {
    m_Camera->SetClearFlags(CameraClearFlags::SolidColor);
    m_Camera->SetBackgroundColor(Color::black());
    m_Camera->Render();
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(m_Target);
    auto* image = new Texture2D(m_Target->width(), m_Target->height(), TextureFormat::RGBA32, false);
    image->ReadPixels(Rect(0, 0, float(m_Target->width()), float(m_Target->height())), 0, 0);
    RenderTexture::SetActive(previous);
    return image;
  }
};

TEST_F(UiCanvasDrawing, CanvasesDrawInDepthOrderInCamerasThatSeeTheirLayer) {
  Canvas* canvas = MakeCanvas(10, {8, 4});
  Image* back = MakeGraphic("back", canvas->gameObject(), {4, 2});
  back->SetColor(Color::red());
  Image* front = MakeGraphic("front", canvas->gameObject(), {2, 1});
  front->SetColor(Color::green());

  Texture2D* img = Draw();
  const Vector2 centre = ScreenOf({0, 0, 10});
  const Vector2 edge = ScreenOf({1.5f, 0, 10});  // on back only
  EXPECT_EQ(img->GetPixel(int(centre.x), int(centre.y)), Color::green());
  EXPECT_EQ(img->GetPixel(int(edge.x), int(edge.y)), Color::red());
  EXPECT_EQ(img->GetPixel(2, 2), Color::black());

  front->transform()->SetAsFirstSibling();
  Canvas::ForceUpdateCanvases();
  img = Draw();
  EXPECT_EQ(img->GetPixel(int(centre.x), int(centre.y)), Color::red());

  // A second canvas with a higher sorting order draws over the first wherever they overlap.
  Canvas* overlay = MakeCanvas(12, {8, 4});
  Image* blue = MakeGraphic("blue", overlay->gameObject(), {1, 1});
  blue->SetColor(Color::blue());
  overlay->SetSortingOrder(1);
  img = Draw();
  EXPECT_EQ(img->GetPixel(int(centre.x), int(centre.y)), Color::blue());
  overlay->SetSortingOrder(-1);
  img = Draw();
  EXPECT_EQ(img->GetPixel(int(centre.x), int(centre.y)), Color::red());

  // A camera that does not see the canvases' layer draws none of them.
  canvas->gameObject()->SetLayer(5);
  overlay->gameObject()->SetLayer(5);
  m_Camera->SetCullingMask(~(1 << 5));
  img = Draw();
  EXPECT_EQ(img->GetPixel(int(centre.x), int(centre.y)), Color::black());
}

TEST_F(UiCanvasDrawing, TextLabelRendersReadablePixels) {
  // One world unit per pixel: orthographic, half-height 20 over a 160x40 target.
  Object::DestroyImmediate(m_Target);
  m_Target = new RenderTexture(160, 40, 24);
  m_Camera->SetTargetTexture(m_Target);
  m_Camera->SetOrthographic(true);
  m_Camera->SetOrthographicSize(20);
  Canvas* canvas = MakeCanvas(5, {160, 40});
  const std::string label = "Hi 42!";
  Text* text = MakeGraphic<Text>("label", canvas->gameObject(), {160, 40});
  text->SetText(label);
  constexpr int kScale = 3;  // screen pixels per font pixel
  text->SetFontSize(float(BitmapFont::kCellHeight * kScale));
  text->SetAlignment(TextAnchor::UpperLeft);

  Texture2D* img = Draw();
  // Reads the font pixel (gx, gy) (gy from the top) at the centre of its block.
  auto lit = [&](int gx, int gy) {
    const Color c = img->GetPixel(gx * kScale + 1, 40 - gy * kScale - 2);
    return c.r > 0.5f;
  };
  // Decodes each character cell by matching it against every glyph of the font.
  std::string decoded;
  for (size_t i = 0; i < label.size(); ++i) {
    int best = -1, bestErrors = 1 << 30;
    for (int code = 32; code < 127; ++code) {
      int errors = 0;
      for (int gy = 0; gy < BitmapFont::kGlyphHeight; ++gy)
        for (int gx = 0; gx < BitmapFont::kGlyphWidth; ++gx)
          errors += BitmapFont::GlyphPixel(char(code), gx, gy) != lit(int(i) * BitmapFont::kCellWidth + gx, gy);
      if (errors < bestErrors) best = code, bestErrors = errors;
    }
    EXPECT_EQ(bestErrors, 0) << "cell " << i;
    decoded.push_back(char(best));
  }
  EXPECT_EQ(decoded, label);
  // Nothing is drawn past the text block.
  int stray = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = int(label.size()) * BitmapFont::kCellWidth * kScale; x < 160; ++x)
      stray += img->GetPixel(x, y).r > 0.5f;
  EXPECT_EQ(stray, 0);
}

TEST(TextWrapLines, BreakAtSpacesOrBetweenLettersKeepingEveryCharacterButTheBreaks) {
  struct Case {
    const char* text;
    int maxChars;
    const char* lines;
  };
  const Case cases[] = {
      {"Tracking lost: move back to a lit, textured place", 24, "Tracking lost: move back\nto a lit, textured place"},
      {"short", 10, "short"},
      {"one two", 3, "one\ntwo"},                         // the space just past a full line is its break
      {"a  b", 1, "a\nb"},                                // every space at a break goes
      {"abcdefghij", 4, "abcd\nefgh\nij"},                // a word wider than a line breaks between letters
      {"line one\nline two", 4, "line\none\nline\ntwo"},  // given breaks stay
      {"ab\n\ncd\n", 5, "ab\n\ncd\n"},                    // and so do empty lines
      {"  lead", 10, "  lead"},                           // spaces that open the text are its own
      {"frame 16.7 ms  60 fps", 13, "frame 16.7 ms\n60 fps"},
      {"x y", 0, "x\ny"},  // at least one character a line
      {"", 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::WrapLines(c.text, c.maxChars), c.lines) << c.text;
}

TEST_F(UiCanvasDrawing, WrappedTextStaysInsideItsRectangleWithEachLineAligned) {
  // One world unit per pixel, three pixels per font pixel: the 90-unit rectangle takes five
  // characters a line.
  Object::DestroyImmediate(m_Target);
  m_Target = new RenderTexture(160, 40, 24);
  m_Camera->SetTargetTexture(m_Target);
  m_Camera->SetOrthographic(true);
  m_Camera->SetOrthographicSize(20);
  Canvas* canvas = MakeCanvas(5, {160, 40});
  constexpr int kScale = 3;
  Text* text = MakeGraphic<Text>("label", canvas->gameObject(), {90, 40});
  text->SetText("ab cd ef");
  text->SetFontSize(float(BitmapFont::kCellHeight * kScale));
  text->SetAlignment(TextAnchor::MiddleCenter);
  // Lit columns of the drawn rows [y0, y1) (image rows count up from the bottom).
  auto litColumns = [](Texture2D* img, int y0, int y1) {
    int first = -1, last = -1;
    for (int x = 0; x < 160; ++x)
      for (int y = y0; y < y1; ++y)
        if (img->GetPixel(x, y).r > 0.5f) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return std::pair<int, int>{first, last};
  };
  text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  EXPECT_EQ(text->displayedText(), "ab cd\nef");
  EXPECT_EQ(text->text(), "ab cd ef");
  EXPECT_EQ(text->preferredSize().x, float((5 * BitmapFont::kCellWidth - 1) * kScale));
  Texture2D* img = Draw();
  // Two lines (glyphs 21 pixels high, 3 apart) centred on the rectangle: counted from the bottom
  // of the 40-pixel target, the upper line's glyphs from 21.5 up, the lower one's below 18.5.
  const auto upper = litColumns(img, 23, 40), lower = litColumns(img, 0, 17);
  ASSERT_GE(upper.first, 0);
  ASSERT_GE(lower.first, 0);
  EXPECT_GE(upper.first, 80 - 45);
  EXPECT_LE(upper.second, 80 + 45);
  // Each line is centred on its own: the short one's middle is the rectangle's.
  EXPECT_NEAR((lower.first + lower.second) / 2.0, 80.0, 2.0);
  // "ef" is 11 font pixels wide in a block of 29: it starts 9 in.
  EXPECT_NEAR(lower.first - upper.first, 9 * kScale, 1);

  // A wider rectangle takes the text on one line again; overflow draws it past a narrow one.
  text->rectTransform()->SetSizeDelta({150, 40});
  EXPECT_EQ(text->displayedText(), "ab cd ef");
  text->rectTransform()->SetSizeDelta({30, 40});
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  img = Draw();
  const auto overflowing = litColumns(img, 0, 40);
  EXPECT_LT(overflowing.first, 80 - 15);
  EXPECT_GT(overflowing.second, 80 + 15);
}

}  // namespace
