#pragma once

#include <functional>
#include <string>
#include <string_view>

// File operations on paths. Paths are byte strings handed through unchanged. Failures
// throw FileError.
namespace orvanto::platform {

// Renames `from` to `to`; fails when `to` already exists: never replaces a file.
void renameNoReplace(const std::string& from, const std::string& to);

// Renames `from` to `to`, replacing a file `to` in one step.
void renameReplacing(const std::string& from, const std::string& to);

// Removes a file (never a folder).
void removeFile(const std::string& path);

// Gives `use` a name beside `path` that no file has yet: `path` + "~xxxxxxxx." + `tag`,
// eight random hexadecimal digits. `use` claims the name (creates or renames a file to it)
// and throws FileError when it cannot; when the name turned out to be taken meanwhile, a
// new one is tried. Returns the name claimed.
std::string claimNameBeside(const std::string& path, std::string_view tag,
                            const std::function<void(const std::string& name)>& use);

// Renames the file `path` to a fresh name beside it (see claimNameBeside) and returns that
// name.
std::string renameAside(const std::string& path, std::string_view tag);

// True when a folder exists under the path.
bool isDirectory(const std::string& path);

// True when a file or folder exists under the path.
bool pathExists(const std::string& path);

// True when both paths exist and name the same file (also through links or other spellings).
bool sameExistingFile(const std::string& a, const std::string& b);

// The path of a file `name` in the system's folder for temporary files (TMPDIR, or TMP on
// Windows, as the system decides). Throws FileError on creating `name` when the system
// names no such folder.
std::string pathInTemporaryFolder(const std::string& name);

}  // namespace orvanto::platform
