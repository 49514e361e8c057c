#pragma once
// OpenGL for the backend: desktop OpenGL 3.3 core through libepoxy, or OpenGL ES 3.0 in the browser
// (WebGL 2, emscripten's headers). The renderers use the subset both have; the few places that
// differ test QUORVEL_GLES.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define QUORVEL_GLES 1
#else
#include <epoxy/gl.h>
#endif

namespace Engine {

/// The lines every shader starts with: the GLSL version (3.30 core, or 3.00 es with its default
/// precisions), so one shader text serves both.
#ifdef QUORVEL_GLES
inline constexpr const char* GLSL_HEADER =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";
#else
inline constexpr const char* GLSL_HEADER = "#version 330 core\n";
#endif

}  // namespace Engine
