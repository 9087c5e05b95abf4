/*
 * Shows RGBA images in a fixed-size X11 window through EGL and OpenGL ES 3, and turns X events
 * into input. Open builds the X window, then EGL, then the GL objects, and leaves the context
 * current on its thread; Present relies on that and binds no context itself. Pump drains the X
 * queue, feeds Input unless raw mode is on, and returns the same events as a list. A close request
 * or a destroyed window sets a flag in Pump that makes Present return false from then on.
 */
#include "vexo/graphics/X11Window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// Xlib's macro would replace the engine's KeyCode::None.
#undef None

#include <cstdlib>

#include "vexo/Debug.h"
#include "vexo/Input.h"
#include "vexo/Vector2.h"

namespace Vexo {
namespace {

// Letters, digits and F1 to F12 are mapped by offset, so the KeyCode values of each run must be
// consecutive: XK_c lies 2 after XK_a and gives KeyCode::A + 2. A keysym outside the ranges and
// the switch gives KeyCode::None.
KeyCode FromKeySym(KeySym k) {
  if (k >= XK_a && k <= XK_z) return KeyCode(int(KeyCode::A) + int(k - XK_a));
  if (k >= XK_A && k <= XK_Z) return KeyCode(int(KeyCode::A) + int(k - XK_A));
  if (k >= XK_0 && k <= XK_9) return KeyCode(int(KeyCode::Alpha0) + int(k - XK_0));
  if (k >= XK_F1 && k <= XK_F12) return KeyCode(int(KeyCode::F1) + int(k - XK_F1));
  switch (k) {
    case XK_space:
      return KeyCode::Space;
    case XK_Return:
      return KeyCode::Return;
    case XK_Escape:
      return KeyCode::Escape;
    case XK_Tab:
      return KeyCode::Tab;
    case XK_BackSpace:
      return KeyCode::Backspace;
    case XK_Delete:
      return KeyCode::Delete;
    case XK_Up:
      return KeyCode::UpArrow;
    case XK_Down:
      return KeyCode::DownArrow;
    case XK_Left:
      return KeyCode::LeftArrow;
    case XK_Right:
      return KeyCode::RightArrow;
    case XK_Shift_L:
      return KeyCode::LeftShift;
    case XK_Shift_R:
      return KeyCode::RightShift;
    case XK_Control_L:
      return KeyCode::LeftControl;
    case XK_Control_R:
      return KeyCode::RightControl;
    case XK_Alt_L:
      return KeyCode::LeftAlt;
    case XK_Alt_R:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// Returns 0 when compilation fails, with the shader object already deleted. Otherwise the caller
// owns the shader and has to delete it.
GLuint Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

constexpr const char* kVertex = R"(#version 300 es
out vec2 uv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  uv = vec2((p.x + 1.0) * 0.5, (1.0 - p.y) * 0.5);  // image rows run top to bottom
  gl_Position = vec4(p, 0.0, 1.0);
})";
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 uv;
uniform sampler2D image;
out vec4 color;
void main() { color = vec4(texture(image, uv).rgb, 1.0); })";

}  // namespace

// Owns the X and EGL handles. Each field starts at its "not created" value, so the destructor can
// clean up after an Open that stopped at any step.
struct X11Window::Impl {
  Display* display = nullptr;
  Window window = 0;
  Atom deleteMessage = 0;
  EGLDisplay egl = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint program = 0, texture = 0, vao = 0;
  int texWidth = 0, texHeight = 0;

  // Teardown runs against the order of creation: GL objects, context, surface, EGL display,
  // window, X connection. The connection goes last because the EGL display was made from it.
  ~Impl() {
    if (egl != EGL_NO_DISPLAY) {
      if (context != EGL_NO_CONTEXT) {
        // GL objects can be deleted only while their context is current.
        eglMakeCurrent(egl, surface, surface, context);
        if (texture) glDeleteTextures(1, &texture);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
        // A context that is still current would only be marked for destruction, so it is released
        // first.
        eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(egl, context);
      }
      if (surface != EGL_NO_SURFACE) eglDestroySurface(egl, surface);
      eglTerminate(egl);
      eglReleaseThread();
    }
    if (display) {
      // The window is 0 when Pump has seen it destroyed, and must not be destroyed a second time.
      if (window) XDestroyWindow(display, window);
      XCloseDisplay(display);
    }
  }
};

