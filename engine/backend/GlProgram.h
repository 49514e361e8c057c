#pragma once
// A linked OpenGL shader program built from vertex and fragment source (GLSL 3.30 core, or 3.00 es
// in the browser: Build puts GLSL_HEADER before both texts, which carry no #version line).

#include "Gl.h"

#include <string>

namespace Engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Links from the program binary cache when it holds this program for this driver, else
    /// compiles and links (and keeps the result there); logs the driver's message and returns
    /// false when either step fails.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    /// The GL program name (0 before a successful Build).
    GLuint Id() const { return program; }
    /// Location of a uniform (-1 when the linker dropped it).
    GLint Uniform(const char* uniformName) const { return glGetUniformLocation(program, uniformName); }
    void Use() const { glUseProgram(program); }

private:
    GLuint program = 0;
};

}  // namespace Engine
