#include "Solver.h"

#ifndef __EMSCRIPTEN__
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>

#include "Core/GameManager.h"
#include "Data/LevelData.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "Game/PigController.h"
#include "Game/SuperPigController.h"
#include "GameAutomation.h"
#include "ScriptRunner.h"
#include "Utils/StateTable.h"
#include "engine/AudioBackend.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr float DT = 1.0f / 60.0f;          // the step of --headless
constexpr double STALL_SECONDS = 60.0;      // a wait that meets no event for this long ends the branch
constexpr int MAX_DEPTH = 2000;             // decisions on one path at most
constexpr std::size_t WIN_BYTES = 1 << 20;  // room for the winning script in shared memory
constexpr int NO_WIN = INT_MAX;

/// Memory every search process sees: the stop flag, counters and the best win.
struct Shared {
    std::atomic<int> stop;
    std::atomic<int> capped;  // a branch was cut by a bound: an exhausted search proves nothing
    std::atomic<int> bestBlocks;
    std::atomic<int> winLock;
    std::atomic<int> winTaps;
    std::atomic<int> live;
    std::atomic<int> peakLive;
    std::atomic<std::uint64_t> decisions;
#ifndef __EMSCRIPTEN__
    sem_t tokens;  // extra search processes that may run beside the first
#endif
    std::atomic<int> failed;
    char failure[512];
    int winFrames;
    std::uint32_t winLength;
    char win[WIN_BYTES];
};

enum class MoveKind { DeckTap, HoldingTap, Wait, HandPick, SuperShot, ExtraTray, Shuffle };

struct Move {
    MoveKind kind = MoveKind::Wait;
    int a = 0;  // deck column, holding slot
    int b = 0;  // deck row (hand picker)
    int score = 0;
};

enum class Outcome { Continue, Win, Loss, Missed, Stopped, Capped };

struct Match {
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<ScriptRunner> runner;
};

struct Search {
    const SolveOptions* options = nullptr;
    Shared* shared = nullptr;
    StateTable* table = nullptr;
    Clock::time_point deadline;
    Match match;
    std::string levelName;
    std::vector<std::string> lines;  // the path: script lines after the main menu's play button
    int taps = 0;
    int frames = 0;  // frames of play since the play button
    int depth = 0;
    Clock::time_point nextProgress;
};

GameManager* Gm() { return GameManager::Instance.Get(); }

// ---- running the match --------------------------------------------------------------------------

bool Stopped(Search& s) {
    if (s.shared->stop.load(std::memory_order_relaxed)) return true;
    if (Clock::now() < s.deadline) return false;
    s.shared->stop.store(1);
    return true;
}

/// Carries out script lines as --headless does: every line that takes a frame runs one.
bool RunLines(Match& match, const std::string& text, int& frames, std::string& error) {
    if (!match.runner->LoadText(text, error)) return false;
    for (;;) {
        const ScriptRunner::Status status = match.runner->Advance();
        if (status == ScriptRunner::Status::Failed) {
            error = match.runner->Error();
            return false;
        }
        if (status == ScriptRunner::Status::Finished) return true;
        match.world->Step(DT);
        ++frames;
    }
}

/// A fresh game process state up to the first frame after the main menu's play button.
bool StartMatch(Match& match, const std::string& levelName, std::uint32_t seed, std::string& error) {
    match.runner.reset();
    match.world.reset();
    Engine::Prefs::Install(Engine::PrefsStore());
    Engine::Prefs::SetString("CurrentLevelName", levelName);
    Engine::Random::InitState(seed);
    match.world = std::make_unique<Engine::World>();
    match.world->SetScreenSize(540, 960);
    RegisterScenes(*match.world);
    match.runner = std::make_unique<ScriptRunner>(*match.world);
    match.runner->SetFrameStep(DT);
    RegisterGameCommands(*match.runner, *match.world);
    if (!match.world->LoadScene("Game")) {
        error = "the game scene cannot be built";
        return false;
    }
    int frames = 0;
    if (!RunLines(match, "frames 1\n", frames, error)) return false;
    const GameManager* gm = Gm();
    if (!gm || gm->levels.empty() || gm->currentLevelIndex < 0 ||
        gm->currentLevelIndex >= static_cast<int>(gm->levels.size()) ||
        gm->levels[static_cast<std::size_t>(gm->currentLevelIndex)].levelName != levelName) {
        error = "there is no level named " + levelName;
        return false;
    }
    return RunLines(match, "click PlayButton\n", frames, error);
}

std::string WaitLine(int frames) {
    // Truncated to the 1/10000 s: a wait of these seconds runs exactly `frames` frames in a replay.
    const double seconds = std::floor(frames * static_cast<double>(DT) * 10000.0) / 10000.0;
    char text[64];
    std::snprintf(text, sizeof text, "wait %.4f", seconds);
    std::string line = text;
    while (line.back() == '0') line.pop_back();
    if (line.back() == '.') line.pop_back();
    return line;
}

int BlocksLeft(const GameManager& gm) {
    int n = 0;
    for (const auto& block : gm.activeBlocks) n += block ? 1 : 0;
    return n;
}

