/*
 * Draws the map of a run and turns mouse, legend and list input into changes of one shared
 * MapModel. MapWindow owns that model; MapCanvas refers to it, and the list model refers to its
 * content. Handlers change the model first and then call update() on the canvas, whose next paint
 * asks the model for a fresh frame and draws it with paintMapFrame(). Text for the line under the
 * pointer travels the other way, from the model through pointerMoved() into the label below the
 * map.
 */
#include "app/qt/map_window.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <QWheelEvent>
#include <cmath>
#include <utility>

namespace orvanto::app {

namespace {

QString utf8Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xff8000 gives 255, 128,
// 0. Higher bits are ignored.
QColor colourOf(std::uint32_t rgb) {
  return QColor(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                static_cast<int>(rgb & 0xff));
}

QPen penOf(MapOutcome outcome) {
  const MapStyle style = mapStyle(outcome);
  QPen pen(colourOf(style.colour), style.width, style.dashed ? Qt::DashLine : Qt::SolidLine);
  // A cosmetic pen keeps its width in device pixels, whatever transform the painter carries.
  pen.setCosmetic(true);
  return pen;
}

// A wheel notch zooms by this factor.
constexpr double kZoomPerNotch = 1.25;

const char* legendName(MapOutcome outcome) {
  switch (outcome) {
    case MapOutcome::Identical:
      return "legendIdentical";
    case MapOutcome::RingKept:
      return "legendRingKept";
    case MapOutcome::RingReplaced:
      return "legendRingReplaced";
    case MapOutcome::Marked:
      return "legendMarked";
    case MapOutcome::RingBefore:
      return "legendRingBefore";
  }
  // Reached only by a value outside the cases above. Without a default label, compilers can warn
  // when a new outcome has no name here.
  return "legend";
}

// A small square of the outcome's colour, for the legend.
QPixmap swatch(const QColor& colour, bool dashed) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(colour, 3, dashed ? Qt::DashLine : Qt::SolidLine));
  // The sample is a line across the middle of a transparent ground. Its width is always 3,
  // whatever width the outcome has on the map; only colour and dashes follow the style.
  painter.drawLine(1, 8, 15, 8);
  return pixmap;
}

// The lines to check, one row each, named as the list shows them.
class CheckListModel final : public QAbstractListModel {
 public:
  // Keeps a reference and never announces changed rows, so the content must outlive this model and
  // stay unchanged meanwhile.
  CheckListModel(const MapContent& content, QObject* parent)
      : QAbstractListModel(parent), m_content(content) {}

  int rowCount(const QModelIndex& parent) const override {
    // A flat list: only the invisible root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : static_cast<int>(m_content.linesToCheck().size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const std::uint32_t line = m_content.linesToCheck()[static_cast<std::size_t>(index.row())];
    return utf8Text(text::mapCheckEntry(m_content.facts(line)));
  }

 private:
  const MapContent& m_content;
};

}  // namespace

void paintMapFrame(QPainter& painter, const MapFrame& frame) {
  // One buffer serves every layer; clear() empties it between uses.
  std::vector<QPoint> points;
  for (const MapOutcome outcome : kPaintOrder) {
    const MapFrame::Layer& layer = frame.layer(outcome);
    if (layer.points.empty() && layer.dots.empty()) continue;
    painter.setPen(penOf(outcome));
    points.clear();
    for (const PixelPoint& point : layer.points) points.emplace_back(point.x, point.y);
    // The layer stores its polylines end to end in one array, with each one's length in counts.
    // With counts 3 and 2, the first takes points 0 to 2 and the second points 3 and 4. The counts
    // must not add up to more than the number of points.
    std::size_t at = 0;
    for (const std::uint32_t count : layer.counts) {
      painter.drawPolyline(points.data() + at, static_cast<int>(count));
      at += count;
    }
    points.clear();
    for (const PixelPoint& dot : layer.dots) points.emplace_back(dot.x, dot.y);
    if (!points.empty()) painter.drawPoints(points.data(), static_cast<int>(points.size()));
  }
  if (frame.warnings.empty()) return;
  // From here on the painter's pen and brush are replaced and not restored; a caller that draws
  // more must set its own.
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(colourOf(kWarningColour));
  for (const PixelPoint& point : frame.warnings) {
    painter.drawEllipse(QPoint(point.x, point.y), 4, 4);
  }
}

