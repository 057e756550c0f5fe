#pragma once

#include <string_view>

#include "conversion/conversion_observer.h"
#include "geometry/reference_table_loader.h"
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
void convertLines(platform::LineReader& mutation, platform::LineReader& original,
                  platform::LineWriter& output, std::string_view suffix,
                  ConversionObserver* observer = nullptr,
                  geometry::Threads threads = geometry::Threads::Automatic,
                  const platform::CancelToken* cancel = nullptr);

}  // namespace orvanto::conversion
