/*
 * Commits the staged file only after the callback has returned normally.
 */
#include "tools/replacement_file.h"

#include "platform/file_error.h"
#include "platform/staged_file.h"

namespace orvanto::tools {

void writeReplacing(const std::string& target,
                    const std::function<void(platform::LineWriter&)>& write) {
  platform::StagedFile result(target, platform::StagedFile::Placing::Replacing);
  try {
    write(result.writer());
    // Inside the try, so that a FileError from committing is attributed as well.
    result.commit();
  } catch (const platform::FileError& error) {
    throw result.attributed(error);  // the unfinished file goes with `result`
  }
}

}  // namespace orvanto::tools
