/*
 * Lets the level editor pick the picture a BlockColorizer works from. Pictures come from the
 * shipped folder through the previous and next buttons, from a typed path, or from a file dropped
 * on the window. All of these go through LoadPicture, which reads the file, fills in colour around
 * transparent edges, updates the current path and index, and hands the result to UsePicture. That
 * method refreshes the name and thumbnail and gives the picture to the colorizer. A failed load
 * leaves the picture in use untouched.
 */
#include "UI/PictureChooser.h"

#include <algorithm>
#include <filesystem>

#include "Core/NaturalCompare.h"
#include "Data/JsonFields.h"
#include "Game/BlockColorizer.h"
#include "UI/EditorMessagePopup.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

bool IsPictureFile(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Lower-casing lets ".PNG" match. The unsigned char parameter matters, because tolower is
    // undefined for negative values, which a plain char may hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Leading and trailing blanks and quotes are not part of a typed or pasted path.
std::string CleanPath(const std::string& text) {
    const char* blanks = " \t\r\n\"'";
    const std::size_t first = text.find_first_not_of(blanks);
    // Text made up only of blanks and quotes becomes an empty path, which LoadPicture answers with
    // a request to type one.
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

// Gives fully transparent, colourless pixels the average colour of their coloured neighbours while
// their alpha stays 0. Smooth sampling along a cut-out edge then blends with a similar colour
// instead of black. Two passes reach two pixels outward.
void PictureChooser::BleedIntoTransparent(Engine::Texture2D& picture) {
    const int w = picture.GetWidth(), h = picture.GetHeight();
    // The product is taken in long long so that large sides cannot overflow int. Pictures above
    // the limit are left as they are.
    if (static_cast<long long>(w) * h > BLEED_MAX_PIXELS) return;
    std::vector<Engine::Color> pixels = picture.GetPixelData();
    for (int pass = 0; pass < 2; ++pass) {
        // Results go into a copy while reads come from the old pixels, so one pass spreads colour
        // by exactly one pixel whatever the scan order.
        std::vector<Engine::Color> next = pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Engine::Color& p = pixels[static_cast<std::size_t>(y * w + x)];
                // Visible pixels, and transparent ones that already carry a colour, are kept.
                if (p.a > 0.0f || (p.r != 0.0f || p.g != 0.0f || p.b != 0.0f)) continue;
                float r = 0, g = 0, b = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const Engine::Color& q = pixels[static_cast<std::size_t>(ny * w + nx)];
                        // Only neighbours that are both transparent and black are left out; opaque
                        // black is a real colour and counts.
                        if (q.a <= 0.0f && q.r == 0.0f && q.g == 0.0f && q.b == 0.0f) continue;
                        r += q.r;
                        g += q.g;
                        b += q.b;
                        ++n;
                    }
                // A pixel between one red and one blue neighbour becomes (0.5, 0, 0.5) with alpha
                // 0. With no coloured neighbour it stays as it was.
                if (n > 0) next[static_cast<std::size_t>(y * w + x)] = {r / n, g / n, b / n, 0.0f};
            }
        }
        pixels = std::move(next);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.SetPixel(x, y, pixels[static_cast<std::size_t>(y * w + x)]);
}

std::vector<std::string> PictureChooser::ListPictures(const std::string& folder) {
    std::vector<std::string> paths;
    // The error-code forms are used so that a missing or unreadable folder yields an empty list
    // instead of an exception.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsPictureFile(it->path())) paths.push_back(it->path().string());
    }
    // Ordering goes by file name alone, without the folder.
    std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return NaturalCompare(std::filesystem::path(a).filename().string(),
                              std::filesystem::path(b).filename().string()) < 0;
    });
    return paths;
}

std::shared_ptr<const Engine::Texture2D> PictureChooser::MakeThumbnail(
    const std::shared_ptr<const Engine::Texture2D>& picture) {
    if (!picture) return nullptr;
    const int w = picture->GetWidth(), h = picture->GetHeight();
    // Whole-number division keeps the enlarged long side within THUMBNAIL_PIXELS. A picture longer
    // than half that gets a factor below 2 and is returned unchanged.
    const int factor = THUMBNAIL_PIXELS / std::max(w, h);
    if (factor < 2) return picture;
    auto big = Engine::Texture2D::Create(picture->GetName(), w * factor, h * factor);
    if (!big) return picture;
    const std::vector<Engine::Color>& source = picture->GetPixelData();
    // Each source pixel becomes a factor by factor square, so small pictures keep hard edges: at
    // factor 4, thumbnail column 5 reads source column 1.
    for (int y = 0; y < h * factor; ++y)
        for (int x = 0; x < w * factor; ++x)
            big->SetPixel(x, y, source[static_cast<std::size_t>((y / factor) * w + x / factor)]);
    return big;
}

void PictureChooser::Start() {
    picturePaths =
        ListPictures((std::filesystem::path(Engine::Resources::GetDataFolder()) / PICTURES_FOLDER).string());
    if (Engine::Button* button = previousButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { ShowNext(-1); });
    }
    if (Engine::Button* button = nextButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { ShowNext(1); });
    }
    if (Engine::Button* button = loadButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] {
            if (Engine::InputField* field = pathField.Get()) LoadPicture(CleanPath(field->GetText()));
        });
    }
    if (Engine::World* world = GetWorld()) {
        // This listener sits in a module of the world, not on one of the chooser's buttons, so it
        // goes through a handle; the id it returns lets OnDestroy remove it.
        Engine::Handle<PictureChooser> self = this;
        dropListener =
            world->GetModule<Engine::UiModule>().onFileDropped.AddListener([self](const std::string& path) {
                if (PictureChooser* chooser = self.Get()) chooser->LoadPicture(path);
            });
    }
    // A picture the scene gave the colorizer stays; otherwise the first shipped one.
    BlockColorizer* target = colorizer.Get();
    if (target && target->sourceImage) {
        // A picture taken from the scene has no known file, so the path is cleared.
        currentPath.clear();
        UsePicture(target->sourceImage);
    } else if (!picturePaths.empty()) {
        ShowNext(1);
    }
}

