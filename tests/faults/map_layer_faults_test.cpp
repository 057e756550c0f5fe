// Failures of the file operations on the map layer of a conversion and its style, injected
// through the file layer's test hooks: whichever fails, the conversion is done as without a
// layer, its report is written, the failure is reported for the layer alone, and no part of
// the layer is left behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "conversion/map_layer.h"
#include "faults/fault_support.h"
#include "platform/fault_injection.h"
#include "text/failure_causes.h"
#include "text/text_catalogue.h"

namespace orvanto::faulttest {
namespace {

namespace faults = platform::faults;

// A land cover table of many short boundary lines, the same in both files: the layer's
// features fill the file layer's buffer, so that writes fail also while the run is under
// way, not only when the layer is closed.
const FilePair& mappedPair() {
  static const FilePair pair = [] {
    std::string table = "TABL SurfaceCS_Geometrie\r\n";
    for (int i = 0; i < 15000; ++i) {
      const std::string n = std::to_string(2600000 + i);
      table += "OBJE " + std::to_string(i) + " limite\r\nSTPT " + n + " 1200000\r\nLIPT " + n +
               " 1200001\r\nELIN\r\n";
    }
    table += "ETAB\r\n";
    const std::string file = "SCNT\r\nMODL MD01MOMN95FR24F\r\nTOPI Couverture_du_sol\r\n" + table +
                             "ETOP\r\nEMOD\r\nENDE\r\n";
    return FilePair{file, file};
  }();
  return pair;
}

struct MapFault {
  const char* name;
  Op op;
  int error;
};
void PrintTo(const MapFault& value, std::ostream* os) { *os << value.name; }

class MapLayerFaults : public ::testing::TestWithParam<MapFault> {
 protected:
  void SetUp() override { text::setUiLanguage(text::Language::German); }
};

// Every call of the operation on the layer or its style fails in turn, until a run makes no
// such call any more.
TEST_P(MapLayerFaults, EveryCallFailingInTurnLeavesTheConversionDone) {
  const MapFault& fault = GetParam();
  const std::string converted = convertedClean(mappedPair());
  int failedCalls = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    const RunFolder folder(mappedPair());
    const std::string map = folder.dir.file("k.geojson");
    const std::string style = conversion::MapLayer::stylePath(map);
    const PathMatch layer = exactlyOrBeside(map);
    const PathMatch ofStyle = exactlyOrBeside(style);
    const auto call = std::make_shared<NthCall>(NthCall{
        [&](const std::string& path) { return layer(path) || ofStyle(path); }, n, fault.error});
    conversion::RunResult result;
    {
      const faults::ScopedPlan plan(failingPlan(fault.op, call));
      conversion::Request request{folder.original, folder.mutation, false,
                                  folder.dir.file("r.json"), map};
      result = conversion::runStartCommand(request);
    }
    ASSERT_TRUE(result.succeeded) << result.cause;
    EXPECT_TRUE(sameBytes(readBytes(folder.mutation), converted));
    EXPECT_TRUE(sameBytes(readBytes(folder.backup), folder.before.mutation));
    EXPECT_EQ(result.reportFailure, "");
    std::set<std::string> files = entries(folder.dir.path().string());
    if (!call->fired()) {
      // Past the last call: the layer and its style are complete.
      EXPECT_EQ(result.mapFailure, "");
      EXPECT_EQ(files,
                (std::set<std::string>{"k.geojson", "k.qml", "m.bak", "m.itf", "o.itf", "r.json"}));
      break;
    }
    ++failedCalls;
    EXPECT_TRUE(result.mapFailure.rfind(map + ": ", 0) == 0 ||
                result.mapFailure.rfind(style + ": ", 0) == 0)
        << result.mapFailure;
    EXPECT_NE(result.mapFailure.find(text::describeReason(platform::systemReason(fault.error))),
              std::string::npos)
        << result.mapFailure;
    // The style, the same for every run, may stand once the layer's own rename failed.
    files.erase("k.qml");
    EXPECT_EQ(files, (std::set<std::string>{"m.bak", "m.itf", "o.itf", "r.json"}));
  }
  // Writes: a full buffer while the run is under way, then the rest at the end.
  EXPECT_GE(failedCalls, fault.op == Op::Write ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(Operations, MapLayerFaults,
                         ::testing::Values(MapFault{"CreateDenied", Op::Open, EACCES},
                                           MapFault{"DiskFull", Op::Write, ENOSPC},
                                           MapFault{"RenameFails", Op::Rename, EIO}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanto::faulttest
