#pragma once

#include <string>
#include <string_view>

// How the file layer takes paths apart and tells the names that claimNameBeside() gives.
// Shared by the systems' parts of the file layer; not for use outside src/platform.
namespace orvanto::platform {

// A path as its folder part (up to and including the last separator; empty for a name in
// the current folder) and the name in that folder.
struct FolderAndName {
  std::string folder;
  std::string name;
};
FolderAndName splitPath(const std::string& path);

// True when `name` ends in "~xxxxxxxx." followed by `tag` (eight hexadecimal digits) and has
// `baseLength` bytes before that: a name that claimNameBeside() gives.
bool endsAsNameBeside(std::string_view name, std::size_t baseLength, std::string_view tag);

}  // namespace orvanto::platform