// ---- MapCanvas -----------------------------------------------------------------------------

MapCanvas::MapCanvas(MapModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
  setObjectName(QStringLiteral("mapCanvas"));
  // Without tracking, Qt sends move events only while a button is held, and the line under a
  // hovering pointer would not be named.
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent() must fill the whole widget before it draws
  // the map.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 240);
  setCursor(Qt::OpenHandCursor);
}

void MapCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // The frame is computed for the size being painted, so this comes before paint().
  m_model.setViewSize(width(), height());
  m_model.paint(m_frame);
  paintMapFrame(painter, m_frame);
}

void MapCanvas::resizeEvent(QResizeEvent*) {
  m_model.setViewSize(width(), height());
  // The whole map once the canvas has its size, unless a line to check was shown meanwhile.
  if (!m_fitted && !m_model.currentCheck()) m_model.showAll();
  // Set even when a line to check kept its view, so later resizes never throw away the user's pan
  // and zoom.
  m_fitted = true;
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragFrom = event->position().toPoint();
  setCursor(Qt::ClosedHandCursor);
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The button state is checked as well as the starting point, so a stale start cannot pan the map
  // while no button is held.
  if (m_dragFrom && (event->buttons() & Qt::LeftButton)) {
    m_model.pan(at.x() - m_dragFrom->x(), at.y() - m_dragFrom->y());
    // Moving the start along makes each pan cover just the latest step: from x 100 to 110 and then
    // 125, the model is panned by 10 and then 15.
    m_dragFrom = at;
    update();
    return;
  }
  const std::optional<MapHit> hit = m_model.hitAt(at.x(), at.y());
  emit pointerMoved(hit ? utf8Text(m_model.describe(*hit)) : QString());
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragFrom.reset();
  setCursor(Qt::OpenHandCursor);
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 units for a usual wheel notch; finer devices give fractions. Two notches
  // forward zoom by 1.5625, one back by 0.8, and 60 units by about 1.118. Purely horizontal
  // scrolling gives 0 and is left alone.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) return;
  const QPointF at = event->position();
  m_model.zoom(std::pow(kZoomPerNotch, notches), at.x(), at.y());
  update();
  event->accept();
}

// The empty text clears the label, which would otherwise go on naming the last line.
void MapCanvas::leaveEvent(QEvent*) { emit pointerMoved(QString()); }

// ---- MapWindow -----------------------------------------------------------------------------

