/*
 * Packs small textures into one GL page and hands back the page with each picture's UVs. Find
 * looks a texture up by address, gives it room from the packer if it has none, and calls Upload
 * when the stored revision differs from the texture's. Running out of room or losing a texture
 * only raises startAfresh; BeginFrame acts on it, so places given out earlier in a frame stay
 * valid. BeginFrame therefore has to run before the frame's first Find.
 */
#include "UiTextureAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/Texture.h"

namespace Engine {

UiTextureAtlas::~UiTextureAtlas() {
    if (page) glDeleteTextures(1, &page);
}

void UiTextureAtlas::BeginFrame() {
    if (!startAfresh) return;
    startAfresh = false;
    // Entries and packer are emptied together: an entry that outlived the packer's reset would
    // point at room soon given to another picture. The GL page itself is kept and overwritten.
    entries.clear();
    packer.Clear();
}

void UiTextureAtlas::EvictUnused() {
    const std::size_t before = entries.size();
    std::erase_if(entries, [](const auto& item) { return item.second.source.expired(); });
    if (entries.size() != before) startAfresh = true;
}

std::optional<UiTextureAtlas::Placement> UiTextureAtlas::Find(const std::shared_ptr<const Texture2D>& texture) {
    if (!texture) return std::nullopt;
    const int width = texture->GetWidth(), height = texture->GetHeight();
    // A side of exactly 256 still fits; 257 is refused.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return std::nullopt;
    if (!page) {
        glGenTextures(1, &page);
        glBindTexture(GL_TEXTURE_2D, page);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PAGE_SIZE, PAGE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    auto it = entries.find(texture.get());
    // The same address may come back for a new texture once the old one is gone.
    if (it != entries.end() && (it->second.source.expired() || it->second.rect.width != width ||
                                it->second.rect.height != height)) {
        entries.erase(it);
        it = entries.end();
    }
    if (it == entries.end()) {
        const std::optional<AtlasPacker::Rect> rect = packer.Place(width, height);
        if (!rect) {
            startAfresh = true;
            return std::nullopt;
        }
        // The entry holds the texture weakly, so the atlas never keeps a picture alive.
        it = entries.emplace(texture.get(), Entry{texture, 0, *rect}).first;
    }
    Entry& entry = it->second;
    if (entry.revision != texture->GetRevision()) {
        Upload(*texture, entry.rect);
        entry.revision = texture->GetRevision();
    }
    return Placement{page, AtlasPacker::UvOf(entry.rect, PAGE_SIZE)};
}

void UiTextureAtlas::Upload(const Texture2D& texture, const AtlasPacker::Rect& rect) {
    // The picture with its edge pixels repeated over the gutter: filtering at its border then
    // reads what clamping to its own edge would.
    const int g = AtlasPacker::GUTTER;
    const int width = rect.width, height = rect.height;
    const int outerWidth = width + 2 * g, outerHeight = height + 2 * g;
    const std::vector<std::uint8_t> rgba = texture.ToRgba8();
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(outerWidth) * outerHeight * 4);
    for (int y = 0; y < outerHeight; ++y) {
        // Clamping makes gutter rows and columns repeat the nearest edge pixel. With g = 1 and a
        // width of 4, outer columns 0 to 5 read source columns 0, 0, 1, 2, 3, 3.
        const int sy = std::clamp(y - g, 0, height - 1);
        for (int x = 0; x < outerWidth; ++x) {
            const int sx = std::clamp(x - g, 0, width - 1);
            std::copy_n(rgba.data() + (static_cast<std::size_t>(sy) * width + sx) * 4, 4,
                        padded.data() + (static_cast<std::size_t>(y) * outerWidth + x) * 4);
        }
    }
    glBindTexture(GL_TEXTURE_2D, page);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The rectangle marks the picture without its gutter, so the padded copy starts g pixels
    // before it on both axes.
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x - g, rect.y - g, outerWidth, outerHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                    padded.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace Engine
