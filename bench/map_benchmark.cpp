// orvanto-bench-map [--scale N | ORIGINAL MUTATION] [--runs N] [--screenshot FILE.png]
//
// Measures the dialog's map on a pair of transfer files: a generated pair of the given scale
// (see pair_generator.h; written into a temporary folder and removed afterwards) or the two
// files given. Every run is a preview (the whole conversion, nothing written), so that the
// files can be used again. It times, offscreen, each as the median of --runs runs (default
// 3):
//   - the preview with its report, as the dialog runs it, and the same with the map's
//     observer (MapCollector) as well: the difference is what gathering the map costs the
//     dialog's run;
//   - building the map's model after the run (MapCollector::finish: the tables' names, the
//     lines to check, the grid for the pointer);
//   - the first paint: the model shows the whole map in a view of 1200 x 800 pixels and is
//     painted into a QImage with QPainter, as the map window does;
//   - a pan of 100 x 50 pixels and its paint, and a paint zoomed in 16 times;
//   - finding the line under the pointer, at 1000 pixels of the view.
// It prints one line per figure (name=value, seconds or bytes) and checks the target: the
// model built and first painted, and a pan painted, each within one second after the run.
//
// With --screenshot, it also opens the map window over the map, 1200 x 800, with the
// pointer over the first line to check, and writes a grab of it to FILE.png.

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/map_collector.h"
#include "app/map_model.h"
#include "app/qt/map_window.h"
#include "conversion/start_command.h"
#include "pair_generator.h"

namespace {

using orvanto::app::MapCollector;
using orvanto::app::MapContent;
using orvanto::app::MapFrame;
using orvanto::app::MapModel;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

double secondsOf(const std::function<void()>& work) {
  const Clock::time_point start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The peak resident memory of the process so far, in bytes (Linux); 0 when unknown.
long long peakMemory() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long long kilobytes = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::string_view(line).starts_with("VmHWM:")) kilobytes = std::atoll(line + 6);
  }
  std::fclose(status);
  return kilobytes * 1024;
}

// One preview of the pair with its report, as the dialog runs it, told to `observer` when
// given; throws when it fails.
void preview(const std::string& original, const std::string& mutation, const std::string& report,
             orvanto::conversion::ConversionObserver* observer) {
  orvanto::conversion::Request request;
  request.original = original;
  request.mutation = mutation;
  request.reportPath = report;
  request.dryRun = true;
  request.observer = observer;
  const orvanto::conversion::RunResult result = orvanto::conversion::runStartCommand(request);
  if (!result.succeeded) throw std::runtime_error("the preview failed: " + result.cause);
}

void paint(const MapModel& model, MapFrame& frame, QImage& image) {
  image.fill(Qt::white);
  QPainter painter(&image);
  model.paint(frame);
  orvanto::app::paintMapFrame(painter, frame);
}

