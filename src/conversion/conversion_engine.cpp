#include "conversion/conversion_engine.h"

#include <cerrno>
#include <optional>

#include "conversion/line_conversion.h"
#include "geometry/input_error.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "text/text_catalogue.h"
#include "tools/string_tables.h"

namespace orvanto::conversion {

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool SameFile(const std::string& a, const std::string& b) {
  return a == b || platform::sameExistingFile(a, b);
}

RunResult RunTool(RunResult::Kind kind, void (*tool)(const std::string&), const std::string& path) {
  RunResult result;
  result.kind = kind;
  try {
    tool(path);
    result.succeeded = true;
  } catch (const std::exception& error) {
    result.cause = error.what();
  }
  return result;
}

}  // namespace

void ConversionEngine::MakeBackupName() {
  const std::size_t keep = m_strMutationFile.size() >= 4 ? m_strMutationFile.size() - 4 : 0;
  m_strBackupFile = m_strMutationFile.substr(0, keep) + ".bak";
}

RunResult ConversionEngine::OnStartConversion(const StatusCallback& status) {
  // A resource script or its CSV table in the original row starts a string table tool.
  if (EndsWith(m_strOriginalFile, ".rc")) {
    return RunTool(RunResult::Kind::CsvExport, &tools::ErstelleCSV, m_strOriginalFile);
  }
  if (EndsWith(m_strOriginalFile, ".rc.csv")) {
    return RunTool(RunResult::Kind::ScriptUpdate, &tools::Update_RC, m_strOriginalFile);
  }

  RunResult result;
  result.kind = RunResult::Kind::Conversion;
  auto failed = [&result](std::string cause) {
    result.cause = std::move(cause);
    return result;
  };

  const text::CYrTranslator texts;
  MakeBackupName();

  // Checks before any file is removed or renamed: the backup must never be the mutation
  // file or the original file itself, or the removal of an old backup would delete it.
  if (m_strMutationFile.size() < 4) {
    return failed(m_strMutationFile.empty()
                      ? std::string("no mutation file was chosen")
                      : m_strMutationFile + ": the path is too short to form a backup name");
  }
  if (SameFile(m_strBackupFile, m_strMutationFile)) {
    return failed(m_strMutationFile + ": the backup name " + m_strBackupFile +
                  " would be the mutation file itself");
  }
  if (SameFile(m_strBackupFile, m_strOriginalFile)) {
    return failed(m_strMutationFile + ": the backup name " + m_strBackupFile +
                  " would be the original file " + m_strOriginalFile);
  }
  // The original file would no longer be there once the mutation file is renamed.
  if (SameFile(m_strMutationFile, m_strOriginalFile)) {
    return failed(m_strMutationFile + ": the mutation file is the same file as the original file " +
                  m_strOriginalFile);
  }
  // A folder would be renamed to the backup name and back for nothing.
  if (platform::isDirectory(m_strMutationFile)) {
    return failed(m_strMutationFile + ": " + platform::systemReason(EISDIR));
  }

  // The backup of an earlier run is set aside under a name of its own and removed only
  // once this run has succeeded: a run that fails leaves it as it was, since it may hold
  // the only copy of earlier data. Without a mutation file the run fails at the rename
  // anyway, so the old backup is not touched at all. A backup that cannot be set aside
  // (a folder, no right) stays and blocks the rename below.
  std::string oldBackup;
  if (platform::pathExists(m_strMutationFile) && platform::pathExists(m_strBackupFile) &&
      !platform::isDirectory(m_strBackupFile)) {
    try {
      oldBackup = platform::renameAside(m_strBackupFile, "old");
    } catch (const platform::FileError&) {
    }
  }
  // Puts the old backup back under its name after a failed run; says where it is if not.
  auto keepOldBackup = [&](std::string& cause) {
    if (oldBackup.empty()) return;
    try {
      platform::renameNoReplace(oldBackup, m_strBackupFile);
    } catch (const std::exception& error) {
      cause += "\nThe backup of the earlier run could not be put back (" +
               std::string(error.what()) + "). It is kept in " + oldBackup + ".";
    }
  };

  try {
    platform::renameNoReplace(m_strMutationFile, m_strBackupFile);
  } catch (const std::exception& error) {
    std::string cause = error.what();
    keepOldBackup(cause);
    return failed(std::move(cause));
  }

  std::optional<platform::LineReader> backup;
  std::optional<platform::LineReader> original;
  std::optional<platform::LineWriter> output;
  // The new file is written under a name of its own beside the mutation path and takes
  // that path only once it is complete: a partial file never stands under the mutation
  // path, where a later run could take it for the user's file.
  std::string outputPath;
  try {
    backup.emplace(m_strBackupFile);
    original.emplace(m_strOriginalFile);
    outputPath = platform::CreateBeside(output, m_strMutationFile, "tmp");
    if (status) status(m_strMutationFile + " " + texts.s(text::kTextConverting));
    convertLines(*backup, *original, *output, m_strSuffix);
    backup->close();
    output->close();
    original->close();
    // Never replaces a file that another program put under the mutation path meanwhile.
    platform::renameNoReplace(outputPath, m_strMutationFile);
  } catch (const std::exception& error) {
    std::string cause = error.what();
    if (const auto* inputError = dynamic_cast<const geometry::InputError*>(&error)) {
      cause = m_strMutationFile + ": " + cause;
      if (inputError->kind() == geometry::InputError::Kind::BoundaryLineWithoutVertices) {
        const std::string& obje = inputError->objectLine();
        const std::string shown = obje.size() <= 200 ? obje : obje.substr(0, 200) + "...";
        cause = m_strMutationFile + ": the boundary line \"" + shown + "\" has no vertex line";
      }
    } else if (const auto* fileError = dynamic_cast<const platform::FileError*>(&error);
               fileError != nullptr && !outputPath.empty() && fileError->path() == outputPath) {
      // The new file's own name means nothing to the user: name the mutation file.
      const bool placing = fileError->operation().rfind("cannot rename", 0) == 0;
      cause = m_strMutationFile + ": " +
              (placing ? std::string("cannot put the converted file in place")
                       : fileError->operation()) +
              ": " + fileError->reason();
    }
    if (backup) backup->closeQuietly();
    if (original) original->closeQuietly();
    if (output) output->closeQuietly();
    // Drop the partial output; a partial file that cannot be removed stays under its own
    // name, out of the way.
    if (output) {
      try {
        platform::removeFile(outputPath);
      } catch (const std::exception& removeError) {
        cause += "\nThe unfinished new file could not be removed (" +
                 std::string(removeError.what()) + ").";
      }
    }
    // Put the mutation file back as it was.
    bool restored = false;
    try {
      platform::renameNoReplace(m_strBackupFile, m_strMutationFile);
      restored = true;
    } catch (const std::exception& restoreError) {
      cause += "\nThe mutation file could not be put back (" + std::string(restoreError.what()) +
               "). Its contents from before the run are kept in " + m_strBackupFile + ".";
    }
    if (restored) {
      keepOldBackup(cause);
    } else if (!oldBackup.empty()) {
      cause += "\nThe backup of the earlier run is kept in " + oldBackup + ".";
    }
    return failed(std::move(cause));
  }

  if (!oldBackup.empty()) {
    try {
      platform::removeFile(oldBackup);
    } catch (const platform::FileError&) {
      // The run is complete; the old backup merely stays beside the new one.
    }
  }
  if (status) {
    status(texts.s(m_strSuffix == " @" ? text::kTextSuccess : text::kTextSuccessTestMode));
  }
  result.succeeded = true;
  return result;
}

}  // namespace orvanto::conversion
