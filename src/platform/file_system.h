#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raw_file.h"

// File operations on paths. Paths are byte strings handed through unchanged. Failures
// throw FileError.
namespace orvanto::platform {

// Renames `from` to `to`; fails when `to` already exists: never replaces a file.
void renameNoReplace(const std::string& from, const std::string& to);

// Renames `from` to `to`, replacing a file `to` in one step.
void renameReplacing(const std::string& from, const std::string& to);

// Removes a file (never a folder).
void removeFile(const std::string& path);

// Gives the file `from` the second name `to` (a hard link); never replaces a file `to`.
// Returns false, having done nothing, where the file system has no hard links (FAT and
// exFAT, some network shares); other failures throw FileError.
bool linkFile(const std::string& from, const std::string& to);

// Copies the file `from` to the new file `to` (created exclusively) and returns once the
// copy is on the disk. A copy that fails half-way is removed. Failures throw FileError.
void copyToNewFile(const std::string& from, const std::string& to);

// Returns once the names in the folder of `path` (created, renamed, removed) are on the
// disk (fsync of the folder). On Windows the renames write through themselves
// (MOVEFILE_WRITE_THROUGH) and this does nothing. A file system that cannot flush a folder
// is not a failure; other failures throw FileError naming the folder.
void flushFolderOf(const std::string& path);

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

// True when both paths name one and the same name of a file in its folder: the same file
// spelt differently, as against two names (hard links) of one file.
bool sameName(const std::string& a, const std::string& b);

// True when both paths name the same entry of the same folder, whether a file stands
// there yet or not: the same file, or one name in one folder (the folders compared as
// files, the names as the file system compares them). For names that a run is yet to
// make, such as backups and reports.
bool sameEntry(const std::string& a, const std::string& b);

// The stamp of the file under `path`; none when nothing stands there or it cannot be told.
std::optional<FileStamp> stampOf(const std::string& path);

// The files beside `path` that claimNameBeside() would have named with `tag`
// (`path` + "~xxxxxxxx." + `tag`), as paths, in the order of their names.
std::vector<std::string> namesBeside(const std::string& path, std::string_view tag);

// The name in its folder of the file that `path` names: what follows the last separator.
std::string fileNameOf(const std::string& path);

// The folder part of a path: up to and including its last separator ("/", on Windows also a
// backslash and ":"); empty for a name without a folder.
std::string folderPart(const std::string& path);

// The path of `name` in `folder`, with a separator between them where the folder has none
// at its end.
std::string pathInFolder(const std::string& folder, const std::string& name);

// The path of a file `name` in the system's folder for temporary files (TMPDIR, or TMP on
// Windows, as the system decides). Throws FileError on creating `name` when the system
// names no such folder.
std::string pathInTemporaryFolder(const std::string& name);

}  // namespace orvanto::platform
