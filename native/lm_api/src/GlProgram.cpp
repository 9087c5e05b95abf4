/*
 * Builds a GL program in two steps, compiling both shaders and then linking them, and frees what
 * it made when a step fails, so a result of 0 leaves no GL object behind.
 */
#include "GlProgram.h"

#include <GLES3/gl3.h>

namespace lmsim {
namespace {

GLuint Compile(GLenum type, const char* src, const char* what, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        error = std::string(what) + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned LinkProgram(const char* vertex, const char* fragment, const char* what, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertex, what, error);
    // A failed vertex shader skips the fragment compile, so `error` keeps the first reason.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fragment, what, error) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting here only marks the shaders: GL keeps them while they are attached and frees them
    // with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        error = std::string(what) + " program failed to link";
        return 0;
    }
    return p;
}

}  // namespace lmsim
