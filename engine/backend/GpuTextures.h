#pragma once
// GL textures made from engine textures on first use, re-uploaded when a texture changes and freed
// once its engine texture is gone. One cache per renderer (the scene's mipmaps its textures).

#include "Gl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Engine {

class Texture2D;

class GpuTextures {
public:
    explicit GpuTextures(bool mipmaps) : mipmaps(mipmaps) {}
    ~GpuTextures();
    GpuTextures(const GpuTextures&) = delete;
    GpuTextures& operator=(const GpuTextures&) = delete;

    /// The GL texture of `texture` (0 for none), uploaded now if it is new or changed.
    GLuint Get(const std::shared_ptr<const Texture2D>& texture);
    /// Frees the GL textures whose engine textures no longer exist.
    void EvictUnused();

private:
    struct Entry {
        GLuint id = 0;
        std::uint64_t revision = 0;
        std::weak_ptr<const Texture2D> source;
    };
    bool mipmaps;
    std::unordered_map<const Texture2D*, Entry> entries;
};

}  // namespace Engine
