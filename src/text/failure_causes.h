#pragma once

#include <string>
#include <string_view>

#include "platform/file_error.h"
#include "platform/in_place_rewrite.h"
#include "text/text_catalogue.h"

// The causes of failures in the user's language: which file, and what happened.
namespace orvanto::text {

// The system's reason in the program's own words for the common problems (file not found,
// access denied, disk full, ...), the system's own text for the rest.
std::string describeReason(const platform::SystemReason& reason, Language language = uiLanguage());

// "<path>: <what could not be done>: <reason>".
std::string describeFileFailure(const platform::FileError& error, Language language = uiLanguage());

// Why the mutation file was not converted at all: the paths chosen do not allow it.
std::string describeRefusal(const platform::RewriteRefused& refusal,
                            Language language = uiLanguage());

// What the restore after a failed conversion could not put back, and where the data is.
std::string describeRestoreNote(const platform::RestoreNote& note,
                                Language language = uiLanguage());

// Input of the mutation file that the conversion cannot handle.
enum class InputProblem { BoundaryLineWithoutVertices, TooManyBoundaryLines, TooManyVertices };

// Names the mutation file and quotes the OBJE line concerned (when there is one), cut
// after 200 bytes with "...".
std::string describeInputFailure(InputProblem problem, std::string_view mutationPath,
                                 std::string_view objectLine, Language language = uiLanguage());

// What a file given for conversion is, when it is not an INTERLIS 1 transfer file.
enum class NotATransferFile { ZipArchive, Utf16, Utf32, Interlis2, Binary };

// "<path>: " and what the file is, and what to do about it.
std::string describeNotATransferFile(NotATransferFile kind, std::string_view path,
                                     Language language = uiLanguage());

// The original row is empty: no original file was chosen.
std::string describeNoOriginalChosen(Language language = uiLanguage());

// The file that was being worked on when the memory ran out.
std::string describeOutOfMemory(std::string_view path, Language language = uiLanguage());

// Why a report file was not written at all: its path names a file of the conversion (the
// original, the mutation file or its backup), which it must not replace.
std::string describeReportRefusal(std::string_view reportPath, Language language = uiLanguage());

// Why a map layer was not written at all: its path, or the path of its style beside it,
// names a file of the conversion, which it must not replace.
std::string describeMapRefusal(std::string_view path, Language language = uiLanguage());

// Why a map layer was not written at all: its path ends in ".qml", the name its style
// takes beside it.
std::string describeMapNamedLikeItsStyle(std::string_view mapPath,
                                         Language language = uiLanguage());

// Any other failure: the file and the detail as it came.
std::string describeOtherFailure(std::string_view path, std::string_view detail);

}  // namespace orvanto::text
