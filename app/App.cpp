#include "App.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#include <sys/prctl.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "CommandLine.h"
#include "Core/FoldCase.h"
#include "Data/LevelData.h"
#include "Data/LevelShareCode.h"
#include "Game/LevelSharing.h"
#include "UI/HowToPlay.h"
#include "GameAutomation.h"
#include "ScriptRunner.h"
#include "Solver.h"
#include "Version.h"
#include "Windowed.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/StartTrace.h"
#include "engine/World.h"

#ifndef QUORVEL_DEFAULT_DATA_DIR
#define QUORVEL_DEFAULT_DATA_DIR "assets"
#endif

namespace Quorvel {

namespace {

/// The folder of the running executable (links resolved), or empty when it cannot be told.
std::filesystem::path ExecutableFolder(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without /proc, argv[0] tells the place only when it holds a path, not a name found on PATH.
    if ((ec || exe.empty()) && argv0 && std::strchr(argv0, '/'))
        exe = std::filesystem::weakly_canonical(argv0, ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

/// The data folder without --data-dir: the executable's own assets/ (a build or a copied folder),
/// then ../share/quorvel/assets beside its bin/ (an installed program), then the folder the build
/// was made for.
std::string DefaultDataDir(const char* argv0) {
    const std::filesystem::path folder = ExecutableFolder(argv0);
    if (!folder.empty()) {
        for (const std::filesystem::path& candidate :
             {folder / "assets", folder / ".." / "share" / "quorvel" / "assets"}) {
            std::error_code ec;
            if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal().string();
        }
    }
    return QUORVEL_DEFAULT_DATA_DIR;
}

// The user's folder when the command line names none: $XDG_DATA_HOME/quorvel, else
// ~/.local/share/quorvel (a temporary folder when neither is known).
std::string DefaultUserDir() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    return (base / "quorvel").string();
}

/// The cache folder: inside a named user folder, so that a run on a temporary one leaves nothing
/// in the real user's folders; else $XDG_CACHE_HOME/quorvel, else ~/.cache/quorvel.
std::string CacheDir(const AppOptions& options) {
    if (!options.userDir.empty()) return (std::filesystem::path(options.userDir) / "cache").string();
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return (std::filesystem::path(xdg) / "quorvel").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".cache" / "quorvel").string();
    return {};
}

std::string DefaultPrefsPath(const std::string& userDir) {
    std::error_code ec;
    std::filesystem::create_directories(userDir, ec);
    return (std::filesystem::path(userDir) / "prefs.json").string();
}

/// "Import Level From JSON" from the command line: prints the command's log, then the record's text.
int RunImportLevel(const std::string& path) {
    std::string text;
    std::string why;
    if (!Engine::ReadFile(path, text, why)) {
        Engine::Log::Error("Cannot read " + path + ": " + why);
        return 1;
    }
    LevelData record;
    record.jsonInput = text;
    Engine::LogCapture capture;
    record.ImportFromJson();
    std::cout << record.ExportToJson() << std::endl;
    return capture.Texts(Engine::LogLevel::Error).empty() ? 0 : 1;
}

/// `--solve`: the verdict line on standard output, the winning script to --out or after it.
int RunSolve(const AppOptions& options) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Asked by the editor: the search ends with the editor that asked.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    SolveOptions solve;
    solve.level = options.solveLevel;
    solve.budget = options.budget;
    solve.seed = options.seed ? *options.seed : solve.seed;
    solve.powerUps = options.powerUps;
    solve.jobs = options.jobs;
    solve.memoryMB = static_cast<std::size_t>(options.memoryMB);
    solve.replay = options.replay;
    solve.progress = true;
    const SolveReport report = Solve(solve);
    if (report.verdict == Verdict::Error) {
        Engine::Log::SetConsoleEnabled(true);
        Engine::Log::Error(report.error);
        return 1;
    }
    std::printf("%s\n", VerdictLine(report).c_str());
    if (report.verdict == Verdict::Win) {
        std::string text;
        for (const std::string& line : report.script) text += line + "\n";
        if (options.outPath.empty()) {
            std::fputs(text.c_str(), stdout);
        } else if (!Engine::WriteFileAtomic(options.outPath, text)) {
            Engine::Log::SetConsoleEnabled(true);
            Engine::Log::Error("cannot write the script to " + options.outPath);
            return 1;
        }
    }
    std::fflush(stdout);
    return VerdictExitCode(report.verdict);
}

/// The level a --share argument names: a level file, else a level of the catalogue by name (the
/// exact name first, then in any letter case).
std::unique_ptr<LevelData> ShareSource(const std::string& nameOrFile) {
    std::error_code ec;
    if (std::filesystem::exists(nameOrFile, ec) || nameOrFile.find('/') != std::string::npos) {
        std::string text;
        std::string why;
        if (!Engine::ReadFile(nameOrFile, text, why)) {
            Engine::Log::Error("Cannot read " + nameOrFile + ": " + why);
            return nullptr;
        }
        std::unique_ptr<LevelData> level = LevelData::CreateFromJson(text);
        if (!level) {
            Engine::Log::Error("Cannot read the level in " + nameOrFile);
            return nullptr;
        }
        level->levelName = std::filesystem::path(nameOrFile).stem().string();
        return level;
    }
    std::vector<Engine::UnreadableFile> unreadable;
    const std::vector<Engine::TextAsset> texts = Engine::Resources::LoadAllText("Levels", ".json", unreadable);
    const Engine::TextAsset* found = nullptr;
    for (const Engine::TextAsset& asset : texts)
        if (!found && asset.name == nameOrFile) found = &asset;
    for (const Engine::TextAsset& asset : texts)
        if (!found && FoldCase(asset.name) == FoldCase(nameOrFile)) found = &asset;
    if (!found) {
        Engine::Log::Error("No level named '" + nameOrFile + "' and no such file");
        return nullptr;
    }
    std::unique_ptr<LevelData> level = LevelData::CreateFromJson(found->text);
    if (!level) {
        Engine::Log::Error("Cannot read the level in " + found->path);
        return nullptr;
    }
    level->levelName = found->name;
    return level;
}

/// --share: the link and the code of a level, one line each.
int RunShare(const std::string& nameOrFile) {
    const std::unique_ptr<LevelData> level = ShareSource(nameOrFile);
    if (!level) return 1;
    const std::string code = LevelShareCode::Encode(*level);
    std::cout << "link: " << LevelShareCode::Link(LevelSharing::ShareBase(), code) << "\n"
              << "code: " << code << std::endl;
    return 0;
}

int RunHeadless(Engine::World& world, const AppOptions& options, ScriptRunner* script) {
    long frame = 0;
    long limit = options.frames ? *options.frames : (script ? -1 : 1);
    std::unique_ptr<ScriptRunner> replay;
    for (;;) {
        if (script) {
            auto status = script->Advance();
            if (status == ScriptRunner::Status::Failed) {
                Engine::Log::Error(script->Error());
                return 1;
            }
            if (status == ScriptRunner::Status::Finished && !options.frames) break;
        }
        if (limit >= 0 && frame >= limit) break;
        AdvanceSolutionReplay(world, replay);
        world.Step(options.dt);
        if (frame == 0) Engine::StartTrace::Mark("first frame");
        ++frame;
    }
    return 0;
}

}  // namespace

