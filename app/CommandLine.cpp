/*
 * Reads argv in one pass from left to right and fills an AppOptions, writing over only the fields
 * whose options appear, so the defaults in the struct stand for the rest. Numbers go through one
 * strict parser and are then checked against their range. The first bad word ends the pass with
 * false and a message, leaving the options half filled, so a caller must not use them after a
 * failure. Rules that tie two options together wait until the pass is over, which lets options
 * come in any order.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/Compat.h"

#include "engine/Prefs.h"

namespace Quorvel {

const char* UsageText() {
    return "usage: quorvel [--editor] [--data-dir DIR] [--user-dir DIR] [--prefs FILE] [--seed N] [--size WxH]\n"
           "               [--headless] [--frames N] [--dt SECONDS] [--script FILE] [--state FILE]\n"
           "               [--screenshot FILE] [--open CODE|LINK]\n"
           "       quorvel --import-level FILE\n"
           "       quorvel --share NAME|FILE\n"
           "       quorvel --solve NAME|FILE [--budget SECONDS] [--seed N] [--power-ups] [--jobs N]\n"
           "               [--memory MB] [--out FILE] [--replay] [--data-dir DIR] [--user-dir DIR]\n";
}

namespace {
// Succeeds only when the number takes up the whole text: "12x" stops at the x, so ptr is not end
// and it fails. Empty text and values too large for T fail through ec. Since out may already be
// written on failure (12 in that example), callers must look at the result first.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = Engine::FromChars(begin, end, out);
    else
        result = std::from_chars(begin, end, out);
    auto [ptr, ec] = result;
    return ec == std::errc() && ptr == end;
}
}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, AppOptions& o, std::string& error) {
    // Takes the next word as the flag's value and moves the loop's own i past it, so the word
    // isn't read as an option too. It is taken whatever it looks like: "--out --replay" sets
    // outPath to "--replay".
    auto value = [&](int& i, const char* flag, std::string& out) {
        if (i + 1 >= argc) {
            error = std::string(flag) + " needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    };
    std::string solverOption;  // the last option that only --solve takes
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        if (a == "--editor") {
            o.editor = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Only sets a flag, so a bad word later on the line still fails the parse before
            // RunApp looks at help.
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(i, "--data-dir", o.dataDir)) return false;
        } else if (a == "--user-dir") {
            if (!value(i, "--user-dir", o.userDir)) return false;
        } else if (a == "--prefs") {
            if (!value(i, "--prefs", o.prefsPath)) return false;
            // Saving replaces the file by renames: refused here rather than moving a folder or a
            // device away, or hanging on a named pipe.
            if (std::string why; !Engine::PrefsStore::IsUsablePath(o.prefsPath, why)) {
                error = "--prefs needs a file or a link to one: " + why;
                return false;
            }
        } else if (a == "--script") {
            if (!value(i, "--script", o.scriptPath)) return false;
        } else if (a == "--state") {
            if (!value(i, "--state", o.statePath)) return false;
        } else if (a == "--screenshot") {
            if (!value(i, "--screenshot", o.screenshotPath)) return false;
        } else if (a == "--import-level") {
            if (!value(i, "--import-level", o.importLevelPath)) return false;
        } else if (a == "--solve") {
            if (!value(i, "--solve", o.solveLevel)) return false;
            // An empty solveLevel is how RunApp tells that no search was asked for, so an empty
            // name here would start the game instead.
            if (o.solveLevel.empty()) {
                error = "--solve needs a level name or file";
                return false;
            }
        } else if (a == "--budget") {
            if (!value(i, "--budget", v)) return false;
            double budget = 0;
            // NaN passes both range comparisons, as each is false for it, so the isfinite test is
            // what refuses it.
            if (!ParseNumber(v, budget) || !std::isfinite(budget) || budget <= 0 || budget > 86400) {
                error = "--budget needs seconds above 0 and at most 86400, not '" + v + "'";
                return false;
            }
            o.budget = budget;
            solverOption = a;
        } else if (a == "--jobs") {
            if (!value(i, "--jobs", v)) return false;
            // The default 0 means one per core, but it can't be given explicitly.
            if (!ParseNumber(v, o.jobs) || o.jobs < 1 || o.jobs > 1024) {
                error = "--jobs needs a whole number from 1 to 1024, not '" + v + "'";
                return false;
            }
            solverOption = a;
        } else if (a == "--memory") {
            if (!value(i, "--memory", v)) return false;
            if (!ParseNumber(v, o.memoryMB) || o.memoryMB < 1 || o.memoryMB > 1048576) {
                error = "--memory needs megabytes from 1 to 1048576, not '" + v + "'";
                return false;
            }
            solverOption = a;
        } else if (a == "--out") {
            if (!value(i, "--out", o.outPath)) return false;
            solverOption = a;
        } else if (a == "--power-ups") {
            o.powerUps = true;
            solverOption = a;
        } else if (a == "--replay") {
            o.replay = true;
            solverOption = a;
        } else if (a == "--share") {
            if (!value(i, "--share", o.shareLevel)) return false;
        } else if (a == "--open") {
            if (!value(i, "--open", v)) return false;
            o.openCode = v;
        } else if (a == "--seed") {
            std::uint32_t seed = 0;
            if (!value(i, "--seed", v)) return false;
            // The type sets the range: 4294967296 overflows, and from_chars accepts no minus sign
            // for an unsigned number.
            if (!ParseNumber(v, seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            o.seed = seed;
        } else if (a == "--frames") {
            long frames = 0;
            if (!value(i, "--frames", v)) return false;
            if (!ParseNumber(v, frames) || frames < 0) {
                error = "--frames needs a whole number of 0 or more, not '" + v + "'";
                return false;
            }
            // Being optional, a given 0 differs from no --frames at all: a headless run then steps
            // the world zero times.
            o.frames = frames;
        } else if (a == "--dt") {
            if (!value(i, "--dt", v)) return false;
            float dt = 0;
            if (!ParseNumber(v, dt) || !std::isfinite(dt) || dt < MIN_FRAME_STEP || dt > MAX_FRAME_STEP) {
                error = "--dt needs seconds from 0.0001 to 1, not '" + v + "'";
                return false;
            }
            o.dt = dt;
            o.fixedStep = true;
        } else if (a == "--size") {
            if (!value(i, "--size", v)) return false;
            auto x = v.find('x');
            int w = 0, h = 0;
            // "540x960" splits at the first x into 540 and 960. "540x960x2" fails because its
            // second part, "960x2", isn't wholly a number.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT in pixels (64 to 16384), not '" + v + "'";
                return false;
            }
            o.width = w;
            o.height = h;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // --seed doesn't count as a solver option, since ordinary runs use it too.
    if (!solverOption.empty() && o.solveLevel.empty()) {
        error = solverOption + " needs --solve";
        return false;
    }
    if (!o.screenshotPath.empty() && o.headless) {
        error = "--screenshot needs a window; leave out --headless";
        return false;
    }
    return true;
}

}  // namespace Quorvel
