// A GL ES 3 context of its own, without a window or a surface (EGL's surfaceless platform when
// there is one), current on the thread that opened it: the camera's renderer draws on one, and the
// compositor's tests give the compositor one. Header-only, so the tests can use the same set-up.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

namespace lmsim {

class HeadlessGl {
public:
    HeadlessGl() = default;
    ~HeadlessGl() { Close(); }
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    // Makes the context and makes it current here; false with `error` (naming `who`) on failure.
    bool Open(const char* who, std::string& error) {
        Close();
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        m_Display = getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                               : eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr)) {
            m_Display = EGL_NO_DISPLAY;
            error = std::string("no EGL display for ") + who;
            return false;
        }
        const EGLint configAttr[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                     EGL_NONE};
        EGLConfig config;
        EGLint n = 0;
        if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(m_Display, configAttr, &config, 1, &n) || n < 1) {
            error = std::string("no EGL configuration for GL ES 3 for ") + who;
            return false;
        }
        const EGLint ctxAttr[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
        m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, ctxAttr);
        if (m_Context == EGL_NO_CONTEXT) {
            error = std::string("cannot create a GL ES 3 context for ") + who;
            return false;
        }
        if (!eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context)) {
            error = std::string("cannot make the context of ") + who + " current";
            return false;
        }
        return true;
    }

    // True when the context exists and is current on the calling thread.
    bool Current() const { return m_Context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_Context; }

    // Releases the context (first making it not current when it is current here). The display
    // stays initialised for the process: others in it (the engine) share it, and terminating it
    // would unload the driver with its own allocations still held.
    void Close() {
        if (m_Context == EGL_NO_CONTEXT) return;
        if (Current()) eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_Display, m_Context);
        m_Context = EGL_NO_CONTEXT;
    }

private:
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
};

}  // namespace lmsim
