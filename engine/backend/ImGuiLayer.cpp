/*
 * Feeds SDL input to a Dear ImGui context and draws the resulting draw lists with OpenGL. Init
 * must succeed before the other calls, since they select the context it makes. Events and pointer
 * calls between frames gather state that NewFrame hands to ImGui; Finish then closes the frame and
 * hashes its draw data, and Submit turns that data into GL calls. Submit's work lies in
 * RenderDrawData, which cuts commands into pieces, lets UiDrawBatcher group them, and rebuilds the
 * index buffer in group order while the vertices stay as ImGui wrote them.
 */
#include "ImGuiLayer.h"

#include "FrameHash.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "engine/Clipboard.h"
#include "engine/Log.h"

namespace Engine {

namespace {

// The three attribute locations must match the glVertexAttribPointer calls in Init.
const char* VERTEX_SOURCE = R"(
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
uniform mat4 projection;
out vec2 uv;
out vec4 color;
void main() {
    uv = inUv;
    color = inColor;
    gl_Position = projection * vec4(inPosition, 0.0, 1.0);
}
)";

// A one-channel texture samples as (r, 0, 0, 1), so without the switch glyphs would come out as
// opaque reddish boxes. With coverage on, a texel of 0.5 under the colour (1, 1, 0, 1) gives (1,
// 1, 0, 0.5).
const char* FRAGMENT_SOURCE = R"(
in vec2 uv;
in vec4 color;
uniform sampler2D atlas;
uniform bool coverage;  // the font atlas: white, its one channel the alpha
out vec4 fragColor;
void main() {
    vec4 texel = texture(atlas, uv);
    fragColor = color * (coverage ? vec4(1.0, 1.0, 1.0, texel.r) : texel);
}
)";

// Texture ids given to ImGui must be GL names widened to pointer size; this narrows them back.
GLuint TextureOf(ImTextureID id) { return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id)); }

}  // namespace

// Handles still at 0 were never made, as after a failed Init. The GL deletions need the GL context
// to be current. The ImGui context goes here, in the body, because the font atlas it shares
// belongs to a member that is destroyed afterwards.
ImGuiLayer::~ImGuiLayer() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (sampler) glDeleteSamplers(1, &sampler);
    if (context) ImGui::DestroyContext(context);
}

bool ImGuiLayer::Init(SDL_Window* sdlWindow, float pixelScale) {
    window = sdlWindow;
    IMGUI_CHECKVERSION();
    // The fonts first (their rasterising may still be running): the context shares their atlas.
    if (!fonts.Finish(pixelScale)) return false;
    context = ImGui::CreateContext(fonts.Atlas());
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the player's working folder
    io.ConfigInputTextCursorBlink = false;  // the caret stays put, so it shows in every frame
    io.LogFilename = nullptr;
    io.BackendPlatformName = "quorvel_sdl2";
    io.BackendRendererName = "quorvel_gl33";
#ifndef QUORVEL_GLES
    // OpenGL ES 3.0 has no base-vertex draws: there ImGui splits its lists at 64k vertices instead.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
#endif
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    // ImGui takes plain function pointers, so the static functions get this object back through
    // ClipboardUserData. ImGui keeps that address, which must stay valid as long as the context.
    io.GetClipboardTextFn = &ImGuiLayer::GetClipboard;
    io.SetClipboardTextFn = &ImGuiLayer::SetClipboard;
    io.ClipboardUserData = this;

    // KeyMap holds indices into io.KeysDown. ProcessEvent fills that array by SDL scancode, so
    // these entries must be scancodes too, not SDL keycodes.
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
    io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
    io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
    io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
    io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
    io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
    io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
    io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
    io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
    io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;

    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0.0f;
    style.FrameBorderSize = 0.0f;
    style.FrameRounding = 8.0f;
    // Input fields draw no background of their own, whether idle, hovered or active.
    style.Colors[ImGuiCol_FrameBg] = ImVec4(0, 0, 0, 0);
    style.Colors[ImGuiCol_FrameBgHovered] = ImVec4(0, 0, 0, 0);
    style.Colors[ImGuiCol_FrameBgActive] = ImVec4(0, 0, 0, 0);
    style.Colors[ImGuiCol_TextSelectedBg] = ImVec4(0.35f, 0.6f, 1.0f, 0.45f);
    style.Colors[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);

    // Uniform locations exist only after linking, so Build comes first. If it fails, the ImGui
    // context stays until the destructor frees it.
    if (!program.Build("imgui", VERTEX_SOURCE, FRAGMENT_SOURCE)) return false;
    projectionLocation = program.Uniform("projection");
    textureLocation = program.Uniform("atlas");
    coverageLocation = program.Uniform("coverage");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // The vertex array records the attribute layout, the vertex buffer each attribute reads from
    // and the element buffer binding. The buffers must therefore be bound before the pointers are
    // set, and the array is unbound at the end so that later GL setup cannot alter it.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Colours are four bytes, normalised to 0..1 for the shader: 255 arrives as 1.0 and 51 as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    // UI text is drawn close to its rasterised size: plain bilinear, no mip blur.
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEWHEEL:
            // Wheel events that SDL derives from touch are not passed on as scrolling.
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Added up rather than assigned, since several wheel events can arrive before the next
            // frame; ImGui clears the sums when a frame ends.
            io.MouseWheel += static_cast<float>(event.wheel.y);
            io.MouseWheelH += static_cast<float>(event.wheel.x);
            break;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(event.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int key = event.key.keysym.scancode;
            // A scancode outside the array is dropped, but the modifiers below are still refreshed
            // from the event.
            if (key >= 0 && key < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[key] = event.type == SDL_KEYDOWN;
            const Uint16 mods = event.key.keysym.mod;
            io.KeyShift = (mods & KMOD_SHIFT) != 0;
            io.KeyCtrl = (mods & KMOD_CTRL) != 0;
            io.KeyAlt = (mods & KMOD_ALT) != 0;
            io.KeySuper = (mods & KMOD_GUI) != 0;
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The key-up of a key held while focus goes away may never reach this window, so
                // everything is released here; otherwise it would stay held in ImGui.
                for (bool& down : io.KeysDown) down = false;
                io.KeyShift = io.KeyCtrl = io.KeyAlt = io.KeySuper = false;
            }
            break;
        default:
            break;
    }
}

