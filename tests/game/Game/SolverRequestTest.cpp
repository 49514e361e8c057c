/*
 * Feeds solver output lines and a time budget to SolverRequest::Describe and compares the wording
 * that comes back, for wins, a proven loss, a spent budget and lines without a verdict.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/SolverRequest.h"

using Quorvel::SolverRequest;

namespace {

TEST(SolverRequest, VerdictLinesInTheEditorsWords) {
    struct Case {
        const char* line;
        double budget;
        const char* words;
    };
    // The budget appears only where nothing was proven: 5.0 reads as 5, while 2.5 keeps its
    // fraction.
    const Case cases[] = {
        {"win: 14 taps, 27.3 s of play", 5.0, "Winnable: 14 taps"},
        {"win: 1 taps, 0.6 s of play", 5.0, "Winnable: 1 tap"},
        {"no win: searched every decision", 5.0, "Cannot be won"},
        {"unknown: budget spent after 812 decisions", 5.0, "Not proven in 5 s"},
        {"unknown: budget spent after 3 decisions", 2.5, "Not proven in 2.5 s"},
        // The search ended without a verdict line (killed, or it could not start the match).
        {"", 5.0, "Not proven in 5 s"},
        {"error: there is no level named X", 5.0, "Not proven in 5 s (error: there is no level named X)"},
    };
    for (const Case& c : cases) EXPECT_EQ(SolverRequest::Describe(c.line, c.budget), c.words) << c.line;
}

}  // namespace
