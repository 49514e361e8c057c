// The editor soak: random author action sequences on the real editor scene, headless, in process,
// each on its own temporary user folder. An action is a script line (sliders, clicks, taps, keys,
// toggles, typed text, dropped files) carried out through the same commands as --script, or a
// text typed into the painter's JSON field; a line that cannot be carried out (a button of a
// panel that is not open) is counted and passed over. Pictures dropped are the shipped ones and
// hostile files made for the run; painter texts are hostile ones and the fuzz seeds. Every sequence
// ends by closing the editor and opening it again: the draft must read back to the same stage.
//
//   quorvel_editor_soak [--seed S] [--sequences N] [--first K] [--actions MIN MAX] [--keep DIR]
//
// Sequence k uses seed S + k. One line per sequence: "sequence K seed X: ok|MISMATCH ...".
// Exit 1 when any sequence's draft did not read back. Built with the app; tools/editor_soak.py runs
// it in parallel on a sanitizer build.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GameAutomation.h"
#include "Game/EditorSession.h"
#include "ScriptRunner.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace fs = std::filesystem;
using Quorvel::EditorSession;
using Quorvel::ScriptRunner;

namespace {

// Each world step is handed this same fixed time, however long the step takes to run, so 30 steps
// stand for half a second of game time on a fast or a slow machine.
constexpr float DT = 1.0f / 60.0f;

struct Options {
    std::uint32_t seed = 1;
    int sequences = 10;
    int first = 0;
    // Both ends are inclusive, and the length of a sequence is drawn between them from that
    // sequence's own generator.
    int minActions = 20;
    int maxActions = 80;
    std::string keep;  // where the action lists of failed sequences go
};

// Reads the files directly inside the folder. A folder that cannot be opened sets ec and gives an
// empty list, and an entry that ReadFile refuses is skipped. The order is whatever the directory
// listing gives, so an index into the result has a meaning only within the run that read it.
std::vector<std::string> ReadTexts(const fs::path& folder) {
    std::vector<std::string> texts;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string text, error;
        if (Engine::ReadFile(entry.path().string(), text, error)) texts.push_back(text);
    }
    return texts;
}

// Pictures that cannot be used, and one good one under a Latin-1 name, in `folder`.
std::vector<std::string> MakeHostilePictures(const fs::path& folder) {
    fs::create_directories(folder);
    // The temporary stream is destroyed at the end of its statement, so the bytes are flushed and
    // the file closed before the path is returned. An empty string still creates the file, with
    // zero bytes.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    std::vector<std::string> paths;
    // Builds a bare PNG start of 33 bytes: the 8-byte signature, then an IHDR chunk. The pieces
    // holding zero bytes are given with explicit lengths, because a plain literal would stop at
    // its first zero.
    std::string header = "\x89PNG\r\n\x1A\n";
    header += std::string("\0\0\0\x0DIHDR", 8);
    // Width, then height, with the highest byte first as PNG wants: 4096 becomes 00 00 10 00 and
    // 4097 becomes 00 00 10 01.
    for (std::uint32_t v : {4096u, 4097u})
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((v >> shift) & 0xFF);
    // Bit depth 8, colour type 6 (RGBA), three zero method bytes and a zeroed four-byte checksum.
    // No image data follows, so the file claims a large picture and holds none.
    header += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    paths.push_back(write("tall.png", header));
    // Twelve bytes are the signature and the chunk length, so the file ends just before the IHDR
    // name.
    paths.push_back(write("truncated.png", header.substr(0, 12)));
    paths.push_back(write("text.png", "not a picture at all"));
    paths.push_back(write("empty.jpg", ""));
    const std::string fifo = (folder / "fifo.png").string();
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // The path is listed only if the pipe was made.
    if (::mkfifo(fifo.c_str(), 0600) == 0) paths.push_back(fifo);
    fs::create_directories(folder / "folder.png");
    paths.push_back((folder / "folder.png").string());
    std::error_code ec;
    // The target is never created, so the link itself exists while following it fails.
    fs::create_symlink(folder / "nowhere.png", folder / "dangling.png", ec);
    paths.push_back((folder / "dangling.png").string());
    paths.push_back((folder / "missing.png").string());
    // A device whose data never ends: a reader that waits for end of file would not return.
    paths.push_back("/dev/zero");
    paths.push_back("/dev/stdin");
    std::vector<std::uint8_t> rgba(6 * 5 * 4);
    // Fills 6 by 5 RGBA pixels with varied bytes; the cast keeps the low eight bits, so index 7
    // gives 259 - 256 = 3.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37);
    const std::string latin1 = (folder / "caf\xe9.png").string();
    if (Engine::Texture2D::SavePng(latin1, 6, 5, rgba)) paths.push_back(latin1);
    return paths;
}

