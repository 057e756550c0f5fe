#pragma once

#include <functional>
#include <string>

#include "platform/line_writer.h"

namespace orvanto::tools {

// Writes a result file so that it is either complete or not there at all.
//
// `write` fills a new file written beside `target` (platform::StagedFile: a name of its
// own, so no file of the user's is ever overwritten on the way); when it returns, the file
// is closed and renamed to `target` in one step, replacing an older file of that name.
// When anything fails, the new file is removed, an older `target` stays as it was, and the
// failure is thrown on; a failure of the new file itself is a FileError naming `target`,
// the file the user asked for.
void writeReplacing(const std::string& target,
                    const std::function<void(platform::LineWriter&)>& write);

}  // namespace orvanto::tools