bool Live(const PigController* pig) { return pig && !pig->GetNode()->IsDestroyPending() && pig->IsEnabled(); }

std::vector<PigController*> LivePigs(Engine::World& world) {
    std::vector<PigController*> pigs = world.FindObjectsOfType<PigController>(true);
    std::erase_if(pigs, [](PigController* pig) { return !Live(pig); });
    return pigs;
}

struct CellKey {
    long x = 0, z = 0;
};

CellKey KeyOf(const GameManager& gm, const BlockController& block) {
    const Engine::Vector3 p = block.GetNode()->GetLocalPosition();
    const float g = gm.gridSize > 0.0f ? gm.gridSize : 1.0f;
    return {std::lround(2.0f * p.x / g), std::lround(2.0f * p.z / g)};
}

/// Rows and columns of the grid that still hold a block.
std::pair<std::size_t, std::size_t> OccupiedLines(const GameManager& gm) {
    std::vector<long> xs, zs;
    for (const auto& block : gm.activeBlocks)
        if (block) {
            const CellKey key = KeyOf(gm, *block);
            xs.push_back(key.x);
            zs.push_back(key.z);
        }
    std::sort(xs.begin(), xs.end());
    std::sort(zs.begin(), zs.end());
    return {static_cast<std::size_t>(std::unique(xs.begin(), xs.end()) - xs.begin()),
            static_cast<std::size_t>(std::unique(zs.begin(), zs.end()) - zs.begin())};
}

bool InMotion(Engine::World& world, const GameManager& gm) {
    for (const PigController* pig : LivePigs(world))
        if (pig->state != PigState::Deck && pig->state != PigState::Holding) return true;
    for (const auto& tray : gm.TrayFlights())
        if (tray) return true;
    return !world.FindObjectsOfType<BulletController>().empty() ||
           !world.FindObjectsOfType<SuperPigController>().empty();
}

void NoteBlocksLeft(Search& s, int blocks) {
    int best = s.shared->bestBlocks.load();
    while (blocks < best && !s.shared->bestBlocks.compare_exchange_weak(best, blocks)) {}
}

/// One frame of the branch; Continue while the match goes on.
Outcome StepFrame(Search& s) {
    if (Stopped(s)) return Outcome::Stopped;
    s.match.world->Step(DT);
    ++s.frames;
    const GameManager* gm = Gm();
    if (!gm) return Outcome::Loss;
    if (gm->isGameOver) return BlocksLeft(*gm) == 0 ? Outcome::Win : Outcome::Loss;
    return Outcome::Continue;
}

/// Runs frames until the next event (or the end of the match).
Outcome RunToEvent(Search& s, int& frames) {
    GameManager* gm = Gm();
    std::vector<Engine::Handle<PigController>> pigs;
    std::vector<PigState> states;
    for (PigController* pig : LivePigs(*s.match.world)) {
        pigs.emplace_back(pig);
        states.push_back(pig->state);
    }
    int traces = gm->availableTraces;
    int blocks = BlocksLeft(*gm);
    std::pair<std::size_t, std::size_t> lines = OccupiedLines(*gm);
    const int limit = static_cast<int>(STALL_SECONDS / DT);
    for (frames = 0; frames < limit;) {
        const Outcome outcome = StepFrame(s);
        ++frames;
        if (outcome != Outcome::Continue) return outcome;
        gm = Gm();
        bool event = gm->availableTraces > traces;
        traces = gm->availableTraces;
        for (std::size_t i = 0; i < pigs.size(); ++i) {
            PigController* pig = pigs[i].Get();
            if (!Live(pig)) {
                if (states[i] != PigState::Deck) event = true;  // popped
                pigs[i] = nullptr;
                states[i] = PigState::Deck;
                continue;
            }
            if (pig->state == PigState::Holding && states[i] != PigState::Holding) event = true;  // landed
            states[i] = pig->state;
        }
        if (const int now = BlocksLeft(*gm); now != blocks) {
            blocks = now;
            const std::pair<std::size_t, std::size_t> occupied = OccupiedLines(*gm);
            if (occupied.first < lines.first || occupied.second < lines.second) event = true;
            lines = occupied;
        }
        if (event) return Outcome::Continue;
    }
    return Outcome::Capped;
}

std::vector<std::string> MoveLines(const Move& move) {
    switch (move.kind) {
        case MoveKind::DeckTap:
            return {"tap-pig " + std::to_string(move.a) + " 0"};
        case MoveKind::HoldingTap:
            return {"tap-holding " + std::to_string(move.a)};
        case MoveKind::HandPick:
            return {"call ToggleHandPicker",
                    "tap-pig " + std::to_string(move.a) + " " + std::to_string(move.b)};
        case MoveKind::SuperShot:
            return {"call ActivateSuperShoot"};
        case MoveKind::ExtraTray:
            return {"call ActivateExtraTray"};
        case MoveKind::Shuffle:
            return {"call ActivateShuffle"};
        case MoveKind::Wait:
            break;
    }
    return {};
}

