#pragma once

#include <functional>
#include <string>

#include "conversion/conversion_observer.h"
#include "conversion/run_progress.h"
#include "geometry/shared_original.h"
#include "platform/cancel_token.h"
#include "text/run_summary.h"

// The start command: what one press of the start button (or one call of the batch
// command) does with the two paths.
namespace orvanto::conversion {

struct Request {
  std::string original;   // the original file, or a string table tool's input
  std::string mutation;   // the mutation file, rewritten in place
  bool testMode = false;  // boundary lines without counterpart get "0" instead of "@"
  // A conversion's report file (JSON), written also when the run fails; empty: none.
  std::string reportPath = {};
  // A conversion's map layer (GeoJSON, with its QML style beside it), written like the
  // report; empty: none.
  std::string mapPath = {};
  // A preview: the whole conversion, with its summary, report and map, but neither the
  // mutation file nor its backup is written; every file but the report and the map stays
  // as it was.
  bool dryRun = false;
  // Told what the conversion does as well, on the run's thread (the dialog's map gathers its
  // lines so); null: nobody else.
  ConversionObserver* observer = nullptr;
  // The original's tables, read once for several mutations (see convertLines); null: the
  // run reads the original itself.
  const geometry::SharedOriginal* sharedOriginal = nullptr;
  // Set by another thread, it stops a conversion before its commit: between two lines, in a
  // wait, or once the new file is on the disk. Null: the run cannot be cancelled.
  const platform::CancelToken* cancel = nullptr;
  // Where a conversion counts the bytes it reads of its two files, for another thread to
  // show; null: not counted.
  RunProgress* progress = nullptr;
};

struct RunResult {
  enum class Kind {
    Conversion,    // a conversion of the mutation file
    TableExport,   // the original path ends in ".rc": string tables exported
    ScriptUpdate,  // the original path ends in ".rc.csv": script written back
  };
  Kind kind = Kind::Conversion;
  bool succeeded = false;
  // A conversion stopped by the request's cancel token; the mutation file is as it was.
  bool cancelled = false;
  // On failure: which file and what went wrong, in the user's language; one line, followed
  // by a line for each thing the restore could not put back and one that names the files of
  // an interrupted earlier run. A cancelled run: the cancel text, then the same lines.
  std::string cause;
  // A conversion: what it did to the mutation file, as far as it got.
  text::ConversionCounts summary;
  // A report file was asked for but not written: why, in the user's language (one line).
  // The conversion's own result is not affected.
  std::string reportFailure;
  // The same for the map layer.
  std::string mapFailure;
  // The run was a preview: nothing was written but the report and the map.
  bool dryRun = false;
};

// Receives the status line texts of a conversion: "<mutation path>  wird konvertiert" once
// the files are open, then the success text of the normal or the test mode (of a preview:
// the preview's own).
using StatusCallback = std::function<void(const std::string&)>;

// Runs the start command: a string table tool for an original path ending exactly in ".rc"
// or ".rc.csv", otherwise a conversion of the mutation file. A failed or cancelled
// conversion leaves the mutation file as it was before the run; the caller reports a
// failure with the failure message and caption and the cause. Failures are reported in the
// result, never thrown.
RunResult runStartCommand(const Request& request, const StatusCallback& status = {});

// The backup of a mutation file: its path without the last four bytes, whatever they are,
// followed by ".bak" ("m17.itf" -> "m17.bak"). Empty when the path is shorter than four
// bytes, which leaves nothing to form a backup name from.
std::string backupName(const std::string& mutationPath);

// Whether `path` names the original, the mutation file or its backup: the same path, or
// another name of the same existing file. A report or a map layer there would replace a
// file of the run.
bool namesAFileOfTheRun(const std::string& path, const std::string& originalPath,
                        const std::string& mutationPath);

}  // namespace orvanto::conversion