void PictureChooser::OnDestroy() {
    if (Engine::World* world = GetWorld(); world && dropListener)
        world->GetModule<Engine::UiModule>().onFileDropped.RemoveListener(dropListener);
    // Zero stands for no listener, so a second call would remove nothing.
    dropListener = 0;
}

void PictureChooser::ShowNext(int step) {
    // Moves through the shipped pictures with wrap-around. If none of them loads, the index and
    // the picture stay as they were.
    const int count = static_cast<int>(picturePaths.size());
    if (count == 0) return;
    // From a picture loaded from disk, next starts at the first shipped one and previous at the last.
    int index =
        currentIndex < 0 ? (step >= 0 ? 0 : count - 1) : ((currentIndex + step) % count + count) % count;
    // A shipped picture that cannot be read is passed over, at most once round the list.
    for (int tried = 0; tried < count; ++tried) {
        if (LoadPicture(picturePaths[static_cast<std::size_t>(index)])) {
            currentIndex = index;
            return;
        }
        // Retries go one place in the direction of the step. Adding count before the second
        // remainder is needed because % keeps the sign: from 0 backwards in a list of 5, -1
        // becomes 4.
        index = ((index + (step >= 0 ? 1 : -1)) % count + count) % count;
    }
}

bool PictureChooser::LoadPicture(const std::string& path) {
    if (path.empty()) {
        if (EditorMessagePopup* popup = messages.Get())
            popup->Show("Type the path of a PNG or JPEG file first", ERROR_MESSAGE_SECONDS);
        return false;
    }
    // Nothing of the chooser's state is changed until the file has been read, so a failure needs
    // no undoing.
    std::string reason;
    std::shared_ptr<Engine::Texture2D> picture = Engine::Texture2D::LoadFromFile(path, reason, MAX_PICTURE_SIDE);
    if (!picture) {
        Engine::Log::Error("PictureChooser: cannot use '" + path + "' as a picture: " + reason +
                           "; the picture stays as it was");
        // A file name is bytes on disk; the screen shows what is no UTF-8 as a replacement character.
        const std::string fileName = JsonFields::ValidUtf8(std::filesystem::path(path).filename().string());
        if (EditorMessagePopup* popup = messages.Get())
            popup->Show("Cannot open \"" + fileName + "\": " + reason, ERROR_MESSAGE_SECONDS);
        return false;
    }
    // This must come before UsePicture, which takes the texture as const and shares it with the
    // thumbnail and the colorizer.
    BleedIntoTransparent(*picture);
    currentPath = path;
    // The index stays -1 for a file outside the shipped list. Paths are compared as exact text, so
    // a shipped file typed in another form also counts as outside.
    currentIndex = -1;
    for (std::size_t i = 0; i < picturePaths.size(); ++i)
        if (picturePaths[i] == path) currentIndex = static_cast<int>(i);
    Engine::Log::Info("PictureChooser: picture '" + picture->GetName() + "' (" +
                      std::to_string(picture->GetWidth()) + " x " + std::to_string(picture->GetHeight()) +
                      ") from " + path);
    UsePicture(std::move(picture));
    return true;
}

// Label, thumbnail and colorizer are each optional; whichever are set get updated.
void PictureChooser::UsePicture(std::shared_ptr<const Engine::Texture2D> picture) {
    if (!picture) return;
    if (Engine::Text* label = nameText.Get()) label->text = JsonFields::ValidUtf8(picture->GetName());
    if (Engine::Image* image = thumbnail.Get()) {
        image->texture = MakeThumbnail(picture);
        image->color = Engine::Color::White();
        // Fitted into its frame with the picture's own shape.
        if (auto* rect = image->GetNode()->GetComponent<Engine::RectTransform>()) {
            // This square is the fallback when there is no frame, or the frame has no rectangle.
            Engine::Vector2 box{160.0f, 160.0f};
            if (Engine::Node* frame = thumbnailFrame.Get())
                if (auto* frameRect = frame->GetComponent<Engine::RectTransform>())
                    box = frameRect->GetSizeDelta();
            const float aspect =
                static_cast<float>(picture->GetWidth()) / static_cast<float>(picture->GetHeight());
            // The side that would overflow is shortened. In a 160 x 160 box, a 200 x 100 picture
            // has aspect 2 and becomes 160 x 80; a 100 x 200 one becomes 80 x 160.
            Engine::Vector2 size = box;
            if (aspect >= box.x / box.y)
                size.y = box.x / aspect;
            else
                size.x = box.y * aspect;
            // A picture of extreme shape still shows as a visible strip.
            rect->SetSizeDelta({std::max(size.x, 4.0f), std::max(size.y, 4.0f)});
        }
    }
    if (BlockColorizer* target = colorizer.Get()) {
        // A cut-out picture means its background to stay empty; the author can still switch it off.
        target->transparentIsEmpty = BlockColorizer::IsCutOut(*picture);
        // The move comes last because IsCutOut above still reads the picture.
        target->sourceImage = std::move(picture);
    }
}

}  // namespace Quorvel
