#pragma once

#include <exception>
#include <new>
#include <string>

#include "platform/file_error.h"
#include "text/failure_causes.h"

namespace orvanto::conversion {

// Runs `write` on `file`, a file the run writes beside its conversion (the report, the map
// layer), which has attributed() and target() as a StagedFile's writer does. Returns why it
// failed, worded for the user; empty when it did not.
template <typename File, typename Write>
std::string failureOfWriting(File& file, Write&& write) {
  try {
    write(file);
    return {};
  } catch (const platform::FileError& error) {
    return text::describeFileFailure(file.attributed(error));
  } catch (const std::bad_alloc&) {
    return text::describeOutOfMemory(file.target());
  } catch (const std::exception& error) {
    return text::describeOtherFailure(file.target(), error.what());
  }
}

}  // namespace orvanto::conversion
