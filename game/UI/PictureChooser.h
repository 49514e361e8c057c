#pragma once
// Chooses the colorizer's source picture: the shipped pictures one after another (previous / next,
// with the picture's name and a thumbnail), or any PNG or JPEG from disk through the path field or
// a file dropped on the window. The chosen picture becomes the colorizer's sourceImage, so the
// colorizer repaints on its next frame. A file that cannot be read or decoded leaves the picture
// as it was: an error line names the file, and the message popup says so.

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class Image;
class InputField;
class Node;
class Text;
class Texture2D;
}  // namespace Engine

namespace Quorvel {

class BlockColorizer;
class EditorMessagePopup;

class PictureChooser : public Engine::Behaviour {
public:
    /// The shipped pictures' folder inside the data folder.
    static constexpr const char* PICTURES_FOLDER = "Quorvel/Pictures";
    /// A thumbnail of a small picture is blown up, pixel for pixel, to about this many pixels.
    static constexpr int THUMBNAIL_PIXELS = 192;
    /// Seconds the message about a file that cannot be used stays on screen.
    static constexpr float ERROR_MESSAGE_SECONDS = 3.0f;
    /// Largest picture whose transparent pixels are bled into (larger ones are photos, rarely cut out).
    static constexpr long long BLEED_MAX_PIXELS = 1024LL * 1024LL;
    /// A picture longer than this on a side is reduced on load: the grid samples at most 20 cells
    /// a side, 200 at the colorizer's closest zoom, and a 4096 x 4096 photo kept as float colors
    /// would hold 256 MiB.
    static constexpr int MAX_PICTURE_SIDE = 1024;

    Engine::Handle<BlockColorizer> colorizer;     ///< whose sourceImage is chosen here
    Engine::Handle<Engine::Text> nameText;        ///< the picture's name
    Engine::Handle<Engine::Image> thumbnail;      ///< shows the picture
    Engine::Handle<Engine::Node> thumbnailFrame;  ///< the box the thumbnail is fitted into
    Engine::Handle<Engine::Button> previousButton;
    Engine::Handle<Engine::Button> nextButton;
    Engine::Handle<Engine::InputField> pathField;  ///< a file path typed by the author
    Engine::Handle<Engine::Button> loadButton;     ///< opens the path field's file
    Engine::Handle<EditorMessagePopup> messages;   ///< where failures are told
    std::vector<std::string> picturePaths;         ///< the shipped pictures, in natural order of name
    int currentIndex = -1;                         ///< the shipped picture on show; -1 for one from disk
    std::string currentPath;  ///< the file of the picture on show; empty when the scene gave it

    /// Lists the shipped pictures, wires the controls and file drops, shows the first picture.
    void Start() override;
    void OnDestroy() override;

    /// The shipped picture `step` places on (wrapping round).
    void ShowNext(int step);
    /// Loads a picture file and makes it the source picture; false (and the old picture kept) when
    /// it cannot be read or decoded.
    bool LoadPicture(const std::string& path);
    /// Makes an already loaded texture the source picture and shows it.
    void UsePicture(std::shared_ptr<const Engine::Texture2D> picture);

    /// The PNG and JPEG files of a folder, in natural order of their names.
    static std::vector<std::string> ListPictures(const std::string& folder);
    /// Gives the fully transparent pixels of a picture the color of their visible neighbours (their
    /// alpha stays 0), as pictures for sampling are prepared: a sample between an edge pixel and
    /// the transparent background then fades the edge's own color out instead of darkening it.
    /// Pictures of more than BLEED_MAX_PIXELS are left as they are.
    static void BleedIntoTransparent(Engine::Texture2D& picture);
    /// A copy of a small picture blown up pixel for pixel (the picture itself when it is large).
    static std::shared_ptr<const Engine::Texture2D> MakeThumbnail(
        const std::shared_ptr<const Engine::Texture2D>& picture);

private:
    Engine::ListenerId dropListener = 0;
};

}  // namespace Quorvel