/// Carries out one decision and runs the match to the next decision.
Outcome Apply(Search& s, const Move& move) {
    GameManager* gm = Gm();
    if (move.kind == MoveKind::Wait) {
        int frames = 0;
        const Outcome outcome = RunToEvent(s, frames);
        s.lines.push_back(WaitLine(frames));
        return outcome;
    }
    Engine::Handle<PigController> pig;
    if (move.kind == MoveKind::DeckTap || move.kind == MoveKind::HandPick)
        pig = gm->deckColumns[static_cast<std::size_t>(move.a)][static_cast<std::size_t>(move.b)];
    else if (move.kind == MoveKind::HoldingTap)
        pig = gm->holdingPigs[static_cast<std::size_t>(move.a)];
    std::string text;
    for (const std::string& line : MoveLines(move)) {
        text += line + "\n";
        s.lines.push_back(line);
    }
    std::string error;
    if (!RunLines(s.match, text, s.frames, error)) return Outcome::Missed;  // an off-screen pig
    ++s.taps;
    gm = Gm();
    if (gm->isGameOver) return BlocksLeft(*gm) == 0 ? Outcome::Win : Outcome::Loss;
    if (move.kind == MoveKind::DeckTap || move.kind == MoveKind::HoldingTap ||
        move.kind == MoveKind::HandPick) {
        // Something in front of the pig took the tap: no decision of the model.
        if (!pig || pig->state != PigState::Jumping) return Outcome::Missed;
        int frames = 0;
        while (pig && pig->state == PigState::Jumping) {
            const Outcome outcome = StepFrame(s);
            ++frames;
            if (outcome != Outcome::Continue) {
                s.lines.push_back(WaitLine(frames));
                return outcome;
            }
        }
        s.lines.push_back(WaitLine(frames));
    }
    return Outcome::Continue;
}

// ---- the decisions open now ---------------------------------------------------------------------

/// Unreserved standing blocks per color code.
std::map<int, int> TargetsByColor(const GameManager& gm) {
    std::map<int, int> targets;
    for (const auto& block : gm.activeBlocks)
        if (block && !block->isReserved) ++targets[block->colorCode];
    return targets;
}

/// Unreserved blocks per color that lie first in their grid row or column from some side: what a
/// pig riding the belt can hit now.
std::map<int, int> ExposedByColor(const GameManager& gm) {
    struct Span {
        long lo = LONG_MAX, hi = LONG_MIN;
    };
    std::unordered_map<long, Span> rows, cols;
    std::vector<std::pair<CellKey, const BlockController*>> cells;
    for (const auto& block : gm.activeBlocks) {
        if (!block) continue;
        const CellKey key = KeyOf(gm, *block);
        cells.emplace_back(key, block.Get());
        Span& row = rows[key.z];
        row.lo = std::min(row.lo, key.x);
        row.hi = std::max(row.hi, key.x);
        Span& col = cols[key.x];
        col.lo = std::min(col.lo, key.z);
        col.hi = std::max(col.hi, key.z);
    }
    std::map<int, int> exposed;
    for (const auto& [key, block] : cells) {
        if (block->isReserved) continue;
        const Span& row = rows[key.z];
        const Span& col = cols[key.x];
        if (key.x == row.lo || key.x == row.hi || key.z == col.lo || key.z == col.hi)
            ++exposed[block->colorCode];
    }
    return exposed;
}

int TapScore(const PigController& pig, const std::map<int, int>& exposed, const std::map<int, int>& targets) {
    const auto e = exposed.find(pig.colorCode);
    const auto t = targets.find(pig.colorCode);
    const int hits = std::min(pig.ammo, e == exposed.end() ? 0 : e->second);
    const int left = t == targets.end() ? 0 : t->second;
    // Blocks it can hit first; then a pig that can spend all its ammo (it pops and needs no slot).
    return hits * 100 + (pig.ammo <= left ? 50 : -std::min(49, pig.ammo - left));
}

