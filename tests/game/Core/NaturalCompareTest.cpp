#include "Core/NaturalCompare.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Quorvel::NaturalCompare;

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

TEST(NaturalCompare, Table) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"Level1", "Level2", -1},
        {"Level2", "Level10", -1},
        {"Level10", "level3", -1},  // capital L sorts before small l
        {"Level2", "Level02", -1},  // the runs tie, then the shorter text comes first
        {"a1b", "a01", 0},          // the runs tie, a01 is used up, and both have three characters
        {"a007", "a7", 1},
        {"Level7", "Level7", 0},
        {"", "", 0},
        {"", "a", -1},
        {"9", "a", -1},  // a digit against a letter compares as characters
        {"abc", "abd", -1},
        {"Z", "a", -1},
        {"x10y2", "x10y10", -1},
        {"a2147483648", "a5", -1},  // runs wrap around in 32 bits
        {"4294967297", "2", -1},
        // Arabic-Indic digits are digits: the runs 10 and 9 in that script give 17434 and 1593.
        {"x\xD9\xA1\xD9\xA0", "x\xD9\xA9", 1},
        {"x\xD9\xA3", "x\xD9\xA4", -1},
        {"x1\xD9\xA0", "x15", 1},  // one run across scripts: 10 + 1584
        // UTF-16 order: U+10000 is a surrogate pair, which sorts below U+FF21.
        {"\xF0\x90\x80\x80", "\xEF\xBC\xA1", -1},
        // Lengths are counted in UTF-16 units: a1\u00E9 has three, like a01.
        {"a1\xC3\xA9", "a01", 0},
        {"\xFF", "\xFE", 0},  // malformed bytes read as U+FFFD
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Sign(NaturalCompare(test.a, test.b)), test.sign) << test.a << " vs " << test.b;
        EXPECT_EQ(Sign(NaturalCompare(test.b, test.a)), -test.sign) << test.b << " vs " << test.a;
    }
}

TEST(NaturalCompare, SortsLevelNamesAsTheCatalogueNeeds) {
    std::vector<std::string> names = {"level3", "Level10", "Level2", "Level1", "Level12", "Level9"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalCompare(a, b) < 0; });
    EXPECT_EQ(names,
              (std::vector<std::string>{"Level1", "Level2", "Level9", "Level10", "Level12", "level3"}));
}
