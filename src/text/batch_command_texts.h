#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_catalogue.h"

// The texts of the batch command orvanto-convert: its help and its usage errors.
namespace orvanto::text {

// The text of --help, ending in a line end.
std::string_view batchCommandHelp(Language language = uiLanguage());

enum class UsageProblem {
  UnknownOption,            // an argument beginning with "-" that is no option
  WrongNumberOfPaths,       // none, or more than two
  MissingMutation,          // one path, which starts no string table tool
  MissingOptionPath,        // "--report" or "--map" (the argument) without a path after it
  OptionWithoutConversion,  // "--report", "--map" or "--dry-run" (the argument) with a
                            // string table tool, which has no report, map or preview
  OptionNeedsFolder,        // "--report" or "--map" (the argument) with several mutation
                            // files, naming no existing folder
  BadJobCount,              // "-j" without a whole number from 1 on
};

// The report of a wrong call: the program's name, what is wrong (with the unknown option),
// and where to find help; ends in a line end.
std::string usageError(UsageProblem problem, std::string_view argument,
                       Language language = uiLanguage());

// The progress of a conversion, shown on a terminal in one line updated in place: the share
// of both files read, in whole per cent ("Fortschritt: 42 %"); without a line end.
std::string progressLine(int perMille, Language language = uiLanguage());

// The progress of several mutations: the files ended of all and the share of all bytes read
// ("Fortschritt: 3 von 12 Dateien, 42 %"); without a line end.
std::string batchProgressLine(std::size_t ended, std::size_t files, int perMille,
                              Language language = uiLanguage());

// How the mutations of a batch ended: converted and failed always, cancelled and not begun
// where there are any ("12 konvertiert, 1 fehlgeschlagen"); of a preview, the previews
// done. One line, without a line end.
struct BatchCounts {
  std::size_t converted = 0;
  std::size_t failed = 0;
  std::size_t cancelled = 0;
  std::size_t notBegun = 0;
};
std::string batchCountsLine(const BatchCounts& counts, bool preview,
                            Language language = uiLanguage());

// Why a batch did not start, nothing touched: the mutation files concerned as given, and
// the name both would take. One line, without a line end.
enum class BatchConflict { NamedTwice, IsTheOriginal, IsABackup, SameBackup, SameReport, SameMap };
std::string describeBatchConflict(BatchConflict conflict, std::string_view first,
                                  std::string_view second, std::string_view name,
                                  Language language = uiLanguage());

// The warning that the report file asked for was not written, with the cause (which file,
// what happened); one line, without a line end.
std::string reportNotWritten(std::string_view cause, Language language = uiLanguage());
// The same for the map layer.
std::string mapNotWritten(std::string_view cause, Language language = uiLanguage());

}  // namespace orvanto::text
