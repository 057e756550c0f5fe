/*
 * Checks temporary files and file copies against the real file system. The temporary-file test
 * makes the same checks twice, first in the system's folder and then in a scratch folder with a
 * non-ASCII name that an override puts in its place. The copy tests compare whole contents after a
 * success and take the path from the FileError after a failure.
 */
#include "platform/temporary_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "support/test_files.h"

namespace orvanto::platform {
namespace {

using testing::readFile;
using testing::ScratchDir;

// Each temporary file is a new, empty file of its own in the temporary folder, and goes
// with its owner; also in a folder whose name is not ASCII (a user's name on Windows).
TEST(TemporaryFile, IsAFreshFileOfItsOwnUntilItsOwnerGoes) {
  const ScratchDir dir;
  const std::string umlauts = dir.file("Temp Z\u00fcrich \u00e9t\u00e9");
  std::filesystem::create_directory(testing::pathOf(umlauts));
  // Declared after dir and so destroyed before it: the variable has its old value back before the
  // folder it names is removed. It stays empty in the first round.
  std::optional<testing::TemporaryFolderOverride> override;
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "a folder with umlauts" : "the system's folder");
    if (own) override.emplace(umlauts);
    // Asked again in each round, because emplace has just changed the variable this call reads.
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::string first;
    std::string second;
    {
      const TemporaryFile a("orvanto-test", "json");
      const TemporaryFile b("orvanto-test", "json");
      first = a.path();
      second = b.path();
      EXPECT_NE(first, second);
      for (const std::string& path : {first, second}) {
        const std::filesystem::path file = testing::pathOf(path);
        EXPECT_TRUE(
            sameExistingFile(testing::bytesOf(file.parent_path()), testing::bytesOf(folder)))
            << path;
        if (own) {
          EXPECT_EQ(file.parent_path(), testing::pathOf(umlauts));
        }
        // With start position 0, rfind can match only at the beginning; a name without the prefix
        // gives npos.
        EXPECT_EQ(testing::bytesOf(file.filename()).rfind("orvanto-test~", 0), 0u);
        EXPECT_EQ(file.extension(), ".json");
        EXPECT_EQ(readFile(path), "");
      }
      // Contents written through another stream must not keep the file from going with its owner.
      testing::writeFile(first, "written meanwhile");
    }
    EXPECT_FALSE(pathExists(first));
    EXPECT_FALSE(pathExists(second));
  }
}

TEST(CopyFile, CopiesEveryByteAndReplacesTheTarget) {
  ScratchDir dir;
  std::string bytes;
  // The cast keeps the low eight bits: i = 37 gives 259, stored as 3. As 7 is odd, all 256 byte
  // values occur before they repeat.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);  // beyond one chunk
  const std::string from = dir.write("from.json", bytes);
  const std::string to = dir.write("to.json", "an older file");

  copyFile(from, to);

  EXPECT_EQ(readFile(to), bytes);
  EXPECT_EQ(readFile(from), bytes);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(testing::bytesOf(entry.path().filename()));
  }
  EXPECT_EQ(names.size(), 2u);  // nothing left beside the target
}

TEST(CopyFile, FailuresNameTheFileConcerned) {
  ScratchDir dir;
  const std::string from = dir.write("from.json", "{}");
  try {
    copyFile(dir.file("missing.json"), dir.file("to.json"));
    ADD_FAILURE() << "a missing source was copied";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), dir.file("missing.json"));
  }
  try {
    copyFile(from, dir.file("no-folder/to.json"));
    ADD_FAILURE() << "a copy into a missing folder succeeded";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), dir.file("no-folder/to.json"));
  }
  // The failed copy from the missing source must not leave an empty target behind.
  EXPECT_FALSE(pathExists(dir.file("to.json")));
}

}  // namespace
}  // namespace orvanto::platform
