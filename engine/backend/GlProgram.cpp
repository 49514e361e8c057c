#include "GlProgram.h"

#include <vector>

#include "ProgramBinaryCache.h"
#include "engine/Log.h"

namespace Engine {

namespace {
GLuint StartCompile(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

/// Logs the compile error of a shader that did not compile; true when it did.
bool ReportCompile(const std::string& name, GLenum stage, GLuint shader) {
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    Log::Error("Shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") does not compile: " + text.data());
    return false;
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
    // Both stages and the link are sent before anything is asked back: a browser's GL runs in
    // another process, where every status query waits for all the work before it. A stage's own
    // status is read only when the link fails.
    GLuint vs = StartCompile(GL_VERTEX_SHADER, vertexText.c_str());
    GLuint fs = StartCompile(GL_FRAGMENT_SHADER, fragmentText.c_str());
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vs);
    glAttachShader(linked, fs);
#ifndef QUORVEL_GLES
    if (cached) glProgramParameteri(linked, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(linked);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const bool compiled = ReportCompile(name, GL_VERTEX_SHADER, vs) && ReportCompile(name, GL_FRAGMENT_SHADER, fs);
        if (compiled) {
            GLint length = 0;
            glGetProgramiv(linked, GL_INFO_LOG_LENGTH, &length);
            std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
            glGetProgramInfoLog(linked, length, nullptr, text.data());
            Log::Error("Shader '" + name + "' does not link: " + text.data());
        }
        glDeleteShader(vs);
        glDeleteShader(fs);
        glDeleteProgram(linked);
        return false;
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (cached) ProgramBinaryCache::Store(name, vertexText, fragmentText, linked);
    if (program) glDeleteProgram(program);
    program = linked;
    return true;
}

}  // namespace Engine