// Builds the list that "json N" actions index into. It mixes broken JSON, fragments with extreme
// numbers (4294967296 is 2^32, one more than 32 unsigned bits hold), deep nesting, bytes that are
// not UTF-8 and an empty text, then the large generated texts and the seed files.
std::vector<std::string> HostileTexts(const std::string& source) {
    std::vector<std::string> texts = {
        "hello",
        "\"level\": zz{",
        "{\"level\":{\"gridWidth\":2,\"gridHeight\":2,\"blocks\":[{\"x\":0,\"y\":0,\"color\":\"1\"}]}}",
        "{\"x\":4294967296,\"y\":0,\"color\":\"blue\"}",
        "{ \"slot\": 9999, \"color\": \"pink\", \"ammo\": 1 }",
        "{ \"slot\": 99999, \"color\": \"pink\", \"ammo\": 1 }",
        std::string(3000, '['),
        "caf\xe9 \xFF\xFE",
        "",
    };
    std::string pigs;
    // 4001 entries spread over slots 0 to 6 in turn, so entry 7 is back in slot 0.
    for (int i = 0; i < 4001; ++i) pigs += "{ \"slot\": " + std::to_string(i % 7) + ", \"color\": \"green\", \"ammo\": 2 }\n";
    texts.push_back(pigs);
    std::string board;
    // Twelve columns with y at 0, 2, up to 10 give 72 blocks, yellow in even columns and pink in
    // odd ones, 36 of each.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; y += 2)
            board += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"color\":\"" +
                     (x % 2 ? "pink" : "yellow") + "\"}\n";
    texts.push_back(board + "{ \"slot\": 0, \"color\": \"pink\", \"ammo\": 3 }\n{ \"slot\": 1, \"color\": \"yellow\", \"ammo\": 5 }\n");
    for (const char* folder : {"fuzz/corpus/painter_json", "fuzz/corpus/level_json"})
        for (std::string& text : ReadTexts(fs::path(source) / folder)) texts.push_back(std::move(text));
    return texts;
}

// The random source of one sequence. It keeps references to the three lists and copies none of
// them, so the caller must keep them alive and unchanged while it is in use.
class Sequence {
public:
    Sequence(std::uint32_t seed, const std::vector<std::string>& pictures, const std::vector<std::string>& texts,
             const std::vector<std::string>& levels)
        : rng(seed), pictures(pictures), texts(texts), levels(levels) {}

