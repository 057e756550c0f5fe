#pragma once

#include <string_view>

#include "conversion/conversion_observer.h"
#include "geometry/reference_table_loader.h"
#include "geometry/shared_original.h"
#include "platform/cancel_token.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"

namespace orvanto::conversion {

// Converts the lines of a mutation file into `output`, with the original file as the
// reference: model, topic and table lines of the German model are renamed to the French
// model, area-geometry tables are reconciled with the same tables of the original, the
// point tables before the nomenclature are emptied, and every other line is copied as it
// is. Every line written ends in CR LF. `suffix` replaces the last attribute of a boundary
// line without counterpart (" @", or " 0" in test mode). Both readers are read forward
// from where they stand. `observer`, when given, is told what becomes of the lines. Read
// and write errors throw platform::FileError; input that cannot be converted throws
// geometry::InputError. `threads` says whether the original's tables may be read ahead on
// a second thread; the result is the same either way. When `cancel` is given and set, the
// conversion stops between two lines, or in a wait for the original, with
// platform::Cancelled.
//
// With `shared`, the original's tables come from there (read once for several
// conversions), and `original`, a reader of the same file, serves only the tables the
// shared original does not hold; nothing is read ahead. `shared` must have been made with
// the line numbers kept when the observer wants them (wantsReferenceLines()) and with the
// checks of originalChecksFor() when there is an observer; the result is the same as
// without it.
void convertLines(platform::LineReader& mutation, platform::LineReader& original,
                  platform::LineWriter& output, std::string_view suffix,
                  ConversionObserver* observer = nullptr,
                  geometry::Threads threads = geometry::Threads::Automatic,
                  const platform::CancelToken* cancel = nullptr,
                  const geometry::SharedOriginal* shared = nullptr);

}  // namespace orvanto::conversion