void writeScreenshot(const std::shared_ptr<const MapContent>& map, const std::string& path) {
  orvanto::app::MapWindow window(map);
  window.resize(kWidth, kHeight);
  window.show();
  for (int k = 0; k < 10; ++k) QApplication::processEvents();
  auto* canvas = window.findChild<QWidget*>(QStringLiteral("mapCanvas"));
  if (canvas == nullptr) throw std::runtime_error("the map window has no canvas");
  MapModel& model = window.model();
  model.setViewSize(canvas->width(), canvas->height());
  model.showAll();
  // The pointer over the first line to check, so that the window names it.
  if (!map->linesToCheck().empty()) {
    const auto points = map->points(map->linesToCheck().front());
    const auto& middle = points[points.size() / 2];
    const auto pixel =
        model.pixelOf({map->origin().east + middle.east, map->origin().north + middle.north});
    const QPointF at(pixel[0], pixel[1]);
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
  }
  canvas->update();
  QApplication::processEvents();
  if (!window.grab().save(QString::fromStdString(path), "PNG")) {
    throw std::runtime_error("cannot write " + path);
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: orvanto-bench-map [--scale N | ORIGINAL MUTATION] [--runs N] "
               "[--screenshot FILE.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  unsigned long scale = 0;
  int runs = 3;
  std::string screenshot;
  std::vector<std::string> paths;
  for (int k = 1; k < argc; ++k) {
    const std::string_view argument = argv[k];
    if ((argument == "--scale" || argument == "--runs" || argument == "--screenshot") &&
        k + 1 < argc) {
      const std::string_view value = argv[++k];
      if (argument == "--screenshot") {
        screenshot = value;
      } else if (argument == "--scale") {
        std::from_chars(value.data(), value.data() + value.size(), scale);
      } else {
        std::from_chars(value.data(), value.data() + value.size(), runs);
      }
    } else {
      paths.emplace_back(argument);
    }
  }
  if ((scale == 0) == paths.empty() || (scale == 0 && paths.size() != 2) || runs < 1) {
    return usage();
  }

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orvanto-bench-map-" + std::to_string(::getpid()));
  try {
    std::filesystem::create_directories(folder);
    const std::string report = (folder / "report.json").string();
    if (scale != 0) {
      paths = {(folder / "original.itf").string(), (folder / "mutation.itf").string()};
      orvanto::bench::generatePair(scale, orvanto::bench::kDefaultSeed, paths[0], paths[1]);
    }
    const std::string& original = paths[0];
    const std::string& mutation = paths[1];

    std::vector<double> plain, gathered, built, firstPaint, pan, zoomed, pointer;
    std::shared_ptr<const MapContent> map;
    MapFrame frame;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int run = 0; run < runs; ++run) {
      plain.push_back(secondsOf([&] { preview(original, mutation, report, nullptr); }));
      map.reset();
      auto collector = std::make_unique<MapCollector>();
      gathered.push_back(secondsOf([&] { preview(original, mutation, report, collector.get()); }));
      built.push_back(secondsOf([&] { map = collector->finish(); }));
      if (!map) throw std::runtime_error("no map");
      std::unique_ptr<MapModel> model;
      firstPaint.push_back(secondsOf([&] {
        model = std::make_unique<MapModel>(map);
        model->setViewSize(kWidth, kHeight);
        model->showAll();
        paint(*model, frame, image);
      }));
      pan.push_back(secondsOf([&] {
        model->pan(100, 50);
        paint(*model, frame, image);
      }));
      model->zoom(16, kWidth / 2.0, kHeight / 2.0);
      zoomed.push_back(secondsOf([&] { paint(*model, frame, image); }));
      model->showAll();
      pointer.push_back(secondsOf([&] {
        for (int k = 0; k < 1000; ++k) {
          (void)model->hitAt((k * 7919) % kWidth, (k * 104729) % kHeight);
        }
      }));
    }

    const double gathering = median(gathered) - median(plain);
    std::printf("lines=%zu points=%zu warnings=%zu lines_to_check=%zu model_memory_bytes=%zu\n",
                map->lineCount(), map->pointCount(), map->warnings().size(),
                map->linesToCheck().size(), map->memoryUsed());
    std::printf("preview_report_s=%.3f preview_report_map_s=%.3f gathering_s=%.3f\n", median(plain),
                median(gathered), gathering);
    std::printf("build_model_s=%.3f first_paint_s=%.3f pan_paint_s=%.3f zoomed_paint_s=%.3f\n",
                median(built), median(firstPaint), median(pan), median(zoomed));
    std::printf("pointer_per_1000_s=%.4f peak_memory_bytes=%lld\n", median(pointer), peakMemory());
    const double afterRun = median(built) + median(firstPaint);
    std::printf("target model built and first paint within 1 s after the run: %.3f s %s\n",
                afterRun, afterRun <= 1 ? "PASS" : "FAIL");
    std::printf("target pan painted within 1 s: %.3f s %s\n", median(pan),
                median(pan) <= 1 ? "PASS" : "FAIL");

    if (!screenshot.empty()) writeScreenshot(map, screenshot);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvanto-bench-map: %s\n", error.what());
    std::filesystem::remove_all(folder);
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}
