#include "conversion/map_layer.h"

#include <exception>
#include <new>

#include "conversion/json_writer.h"
#include "platform/file_error.h"
#include "platform/staged_file.h"
#include "text/failure_causes.h"

namespace orvanto::conversion {

// The layer file: a FeatureCollection, written through one JsonWriter.
class MapLayer::File {
 public:
  explicit File(const std::string& path)
      : m_staged(path, platform::StagedFile::Placing::Replacing), m_json(m_staged.writer()) {
    m_json.objectBegin();
    m_json.attribute("type", "FeatureCollection");
    m_json.key("features");
    m_json.arrayBegin();
  }

  void finish() {
    m_json.arrayEnd();
    m_json.objectEnd();
    m_staged.commit();
  }

 private:
  platform::StagedFile m_staged;
  JsonWriter m_json;
};

MapLayer::MapLayer(const std::string& path, const std::string& /*originalPath*/,
                   const std::string& /*mutationPath*/, bool /*testMode*/) {
  try {
    m_file = std::make_unique<File>(path);
  } catch (const platform::FileError& error) {
    m_failure = text::describeFileFailure(error);
  } catch (const std::bad_alloc&) {
    m_failure = text::describeOutOfMemory(path);
  }
}

MapLayer::~MapLayer() = default;

void MapLayer::finish(RunOutcome /*outcome*/) {
  if (!m_file) return;
  try {
    m_file->finish();
  } catch (const platform::FileError& error) {
    m_failure = text::describeFileFailure(error);
  }
  m_file.reset();
}

bool MapLayer::wantsReferenceLines() const { return m_file != nullptr; }
void MapLayer::tableStarted(std::string_view, bool, std::size_t) {}
void MapLayer::boundaryLine(const geometry::ReconciledLine&) {}
void MapLayer::tableEnded() {}
void MapLayer::modelMet(Model) {}
void MapLayer::lineRenamed() {}
void MapLayer::tableEmptied(std::string_view, std::uint64_t) {}
void MapLayer::topicMet(std::string_view) {}
void MapLayer::warningFound(const text::Warning&) {}

}  // namespace orvanto::conversion
