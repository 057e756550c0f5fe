#pragma once

#include <string>

// Maintenance tools for the string tables of a resource script (8-bit text in five
// languages). Both run to completion or throw: a platform::FileError naming the file (the
// result file the user asked for where its own temporary file failed). Neither ever writes
// the script itself; each result file is complete or not there at all.
namespace orvanto::tools {

// Exports the string tables of the script `scriptPath` (ends in ".rc") to the CSV table
// `scriptPath` + ".csv".
void exportStringTables(const std::string& scriptPath);

// Writes the texts of the CSV table `tablePath` (ends in ".rc.csv") into a new copy of the
// script: the table's path without ".csv", followed by "x".
void writeScriptFromTable(const std::string& tablePath);

}  // namespace orvanto::tools
