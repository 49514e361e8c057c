#pragma once
// The app's command line.

#include <cstdint>
#include <optional>
#include <string>

namespace Quorvel {

/// Bounds of the headless fixed step (--dt), seconds. Below the smallest, the game clock would
/// hardly move and a script's waits would take millions of frames.
constexpr float MIN_FRAME_STEP = 0.0001f;
constexpr float MAX_FRAME_STEP = 1.0f;

struct AppOptions {
    bool editor = false;
    bool headless = false;
    bool help = false;
    std::string dataDir;    ///< empty: the installed assets/ folder
    std::string userDir;    ///< empty: $XDG_DATA_HOME/quorvel, else ~/.local/share/quorvel
    /// Not an option: what the program may rebuild (the shader programs), below --user-dir when one
    /// is named (a test's or benchmark's folder), else $XDG_CACHE_HOME/quorvel or ~/.cache/quorvel.
    std::string cacheDir;
    std::string prefsPath;  ///< empty: prefs.json in the user's folder
    std::optional<std::uint32_t> seed;
    int width = 540;
    int height = 960;
    std::optional<long> frames;  ///< headless: frames to run (default: until the script ends)
    float dt = 1.0f / 60.0f;     ///< headless fixed step, seconds
    bool fixedStep = false;      ///< --dt given: in a window too, every frame advances by dt
    std::string scriptPath;
    std::string statePath;
    std::string screenshotPath;
    std::string importLevelPath;  ///< --import-level FILE: run the authoring import and print
    std::string solveLevel;       ///< --solve NAME|FILE: search for a win and print the verdict
    double budget = 10.0;         ///< --budget SECONDS of search
    bool powerUps = false;        ///< --power-ups: the search also spends power-ups
    int jobs = 0;                 ///< --jobs N search processes at a time (0: one per core)
    long memoryMB = 1024;         ///< --memory MB: cap of the solver's table of states
    std::string outPath;          ///< --out FILE: where the winning script goes (else standard output)
    bool replay = false;          ///< --replay: the search without fork(), as in the browser
    std::string shareLevel;       ///< --share NAME|FILE: print the level's link and code
    std::optional<std::string> openCode;  ///< --open CODE|LINK: add the level to the user's, start on it
};

/// Parses argv; returns false with a message for a bad command line.
bool ParseCommandLine(int argc, const char* const* argv, AppOptions& options, std::string& error);

/// The usage text printed by --help and after a bad command line.
const char* UsageText();

}  // namespace Quorvel
