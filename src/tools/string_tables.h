#pragma once

#include <string>

// Maintenance tools for the string tables of a resource script (8-bit text in five
// languages). Both run to completion or throw: a platform::FileError (or another
// std::exception) whose what() names the file and the reason. Neither ever writes the
// script itself; each result file is complete or not there at all.
namespace orvanto::tools {

// Exports the string tables of the script `scriptPath` (ends in ".rc") to the CSV table
// `scriptPath` + ".csv".
void ErstelleCSV(const std::string& scriptPath);

// Writes the texts of the CSV table `csvPath` (ends in ".rc.csv") into a new copy of the
// script: the CSV path without ".csv", followed by "x".
void Update_RC(const std::string& csvPath);

}  // namespace orvanto::tools