std::vector<Move> ListMoves(Search& s) {
    GameManager* gm = Gm();
    Engine::World& world = *s.match.world;
    const std::map<int, int> exposed = ExposedByColor(*gm);
    const std::map<int, int> targets = TargetsByColor(*gm);
    std::vector<Move> moves;
    for (std::size_t slot = 0; slot < gm->holdingPigs.size(); ++slot) {
        const PigController* pig = gm->holdingPigs[slot].Get();
        if (!pig || pig->state != PigState::Holding) continue;
        bool twice = false;
        for (std::size_t other = 0; other < slot; ++other) twice |= gm->holdingPigs[other].Get() == pig;
        if (!twice)
            moves.push_back(
                {MoveKind::HoldingTap, static_cast<int>(slot), 0, TapScore(*pig, exposed, targets) + 10});
    }
    if (gm->availableTraces > 0)
        for (std::size_t col = 0; col < gm->deckColumns.size(); ++col) {
            const auto& column = gm->deckColumns[col];
            if (column.empty() || !column.front() || column.front()->state != PigState::Deck) continue;
            moves.push_back(
                {MoveKind::DeckTap, static_cast<int>(col), 0, TapScore(*column.front(), exposed, targets)});
        }
    const bool busy = InMotion(world, *gm);
    if (busy) {
        // While pigs ride, waiting beats a tap that hits nothing yet.
        moves.push_back({MoveKind::Wait, 0, 0, 0});
    }
    if (s.options->powerUps) {
        if (gm->handPickerCount > 0 && gm->availableTraces > 0)
            for (std::size_t col = 0; col < gm->deckColumns.size(); ++col) {
                const auto& column = gm->deckColumns[col];
                std::vector<std::pair<int, int>> seen;
                for (std::size_t row = 1; row < column.size(); ++row) {
                    const PigController* pig = column[row].Get();
                    if (!pig || pig->state != PigState::Deck) continue;
                    const std::pair<int, int> kind{pig->colorCode, pig->ammo};
                    // The same pig further back in the column would do the same.
                    if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
                    seen.push_back(kind);
                    moves.push_back({MoveKind::HandPick, static_cast<int>(col), static_cast<int>(row),
                                     TapScore(*pig, exposed, targets) - 200});
                }
            }
        if (gm->superShootCount > 0) moves.push_back({MoveKind::SuperShot, 0, 0, -150});
        // An extra tray changes nothing while a trace is free: it is taken when none is.
        if (gm->trayCount > 0 && gm->availableTraces <= 0) moves.push_back({MoveKind::ExtraTray, 0, 0, -100});
        bool deck = false;
        for (const auto& column : gm->deckColumns) deck |= !column.empty();
        if (gm->shuffleCount > 0 && deck) moves.push_back({MoveKind::Shuffle, 0, 0, -300});
    }
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& x, const Move& y) { return x.score > y.score; });
    return moves;
}

// ---- states ---------------------------------------------------------------------------------------

