#pragma once
// Building blocks of the atomic file writes shared by Resources and Prefs.

#include <string>

namespace Engine {

/// Writes contents to a new file at path and forces them to disk; on failure fills error. Whatever
/// lay at path before (a leftover temporary, a link, a FIFO) is removed first, never followed.
bool WriteFileSynced(const std::string& path, const std::string& contents, std::string& error);
/// Renames from over to, replacing an existing file; on failure fills error.
bool RenameFile(const std::string& from, const std::string& to, std::string& error);
/// Forces the folder entry of path to disk so that a rename survives a power loss (best effort); in
/// the browser, has the page copy the user's folder to its lasting store.
void SyncParentFolder(const std::string& path);

}  // namespace Engine
