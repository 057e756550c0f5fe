#pragma once

#include <cstddef>
#include <cstdint>

// A mutator for inputs of the in-memory conversion target (conversion_input.h) that keeps
// the line structure of the transfer files: boundary lines (OBJE line, vertex lines, ELIN)
// get coordinates of the other file or of themselves, are reversed, rotated as rings,
// split at an inner vertex, copied into the other file, lose or gain vertex lines or
// change their last attribute ("@" included); tables are dropped from one file or copied
// into the other; option bits flip. Part of the time, and whenever the input has no such
// structure, it leaves the change to libFuzzer's own mutations.
namespace orvanto::fuzz {

// Mutates `data` (`size` bytes, room for `maxSize`) in place, as LLVMFuzzerCustomMutator
// does; returns the new size. The same seed gives the same change.
std::size_t mutateConversionInput(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                  unsigned int seed);

}  // namespace orvanto::fuzz