struct Hasher {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    static std::uint64_t Mix(std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    void Add(std::uint64_t v) { h = Mix(h ^ Mix(v + 0x632BE59BD9B4E019ull)); }
    void AddFloat(float f) {
        std::uint32_t bits = 0;
        if (f == 0.0f) f = 0.0f;  // -0 and +0 alike
        std::memcpy(&bits, &f, sizeof bits);
        Add(bits);
    }
    void AddVector(Engine::Vector3 v) {
        AddFloat(v.x);
        AddFloat(v.y);
        AddFloat(v.z);
    }
};

std::uint64_t PigHash(const PigController& pig, double clock) {
    Hasher h;
    h.Add(static_cast<std::uint64_t>(pig.colorCode));
    h.Add(static_cast<std::uint64_t>(pig.ammo));
    h.Add(static_cast<std::uint64_t>(pig.state));
    h.Add(static_cast<std::uint64_t>(pig.holdingIndex + 1));
    h.Add(static_cast<std::uint64_t>(pig.pendingHoldingIndex + 1));
    if (pig.state != PigState::Deck) {
        h.AddVector(pig.GetNode()->GetPosition());
        h.AddFloat(pig.pathProgress);
        h.AddFloat(static_cast<float>(std::min(1.0, clock - pig.lastFireTime)));
    }
    return h.h;
}

/// The match as far as its future goes: blocks, deck, slots, pigs and what flies, not the clock.
std::uint64_t StateHash(Search& s) {
    GameManager* gm = Gm();
    Engine::World& world = *s.match.world;
    const double clock = world.Time().gameClock;
    Hasher h;
    h.Add(static_cast<std::uint64_t>(gm->availableTraces));
    h.Add(static_cast<std::uint64_t>(gm->maxTraces));
    h.Add(static_cast<std::uint64_t>(gm->handPickerCount * 4096 + gm->shuffleCount * 256 +
                                     gm->superShootCount * 16 + gm->trayCount));
    h.Add(gm->isHandPickerActive);
    h.AddFloat(static_cast<float>(std::min(1.0, world.Time().unscaledTime - gm->lastTrayEquipTime)));
    if (s.options->powerUps) h.Add(Engine::Random::DrawCount());
    for (const auto& block : gm->activeBlocks)
        if (block) {
            const CellKey key = KeyOf(*gm, *block);
            h.Add(static_cast<std::uint64_t>(key.x * 1000003 + key.z) * 2 + (block->isReserved ? 1 : 0));
        }
    std::uint64_t loose = 0;  // order-free sums for what has no fixed order
    for (const BlockController* block : world.FindObjectsOfType<BlockController>())
        if (block->isDying)
            loose += Hasher::Mix(
                static_cast<std::uint64_t>(KeyOf(*gm, *block).x * 7919 + KeyOf(*gm, *block).z) ^ 0xD1E);
    for (const auto& column : gm->deckColumns) {
        h.Add(0xC01);
        for (const auto& pig : column)
            if (pig) h.Add(PigHash(*pig, clock));
    }
    for (const auto& entry : gm->holdingPigs) h.Add(entry ? PigHash(*entry, clock) : 0x510);
    for (const PigController* pig : LivePigs(world))
        if (pig->state != PigState::Deck) loose += PigHash(*pig, clock);
    for (const BulletController* bullet : world.FindObjectsOfType<BulletController>()) {
        Hasher b;
        b.AddVector(bullet->GetNode()->GetPosition());
        if (const Engine::Node* target = bullet->target.Get()) b.AddVector(target->GetPosition());
        loose += b.h;
    }
    for (const auto& tray : gm->TrayFlights())
        if (tray) {
            Hasher t;
            t.AddVector(tray->GetPosition());
            loose += t.h ^ 0x7A7;
        }
    for (const SuperPigController* super : world.FindObjectsOfType<SuperPigController>()) {
        Hasher p;
        p.AddVector(super->GetNode()->GetPosition());
        p.Add(static_cast<std::uint64_t>(super->ammo));
        loose += p.h;
    }
    h.Add(loose);
    return h.h;
}

/// True when no sequence of decisions can win from here: a color has more blocks left than all
/// the ammo of its color, or pigs that cannot pop must land in slots that cannot all be free.
bool Hopeless(Search& s) {
    GameManager* gm = Gm();
    Engine::World& world = *s.match.world;
    // The super pig shoots blocks of any color, a few more than its ammo on its way out: with one
    // on its way or in hand, no count of ammo proves anything.
    if (!world.FindObjectsOfType<SuperPigController>().empty() ||
        (s.options->powerUps && gm->superShootCount > 0))
        return false;
    const std::map<int, int> targets = TargetsByColor(*gm);
    const std::vector<PigController*> pigs = LivePigs(world);
    std::map<int, long> ammo;
    for (const PigController* pig : pigs) ammo[pig->colorCode] += pig->ammo;
    for (const auto& [color, blocks] : targets)
        if (blocks > ammo[color]) return true;

    // Slots. A pig with more ammo than blocks of its color cannot pop: when its lap ends it needs a
    // slot, unless the match is won first. Up to that moment (T seconds on), no pig fires more than
    // once per fireRate, so when even that many shots fall short of the blocks left, the win cannot
    // come first. A slot's pig can be sent round again at any time, so only the first such landing
    // can be judged: it is lost when no entry can be free by then.
    int blocksLeft = 0;
    for (const auto& [color, blocks] : targets) blocksLeft += blocks;
    auto targetsOf = [&](int color) {
        const auto it = targets.find(color);
        return it == targets.end() ? 0 : it->second;
    };
    double first = -1.0;
    for (const PigController* pig : pigs) {
        if ((pig->state != PigState::OnBelt && pig->state != PigState::Jumping) ||
            pig->ammo <= targetsOf(pig->colorCode))
            continue;
        const double lap = std::max(0.0, 1.0 - pig->pathProgress) / std::max(0.001f, pig->beltSpeed);
        const double t = lap + (pig->state == PigState::Jumping ? pig->jumpDuration : 0.0) + 2 * DT;
        if (first < 0.0 || t < first) first = t;
    }
    if (first < 0.0) return false;
    long shots = 0;
    for (const PigController* pig : pigs)
        shots += std::min<long>(pig->ammo, static_cast<long>(first / std::max(0.01f, pig->fireRate)) + 1);
    if (shots >= blocksLeft) return false;
    // Entries that can be free by then: empty ones, those of pigs that may be sent round again
    // (flying ones once they have landed), those of pigs that may pop first, and one for every
    // deck pig that may be launched and pop first.
    for (const auto& column : gm->deckColumns)
        if (!column.empty()) return false;
    for (const auto& entry : gm->holdingPigs) {
        const PigController* owner = entry.Get();
        if (!owner || !Live(owner) || owner->state == PigState::Holding) return false;
        const bool flying = owner->state == PigState::Returning || owner->state == PigState::JumpingToHolding;
        if (flying && first > owner->jumpDuration + 2 * DT) return false;
        if (!flying && owner->ammo <= targetsOf(owner->colorCode)) return false;
    }
    return true;
}

// ---- the search -----------------------------------------------------------------------------------

void RecordWin(Search& s) {
    Shared& sh = *s.shared;
    int expected = 0;
    while (!sh.winLock.compare_exchange_weak(expected, 1)) {
        expected = 0;
        std::this_thread::yield();
    }
    if (s.taps < sh.winTaps.load()) {
        std::string text;
        for (const std::string& line : s.lines) text += line + "\n";
        if (text.size() < WIN_BYTES) {
            std::memcpy(sh.win, text.data(), text.size());
            sh.winLength = static_cast<std::uint32_t>(text.size());
            sh.winFrames = s.frames;
            sh.winTaps.store(s.taps);
        } else {
            sh.capped.store(1);
        }
    }
    sh.winLock.store(0);
    if (!s.options->shortest) sh.stop.store(1);
}

void PrintProgress(Search& s) {
    if (!s.options->progress || Clock::now() < s.nextProgress) return;
    s.nextProgress = Clock::now() + std::chrono::seconds(1);
    std::fprintf(stderr, "solve: %llu decisions, %llu states, best %d blocks left\n",
                 static_cast<unsigned long long>(s.shared->decisions.load()),
                 static_cast<unsigned long long>(s.table->Count()), s.shared->bestBlocks.load());
}

/// What a branch gives once its decision has run: true when the search goes on from there.
bool AfterDecision(Search& s, Outcome outcome) {
    s.shared->decisions.fetch_add(1, std::memory_order_relaxed);
    if (GameManager* gm = Gm()) NoteBlocksLeft(s, BlocksLeft(*gm));
    switch (outcome) {
        case Outcome::Win:
            RecordWin(s);
            return false;
        case Outcome::Capped:
            s.shared->capped.store(1);
            return false;
        case Outcome::Continue:
            break;
        default:
            return false;
    }
    if (s.options->shortest && s.taps >= s.shared->winTaps.load()) return false;
    if (s.depth + 1 >= MAX_DEPTH) {
        s.shared->capped.store(1);
        return false;
    }
    if (Hopeless(s)) return false;
    return s.table->Insert(StateHash(s));
}

std::vector<Move> OpenMoves(Search& s) {
    std::vector<Move> moves = ListMoves(s);
    if (s.depth == 0 && s.options->firstMove >= 0) {
        const std::size_t k = static_cast<std::size_t>(s.options->firstMove);
        moves = k < moves.size() ? std::vector<Move>{moves[k]} : std::vector<Move>{};
    }
    return moves;
}

/// The search without fork: each branch but the first replays the path from the start.
void ExploreByReplay(Search& s) {
    const std::vector<Move> moves = OpenMoves(s);
    const std::vector<std::string> path = s.lines;
    const int taps = s.taps, frames = s.frames;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        PrintProgress(s);
        if (Stopped(s)) return;
        if (i > 0) {
            std::string error, text;
            for (const std::string& line : path) text += line + "\n";
            int replayed = 0;
            if (!StartMatch(s.match, s.levelName, s.options->seed, error) ||
                !RunLines(s.match, text, replayed, error)) {
                s.shared->capped.store(1);
                return;
            }
            s.lines = path;
            s.taps = taps;
            s.frames = frames;
        }
        if (AfterDecision(s, Apply(s, moves[i]))) {
            ++s.depth;
            ExploreByReplay(s);
            --s.depth;
        }
    }
}