// Returns null and fills `error` on failure; the partly built object then goes out of scope and
// its Impl releases what exists so far. The error handler is process-wide and replaces the one set
// before, also for other X connections.
std::unique_ptr<X11Window> X11Window::Open(const std::string& title, int width, int height, std::string& error) {
  // An X protocol error (a window destroyed from outside, say) is logged, not the end of the process.
  XSetErrorHandler([](Display*, XErrorEvent* e) {
    Debug::LogWarning("[X11Window] X error " + std::to_string(int(e->error_code)) + " on request " +
                      std::to_string(int(e->request_code)));
    return 0;
  });
  if (width <= 0 || height <= 0) {
    error = "the window needs a positive size";
    return nullptr;
  }
  std::unique_ptr<X11Window> w(new X11Window());
  w->m_Impl = std::make_unique<Impl>();
  Impl& d = *w->m_Impl;
  d.display = XOpenDisplay(nullptr);
  if (!d.display) {
    const char* name = std::getenv("DISPLAY");
    error = std::string("cannot open the X display ") + (name ? name : "(DISPLAY is not set)");
    return nullptr;
  }
  const int screen = DefaultScreen(d.display);
  XSetWindowAttributes attributes{};
  attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          StructureNotifyMask | ExposureMask;
  attributes.background_pixel = BlackPixel(d.display, screen);
  d.window = XCreateWindow(d.display, RootWindow(d.display, screen), 0, 0, unsigned(width), unsigned(height), 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &attributes);
  XStoreName(d.display, d.window, title.c_str());
  // A fixed size: the glasses' display is composed for it.
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PMinSize | PMaxSize;
  // Equal minimum and maximum sizes ask the window manager not to offer resizing. m_Width and
  // m_Height are set once from the same numbers, and Present and the mouse coordinates depend on
  // them.
  hints->min_width = hints->max_width = width;
  hints->min_height = hints->max_height = height;
  XSetWMNormalHints(d.display, d.window, hints);
  XFree(hints);
  d.deleteMessage = XInternAtom(d.display, "WM_DELETE_WINDOW", False);
  // With this protocol the window manager sends a ClientMessage when the user closes the window,
  // which Pump handles, instead of cutting the X connection.
  XSetWMProtocols(d.display, d.window, &d.deleteMessage, 1);
  XMapWindow(d.display, d.window);
  XFlush(d.display);

  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // The entry point belongs to an EGL extension and is looked up at run time; when it is absent,
  // the display stays EGL_NO_DISPLAY and the next check reports the error.
  d.egl = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_X11_KHR, d.display, nullptr) : EGL_NO_DISPLAY;
  EGLint major = 0, minor = 0;
  if (d.egl == EGL_NO_DISPLAY || !eglInitialize(d.egl, &major, &minor) || !eglBindAPI(EGL_OPENGL_ES_API)) {
    error = "no EGL on the X display";
    return nullptr;
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                  EGL_WINDOW_BIT,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES3_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(d.egl, configAttribs, &config, 1, &count) || count == 0) {
    error = "no EGL configuration for an OpenGL ES 3 window";
    return nullptr;
  }
  d.surface = eglCreateWindowSurface(d.egl, config, EGLNativeWindowType(d.window), nullptr);
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  d.context = eglCreateContext(d.egl, config, EGL_NO_CONTEXT, contextAttribs);
  if (d.surface == EGL_NO_SURFACE || d.context == EGL_NO_CONTEXT ||
      !eglMakeCurrent(d.egl, d.surface, d.surface, d.context)) {
    error = "cannot make an EGL window surface and context current";
    return nullptr;
  }
  // A swap waits for at least one display refresh, so Present can block and paces a loop that
  // calls it.
  eglSwapInterval(d.egl, 1);
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  if (!vs || !fs) {
    error = "the window's shaders do not compile";
    return nullptr;
  }
  d.program = glCreateProgram();
  glAttachShader(d.program, vs);
  glAttachShader(d.program, fs);
  glLinkProgram(d.program);
  // The program keeps attached shaders alive; they go away together with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  glGenVertexArrays(1, &d.vao);
  glGenTextures(1, &d.texture);
  glBindTexture(GL_TEXTURE_2D, d.texture);
  // The texture has only level 0. The default minifying filter expects mipmaps and would leave it
  // incomplete, which samples as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  w->m_Width = width;
  w->m_Height = height;
  return w;
}

