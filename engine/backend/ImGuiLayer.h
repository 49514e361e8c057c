#pragma once
// Dear ImGui on SDL2 and OpenGL 3.3: the context, its input from the window's events, and the
// drawing of its draw lists. Our own glue (the UI backend draws with ImGui's draw lists and uses
// its text editing), kept apart from the scene renderer's GL state.

#include <SDL.h>
#include "Gl.h"

#include <string>
#include <vector>

#include "FontAtlas.h"
#include "GlProgram.h"
#include "UiDrawBatcher.h"

struct ImGuiContext;
struct ImDrawData;

namespace Engine {

class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    /// Creates the context, the fonts (for `pixelScale` framebuffer pixels per window point) and
    /// the GL objects. Needs a current GL context; false when something could not be made.
    bool Init(SDL_Window* window, float pixelScale);

    /// Keyboard and text events (pointer input arrives through the Pointer* calls).
    void ProcessEvent(const SDL_Event& event);
    /// The primary pointer, in window points.
    void PointerMove(float x, float y);
    void PointerButton(bool down);
    /// The pointer left the window (ImGui stops hovering anything).
    void PointerLeave();

    /// Starts an ImGui frame for a window of `windowSize` points drawn at `framebufferSize` pixels.
    void NewFrame(float deltaSeconds, int windowWidth, int windowHeight, int framebufferWidth,
                  int framebufferHeight);
    /// Ends the frame and draws it over the bound framebuffer; returns the GL draw calls made.
    int Render();
    /// The first half of Render: ends the frame and takes its signature, drawing nothing.
    void Finish();
    /// The second half: draws what the last Finish ended; returns the GL draw calls made.
    int Submit();
    /// Hash of what the last Render drew: equal for frames that look alike.
    std::uint64_t LastSignature() const { return signature; }
    /// Whether an ImGui text field has keyboard focus (the window then shows the text input).
    bool WantsTextInput() const;

    FontAtlas& Fonts() { return fonts; }
    /// Starts rasterising the fonts early (Init waits for them), for `pixelScale` pixels per point.
    void StartFonts(float pixelScale) { fonts.Start(pixelScale); }

private:
    int RenderDrawData(ImDrawData* data);
    static const char* GetClipboard(void* userData);
    static void SetClipboard(void* userData, const char* text);

    ImGuiContext* context = nullptr;
    SDL_Window* window = nullptr;
    FontAtlas fonts;
    GlProgram program;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLuint sampler = 0;
    GLint projectionLocation = -1, textureLocation = -1, coverageLocation = -1;
    bool buttonDown = false;
    std::uint64_t signature = 0;
    bool pressLatched = false;  // a press released within one frame still shows as held once
    /// Pieces of an ImGui command further apart than this (window points) batch apart.
    static constexpr float UI_PIECE_GAP = 4.0f;
    /// At most this many pieces a draw list: past it, commands stay whole.
    static constexpr std::size_t MAX_UI_PIECES = 512;
    struct Piece {
        int command;         // in the draw list's command buffer
        unsigned int first;  // index buffer offset
        unsigned int count;
    };
    std::vector<UiDrawBatcher::Command> batchCommands;  // one per piece, reused frame to frame
    std::vector<Piece> batchPieces;
    std::vector<unsigned int> batchIndices;             // a draw list's indices in call order
    std::string clipboardText;  // keeps ImGui's clipboard read alive until the next one
};

}  // namespace Engine