    template <class T>
    T Pick(const std::vector<T>& from) {
        // The list must not be empty: the upper bound is inclusive, and size() - 1 on an empty
        // list wraps to the largest size_t.
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // One action as a script line, or "json TEXT-INDEX" for a painter text.
    std::string NextAction() {
        static const std::vector<std::pair<std::string, std::pair<float, float>>> SLIDERS = {
            {"RowsSlider", {0, 22}},         {"ColsSlider", {0, 22}},         {"SizeSlider", {0.3f, 2.2f}},
            {"TraysSlider", {0, 12}},        {"DeckColumnsSlider", {0, 6}},   {"HoldingCountSlider", {0, 6}},
            {"HoldingGapSlider", {0.2f, 0.9f}}, {"ColorsSlider", {0, 34}},    {"OffsetXSlider", {-2, 2}},
            {"OffsetYSlider", {-2, 2}},      {"ScaleXSlider", {0, 6}},        {"ScaleYSlider", {0, 6}},
            {"HueSlider", {0, 1}},           {"BrightnessSlider", {0, 1}},    {"PigCountSlider1", {0, 10}},
            {"PigCountSlider2", {0, 10}},    {"PigCountSlider3", {0, 10}},    {"SaturationSlider", {0, 1}},
        };
        static const std::vector<std::string> BUTTONS = {
            "SpawnTabButton", "ColorizeTabButton", "SetupPlayersButton", "BackButton", "RandomizeButton",
            "CheckTotalsButton", "FixButton", "IgnoreButton", "PainterTabButton", "PainterBackButton",
            "PainterToStageButton", "CopyJsonButton", "LoadJsonButton", "AddColumnButton", "PinkTool",
            "BlueTool", "GreenTool", "YellowTool", "EmptyTool", "PinkPigTool", "YellowPigTool", "PainterCell",
            "PainterColumn", "RemoveColumnButton", "NewColorsButton", "NextPictureButton",
            "PreviousPictureButton", "LoadPictureButton", "ColorButton", "RemoveColorButton",
            "ClosePickerButton", "UndoButton", "RedoButton", "OpenButton", "OpenCloseButton", "NewStageButton",
            "SaveButton", "PigColorButton", "ReplaceButton", "CancelButton",
        };
        // Names that are awkward as file names: two differing only in case, blanks, a colon, a
        // Windows device name, a trailing dot, bytes that are not UTF-8, a long run, and
        // characters of four bytes each.
        static const std::vector<std::string> NAMES = {
            "Level1", "level1", "Mine", "   ", "a:b", "CONIN$", "name.", "caf\xe9", "Na\xFFme",
            std::string(65, 'n'), "\xF0\x9F\x90\xB7\xF0\x9F\x90\xB7", "", "Soak",
        };
        // ctrl+z is listed twice to double its weight: two draws in six.
        static const std::vector<std::string> KEYS = {"ctrl+z", "ctrl+z", "ctrl+shift+z", "ctrl+y", "ctrl+s", "escape"};
        // Sixteen equally likely values, with repeated case labels serving as weights: sliders get
        // 3 in 16, buttons on screen 2 in 16, and the default is reached by 15 alone. Adding or
        // reordering a draw changes what an existing seed produces.
        switch (Int(0, 15)) {
            case 0:
            case 1:
            case 2: {
                // Pick returns a copy; binding it to a const reference keeps that copy alive to
                // the end of the block.
                const auto& [name, range] = Pick(SLIDERS);
                return "slider " + name + " " + std::to_string(Uniform(range.first, range.second));
            }
            case 3:
                return "click " + Pick(BUTTONS);
            case 4:
            case 5:
                // A button on screen now, whatever it is.
                return shown.empty() ? "click " + Pick(BUTTONS) : "click " + Pick(shown);
            case 6:
                return "click Open_" + Pick(levels);
            case 7:
                return std::string("toggle ColorizeToggle ") + (Int(0, 1) ? "on" : "off");
            case 8:
                return "type LevelNameField " + Pick(NAMES);
            case 9:
                // The ranges cover the 540 by 960 screen that RunSequence sets, with both edges
                // included.
                return "tap " + std::to_string(Int(0, 539)) + " " + std::to_string(Int(0, 959));
            case 10:
                return "tap-stage-pig " + std::to_string(Int(0, 20));
            case 11:
                return "key " + Pick(KEYS);
            case 12:
                return "drop-file " + Pick(pictures);
            case 13:
                return "json " + std::to_string(Int(0, static_cast<int>(texts.size()) - 1));
            case 14:
                return Int(0, 1) ? "type AmmoInput " + std::to_string(Int(-5, 99)) : "type PicturePathField " + Pick(pictures);
            default:
                return "frames " + std::to_string(Int(1, 30));
        }
    }

    // RunSequence also draws the action count and the pauses from this generator, so those draws
    // are part of what a seed reproduces.
    std::mt19937 rng;
    std::vector<std::string> shown;  // the names of the buttons on screen, before each action
    const std::vector<std::string>& pictures;
    const std::vector<std::string>& texts;
    const std::vector<std::string>& levels;
};

void Steps(Engine::World& world, int n) {
    for (int i = 0; i < n; ++i) world.Step(DT);
}

// Carries out one script line; false when it cannot be carried out.
bool RunLine(Engine::World& world, const std::string& line) {
    ScriptRunner runner(world);
    Quorvel::RegisterGameCommands(runner, world);
    std::string error;
    if (!runner.LoadText(line + "\n", error)) return false;
    // Bounds a command that never finishes: 100000 steps are about 28 minutes of game time.
    // Reaching the bound counts as carried out, not as refused.
    for (int guard = 0; guard < 100000; ++guard) {
        const ScriptRunner::Status status = runner.Advance();
        if (status == ScriptRunner::Status::Failed) return false;
        if (status == ScriptRunner::Status::Finished) return true;
        world.Step(DT);
    }
    return true;
}

// An empty string means that no session was found, which RunSequence treats as a failure when it
// comes before the reopening.
std::string StageDocument(Engine::World& world) {
    EditorSession* session = world.FindObjectOfType<EditorSession>();
    return session ? session->CaptureDocument() : std::string();
}

struct Outcome {
    bool same = false;
    int actions = 0;
    // Refused actions are included in the action count and in the kept lines too.
    int refused = 0;
    std::string before, after;
    std::vector<std::string> lines;
};

Outcome RunSequence(std::uint32_t seed, const Options& options, const std::vector<std::string>& texts,
                    const std::vector<std::string>& levels) {
    Outcome outcome;
    // The process id keeps parallel runs with the same seed out of each other's folders.
    const fs::path user = fs::temp_directory_path() / ("quorvel_editor_soak_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(seed));
    std::error_code ec;
    fs::remove_all(user, ec);
    fs::create_directories(user);
    // The folder, preferences and engine random state are set before the world exists, so the
    // editor starts from this sequence's empty folder and seed, with nothing left from the
    // sequence before.
    Engine::Resources::SetUserFolder(user.string());
    Engine::Prefs::Install(Engine::PrefsStore((user / "prefs.json").string()));
    Engine::Random::InitState(seed);
    const std::vector<std::string> pictures = [&] {
        std::vector<std::string> all = MakeHostilePictures(user / "hostile");
        for (const auto& entry :
             fs::directory_iterator(fs::path(Engine::Resources::GetDataFolder()) / "Quorvel/Pictures", ec))
            all.push_back(entry.path().string());
        return all;
    }();
    Sequence sequence(seed, pictures, texts, levels);
    {
        // The world lives in an inner scope so that it is destroyed while its user folder still
        // exists; the folder is removed after the closing brace.
        auto world = std::make_unique<Engine::World>();
        world->SetScreenSize(540, 960);
        Quorvel::RegisterScenes(*world);
        world->LoadScene("Editor");
        Steps(*world, 3);
        const int count = sequence.Int(options.minActions, options.maxActions);
        for (int i = 0; i < count; ++i) {
            // Collected anew before each action, since the previous one may have opened or closed
            // a panel. Buttons that are hidden or not interactable are left out, and a name
            // appears once per button bearing it, which raises its chance.
            sequence.shown.clear();
            for (Engine::Button* button : world->FindObjectsOfType<Engine::Button>())
                if (button->GetNode()->IsActiveInHierarchy() && button->interactable)
                    sequence.shown.push_back(button->GetNode()->GetName());
            const std::string line = sequence.NextAction();
            outcome.lines.push_back(line);
            ++outcome.actions;
            bool done = true;
            // "json N" is this tool's own form and not a script command, so it is handled before
            // RunLine. The digits after the five-character prefix index texts.
            if (line.rfind("json ", 0) == 0) {
                Engine::Node* node = world->FindNode("PainterJsonField");
                auto* field = node ? node->GetComponent<Engine::InputField>() : nullptr;
                if (field && node->IsActiveInHierarchy())
                    world->GetModule<Engine::UiModule>().QueueText(field, texts[std::stoul(line.substr(5))]);
                else
                    done = false;
                // The text is only queued above, so a step is run before anything else happens.
                Steps(*world, 1);
            } else {
                done = RunLine(*world, line);
            }
            if (!done) ++outcome.refused;
            // A pause of zero to three frames varies the timing; with zero, the next action
            // follows directly.
            Steps(*world, sequence.Int(0, 3));
            // A play-test, or the Home button, leaves the editor: it comes back on its draft.
            if (world->GetSceneName() != "Editor") {
                world->LoadScene("Editor");
                Steps(*world, 3);
            }
        }
        // Still for a moment, so that the last action is a step of its own, then the editor closes.
        Steps(*world, 5);
        // Captured before the reload, because loading the scene replaces the session that holds
        // the stage. The second capture then comes from a session that had to restore the draft.
        outcome.before = StageDocument(*world);
        world->LoadScene("Editor");
        Steps(*world, 5);
        outcome.after = StageDocument(*world);
    }
    // Two missing sessions would give two equal empty strings, so the first document must also
    // have content.
    outcome.same = !outcome.before.empty() && outcome.before == outcome.after;
    fs::remove_all(user, ec);
    return outcome;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument as a number and moves i past it. Without one it returns
        // false, so the option's branch is not taken and the chain falls through to the final
        // return false.
        auto next = [&](int& out) {
            if (i + 1 >= argc) return false;
            out = std::stoi(argv[++i]);
            return true;
        };
        int value = 0;
        if (arg == "--seed" && next(value)) {
            // A negative value wraps: -1 becomes seed 4294967295.
            options.seed = static_cast<std::uint32_t>(value);
        } else if (arg == "--sequences" && next(value)) {
            options.sequences = value;
        } else if (arg == "--first" && next(value)) {
            options.first = value;
        } else if (arg == "--actions" && next(options.minActions) && next(options.maxActions)) {
        } else if (arg == "--keep" && i + 1 < argc) {
            options.keep = argv[++i];
        } else {
            return false;
        }
    }
    // Zero sequences are accepted, and main then exits with 0. The minimum must not exceed the
    // maximum, since uniform_int_distribution requires ordered bounds.
    return options.sequences >= 0 && options.minActions >= 0 && options.maxActions >= options.minActions;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: quorvel_editor_soak [--seed S] [--sequences N] [--first K] [--actions MIN MAX] "
                     "[--keep DIR]\n");
        return 2;
    }
    Engine::Log::SetConsoleEnabled(false);
    // Must come before the first sequence, which finds the shipped pictures through GetDataFolder.
    Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
    const std::vector<std::string> texts = HostileTexts(QUORVEL_SOURCE_DIR);
    std::vector<std::string> levels;
    for (const auto& entry : fs::directory_iterator(fs::path(QUORVEL_ASSETS_DIR) / "Quorvel/Resources/Levels"))
        if (entry.path().extension() == ".json") levels.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting makes a seed pick the same level names wherever the
    // same files are present.
    std::sort(levels.begin(), levels.end());
    int failed = 0;
    for (int k = options.first; k < options.first + options.sequences; ++k) {
        // With --seed 10, sequence 3 uses seed 13, so --seed 10 --first 3 --sequences 1 runs that
        // one alone.
        const std::uint32_t seed = options.seed + static_cast<std::uint32_t>(k);
        std::printf("sequence %d seed %u: ", k, seed);
        // Flushed before the run, so that if the process dies inside a sequence its number and
        // seed are already in the output.
        std::fflush(stdout);
        const Outcome outcome = RunSequence(seed, options, texts, levels);
        std::printf("%s actions %d refused %d\n", outcome.same ? "ok" : "MISMATCH", outcome.actions,
                    outcome.refused);
        std::fflush(stdout);
        if (outcome.same) continue;
        ++failed;
        // The kept list is a record for reading. Its "json N" lines need this run's text list, and
        // paths to the made pictures lead into a user folder that has already been removed.
        if (!options.keep.empty()) {
            fs::create_directories(options.keep);
            std::ofstream out(fs::path(options.keep) / ("sequence_" + std::to_string(seed) + ".txt"));
            for (const std::string& line : outcome.lines) out << line << "\n";
            out << "# before: " << outcome.before << "\n# after:  " << outcome.after << "\n";
        }
    }
    return failed == 0 ? 0 : 1;
}