// Defined here because destroying m_Impl needs the complete Impl type.
X11Window::~X11Window() = default;

unsigned long X11Window::NativeId() const { return m_Impl ? m_Impl->window : 0; }

// Raw mode makes Pump return events without feeding Input, dropping repeat pairs or holding
// releases back. Detectable auto-repeat asks the server to send a held key as repeated presses
// with no releases between them.
void X11Window::SetRaw(bool raw) {
  m_Raw = raw;
  if (raw && m_Impl && m_Impl->display) {
    Bool supported = False;
    XkbSetDetectableAutoRepeat(m_Impl->display, True, &supported);
  }
}

// Handles everything queued without waiting for more. A release whose press came in the same call
// is held back until the next call; otherwise a quick tap would be down and up again before code
// polling Input between two calls could see it.
std::vector<X11Window::Event> X11Window::Pump() {
  std::vector<Event> events;
  // Releases held back by the previous call come first, before any new press of the same key. They
  // reach Input even if raw mode was switched on meanwhile, so the key does not stay down.
  for (const Event& e : m_Deferred) {
    if (e.type == Event::Type::Key) Input::FeedKey(e.key, false);
    if (e.type == Event::Type::MouseButton) Input::FeedMouseButton(e.button, false);
    events.push_back(e);
  }
  m_Deferred.clear();
  std::vector<std::pair<int, int>> pressed;  // (kind, key or button) pressed in this pump
  // Kind 0 is a key and kind 1 a mouse button, which keeps equal numbers of the two apart.
  auto pressedNow = [&pressed](int kind, int id) {
    for (auto& p : pressed)
      if (p.first == kind && p.second == id) return true;
    return false;
  };
  Impl& d = *m_Impl;
  while (XPending(d.display) > 0) {
    XEvent xe;
    XNextEvent(d.display, &xe);
    Event e;
    switch (xe.type) {
      case KeyPress:
      case KeyRelease: {
        // Auto-repeat arrives as release + press with the same time: drop the pair.
        if (!m_Raw && xe.type == KeyRelease && XEventsQueued(d.display, QueuedAfterReading)) {
          XEvent next;
          XPeekEvent(d.display, &next);
          if (next.type == KeyPress && next.xkey.time == xe.xkey.time && next.xkey.keycode == xe.xkey.keycode) {
            XNextEvent(d.display, &next);
            continue;
          }
        }
        e.type = Event::Type::Key;
        // Index 0 takes the unshifted keysym, so a key gives the same KeyCode with or without
        // Shift.
        e.key = FromKeySym(XLookupKeysym(&xe.xkey, 0));
        e.down = xe.type == KeyPress;
        e.x = xe.xkey.x;
        e.y = xe.xkey.y;
        if (m_Raw) {
          events.push_back(e);
          break;
        }
        if (!e.down && pressedNow(0, int(e.key))) {
          m_Deferred.push_back(e);
          break;
        }
        if (e.down) pressed.emplace_back(0, int(e.key));
        // A key without a mapping is still returned as an event, but Input is not told about it
        // here.
        if (e.key != KeyCode::None) Input::FeedKey(e.key, e.down);
        events.push_back(e);
        break;
      }
      case ButtonPress:
      case ButtonRelease: {
        const unsigned b = xe.xbutton.button;
        e.x = xe.xbutton.x;
        e.y = xe.xbutton.y;
        if (m_Raw) {
          if (b == Button4 || b == Button5) {
            // X reports a wheel notch as a press and a release of button 4 or 5; only the press
            // counts, so one notch gives one scroll event.
            if (xe.type == ButtonRelease) continue;
            e.type = Event::Type::Scroll;
            e.scroll = b == Button4 ? 1 : -1;
          } else {
            e.type = Event::Type::MouseButton;
            e.button = b == Button1 ? 0 : (b == Button3 ? 1 : 2);
            e.down = xe.type == ButtonPress;
          }
          events.push_back(e);
          break;
        }
        // Input gets y counted from the bottom, while the event keeps X's y from the top: in a
        // window 720 high, event y 0 is fed as 719.
        Input::FeedMousePosition(Vector2(float(e.x), float(m_Height - 1 - e.y)));
        if (b == Button4 || b == Button5) {
          if (xe.type == ButtonRelease) continue;
          e.type = Event::Type::Scroll;
          e.scroll = b == Button4 ? 1 : -1;
          Input::FeedMouseScroll(Vector2(0, float(e.scroll)));
        } else {
          e.type = Event::Type::MouseButton;
          // Left is 0, right is 1, and the middle button shares 2 with any further button.
          e.button = b == Button1 ? 0 : (b == Button3 ? 1 : 2);
          e.down = xe.type == ButtonPress;
          if (!e.down && pressedNow(1, e.button)) {
            m_Deferred.push_back(e);
            break;
          }
          if (e.down) pressed.emplace_back(1, e.button);
          Input::FeedMouseButton(e.button, e.down);
        }
        events.push_back(e);
        break;
      }
      case MotionNotify:
        e.type = Event::Type::MouseMove;
        e.x = xe.xmotion.x;
        e.y = xe.xmotion.y;
        if (!m_Raw) Input::FeedMousePosition(Vector2(float(e.x), float(m_Height - 1 - e.y)));
        events.push_back(e);
        break;
      case ClientMessage:
        // The window itself stays open; only the flag is set, and the owner decides when to
        // destroy the object.
        if (Atom(xe.xclient.data.l[0]) == d.deleteMessage) {
          m_CloseRequested = true;
          e.type = Event::Type::Close;
          events.push_back(e);
        }
        break;
      case DestroyNotify:
        // Gone (destroyed from outside): nothing more to draw into or destroy.
        if (xe.xdestroywindow.window == d.window) {
          m_CloseRequested = true;
          if (d.surface != EGL_NO_SURFACE) {
            // EGL puts off destroying a surface that is still current, so it is unbound first.
            eglMakeCurrent(d.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, d.context);
            eglDestroySurface(d.egl, d.surface);
            d.surface = EGL_NO_SURFACE;
          }
          // From here on NativeId returns 0, and WarpPointer and the destructor leave the window
          // alone.
          d.window = 0;
          e.type = Event::Type::Close;
          events.push_back(e);
        }
        break;
      default:
        break;
    }
  }
  return events;
}

