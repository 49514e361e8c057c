// The power-up badges of the HUD as small PNG files, for the documents: each icon in white on a
// disk of its power-up's color, drawn by the game's own icon code.
//
// usage: quorvel_icons FOLDER

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Scenes/UiIcons.h"
#include "engine/Color.h"
#include "engine/Texture.h"

namespace {

using Engine::Color;

struct Badge {
    const char* file;
    std::shared_ptr<const Engine::Texture2D> icon;
    Color face;
};

/// The icon over a disk of `face`, both sampled at `size` pixels, straight alpha "over".
std::vector<std::uint8_t> Compose(const Engine::Texture2D& disk, const Engine::Texture2D& icon, Color face, int size) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(size) * size * 4);
    // PNG rows run from the top down; texture rows from the bottom up.
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size;
            const float v = (y + 0.5f) / size;
            const Color d = disk.GetPixelBilinear(u, v);
            // The icon is drawn smaller than its disk, as on the HUD.
            const float iu = (u - 0.5f) / 0.62f + 0.5f;
            const float iv = (v - 0.5f) / 0.62f + 0.5f;
            const Color i = iu >= 0 && iu <= 1 && iv >= 0 && iv <= 1 ? icon.GetPixelBilinear(iu, iv) : Color::Clear();
            const float baseA = face.a * d.a;
            const float outA = i.a + baseA * (1.0f - i.a);
            auto channel = [&](float top, float base) {
                if (outA <= 0.0f) return 0.0f;
                return (top * i.a + base * baseA * (1.0f - i.a)) / outA;
            };
            const Color out{channel(i.r, face.r * d.r), channel(i.g, face.g * d.g), channel(i.b, face.b * d.b), outA};
            for (float c : {out.r, out.g, out.b, out.a})
                rgba.push_back(static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f));
        }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvel_icons FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The HUD's colors of the four power-ups.
    const std::vector<Badge> badges = {
        {"icon-hand-picker.png", Quorvel::UiIcons::Hand(), {0.96f, 0.42f, 0.64f, 1.0f}},
        {"icon-shuffle.png", Quorvel::UiIcons::Shuffle(), {0.36f, 0.62f, 0.96f, 1.0f}},
        {"icon-super-shot.png", Quorvel::UiIcons::Star(), {1.0f, 0.7f, 0.12f, 1.0f}},
        {"icon-extra-tray.png", Quorvel::UiIcons::Tray(), {0.36f, 0.78f, 0.46f, 1.0f}},
    };
    const auto disk = Quorvel::UiIcons::Disk();
    constexpr int SIZE = 64;
    for (const Badge& badge : badges) {
        if (!disk || !badge.icon) return 1;
        const std::vector<std::uint8_t> rgba = Compose(*disk, *badge.icon, badge.face, SIZE);
        if (!Engine::Texture2D::SavePng((folder / badge.file).string(), SIZE, SIZE, rgba)) return 1;
        std::printf("%s\n", (folder / badge.file).string().c_str());
    }
    return 0;
}
