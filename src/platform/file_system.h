#pragma once

#include <string>

// File operations on paths. Paths are byte strings handed through unchanged.
namespace orvanto::platform {

// Renames `from` to `to`; fails (FileError) when `to` already exists: never replaces a file.
void renameNoReplace(const std::string& from, const std::string& to);

// Renames `from` to `to`, replacing a file `to` in one step; throws FileError.
void renameReplacing(const std::string& from, const std::string& to);

// Removes a file; throws FileError when it cannot.
void removeFile(const std::string& path);

// A name beside `path` for a file of the program's own: `path` + "~xxxxxxxx." + `tag`, with
// eight random hexadecimal digits. Whether a file of that name exists is not checked.
std::string nameBeside(const std::string& path, const std::string& tag);

// Renames the file `path` to a new name beside it, `path` + "~xxxxxxxx." + `tag` with
// eight hexadecimal digits chosen so that no existing file is replaced. Returns the new
// name; throws FileError when the file cannot be renamed.
std::string renameAside(const std::string& path, const std::string& tag);

// True when a folder exists under the path.
bool isDirectory(const std::string& path);

// True when a file or folder exists under the path.
bool pathExists(const std::string& path);

// True when both paths exist and name the same file (also through links or other spellings).
bool sameExistingFile(const std::string& a, const std::string& b);

}  // namespace orvanto::platform