void X11Window::WarpPointer(int x, int y) {
  Impl& d = *m_Impl;
  if (!d.display || !d.window) return;
  // Without a source window the pointer moves from wherever it is to (x, y), counted from this
  // window's top-left corner. The flush sends the request now rather than at the next Pump.
  XWarpPointer(d.display, 0L, d.window, 0, 0, 0, 0, x, y);
  XFlush(d.display);
}

// `rgba` holds width * height * 4 bytes, top row first, and is read before the call returns. The
// image is stretched to the window whatever its own size. `overlay` draws over it, before the
// swap. False means nothing was shown.
bool X11Window::Present(const uint8_t* rgba, int width, int height, const std::function<void()>& overlay) {
  Impl& d = *m_Impl;
  if (m_CloseRequested || d.surface == EGL_NO_SURFACE || !rgba || width <= 0 || height <= 0) return false;
  glBindTexture(GL_TEXTURE_2D, d.texture);
  // Rows of 4-byte pixels always meet this alignment, so no width needs padding. It is set on each
  // call because other GL code, such as the overlay, may change it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Storage is allocated only when the size changes, which includes the first call since the
  // stored size starts at 0 x 0; frames of the same size overwrite it in place.
  if (width != d.texWidth || height != d.texHeight) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    d.texWidth = width;
    d.texHeight = height;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  glViewport(0, 0, m_Width, m_Height);
  glUseProgram(d.program);
  glBindVertexArray(d.vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  if (overlay) {
    overlay();
    // The overlay may leave its own program and textures bound.
    glBindVertexArray(0);
    glUseProgram(0);
  }
  return eglSwapBuffers(d.egl, d.surface) == EGL_TRUE;
}

}  // namespace Vexo
