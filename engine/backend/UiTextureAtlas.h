#pragma once
// The UI's small pictures (icons, badges, gradients) on one shared GL texture page, so that a
// screen of icon buttons draws its icons in one call. A picture larger than MAX_SIDE, or one that
// finds the page full, keeps a texture of its own for that frame; a full page or a picture gone
// makes the page start afresh at the next frame (never in the middle of one, whose draw lists
// already hold the old places).

#include "Gl.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "AtlasPacker.h"

// emscripten's libc names its memory page size PAGE_SIZE, a macro that would replace the member
// below in the browser build.
#ifdef PAGE_SIZE
#undef PAGE_SIZE
#endif

namespace Engine {

class Texture2D;

class UiTextureAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;
    /// Pictures wider or taller than this keep their own texture.
    static constexpr int MAX_SIDE = 256;

    /// Where a picture is drawn from: the page and its own pixels' coordinates on it.
    struct Placement {
        GLuint texture = 0;
        AtlasPacker::UvRect uv;
    };

    UiTextureAtlas() = default;
    ~UiTextureAtlas();
    UiTextureAtlas(const UiTextureAtlas&) = delete;
    UiTextureAtlas& operator=(const UiTextureAtlas&) = delete;

    /// The page place of `texture`, uploaded now if it is new or changed; nothing when it keeps
    /// a texture of its own (too large, or no room left this frame). Needs a current GL context.
    std::optional<Placement> Find(const std::shared_ptr<const Texture2D>& texture);
    /// Before a frame's drawing: starts the page afresh when it filled up or lost pictures.
    void BeginFrame();
    /// Forgets the pictures whose textures no longer exist (their room comes back at the next
    /// fresh start).
    void EvictUnused();

private:
    struct Entry {
        std::weak_ptr<const Texture2D> source;
        std::uint64_t revision = 0;
        AtlasPacker::Rect rect;
    };
    void Upload(const Texture2D& texture, const AtlasPacker::Rect& rect);

    GLuint page = 0;
    AtlasPacker packer{PAGE_SIZE};
    std::unordered_map<const Texture2D*, Entry> entries;
    bool startAfresh = false;
};

}  // namespace Engine
