// Building a shader program from its two sources in the current ES 3.0 context, shared by the renderer
// and the render-target backend. Uses GL types only through unsigned ints, so the header includes no GL.
#pragma once
#include <string>

namespace engine::gles3 {

// The linked program, or 0 with the reason (naming `what`) when a stage does not compile or link.
unsigned BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what, std::string* error);

}  // namespace engine::gles3
