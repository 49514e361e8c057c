/*
 * Manages the user's level files by name. Each operation reads the catalogue afresh through
 * AllLevelFiles and keeps nothing between calls. FindOwn accepts only files marked as added by the
 * user as the source of a rename, copy or deletion, while IsTaken looks at all names, packaged
 * ones too, so that a new name clashes with neither kind. Failures come back as false with a text
 * in `error`.
 */
#include "Game/UserLevelFiles.h"

#include <algorithm>
#include <filesystem>

#include "Core/FoldCase.h"
#include "Core/GameManager.h"
#include "Core/NaturalCompare.h"
#include "Data/LevelData.h"
#include "Game/LevelEditorManager.h"
#include "engine/Resources.h"

namespace Quorvel {

namespace fs = std::filesystem;

namespace {

constexpr const char* LEVEL_FILE_EXTENSION = ".json";
constexpr int MAX_COPY_NUMBER = 9999;

std::vector<Engine::TextAsset> AllLevelFiles() {
    // The call needs somewhere to report unreadable files; the report is dropped here.
    std::vector<Engine::UnreadableFile> unreadable;
    return Engine::Resources::LoadAllText(std::string(GameManager::LEVELS_RESOURCES_PATH), LEVEL_FILE_EXTENSION,
                                          unreadable);
}

// The name must match exactly, letter case included. The result points into `files`, so the caller
// has to keep that vector alive while using it.
const Engine::TextAsset* FindOwn(const std::vector<Engine::TextAsset>& files, const std::string& name) {
    for (const Engine::TextAsset& file : files)
        if (file.userAdded && file.name == name) return &file;
    return nullptr;
}

}  // namespace

std::vector<UserLevelFiles::Entry> UserLevelFiles::List() {
    std::vector<Entry> entries;
    for (const Engine::TextAsset& file : AllLevelFiles())
        if (file.userAdded) entries.push_back({file.name, file.path});
    // Natural order puts "Level 2" before "Level 10"; the stable sort leaves names that compare
    // equal in catalogue order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return NaturalCompare(a.name, b.name) < 0; });
    return entries;
}

std::string UserLevelFiles::FittedName(const std::string& base, const std::string& suffix) {
    // The joined name is tested again after each byte taken off the base, so the suffix always
    // survives whole: if "Castle copy 2" is refused, "Castl copy 2" is tried next. An empty base
    // ends the loop.
    std::string stem = base;
    std::string reason;
    while (!stem.empty() && !LevelEditorManager::IsValidLevelName(stem + suffix, reason)) stem.pop_back();
    return stem + suffix;
}

bool UserLevelFiles::IsTaken(const std::string& name) {
    // Folding makes "Castle" and "castle" clash, as some file systems treat them as the same file.
    const std::string folded = FoldCase(name);
    for (const Engine::TextAsset& file : AllLevelFiles())
        if (FoldCase(file.name) == folded) return true;
    return false;
}

bool UserLevelFiles::Rename(const std::string& from, const std::string& to, std::string& error) {
    const std::vector<Engine::TextAsset> files = AllLevelFiles();
    const Engine::TextAsset* own = FindOwn(files, from);
    if (!own) {
        error = "there is no level of yours named '" + from + "'";
        return false;
    }
    if (!LevelEditorManager::IsValidLevelName(to, error)) return false;
    // Only the letter case may change in a name that stays the level's own.
    if (FoldCase(to) != FoldCase(from) && IsTaken(to)) {
        error = "a level named '" + to + "' exists already";
        return false;
    }
    // An unchanged name succeeds without touching the file, but only after the checks for
    // ownership and validity.
    if (to == from) return true;
    const fs::path target = fs::path(own->path).parent_path() / (to + LEVEL_FILE_EXTENSION);
    // With an error code the rename reports failure here instead of throwing.
    std::error_code ec;
    fs::rename(own->path, target, ec);
    if (ec) {
        error = "cannot rename " + own->path + ": " + ec.message();
        return false;
    }
    return true;
}

bool UserLevelFiles::Duplicate(const std::string& name, std::string& copy, std::string& error) {
    const std::vector<Engine::TextAsset> files = AllLevelFiles();
    const Engine::TextAsset* own = FindOwn(files, name);
    if (!own) {
        error = "there is no level of yours named '" + name + "'";
        return false;
    }
    for (int number = 1; number <= MAX_COPY_NUMBER; ++number) {
        // The first try carries no number: "Castle copy", then "Castle copy 2", "Castle copy 3"
        // and so on until one is free.
        const std::string candidate = FittedName(name, number == 1 ? " copy" : " copy " + std::to_string(number));
        if (IsTaken(candidate)) continue;
        std::unique_ptr<LevelData> level = LevelData::CreateFromJson(own->text);
        // A level that parses is written out again under its new name, as the name is also stored
        // inside the file; text that does not parse is copied unchanged.
        std::string text = own->text;
        if (level) {
            level->levelName = candidate;
            text = level->ExportToJson();
        }
        const std::string path = (fs::path(own->path).parent_path() / (candidate + LEVEL_FILE_EXTENSION)).string();
        if (!Engine::WriteFileAtomic(path, text, error)) {
            // The right side is built before the assignment, so the writer's own message is kept
            // at the end.
            error = "cannot write " + path + ": " + error;
            return false;
        }
        // Set only once the file is written; on failure the caller's `copy` stays as it was.
        copy = candidate;
        return true;
    }
    error = "every name for a copy of '" + name + "' is taken";
    return false;
}

bool UserLevelFiles::Delete(const std::string& name, std::string& error) {
    const std::vector<Engine::TextAsset> files = AllLevelFiles();
    const Engine::TextAsset* own = FindOwn(files, name);
    if (!own) {
        error = "there is no level of yours named '" + name + "'";
        return false;
    }
    std::error_code ec;
    // remove returns false without an error code when the file is already gone; that counts as a
    // failure too, and the message then has no reason attached.
    if (!fs::remove(own->path, ec) || ec) {
        error = "cannot delete " + own->path + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

}  // namespace Quorvel
