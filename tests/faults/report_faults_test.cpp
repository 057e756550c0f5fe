// Failures of the file operations on the report of a conversion, injected through the file
// layer's test hooks: whichever fails, the conversion is done as without a report, the
// failure is reported for the report alone, and no part of the report is left behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <ostream>
#include <string>

#include "faults/fault_support.h"
#include "platform/fault_injection.h"
#include "text/failure_causes.h"
#include "text/text_catalogue.h"

namespace orvanto::faulttest {
namespace {

namespace faults = platform::faults;

// A land cover table of many short boundary lines, the same in both files: the report's
// records fill the file layer's buffer, so that writes fail also while the run is under
// way, not only when the report is closed.
const FilePair& reportedPair() {
  static const FilePair pair = [] {
    std::string table = "TABL SurfaceCS_Geometrie\r\n";
    for (int i = 0; i < 15000; ++i) {
      const std::string n = std::to_string(i);
      table += "OBJE " + n + " limite\r\nSTPT " + n + " 0\r\nLIPT " + n + " 1\r\nELIN\r\n";
    }
    table += "ETAB\r\n";
    const std::string file = "SCNT\r\nMODL MD01MOMN95FR24F\r\nTOPI Couverture_du_sol\r\n" + table +
                             "ETOP\r\nEMOD\r\nENDE\r\n";
    return FilePair{file, file};
  }();
  return pair;
}

struct ReportFault {
  const char* name;
  Op op;
  int error;
};
void PrintTo(const ReportFault& value, std::ostream* os) { *os << value.name; }

class ReportFaults : public ::testing::TestWithParam<ReportFault> {
 protected:
  void SetUp() override { text::setUiLanguage(text::Language::German); }
};

// Every call of the operation on the report fails in turn, until a run makes no such call
// any more.
TEST_P(ReportFaults, EveryCallFailingInTurnLeavesTheConversionDone) {
  const ReportFault& fault = GetParam();
  const std::string converted = convertedClean(reportedPair());
  int failedCalls = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    const RunFolder folder(reportedPair());
    const std::string report = folder.dir.file("r.json");
    const auto call = std::make_shared<NthCall>(NthCall{exactlyOrBeside(report), n, fault.error});
    conversion::RunResult result;
    {
      const faults::ScopedPlan plan(failingPlan(fault.op, call));
      result = conversion::runStartCommand({folder.original, folder.mutation, false, report});
    }
    ASSERT_TRUE(result.succeeded) << result.cause;
    EXPECT_TRUE(sameBytes(readBytes(folder.mutation), converted));
    EXPECT_TRUE(sameBytes(readBytes(folder.backup), folder.before.mutation));
    if (!call->fired()) {
      // Past the last call: the report is complete.
      EXPECT_EQ(result.reportFailure, "");
      EXPECT_EQ(entries(folder.dir.path().string()),
                (std::set<std::string>{"m.bak", "m.itf", "o.itf", "r.json"}));
      break;
    }
    ++failedCalls;
    EXPECT_EQ(result.reportFailure.rfind(report + ": ", 0), 0u) << result.reportFailure;
    EXPECT_NE(result.reportFailure.find(text::describeReason(platform::systemReason(fault.error))),
              std::string::npos)
        << result.reportFailure;
    EXPECT_EQ(entries(folder.dir.path().string()),
              (std::set<std::string>{"m.bak", "m.itf", "o.itf"}));
  }
  // Writes: a full buffer while the run is under way, then the rest at the end.
  EXPECT_GE(failedCalls, fault.op == Op::Write ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Operations, ReportFaults,
                         ::testing::Values(ReportFault{"CreateDenied", Op::Open, EACCES},
                                           ReportFault{"DiskFull", Op::Write, ENOSPC},
                                           ReportFault{"RenameFails", Op::Rename, EIO}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanto::faulttest