void ImGuiLayer::PointerMove(float x, float y) {
    ImGui::SetCurrentContext(context);
    ImGui::GetIO().MousePos = ImVec2(x, y);
}

// Touches no ImGui state: NewFrame reads both flags. A press and release between two frames leaves
// buttonDown false and pressLatched true, so the next frame sees the button down and the one after
// sees it up.
void ImGuiLayer::PointerButton(bool down) {
    if (down) pressLatched = true;
    buttonDown = down;
}

void ImGuiLayer::PointerLeave() {
    ImGui::SetCurrentContext(context);
    // While the button is held the last position stays, so a drag that crosses the window's edge
    // is not cut off. -FLT_MAX is ImGui's mark for no mouse.
    if (!buttonDown) ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

void ImGuiLayer::NewFrame(float deltaSeconds, int windowWidth, int windowHeight, int framebufferWidth,
                          int framebufferHeight) {
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // ImGui needs a positive time step, so zero or a negative value becomes a sixtieth of a
    // second.
    io.DeltaTime = deltaSeconds > 0.0f ? deltaSeconds : 1.0f / 60.0f;
    io.DisplaySize = ImVec2(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    // A window without size keeps the previous scale instead of dividing by zero. Normally 1600
    // pixels over 800 points gives 2.
    if (windowWidth > 0 && windowHeight > 0)
        io.DisplayFramebufferScale = ImVec2(static_cast<float>(framebufferWidth) / windowWidth,
                                            static_cast<float>(framebufferHeight) / windowHeight);
    // ImGui samples the button once per frame; a tap shorter than a frame still counts as a press.
    io.MouseDown[0] = buttonDown || pressLatched;
    // Cleared once used, or a single tap would hold the button down for good.
    pressLatched = false;
    ImGui::NewFrame();
}

// Calling the halves separately lets a caller look at LastSignature before deciding whether to
// draw.
int ImGuiLayer::Render() {
    Finish();
    return Submit();
}

// ImGui's draw data lasts until the next NewFrame, so this must run before it and after Finish.
int ImGuiLayer::Submit() {
    ImGui::SetCurrentContext(context);
    return RenderDrawData(ImGui::GetDrawData());
}

void ImGuiLayer::Finish() {
    ImGui::SetCurrentContext(context);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    FrameHash hash;
    if (data) {
        hash.AddValue(data->DisplaySize);
        hash.AddValue(data->FramebufferScale);
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList* list = data->CmdLists[n];
            hash.Add(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
            hash.Add(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
            // Hashed field by field, so padding bytes inside ImDrawCmd cannot make equal frames
            // differ.
            for (const ImDrawCmd& command : list->CmdBuffer) {
                hash.AddValue(command.ClipRect);
                hash.AddValue(command.TextureId);
                hash.AddValue(command.ElemCount);
                hash.AddValue(command.IdxOffset);
                hash.AddValue(command.VtxOffset);
            }
        }
    }
    signature = hash.Value();
}

bool ImGuiLayer::WantsTextInput() const {
    ImGui::SetCurrentContext(context);
    return ImGui::GetIO().WantTextInput;
}

int ImGuiLayer::RenderDrawData(ImDrawData* data) {
    if (!data || data->CmdListsCount == 0) return 0;
    const int fbWidth = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
    const int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
    if (fbWidth <= 0 || fbHeight <= 0) return 0;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor so that an opaque target stays opaque: 0.5 drawn over 1.0
    // gives 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);

    const float l = data->DisplayPos.x;
    const float r = data->DisplayPos.x + data->DisplaySize.x;
    const float t = data->DisplayPos.y;
    const float b = data->DisplayPos.y + data->DisplaySize.y;
    // Maps window points to clip space with y pointing down; each row here is a column to GL. For
    // 800 by 600 points at origin 0, x = 0 goes to -1 and x = 800 to 2 - 1 = 1, while y = 0 goes
    // to 1 and y = 600 to -1.
    const float projection[4][4] = {
        {2.0f / (r - l), 0.0f, 0.0f, 0.0f},
        {0.0f, 2.0f / (t - b), 0.0f, 0.0f},
        {0.0f, 0.0f, -1.0f, 0.0f},
        {(r + l) / (l - r), (t + b) / (b - t), 0.0f, 1.0f},
    };
    program.Use();
    glUniform1i(textureLocation, 0);
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, &projection[0][0]);
    // Mirrors the coverage uniform, which is set to 0 just below; the two must start out equal,
    // because the loop writes the uniform only on a change.
    bool fontBound = false;
    glUniform1i(coverageLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    // A bound sampler overrides the texture's own filter and wrap settings, so it is unbound again
    // after drawing.
    glBindSampler(0, sampler);
    glBindVertexArray(vao);
    // The array buffer binding is not part of the vertex array, and the glBufferData calls below
    // write to whatever is bound.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);

    int drawCalls = 0;
    const ImVec2 clipOffset = data->DisplayPos;
    const ImVec2 clipScale = data->FramebufferScale;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Commands of one state that nothing between them overlaps draw as one call; their
        // indices go up in the order of the calls. ImGui puts everything of one texture in a row
        // into one command, so a command is first cut into pieces that lie apart on screen
        // (a button's face, the label under the next one), each with its own box.
        batchCommands.clear();
        // Runs parallel to batchCommands: entry i of both describes the same piece, and the groups
        // refer to pieces by that index.
        batchPieces.clear();
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            UiDrawBatcher::Command command;
            command.wall = cmd.UserCallback != nullptr;
            command.texture = reinterpret_cast<std::uintptr_t>(cmd.GetTexID());
            command.clip = {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w};
            command.vertexOffset = cmd.VtxOffset;
            // Callbacks and commands without a whole triangle have no box to measure and go in as
            // one entry, keeping their place in the order.
            if (command.wall || cmd.ElemCount < 3) {
                batchCommands.push_back(command);
                batchPieces.push_back({c, cmd.IdxOffset, cmd.ElemCount});
                continue;
            }
            const bool split = batchCommands.size() < MAX_UI_PIECES;
            UiDrawBatcher::Rect box;
            unsigned int pieceStart = cmd.IdxOffset;
            // Closes the current piece just before index `end` and starts the next one there. Its
            // box is cut to the clip rectangle, as nothing outside that reaches the screen.
            auto flush = [&](unsigned int end) {
                command.bounds = {std::max(box.x0, command.clip.x0), std::max(box.y0, command.clip.y0),
                                  std::min(box.x1, command.clip.x1), std::min(box.y1, command.clip.y1)};
                batchCommands.push_back(command);
                batchPieces.push_back({c, pieceStart, end - pieceStart});
                pieceStart = end;
            };
            const unsigned int end = cmd.IdxOffset + cmd.ElemCount;
            for (unsigned int e = cmd.IdxOffset; e + 2 < end; e += 3) {
                // Starts inside out, so the first vertex sets all four sides.
                UiDrawBatcher::Rect triangle{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
                for (unsigned int k = 0; k < 3; ++k) {
                    const ImVec2 p =
                        list->VtxBuffer[static_cast<int>(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(e + k)])].pos;
                    triangle = {std::min(triangle.x0, p.x), std::min(triangle.y0, p.y), std::max(triangle.x1, p.x),
                                std::max(triangle.y1, p.y)};
                }
                if (e == pieceStart) {
                    box = triangle;
                    continue;
                }
                // Both axes must come within the gap. With a box ending at x = 10 and a gap of 4,
                // a triangle starting at 13 joins the piece and one starting at 15 does not.
                const bool near = triangle.x0 <= box.x1 + UI_PIECE_GAP && box.x0 <= triangle.x1 + UI_PIECE_GAP &&
                                  triangle.y0 <= box.y1 + UI_PIECE_GAP && box.y0 <= triangle.y1 + UI_PIECE_GAP;
                // At the limit cutting stops and distant triangles just widen the box; later
                // commands still add one piece each.
                if (!near && split && batchCommands.size() < MAX_UI_PIECES) {
                    flush(e);
                    box = triangle;
                    continue;
                }
                box = {std::min(box.x0, triangle.x0), std::min(box.y0, triangle.y0), std::max(box.x1, triangle.x1),
                       std::max(box.y1, triangle.y1)};
            }
            // The last piece is closed even when nothing was cut, so its indices are not lost.
            flush(end);
        }
        const std::vector<std::vector<int>> groups = UiDrawBatcher::Group(batchCommands);
        batchIndices.clear();
        std::vector<std::pair<std::size_t, std::size_t>> spans;  // first index and count per group
        spans.reserve(groups.size());
        for (const std::vector<int>& group : groups) {
            const std::size_t first = batchIndices.size();
            for (int member : group) {
                const Piece& piece = batchPieces[static_cast<std::size_t>(member)];
                if (list->CmdBuffer[piece.command].UserCallback) continue;
                // Indices are widened to unsigned int and stay relative to the command's vertex
                // offset, which the draw call adds.
                for (unsigned int e = 0; e < piece.count; ++e)
                    batchIndices.push_back(list->IdxBuffer[static_cast<int>(piece.first + e)]);
            }
            // A callback's group gets an empty span, so spans[g] keeps matching groups[g].
            spans.emplace_back(first, batchIndices.size() - first);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchIndices.size() * sizeof(unsigned int)),
                     batchIndices.data(), GL_STREAM_DRAW);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // The first member stands for its whole group: clip, texture and vertex offset are
            // read from it alone, so members must agree on them.
            const ImDrawCmd& cmd = list->CmdBuffer[batchPieces[static_cast<std::size_t>(groups[g].front())].command];
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not
                // be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - clipOffset.x) * clipScale.x;
            const float y0 = (cmd.ClipRect.y - clipOffset.y) * clipScale.y;
            const float x1 = (cmd.ClipRect.z - clipOffset.x) * clipScale.x;
            const float y1 = (cmd.ClipRect.w - clipOffset.y) * clipScale.y;
            const auto [firstIndex, count] = spans[g];
            if (x1 <= x0 || y1 <= y0 || count == 0) continue;
            // GL counts scissor rows from the bottom. At scale 2 in a 1200 pixel high framebuffer,
            // a clip from y = 10 to 30 becomes 20 to 60, so the scissor starts at 1200 - 60 = 1140
            // and is 40 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(fbHeight - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const GLuint texture = TextureOf(cmd.GetTexID());
            glBindTexture(GL_TEXTURE_2D, texture);
            const bool isFont = fonts.IsFontTexture(texture);
            if (isFont != fontBound) {
                glUniform1i(coverageLocation, isFont ? 1 : 0);
                fontBound = isFont;
            }
            // A byte offset into the bound element buffer, not an address: first index 6 gives 24
            // with four-byte indices.
            void* indexOffset = reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstIndex * sizeof(unsigned int)));
#ifdef QUORVEL_GLES
            // No vertex offset is needed: without the RendererHasVtxOffset flag ImGui leaves it at
            // 0.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, indexOffset);
#else
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, indexOffset,
                                     static_cast<GLint>(cmd.VtxOffset));
#endif
            ++drawCalls;
        }
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    // A scissor left on would also clip later clears and draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return drawCalls;
}

// ImGui gets a bare pointer, so the text is held in a member; the pointer is good until the next
// read replaces it.
const char* ImGuiLayer::GetClipboard(void* userData) {
    auto* self = static_cast<ImGuiLayer*>(userData);
    self->clipboardText = Clipboard::Current().GetText();
    return self->clipboardText.c_str();
}

// A null text is stored as an empty string.
void ImGuiLayer::SetClipboard(void*, const char* text) { Clipboard::Current().SetText(text ? text : ""); }

}  // namespace Engine
