#pragma once

#include <cstdint>
#include <string_view>

#include "conversion/model_catalogue.h"
#include "geometry/reconciliation_observer.h"
#include "text/warnings.h"

namespace orvanto::conversion {

// Told what a conversion does to the mutation file, in file order: besides the tables and
// boundary lines of the reconciliation (geometry::ReconciliationObserver), the model the
// file names, the lines the model renaming changes and the point tables emptied. The
// views handed over are valid only during the call.
class ConversionObserver : public geometry::ReconciliationObserver {
 public:
  // The model line was met; once per run at most (a file without one never calls it).
  virtual void modelMet(Model model) = 0;
  // A topic begins: its topic line as written.
  virtual void topicMet(std::string_view topicLine) { (void)topicLine; }
  // The model renaming changed a line's text.
  virtual void lineRenamed() = 0;
  // A point table was emptied: its table line as written, and how many lines between it
  // and its "ETAB" (or the end of the file) were dropped.
  virtual void tableEmptied(std::string_view tableLine, std::uint64_t linesDropped) = 0;
  // Something in the input needs the user's eye (InputChecks); it changed nothing written.
  virtual void warningFound(const text::Warning& warning) { (void)warning; }

 protected:
  ~ConversionObserver() = default;
};

}  // namespace orvanto::conversion
