#pragma once
// The run in a browser page (the emscripten build). The page's animation frames drive the world,
// and the page's script (tools/web/pre.js) reaches the same automation as the command line: the
// state snapshot, scripts started at any time and their status, the screen point of a node or of
// a deck pig (for real mouse and touch input), and saving the preferences.

namespace Engine {
class World;
}

namespace Quorvel {

struct AppOptions;
class ScriptRunner;

/// Opens the page's canvas as the window and runs the world for as long as the page shows it; the
/// call does not return. `script`, when given, runs from the first frame. The world, the options
/// and the script must outlive the caller's frame (the world and script are heap objects; the
/// options are copied).
int RunInBrowser(Engine::World& world, const AppOptions& options, ScriptRunner* script);

}  // namespace Quorvel
