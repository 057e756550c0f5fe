#include "conversion/start_command.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_report.h"
#include "conversion/file_kind.h"
#include "conversion/line_conversion.h"
#include "conversion/map_layer.h"
#include "conversion/observer_fan_out.h"
#include "geometry/input_error.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/in_place_rewrite.h"
#include "platform/line_reader.h"
#include "text/byte_strings.h"
#include "text/failure_causes.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"
#include "tools/string_tables.h"

namespace orvanto::conversion {

namespace {

text::InputProblem inputProblem(geometry::InputError::Kind kind) {
  switch (kind) {
    case geometry::InputError::Kind::BoundaryLineWithoutVertices:
      return text::InputProblem::BoundaryLineWithoutVertices;
    case geometry::InputError::Kind::TooManyBoundaryLines:
      return text::InputProblem::TooManyBoundaryLines;
    case geometry::InputError::Kind::TooManyVertices:
      return text::InputProblem::TooManyVertices;
  }
  return text::InputProblem::TooManyVertices;
}

text::NotATransferFile notATransferFile(FileKind kind) {
  switch (kind) {
    case FileKind::ZipArchive:
      return text::NotATransferFile::ZipArchive;
    case FileKind::Utf16:
      return text::NotATransferFile::Utf16;
    case FileKind::Utf32:
      return text::NotATransferFile::Utf32;
    case FileKind::Interlis2:
      return text::NotATransferFile::Interlis2;
    case FileKind::TransferFile:
    case FileKind::Binary:
      break;
  }
  return text::NotATransferFile::Binary;
}

// Refuses a file that is not a transfer file, from its first bytes, which stay unread.
void refuseUnlessTransferFile(platform::LineReader& file, const std::string& path) {
  const FileKind kind = kindOfFile(file.peek(kKindBytes));
  if (kind != FileKind::TransferFile) throw NotATransferFileError(kind, path);
}

// The cause of the failure being handled, for the user. `path` is the file the work was
// on; `rewrite`, when there is one, shows failures of the new file under the mutation path.
std::string describeCurrentFailure(const std::string& path,
                                   const platform::InPlaceRewrite* rewrite) {
  try {
    throw;
  } catch (const platform::RewriteRefused& refusal) {
    return text::describeRefusal(refusal);
  } catch (const NotATransferFileError& refusal) {
    return text::describeNotATransferFile(notATransferFile(refusal.kind()), refusal.path());
  } catch (const NoOriginalChosenError&) {
    return text::describeNoOriginalChosen();
  } catch (const platform::FileError& error) {
    return text::describeFileFailure(rewrite != nullptr ? rewrite->attributed(error) : error);
  } catch (const geometry::InputError& error) {
    return text::describeInputFailure(inputProblem(error.kind()), path, error.objectLine());
  } catch (const std::bad_alloc&) {
    return text::describeOutOfMemory(path);
  } catch (const std::exception& error) {
    return text::describeOtherFailure(path, error.what());
  }
}

RunResult runTool(RunResult::Kind kind, void (*tool)(const std::string&), const std::string& path) {
  RunResult result;
  result.kind = kind;
  try {
    tool(path);
    result.succeeded = true;
  } catch (const std::exception&) {
    result.cause = describeCurrentFailure(path, nullptr);
  }
  return result;
}

void show(const StatusCallback& status, const std::string& text) {
  if (status) status(text);
}

// Ends the map layer and the report with the run's result and hands the report's counts to
// the result. The map goes first: its warning is the report's too.
void finishReport(ConversionReport& report, MapLayer* map, RunResult& result) {
  const RunOutcome outcome = result.succeeded   ? RunOutcome::Converted
                             : result.cancelled ? RunOutcome::Cancelled
                                                : RunOutcome::Failed;
  if (map != nullptr) {
    map->finish(outcome);
    result.mapFailure = map->failure();
    if (map->warning()) report.warningFound(*map->warning());
  }
  report.finish(outcome, result.cause);
  result.summary = report.summary();
  result.reportFailure = report.failure();
}

// Converts the mutation file in place. Every failure leaves the files as they were (or says
// in the cause where the data is).
RunResult convertMutationFile(const Request& request, const StatusCallback& status) {
  RunResult result;
  result.kind = RunResult::Kind::Conversion;
  result.dryRun = request.dryRun;
  // The report counts in any case, for the summary; it writes a file only when asked to.
  std::optional<ConversionReport> report;
  if (request.reportPath.empty()) {
    report.emplace();
  } else {
    report.emplace(request.reportPath, request.original, request.mutation, request.testMode);
  }
  std::optional<MapLayer> map;
  if (!request.mapPath.empty()) {
    map.emplace(request.mapPath, request.original, request.mutation, request.testMode);
  }
  ObserverFanOut observers;
  observers.add(&*report);
  observers.add(map ? &*map : nullptr);
  observers.add(request.observer);
  // Files of an interrupted earlier run are named, never removed: one may be the only copy
  // of the mutation file's contents.
  const std::vector<std::string> leftovers =
      platform::leftoversOfInterruptedRewrites(request.mutation, backupName(request.mutation));
  report->leftoversFound(leftovers);
  std::optional<platform::InPlaceRewrite> rewrite;
  try {
    if (request.original.empty()) throw NoOriginalChosenError();
    rewrite.emplace(request.mutation, backupName(request.mutation), request.original);
    platform::LineReader& mutation = rewrite->start();
    platform::LineReader original(request.original);
    // An original read from a pipe may keep a read waiting: a cancel still stops it.
    original.cancelWaitsWith(request.cancel);
    // Before anything is written: both must be transfer files.
    refuseUnlessTransferFile(original, request.original);
    refuseUnlessTransferFile(mutation, request.mutation);
    // A preview writes into nothing and never commits: the rewrite only reads.
    platform::LineWriter discarded = platform::LineWriter::discarding(
        request.dryRun ? platform::LineWriter::kDefaultBufferSize : 1);
    platform::LineWriter& output = request.dryRun ? discarded : rewrite->newFile();
    if (request.progress != nullptr) {
      // With the original's tables shared, the run reads the original only here and there.
      const bool readsOriginal = request.sharedOriginal == nullptr;
      request.progress->setTotal(mutation.size() + (readsOriginal ? original.size() : 0));
      mutation.countBytesInto(&request.progress->bytesRead());
      if (readsOriginal) original.countBytesInto(&request.progress->bytesRead());
    }
    show(status, text::convertingStatus(request.mutation));
    convertLines(mutation, original, output, request.testMode ? " 0" : " @", &observers,
                 geometry::Threads::Automatic, request.cancel, request.sharedOriginal);
    original.close();
    if (request.dryRun) {
      rewrite->rollback();
    } else {
      rewrite->commit(request.cancel);
    }
  } catch (const std::exception& error) {
    result.cancelled = dynamic_cast<const platform::Cancelled*>(&error) != nullptr;
    result.cause = result.cancelled
                       ? std::string(text::cancelledStatus())
                       : describeCurrentFailure(request.mutation, rewrite ? &*rewrite : nullptr);
    if (rewrite) {
      for (const platform::RestoreNote& note : rewrite->rollback()) {
        result.cause += '\n';
        result.cause += text::describeRestoreNote(note);
      }
    }
    if (!leftovers.empty()) {
      result.cause += '\n';
      result.cause += text::leftoversWarning(leftovers);
    }
    finishReport(*report, map ? &*map : nullptr, result);
    return result;
  }
  result.succeeded = true;
  finishReport(*report, map ? &*map : nullptr, result);
  show(status,
       std::string(request.dryRun ? text::previewStatus() : text::successStatus(request.testMode)));
  return result;
}

}  // namespace

RunResult runStartCommand(const Request& request, const StatusCallback& status) {
  // A resource script or its CSV table in the original row starts a string table tool.
  if (text::endsWith(request.original, ".rc")) {
    return runTool(RunResult::Kind::TableExport, &tools::exportStringTables, request.original);
  }
  if (text::endsWith(request.original, ".rc.csv")) {
    return runTool(RunResult::Kind::ScriptUpdate, &tools::writeScriptFromTable, request.original);
  }
  return convertMutationFile(request, status);
}

std::string backupName(const std::string& mutationPath) {
  constexpr std::size_t kReplaced = 4;
  if (mutationPath.size() < kReplaced) return {};
  return mutationPath.substr(0, mutationPath.size() - kReplaced) + ".bak";
}

bool namesAFileOfTheRun(const std::string& path, const std::string& originalPath,
                        const std::string& mutationPath) {
  for (const std::string& file : {originalPath, mutationPath, backupName(mutationPath)}) {
    if (file.empty()) continue;
    if (path == file || platform::sameExistingFile(path, file)) return true;
  }
  return false;
}

}  // namespace orvanto::conversion