MapWindow::MapWindow(std::shared_ptr<const MapContent> content, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(std::move(content)) {
  setObjectName(QStringLiteral("mapWindow"));
  setWindowTitle(utf8Text(text::mapCaption(text::MapCaption::WindowTitle)));

  // Created before the legend and the buttons, because their handlers use m_canvas.
  m_canvas = new MapCanvas(m_model, this);
  m_pointerText = new QLabel(this);
  m_pointerText->setObjectName(QStringLiteral("pointerText"));
  m_pointerText->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* side = new QVBoxLayout;
  buildLegend(side);
  auto* showAll = new QPushButton(utf8Text(text::mapCaption(text::MapCaption::ShowAll)), this);
  showAll->setObjectName(QStringLiteral("showAllButton"));
  side->addWidget(showAll);
  side->addSpacing(12);
  side->addWidget(new QLabel(utf8Text(text::mapCaption(text::MapCaption::LinesToCheck)), this));
  m_checks = new CheckListModel(m_model.content(), this);
  m_checkList = new QListView(this);
  m_checkList->setObjectName(QStringLiteral("checkList"));
  m_checkList->setUniformItemSizes(true);
  m_checkList->setModel(m_checks);
  side->addWidget(m_checkList, 1);
  auto* steps = new QHBoxLayout;
  auto* previous = new QPushButton(utf8Text(text::mapCaption(text::MapCaption::Previous)), this);
  previous->setObjectName(QStringLiteral("previousButton"));
  auto* next = new QPushButton(utf8Text(text::mapCaption(text::MapCaption::Next)), this);
  next->setObjectName(QStringLiteral("nextButton"));
  const bool anyToCheck = !m_model.content().linesToCheck().empty();
  previous->setEnabled(anyToCheck);
  next->setEnabled(anyToCheck);
  steps->addWidget(previous);
  steps->addWidget(next);
  side->addLayout(steps);

  auto* mapAndText = new QVBoxLayout;
  mapAndText->addWidget(m_canvas, 1);
  mapAndText->addWidget(m_pointerText);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(mapAndText, 1);
  layout->addLayout(side);

  connect(m_canvas, &MapCanvas::pointerMoved, m_pointerText, &QLabel::setText);
  connect(showAll, &QPushButton::clicked, this, [this] {
    m_model.showAll();
    m_canvas->update();
  });
  connect(previous, &QPushButton::clicked, this, [this] {
    m_model.previousCheck();
    showCheck();
  });
  connect(next, &QPushButton::clicked, this, [this] {
    m_model.nextCheck();
    showCheck();
  });
  // Connected after setModel(), which gives the view a new selection model.
  connect(m_checkList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            const auto position = static_cast<std::size_t>(current.row());
            // Next and Previous move the model first and then select the row, which leads here
            // with the position already current, so the line is not shown twice. A row chosen in
            // the list differs from the model's position, or the model has none yet, and is passed
            // on.
            if (m_model.currentCheck() != position) m_model.showCheck(position);
            m_canvas->update();
          });
  resize(1000, 700);
}

// The child widgets and the list model are deleted by the base class after m_model is gone, so
// their destructors must not use the model.
MapWindow::~MapWindow() = default;

void MapWindow::buildLegend(QVBoxLayout* layout) {
  const MapContent& content = m_model.content();
  for (const MapOutcome outcome :
       {MapOutcome::Marked, MapOutcome::RingReplaced, MapOutcome::RingBefore, MapOutcome::RingKept,
        MapOutcome::Identical}) {
    const MapStyle style = mapStyle(outcome);
    auto* entry = new QCheckBox(
        utf8Text(text::mapLegendEntry(text::mapOutcomeName(outcome), content.count(outcome))),
        this);
    entry->setObjectName(QString::fromLatin1(legendName(outcome)));
    entry->setIcon(swatch(colourOf(style.colour), style.dashed));
    entry->setChecked(m_model.shown(outcome));
    // The box gets its state before this connection, so filling the legend does not call back into
    // the model. The outcome is captured by value because the handler outlives the loop.
    connect(entry, &QCheckBox::toggled, this, [this, outcome](bool on) {
      m_model.setShown(outcome, on);
      m_canvas->update();
    });
    layout->addWidget(entry);
  }
  auto* warnings =
      new QCheckBox(utf8Text(text::mapLegendEntry(text::mapCaption(text::MapCaption::Warnings),
                                                  content.warnings().size())),
                    this);
  warnings->setObjectName(QStringLiteral("legendWarnings"));
  warnings->setIcon(swatch(colourOf(kWarningColour), false));
  warnings->setChecked(m_model.warningsShown());
  connect(warnings, &QCheckBox::toggled, this, [this](bool on) {
    m_model.setWarningsShown(on);
    m_canvas->update();
  });
  layout->addWidget(warnings);
}

// The line to check that the model shows now: selected in the list, drawn on the map.
void MapWindow::showCheck() {
  if (const std::optional<std::size_t> current = m_model.currentCheck()) {
    m_checkList->setCurrentIndex(m_checks->index(static_cast<int>(*current)));
  }
  // Needed even after the selection: if the row was already current, the list sends no
  // currentChanged and nothing else would request a redraw.
  m_canvas->update();
}

}  // namespace orvanto::app
