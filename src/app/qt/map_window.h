#pragma once

#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/map_model.h"

class QAbstractListModel;
class QCheckBox;
class QLabel;
class QListView;
class QPainter;
class QPushButton;
class QVBoxLayout;

namespace orvanto::app {

// Paints `frame` (MapModel::paint) with `painter`: each outcome's lines in its colour and
// pen (MapStyle), in kPaintOrder, then the warnings' points.
void paintMapFrame(QPainter& painter, const MapFrame& frame);

// The map itself: paints the model and hands it the pointer. Drag to pan, the wheel to
// zoom around the pointer; the pointer's line is named through pointerMoved().
class MapCanvas : public QWidget {
  Q_OBJECT

 public:
  MapCanvas(MapModel& model, QWidget* parent);

 signals:
  // The text that names what lies under the pointer; empty where nothing does.
  void pointerMoved(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  MapModel& m_model;
  MapFrame m_frame;  // reused from paint to paint
  std::optional<QPoint> m_dragFrom;
  bool m_fitted = false;  // shown whole once it had its size
};

// The map window of a run: the map, a legend that gives the count of each outcome and turns
// it on and off, a button that shows the whole map, and the list of the lines to check
// (marked, rings replaced) with next and previous, each zooming to its line. The line under
// the pointer is named below the map.
//
// Object names for tests and tools: "mapCanvas", "legendIdentical", "legendRingKept",
// "legendRingReplaced", "legendMarked", "legendRingBefore", "legendWarnings",
// "showAllButton", "checkList", "previousButton", "nextButton", "pointerText".
class MapWindow : public QWidget {
  Q_OBJECT

 public:
  MapWindow(std::shared_ptr<const MapContent> content, QWidget* parent = nullptr);
  ~MapWindow() override;

  MapModel& model() { return m_model; }

 private:
  void showCheck();
  void buildLegend(QVBoxLayout* layout);

  MapModel m_model;
  MapCanvas* m_canvas = nullptr;
  QListView* m_checkList = nullptr;
  QAbstractListModel* m_checks = nullptr;
  QLabel* m_pointerText = nullptr;
};

}  // namespace orvanto::app