#ifndef __EMSCRIPTEN__
void NoteLive(Shared& sh, int change) {
    const int now = sh.live.fetch_add(change) + change;
    int peak = sh.peakLive.load();
    while (now > peak && !sh.peakLive.compare_exchange_weak(peak, now)) {}
}

void ExploreByFork(Search& s);

[[noreturn]] void Branch(Search& s, const Move& move, pid_t parent) {
    // A search process never outlives the one that forked it (budget spent, editor cancelled).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(0);
    NoteLive(*s.shared, 1);
    if (AfterDecision(s, Apply(s, move))) {
        ++s.depth;
        ExploreByFork(s);
    }
    NoteLive(*s.shared, -1);
    ::_exit(0);
}

/// Forks one child per decision; the first runs in place of this process's own turn, others beside
/// it while a spare token is free.
void ExploreByFork(Search& s) {
    const std::vector<Move> moves = OpenMoves(s);
    struct Child {
        pid_t pid;
        bool extra;
    };
    std::vector<Child> running;
    auto reap = [&] {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            running.clear();
            return;
        }
        // A branch that did not end by itself (a crash) proves nothing about its subtree.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) s.shared->capped.store(1);
        for (std::size_t i = 0; i < running.size(); ++i)
            if (running[i].pid == pid) {
                if (running[i].extra) ::sem_post(&s.shared->tokens);
                running.erase(running.begin() + static_cast<long>(i));
                break;
            }
    };
    // The last decision needs no copy of this state: it runs in this process once the others end.
    const std::size_t forked = moves.empty() ? 0 : moves.size() - 1;
    for (std::size_t i = 0; i < forked;) {
        if (Stopped(s)) ::_exit(0);
        bool extra = false;
        if (!running.empty()) {
            if (::sem_trywait(&s.shared->tokens) != 0) {
                reap();
                continue;
            }
            extra = true;
        }
        const pid_t self = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) Branch(s, moves[i], self);
        if (pid < 0) {
            if (extra) ::sem_post(&s.shared->tokens);
            if (running.empty()) {
                // No process to be had: this branch stays unsearched.
                s.shared->capped.store(1);
                ++i;
            } else {
                reap();
            }
            continue;
        }
        running.push_back({pid, extra});
        ++i;
    }
    while (!running.empty()) reap();
    if (moves.empty() || Stopped(s)) return;
    if (AfterDecision(s, Apply(s, moves.back()))) {
        ++s.depth;
        ExploreByFork(s);
    }
}
#endif

/// Replays the whole script in a fresh match, as --headless --script does; true when it wins.
bool ReplayWins(const std::string& levelName, std::uint32_t seed, const std::vector<std::string>& script,
                std::string& error) {
    Match match;
    std::string text;
    bool started = false;
    for (const std::string& line : script) {
        if (line.empty() || line[0] == '#') continue;
        if (!started) {
            // StartMatch runs the first two lines, the main menu's.
            started = true;
            continue;
        }
        if (line == "click PlayButton") continue;
        text += line + "\n";
    }
    int frames = 0;
    if (!StartMatch(match, levelName, seed, error) || !RunLines(match, text, frames, error)) return false;
    const GameManager* gm = Gm();
    return gm && gm->isGameOver && BlocksLeft(*gm) == 0;
}