int RunApp(int argc, char** argv) {
    AppOptions options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "quorvel: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (options.help) {
        std::printf("Quorvel %s\n%s", Version(), UsageText());
        return 0;
    }
    if (std::error_code ec; !options.dataDir.empty() && !std::filesystem::is_directory(options.dataDir, ec)) {
        std::fprintf(stderr, "quorvel: --data-dir %s is not a folder\n%s", options.dataDir.c_str(),
                     UsageText());
        return 2;
    }
    if (std::error_code ec; !options.userDir.empty() && std::filesystem::exists(options.userDir, ec) &&
                            !std::filesystem::is_directory(options.userDir, ec)) {
        std::fprintf(stderr, "quorvel: --user-dir %s is not a folder\n%s", options.userDir.c_str(), UsageText());
        return 2;
    }
    Engine::Log::SetConsoleEnabled(true);
    Engine::Resources::SetDataFolder(options.dataDir.empty() ? DefaultDataDir(argv[0]) : options.dataDir);
    const std::string userDir = options.userDir.empty() ? DefaultUserDir() : options.userDir;
    options.cacheDir = CacheDir(options);
    Engine::Resources::SetUserFolder(userDir);
    if (!options.importLevelPath.empty()) return RunImportLevel(options.importLevelPath);
    if (!options.solveLevel.empty()) return RunSolve(options);
    if (!options.shareLevel.empty()) return RunShare(options.shareLevel);
    if (options.openCode) {
        std::string name;
        if (!LevelSharing::AddToUserLevels(*options.openCode, name, error)) {
            Engine::Log::Error("Cannot open the shared level: " + error);
#ifndef __EMSCRIPTEN__
            return 1;
#endif
        } else {
            // The name on a line of its own, for whoever started the program to read.
            std::cout << name << std::endl;
            Engine::Log::Info("Opened the shared level '" + name + "'");
            LevelSharing::RequestStart(name);
        }
    }

    Engine::Prefs::Install(
        Engine::PrefsStore(options.prefsPath.empty() ? DefaultPrefsPath(userDir) : options.prefsPath));
    Engine::Random::InitState(
        options.seed
            ? *options.seed
            : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    // On the heap: in the browser this frame is left for good while the world runs on.
    auto worldOwner = std::make_unique<Engine::World>();
    Engine::World& world = *worldOwner;
    world.SetScreenSize(options.width, options.height);
    RegisterScenes(world);
    Engine::StartTrace::Mark("command line, preferences, world");

    std::unique_ptr<ScriptRunner> script;
    if (!options.scriptPath.empty()) {
        script = std::make_unique<ScriptRunner>(world);
        // Windowed frames follow the display (waits counted at its usual 60 a second), unless --dt
        // fixes the step.
        if (options.headless || options.fixedStep) script->SetFrameStep(options.dt);
        RegisterGameCommands(*script, world);
        RegisterWindowCommands(*script, world, options);
        if (!script->LoadFile(options.scriptPath, error)) {
            Engine::Log::Error(error);
            return 1;
        }
    }

    // The first-start card is for a person at the menu, not for scripts or headless runs.
    // (a fixed step is a replay's, too).
    HowToPlay::SetOpensOnFirstStart(!options.headless && !options.fixedStep && options.scriptPath.empty() &&
                                    !options.frames && options.screenshotPath.empty());
    const bool editor = options.editor && !options.openCode;
    auto buildScene = [&world, editor] {
        const bool built = world.LoadScene(editor ? "Editor" : "Game");
        Engine::StartTrace::Mark("scene built");
        return built;
    };
    int code = 0;
    if (options.headless) {
        if (!buildScene()) return 1;
        code = RunHeadless(world, options, script.get());
    } else {
        code = RunWindowed(world, options, script.get(), buildScene);
    }
    if (code == 0 && !options.statePath.empty() && !WriteState(world, options.statePath)) code = 1;
    Engine::Prefs::Save();
    Engine::StartTrace::Flush();
    return code;
}

}  // namespace Quorvel
