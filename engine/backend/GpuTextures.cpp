/*
 * Caches one GL texture per engine texture, keyed by address. Get compares revision numbers to
 * decide on an upload, and a weak reference in each entry shows when the engine texture has gone
 * without keeping it alive. Get never removes entries, so EvictUnused has to be called now and
 * then to free them.
 */
#include "GpuTextures.h"

#include <vector>

#include "engine/Texture.h"

namespace Engine {

GpuTextures::~GpuTextures() {
    for (auto& [key, entry] : entries) glDeleteTextures(1, &entry.id);
}

GLuint GpuTextures::Get(const std::shared_ptr<const Texture2D>& texture) {
    if (!texture) return 0;
    Entry& entry = entries[texture.get()];
    // The same address may come back for a new texture once the old one is gone.
    if (entry.id && entry.source.expired()) entry.revision = 0;
    // A reused address keeps its GL name; glTexImage2D below replaces both size and pixels.
    if (!entry.id) glGenTextures(1, &entry.id);
    if (entry.revision != texture->GetRevision()) {
        entry.source = texture;
        entry.revision = texture->GetRevision();
        const std::vector<std::uint8_t> rgba = texture->ToRgba8();
        glBindTexture(GL_TEXTURE_2D, entry.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->GetWidth(), texture->GetHeight(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return entry.id;
}

void GpuTextures::EvictUnused() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            // erase returns the next iterator, so only the other branch advances.
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