std::string LevelTitle(const std::string& name) {
    std::vector<Engine::UnreadableFile> unreadable;
    for (const Engine::TextAsset& asset : Engine::Resources::LoadAllText("Levels", ".json", unreadable))
        if (asset.name == name)
            if (const std::unique_ptr<LevelData> level = LevelData::CreateFromJson(asset.text))
                return level->levelName;
    return {};
}

std::vector<std::string> MergeWaits(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    int pending = 0;
    auto framesOf = [](const std::string& line) {
        return static_cast<int>(std::lround(std::stod(line.substr(5)) / static_cast<double>(DT)));
    };
    for (const std::string& line : lines) {
        if (line.rfind("wait ", 0) == 0) {
            pending += framesOf(line);
            continue;
        }
        if (pending > 0) out.push_back(WaitLine(pending));
        pending = 0;
        out.push_back(line);
    }
    if (pending > 0) out.push_back(WaitLine(pending));
    return out;
}

}  // namespace

SolveReport Solve(const SolveOptions& options) {
    SolveReport report;
    const Clock::time_point begun = Clock::now();
    Engine::Log::SetConsoleEnabled(false);
    Engine::AudioBackend::Install(std::make_unique<Engine::SilentAudioBackend>());

    // A level file joins the catalogue under its file name, in a user folder of its own.
    std::string levelName = options.level;
    std::filesystem::path scratch;
    const std::string userFolder = Engine::Resources::GetUserFolder();
    std::error_code ec;
    const std::filesystem::path asPath(options.level);
    const bool isFile = options.level.find('/') != std::string::npos || asPath.extension() == ".json" ||
                        std::filesystem::is_regular_file(asPath, ec);
    if (isFile) {
        std::string text, why;
        if (!Engine::ReadFile(options.level, text, why)) {
            report.error = "cannot read level " + options.level + ": " + why;
            return report;
        }
        if (!LevelData::CreateFromJson(text)) {
            report.error = "cannot read level " + options.level + ": not a level file";
            return report;
        }
        levelName = asPath.stem().string();
        char pattern[] = "/tmp/quorvel-solve-XXXXXX";
        if (!::mkdtemp(pattern)) {
            report.error = "cannot make a temporary folder";
            return report;
        }
        scratch = pattern;
        const std::filesystem::path levels = scratch / std::string(GameManager::LEVELS_FOLDER_PATH);
        std::filesystem::create_directories(levels, ec);
        if (ec || !Engine::WriteFileAtomic((levels / (levelName + ".json")).string(), text)) {
            report.error = "cannot copy the level into " + levels.string();
            std::filesystem::remove_all(scratch, ec);
            return report;
        }
        Engine::Resources::SetUserFolder(scratch.string());
    }
    report.levelName = levelName;
    auto cleanUp = [&] {
        if (!scratch.empty()) {
            Engine::Resources::SetUserFolder(userFolder);
            std::filesystem::remove_all(scratch, ec);
        }
    };

    StateTable table;
    void* mapping = nullptr;
#ifdef __EMSCRIPTEN__
    const bool forking = false;
    auto shared = std::make_unique<Shared>();
    Shared* sh = shared.get();
#else
    const bool forking = !options.replay;
    mapping = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        report.error = "cannot map the search's shared memory";
        cleanUp();
        return report;
    }
    Shared* sh = new (mapping) Shared{};
    const int jobs =
        options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    ::sem_init(&sh->tokens, 1, static_cast<unsigned>(std::max(0, jobs - 1)));
#endif
    sh->bestBlocks.store(INT_MAX);
    sh->winTaps.store(NO_WIN);
    if (!table.Create(std::max<std::size_t>(1, options.memoryMB))) {
        report.error = "cannot map a table of " + std::to_string(options.memoryMB) + " MB";
        cleanUp();
        return report;
    }

    Search search;
    search.options = &options;
    search.shared = sh;
    search.table = &table;
    search.levelName = levelName;
    search.deadline =
        begun + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.budget));
    search.nextProgress = begun + std::chrono::seconds(1);

    auto startRoot = [&](Search& s) {
        std::string error;
        if (!StartMatch(s.match, levelName, options.seed, error)) {
            std::snprintf(s.shared->failure, sizeof s.shared->failure, "%s", error.c_str());
            s.shared->failed.store(1);
            return false;
        }
        // A match can end as it starts (a level without blocks is won at once).
        if (const GameManager* gm = Gm(); gm && gm->isGameOver) {
            if (BlocksLeft(*gm) == 0) RecordWin(s);
            return false;
        }
        return true;
    };

    if (!forking) {
        if (startRoot(search)) {
            report.firstMoves = static_cast<int>(ListMoves(search).size());
            if (GameManager* gm = Gm()) NoteBlocksLeft(search, BlocksLeft(*gm));
            if (!Hopeless(search)) ExploreByReplay(search);
        }
        search.match = Match{};
    }
