/*
 * Turns a level into a link and brings a level from a code or link into the user's levels folder.
 * Adding decodes first, then settles on a name by comparing with the levels already listed, and
 * writes a file only when no equal level turns up on the way. Separately, one pending level name
 * is held for the whole program: RequestStart replaces it and TakeStartRequest hands it out once.
 */
#include "Game/LevelSharing.h"

#include <filesystem>
#include <map>
#include <vector>

#include "Core/FoldCase.h"
#include "Core/GameManager.h"
#include "Data/LevelShareCode.h"
#include "Game/LevelEditorManager.h"
#include "Game/UserLevelFiles.h"
#include "engine/PageAddress.h"
#include "engine/Resources.h"

#ifndef QUORVEL_SHARE_BASE
#define QUORVEL_SHARE_BASE ""
#endif

namespace Quorvel {

namespace {

constexpr const char* LEVEL_FILE_EXTENSION = ".json";

std::string& StartRequest() {
    static std::string name;
    return name;
}

/// The level text as the game would read it back, under another name: two levels are the same
/// level when these agree.
std::string Normalised(const LevelData& level, const std::string& name) {
    // Works on a copy, so the caller's level keeps its own name; with both names equal, only the
    // content can make the texts differ.
    LevelData copy = level;
    copy.levelName = name;
    return copy.ExportToJson();
}

}  // namespace

std::string LevelSharing::ShareBase() {
    const std::string base = QUORVEL_SHARE_BASE;
    return base.empty() ? Engine::PageAddress() : base;
}

std::string LevelSharing::LinkFor(const LevelData& level) {
    return LevelShareCode::Link(ShareBase(), LevelShareCode::Encode(level));
}

bool LevelSharing::AddToUserLevels(std::string_view codeOrLink, std::string& name, std::string& error) {
    std::unique_ptr<LevelData> level = LevelShareCode::Decode(codeOrLink, error);
    if (!level) return false;
    if (Engine::Resources::GetUserFolder().empty()) {
        error = "there is no user folder to keep the level in";
        return false;
    }
    std::string reason;
    const std::string carried = level->levelName;
    const std::string base = LevelEditorManager::IsValidLevelName(carried, reason) ? carried : FALLBACK_NAME;

    // Every level the catalogue would list, by its name in any letter case.
    std::map<std::string, std::string> textOfName;
    std::vector<Engine::UnreadableFile> unreadable;
    for (const Engine::TextAsset& asset : Engine::Resources::LoadAllText(
             std::string(GameManager::LEVELS_RESOURCES_PATH), LEVEL_FILE_EXTENSION, unreadable))
        textOfName.emplace(FoldCase(asset.name), asset.text);
    // A file that could not be read still occupies its name, so the new level is not saved under
    // it.
    for (const Engine::UnreadableFile& file : unreadable) textOfName.emplace(FoldCase(file.name), std::string());

    std::string candidate = base;
    // With "Maze" taken by a different level, "Maze 2" is tried, then "Maze 3"; the first free
    // name ends the search.
    for (int number = 2;; ++number) {
        const auto taken = textOfName.find(FoldCase(candidate));
        if (taken == textOfName.end()) break;
        // The same level under this name counts as success without a write, so adding one link
        // twice makes no second file.
        if (const std::unique_ptr<LevelData> there = LevelData::CreateFromJson(taken->second);
            there && Normalised(*there, candidate) == Normalised(*level, candidate)) {
            name = candidate;
            return true;
        }
        if (number > MAX_NAME_NUMBER) {
            error = "every name from '" + base + " 2' to '" + base + " " + std::to_string(MAX_NAME_NUMBER) +
                    "' is taken";
            return false;
        }
        candidate = UserLevelFiles::FittedName(base, " " + std::to_string(number));
    }

    const std::filesystem::path folder(LevelEditorManager::GetLevelsFolderPath());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / (candidate + LEVEL_FILE_EXTENSION)).string();
    // Set before the export, so the name inside the record matches the file name.
    level->levelName = candidate;
    std::string why;
    if (!Engine::WriteFileAtomic(path, level->ExportToJson(), why)) {
        error = "could not write " + path + ": " + why;
        return false;
    }
    name = candidate;
    return true;
}

void LevelSharing::RequestStart(std::string levelName) { StartRequest() = std::move(levelName); }

std::string LevelSharing::TakeStartRequest() {
    std::string name = std::move(StartRequest());
    // A moved-from string has unspecified content; clearing it makes the next take return empty.
    StartRequest().clear();
    return name;
}

}  // namespace Quorvel
