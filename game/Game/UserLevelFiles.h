#pragma once
// The level files the author made: found, renamed, duplicated and deleted in the user's folder.
// Packaged levels (and the user's files standing in their place) are never touched.

#include <string>
#include <vector>

namespace Quorvel {

class UserLevelFiles {
public:
    struct Entry {
        std::string name;  ///< the level's name: its file name without ".json"
        std::string path;  ///< the file
    };

    /// The user's own level files, in natural order of their names.
    static std::vector<Entry> List();
    /// `base` followed by `suffix`, the base cut short as far as needed for a valid level name (a
    /// long name gives up its end for a number or "copy").
    static std::string FittedName(const std::string& base, const std::string& suffix);
    /// Whether a level of this name, in any letter case, is in the catalogue (packaged or not).
    static bool IsTaken(const std::string& name);
    /// Renames the user's level `from` to `to` (a valid, free name); false with the reason.
    static bool Rename(const std::string& from, const std::string& to, std::string& error);
    /// Copies the user's level `name` as "NAME copy" (numbered when taken); its name in `copy`.
    static bool Duplicate(const std::string& name, std::string& copy, std::string& error);
    /// Deletes the user's level `name`; false with the reason.
    static bool Delete(const std::string& name, std::string& error);
};

}  // namespace Quorvel