#ifndef __EMSCRIPTEN__
    else {
        // The first search process: reaps every orphan below it, so nothing outlives the search.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        std::fflush(nullptr);
        int pipeFds[2] = {-1, -1};
        if (::pipe(pipeFds) != 0) pipeFds[0] = pipeFds[1] = -1;
        const pid_t monitor = ::getpid();
        const pid_t root = ::fork();
        if (root == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != monitor) ::_exit(0);
            ::setpgid(0, 0);
            int first = 0;
            if (startRoot(search)) {
                first = static_cast<int>(ListMoves(search).size());
                if (GameManager* gm = Gm()) NoteBlocksLeft(search, BlocksLeft(*gm));
                if (pipeFds[1] >= 0 && ::write(pipeFds[1], &first, sizeof first) != sizeof first) first = 0;
                NoteLive(*sh, 1);
                if (!Hopeless(search)) ExploreByFork(search);
            }
            ::_exit(0);
        }
        if (pipeFds[1] >= 0) ::close(pipeFds[1]);
        if (root < 0) {
            report.error = "cannot start a search process";
        } else {
            bool rootDone = false;
            while (!rootDone) {
                int status = 0;
                const pid_t got = ::waitpid(-1, &status, WNOHANG);
                if (got == root) rootDone = true;
                if (got > 0) continue;
                if (Clock::now() >= search.deadline) sh->stop.store(1);
                PrintProgress(search);
                if (sh->stop.load()) {
                    // Everything below the first process goes with it.
                    ::kill(-root, SIGKILL);
                    ::kill(root, SIGKILL);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::kill(-root, SIGKILL);
            while (::waitpid(-1, nullptr, WNOHANG) > 0) {}
            // Orphans reparented here are reaped as they end.
            for (int i = 0; i < 200; ++i) {
                const pid_t got = ::waitpid(-1, nullptr, WNOHANG);
                if (got < 0) break;
                if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (pipeFds[0] >= 0) {
                int first = 0;
                if (::read(pipeFds[0], &first, sizeof first) == sizeof first) report.firstMoves = first;
            }
        }
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        struct rusage usage {};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        report.peakRssKB = usage.ru_maxrss;
        report.peakProcesses = sh->peakLive.load();
    }
#endif
    report.decisions = sh->decisions.load();
    report.states = table.Count();
    report.tableBytes = table.Bytes();

    if (sh->failed.load()) {
        report.error = sh->failure;
    } else if (sh->winTaps.load() != NO_WIN) {
        std::vector<std::string> body;
        const std::string text(sh->win, sh->winLength);
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            body.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        // A second more for the last bullets to land and the cleared panel to show.
        body.push_back("wait 1");
        body = MergeWaits(body);
        report.taps = sh->winTaps.load();
        report.playSeconds = sh->winFrames * static_cast<double>(DT);
        const std::string title = LevelTitle(levelName);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", report.playSeconds);
        report.script = {
            "# Wins " + levelName + (title.empty() || title == levelName ? "" : " (" + title + ")") +
                ": the game starts on it (preferences: CurrentLevelName), play is",
            "# pressed on the main menu, then the pigs are tapped.",
            "# Written by quorvel --solve with --seed " + std::to_string(options.seed) + ": " +
                std::to_string(report.taps) + " taps, " + seconds + " s of play.",
            "frames 1",
            "click PlayButton",
        };
        report.script.insert(report.script.end(), body.begin(), body.end());
        std::string error;
        if (ReplayWins(levelName, options.seed, report.script, error)) {
            report.verdict = Verdict::Win;
        } else {
            report.error = "the script found does not replay to a win" + (error.empty() ? "" : ": " + error);
        }
    } else if (sh->stop.load() || sh->capped.load()) {
        report.verdict = Verdict::Unknown;
    } else {
        report.verdict = Verdict::NoWin;
    }
    if (!report.error.empty()) report.verdict = Verdict::Error;
    report.seconds = std::chrono::duration<double>(Clock::now() - begun).count();

#ifndef __EMSCRIPTEN__
    ::sem_destroy(&sh->tokens);
    ::munmap(mapping, sizeof(Shared));
#else
    (void)mapping;
#endif
    table.Destroy();
    cleanUp();
    return report;
}

std::string VerdictLine(const SolveReport& report) {
    char text[160];
    switch (report.verdict) {
        case Verdict::Win:
            std::snprintf(text, sizeof text, "win: %d taps, %.1f s of play", report.taps, report.playSeconds);
            return text;
        case Verdict::NoWin:
            return "no win: searched every decision";
        case Verdict::Unknown:
            return "unknown: budget spent after " + std::to_string(report.decisions) + " decisions";
        case Verdict::Error:
            break;
    }
    return "error: " + report.error;
}

int VerdictExitCode(Verdict verdict) {
    switch (verdict) {
        case Verdict::Win:
            return 0;
        case Verdict::NoWin:
            return 3;
        case Verdict::Unknown:
            return 4;
        case Verdict::Error:
            break;
    }
    return 1;
}

}  // namespace Quorvel
