/*
 * Compiles a vertex and a fragment shader and links them into one program, using 0 as the failure
 * value throughout. A step that fails writes the driver's log into the caller's string, if one was
 * given, and deletes the GL objects made so far.
 */
#include "engine/gles3/GlProgram.hpp"

#include <GLES3/gl3.h>

namespace engine::gles3 {
namespace {

GLuint Compile(GLenum type, const char* source, const char* what, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL ends the log with a zero, so one longer than 2047 characters arrives cut short.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string(what) + " did not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertexSource, what, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentSource, what, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps attached shaders alive until their program goes, so flagging them here leaves only
    // the program to delete.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string(what) + " did not link: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::gles3
