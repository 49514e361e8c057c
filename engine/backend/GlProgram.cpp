#include "GlProgram.h"

#include <vector>

#include "ProgramBinaryCache.h"
#include "engine/Log.h"

namespace Engine {

namespace {
GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    Log::Error("Shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") does not compile: " + text.data());
    glDeleteShader(shader);
    return 0;
}
}  // namespace

GlProgram::~GlProgram() {
    if (program) glDeleteProgram(program);
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    const std::string vertexText = std::string(GLSL_HEADER) + vertexSource;
    const std::string fragmentText = std::string(GLSL_HEADER) + fragmentSource;
    const bool cached = ProgramBinaryCache::Enabled();
    if (cached) {
        GLuint loaded = glCreateProgram();
        if (ProgramBinaryCache::Load(name, vertexText, fragmentText, loaded)) {
            if (program) glDeleteProgram(program);
            program = loaded;
            return true;
        }
        glDeleteProgram(loaded);
    }
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexText.c_str());
    GLuint fs = vs ? Compile(name, GL_FRAGMENT_SHADER, fragmentText.c_str()) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vs);
    glAttachShader(linked, fs);
#ifndef QUORVEL_GLES
    if (cached) glProgramParameteri(linked, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(linked);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(linked, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(linked, length, nullptr, text.data());
        Log::Error("Shader '" + name + "' does not link: " + text.data());
        glDeleteProgram(linked);
        return false;
    }
    if (cached) ProgramBinaryCache::Store(name, vertexText, fragmentText, linked);
    if (program) glDeleteProgram(program);
    program = linked;
    return true;
}

}  // namespace Engine
