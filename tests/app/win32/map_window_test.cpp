// The Win32 map window: its off-screen buffer, and the window over a run of the example pair,
// opened from the dialog's map button in this process and driven with window messages as the mouse
// and the buttons would drive it: the legend and its counts, a layer turned off (in the model and
// in the buffer's pixels), the wheel zooming around the pointer, a drag, "show all", next and
// previous, the list, the pointer's text, the layout at another DPI, and the window going with the
// next run. What the map shows is the model's (tested without a window); these tests check that the
// view shows it and hands it the user's actions. Needs a display (under wine: an X server).
#include "app/win32/map_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dialog_controller.h"
#include "app/map_model.h"
#include "app/win32/dialog_program.h"
#include "app/win32/main_dialog.h"
#include "app/win32/resource.h"
#include "platform/windows_text.h"
#include "support/test_files.h"
#include "text/text_catalogue.h"

namespace orvanto::app::win32 {
namespace {

using platform::toUtf8;
using testing::readFile;
using testing::ScratchDir;
using text::Language;

constexpr std::uint32_t kMarkedColour = 0xe31a1c;

std::string textOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return toUtf8(text);
}

RECT boundsIn(HWND parent, HWND child) {
  RECT bounds{};
  ::GetWindowRect(child, &bounds);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

int heightOf(const RECT& bounds) { return bounds.bottom - bounds.top; }
int widthOf(const RECT& bounds) { return bounds.right - bounds.left; }

// Handles what is waiting for this thread's windows, as the dialog's message loop would.
void pumpMessages(HWND dialog) {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!::IsWindow(dialog) || !::IsDialogMessageW(dialog, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

void clickButton(HWND button) { ::SendMessageW(button, BM_CLICK, 0, 0); }

// ---------------------------------------------------------------------------------------
// The buffer: what a frame becomes in pixels

constexpr int kBufferWidth = 100;
constexpr int kBufferHeight = 40;

// A frame with one horizontal line of `outcome` from (10, 20) to (90, 20).
MapFrame frameWithLine(MapOutcome outcome) {
  MapFrame frame;
  MapFrame::Layer& layer = frame.layers[static_cast<std::size_t>(outcome)];
  layer.points = {{10, 20}, {90, 20}};
  layer.counts = {2};
  return frame;
}

int pixelsOf(const MapBuffer& buffer, std::uint32_t colour) {
  int count = 0;
  for (int y = 0; y < buffer.height(); ++y) {
    for (int x = 0; x < buffer.width(); ++x) count += buffer.colourAt(x, y) == colour;
  }
  return count;
}

struct StrokeCase {
  const char* name;
  MapOutcome outcome;
  UINT dpi;
  int width;  // in pixels
};
void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.name; }

class Strokes : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(Strokes, AreThePensWidthForTheDpiInTheOutcomesColourAndDashedForTheRingBefore) {
  const StrokeCase& c = GetParam();
  const MapStyle style = mapStyle(c.outcome);
  MapBuffer buffer;
  ASSERT_TRUE(buffer.resize(kBufferWidth, kBufferHeight));
  buffer.paint(frameWithLine(c.outcome), c.dpi);
  // Across the line: as many rows as the pen is wide, around its row.
  int rows = 0;
  for (int y = 0; y < kBufferHeight; ++y) {
    if (buffer.colourAt(12, y) == style.colour) {
      ++rows;
      EXPECT_LE(std::abs(y - 20), c.width) << y;
    }
  }
  EXPECT_EQ(rows, c.width);
  // Along it: whole for a plain pen; dashes and gaps for the ring before.
  int drawn = 0;
  int longestGap = 0;
  int gap = 0;
  for (int x = 10; x < 90; ++x) {
    const bool on = buffer.colourAt(x, 20) == style.colour;
    drawn += on;
    gap = on ? 0 : gap + 1;
    longestGap = std::max(longestGap, gap);
  }
  if (style.dashed) {
    EXPECT_GT(drawn, 30);
    EXPECT_GE(longestGap, c.width);
  } else {
    EXPECT_EQ(drawn, 80);
  }
  // Nothing else on the white.
  EXPECT_EQ(pixelsOf(buffer, style.colour) + pixelsOf(buffer, 0xffffff),
            kBufferWidth * kBufferHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Pens, Strokes,
    ::testing::Values(StrokeCase{"Identical", MapOutcome::Identical, 96, 1},
                      StrokeCase{"Marked", MapOutcome::Marked, 96, 2},
                      StrokeCase{"MarkedAtTwiceTheDpi", MapOutcome::Marked, 192, 4},
                      StrokeCase{"RingBefore", MapOutcome::RingBefore, 96, 1},
                      StrokeCase{"RingBeforeAtTwiceTheDpi", MapOutcome::RingBefore, 192, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapBufferPaint, DrawsInPaintOrderDotsAsSquaresAndWarningsAsOutlinedCirclesOnWhite) {
  MapBuffer buffer;
  ASSERT_TRUE(buffer.resize(kBufferWidth, kBufferHeight));
  // An identical and a marked line over the same pixels: the marked one is on top.
  MapFrame frame = frameWithLine(MapOutcome::Identical);
  frame.layers[static_cast<std::size_t>(MapOutcome::Marked)] =
      frameWithLine(MapOutcome::Marked).layer(MapOutcome::Marked);
  // A dot of a ring replaced (two pixels wide: a square of four) and a warning.
  frame.layers[static_cast<std::size_t>(MapOutcome::RingReplaced)].dots = {{30, 5}};
  frame.warnings = {{70, 30}};
  buffer.paint(frame, 96);

  EXPECT_EQ(buffer.colourAt(50, 20), mapStyle(MapOutcome::Marked).colour);
  EXPECT_EQ(pixelsOf(buffer, mapStyle(MapOutcome::Identical).colour), 0);
  const std::uint32_t ring = mapStyle(MapOutcome::RingReplaced).colour;
  EXPECT_EQ(pixelsOf(buffer, ring), 4);
  EXPECT_EQ(buffer.colourAt(30, 5), ring);
  EXPECT_EQ(buffer.colourAt(29, 4), ring);
  // The warning: yellow inside, a black ring at four pixels, white beyond.
  EXPECT_EQ(buffer.colourAt(70, 30), kWarningColour);
  EXPECT_EQ(buffer.colourAt(72, 31), kWarningColour);
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{66, 30}, {74, 30}, {70, 26}, {70, 34}}) {
    EXPECT_EQ(buffer.colourAt(x, y), 0x000000U) << x << "," << y;
  }
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{64, 30}, {76, 30}, {70, 24}, {70, 36}}) {
    EXPECT_EQ(buffer.colourAt(x, y), 0xffffffU) << x << "," << y;
  }
  // A dot on the edge is cut off there; outside the buffer is white.
  frame = MapFrame{};
  frame.layers[static_cast<std::size_t>(MapOutcome::Marked)].dots = {{0, 0}};
  buffer.paint(frame, 96);
  EXPECT_EQ(pixelsOf(buffer, mapStyle(MapOutcome::Marked).colour), 1);
  EXPECT_EQ(buffer.colourAt(-1, 0), 0xffffffU);
  EXPECT_EQ(buffer.colourAt(kBufferWidth, 0), 0xffffffU);

  // The next paint starts on white again, also after a resize.
  ASSERT_TRUE(buffer.resize(50, 30));
  buffer.paint(MapFrame{}, 96);
  EXPECT_EQ(buffer.width(), 50);
  EXPECT_EQ(pixelsOf(buffer, 0xffffff), 50 * 30);
}

// The dialog over the example pair in a scratch folder, the program's map window connected
// to its map button.
class MapOfExamplePair : public ::testing::Test {
 protected:
  void SetUp() override {
    text::setUiLanguage(language());
    original = dir.write("original.itf", readFile(testing::fixture("../../examples/original.itf")));
    mutation =
        dir.write("Mutation \u00e4.itf", readFile(testing::fixture("../../examples/mutation.itf")));
    controller = std::make_unique<DialogController>(std::vector<std::string>{original, mutation});
    dialog = std::make_unique<MainDialog>(*controller);
    connectMapWindow(*dialog, mapWindow);
    dialogWindow = dialog->open();
    ASSERT_NE(dialogWindow, nullptr);
    convert();
    openMap();
    ASSERT_NE(mapWindow, nullptr);
    ASSERT_NE(mapWindow->window(), nullptr);
    window = mapWindow->window();
    canvas = control(MapWindow::kCanvas);
    ASSERT_NE(canvas, nullptr);
    ::UpdateWindow(window);
    ::UpdateWindow(canvas);
  }
  void TearDown() override {
    dialog.reset();  // with its window the map's
    mapWindow.reset();
    text::setUiLanguage(Language::German);
  }
  virtual Language language() const { return Language::German; }

  void convert() {
    ::SendMessageW(dialogWindow, WM_COMMAND, MAKEWPARAM(IDC_START, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialogWindow, IDC_START)));
    controller->waitUntilIdle();
    pumpMessages(dialogWindow);
  }
  void openMap() {
    ::SendMessageW(dialogWindow, WM_COMMAND, MAKEWPARAM(IDC_MAP, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialogWindow, IDC_MAP)));
    pumpMessages(dialogWindow);
  }

  HWND control(int id) const { return ::GetDlgItem(window, id); }
  MapModel& model() const { return mapWindow->model(); }
  std::string pointerText() const { return textOf(control(MapWindow::kPointerText)); }

  // The pointer over pixel `at` of the map, without a button.
  void hover(const std::array<double, 2>& at) const {
    const POINT pixel{static_cast<LONG>(std::lround(at[0])), static_cast<LONG>(std::lround(at[1]))};
    POINT onScreen = pixel;
    ::ClientToScreen(canvas, &onScreen);
    ::SetCursorPos(onScreen.x, onScreen.y);
    ::SendMessageW(canvas, WM_MOUSEMOVE, 0, MAKELPARAM(pixel.x, pixel.y));
  }
  // The wheel turned by `delta` with the pointer over pixel (x, y) of the map, told to
  // `target` as the system tells it: in screen coordinates.
  void turnWheel(HWND target, int x, int y, int delta) const {
    POINT onScreen{x, y};
    ::ClientToScreen(canvas, &onScreen);
    ::SendMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(onScreen.x, onScreen.y));
  }
  // The map as painted now: how many of its pixels have `colour`.
  int pixelsOf(std::uint32_t colour) const {
    ::UpdateWindow(canvas);
    RECT area{};
    ::GetClientRect(canvas, &area);
    int count = 0;
    for (int y = 0; y < area.bottom; ++y) {
      for (int x = 0; x < area.right; ++x) count += mapWindow->paintedColour(x, y) == colour;
    }
    return count;
  }

  ScratchDir dir;
  std::string original;
  std::string mutation;
  std::unique_ptr<MapWindow> mapWindow;  // outlives the dialog, as in the program
  std::unique_ptr<DialogController> controller;
  std::unique_ptr<MainDialog> dialog;
  HWND dialogWindow = nullptr;
  HWND window = nullptr;
  HWND canvas = nullptr;
};

// ---------------------------------------------------------------------------------------
// Opening and closing

TEST_F(MapOfExamplePair, OpensOwnedByTheDialogAndOnceAtATimeAndGoesWithTheNextRun) {
  EXPECT_EQ(textOf(window), "Karte");
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(::GetWindow(window, GW_OWNER), dialogWindow);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  EXPECT_EQ(std::wstring(name), MapWindow::kWindowClass);
  EXPECT_EQ(&mapWindow->content(), controller->map().get());

  // The map button again brings the same window to the front.
  const MapWindow* first = mapWindow.get();
  openMap();
  EXPECT_EQ(mapWindow.get(), first);
  EXPECT_EQ(mapWindow->window(), window);

  // Closed by the user, it opens anew.
  ::SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(mapWindow->window(), nullptr);
  openMap();
  ASSERT_NE(mapWindow->window(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(mapWindow->window()));
  window = mapWindow->window();

  // The next run closes the map of the last one.
  convert();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(mapWindow, nullptr);
}

// ---------------------------------------------------------------------------------------
// The legend

TEST_F(MapOfExamplePair, TheLegendGivesTheCountsAndTurnsALayerOffInTheModelAndOnTheMap) {
  const std::vector<std::pair<int, std::string>> legend = {
      {MapWindow::legendControl(MapOutcome::Marked), "markiert (2)"},
      {MapWindow::legendControl(MapOutcome::RingReplaced), "Ring ersetzt (1)"},
      {MapWindow::legendControl(MapOutcome::RingBefore), "Ring vor dem Ersetzen (1)"},
      {MapWindow::legendControl(MapOutcome::RingKept), "Ring belassen (0)"},
      {MapWindow::legendControl(MapOutcome::Identical), "identisch (2)"},
      {MapWindow::kLegendWarnings,
       "Warnungen (" + std::to_string(mapWindow->content().warnings().size()) + ")"}};
  for (const auto& [id, caption] : legend) {
    EXPECT_EQ(textOf(control(id)), caption) << id;
    EXPECT_EQ(::SendMessageW(control(id), BM_GETCHECK, 0, 0), BST_CHECKED) << id;
  }
  // In the order of the Qt view's legend, one below the other.
  for (std::size_t k = 1; k < legend.size(); ++k) {
    EXPECT_GT(boundsIn(window, control(legend[k].first)).top,
              boundsIn(window, control(legend[k - 1].first)).bottom - 1);
  }

  // The marked lines are painted in their colour, and no longer once turned off.
  EXPECT_GT(pixelsOf(kMarkedColour), 50);
  const HWND marked = control(MapWindow::legendControl(MapOutcome::Marked));
  clickButton(marked);
  EXPECT_EQ(::SendMessageW(marked, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_FALSE(model().shown(MapOutcome::Marked));
  EXPECT_EQ(pixelsOf(kMarkedColour), 0);
  clickButton(marked);
  EXPECT_TRUE(model().shown(MapOutcome::Marked));
  EXPECT_GT(pixelsOf(kMarkedColour), 50);

  // The identical line 11 (OBJE line 90, identical to line 14 of the original) is named
  // under the pointer while its layer is shown.
  const std::array<double, 2> onLine11 = model().pixelOf({2600005, 1200000});
  hover(onLine11);
  EXPECT_EQ(pointerText(),
            "SurfaceCS_Geometrie, Zeile 90: identisch (konvertiert Zeile 90, Original Zeile 14)");
  clickButton(control(MapWindow::legendControl(MapOutcome::Identical)));
  EXPECT_FALSE(model().shown(MapOutcome::Identical));
  hover(onLine11);
  EXPECT_EQ(pointerText(), "");

  clickButton(control(MapWindow::kLegendWarnings));
  EXPECT_FALSE(model().warningsShown());
}

// ---------------------------------------------------------------------------------------
// The pointer: wheel, drag, show all

struct WheelCase {
  const char* name;
  bool toFocusedButton;  // told to the button that has the focus, not to the map
};
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class Wheel : public MapOfExamplePair, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(Wheel, ZoomsAroundThePointerAndADragPansAndShowAllShowsTheWhole) {
  RECT area{};
  ::GetClientRect(canvas, &area);
  EXPECT_EQ(model().viewWidth(), area.right);
  EXPECT_EQ(model().viewHeight(), area.bottom);
  const double wholeScale = model().scale();

  const std::array<double, 2> onLine11 = model().pixelOf({2600005, 1200000});
  const int x = static_cast<int>(onLine11[0]) + 7;
  const int y = static_cast<int>(onLine11[1]) - 5;
  const geometry::Point before = model().pointAt(x, y);
  HWND target = canvas;
  if (GetParam().toFocusedButton) {
    target = control(MapWindow::kShowAll);
    ::SetFocus(target);
  }
  turnWheel(target, x, y, 2 * WHEEL_DELTA);
  EXPECT_NEAR(model().scale(), wholeScale * 1.25 * 1.25, wholeScale * 1e-9);
  EXPECT_NEAR(model().pointAt(x, y).east, before.east, 1e-6);
  EXPECT_NEAR(model().pointAt(x, y).north, before.north, 1e-6);
  // Back by a notch and a half: out around the same point.
  turnWheel(target, x, y, -WHEEL_DELTA * 3 / 2);
  EXPECT_NEAR(model().scale(), wholeScale * std::pow(1.25, 0.5), wholeScale * 1e-9);
  EXPECT_NEAR(model().pointAt(x, y).east, before.east, 1e-6);

  // A drag moves the map with the pointer.
  ::SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  EXPECT_EQ(::GetCapture(), canvas);
  ::SendMessageW(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 30, y + 10));
  ::SendMessageW(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 40, y + 25));
  ::SendMessageW(canvas, WM_LBUTTONUP, 0, MAKELPARAM(x + 40, y + 25));
  EXPECT_EQ(::GetCapture(), nullptr);
  const geometry::Point dragged = model().pointAt(x + 40, y + 25);
  EXPECT_NEAR(dragged.east, before.east, 1e-6);
  EXPECT_NEAR(dragged.north, before.north, 1e-6);
  // Without the button the pointer only moves.
  const geometry::Point centre = model().centre();
  ::SendMessageW(canvas, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  EXPECT_EQ(model().centre().east, centre.east);
  EXPECT_EQ(model().centre().north, centre.north);

  clickButton(control(MapWindow::kShowAll));
  EXPECT_EQ(model().scale(), wholeScale);
}

INSTANTIATE_TEST_SUITE_P(Targets, Wheel,
                         ::testing::Values(WheelCase{"OnTheMap", false},
                                           WheelCase{"OnAFocusedButton", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The lines to check

TEST_F(MapOfExamplePair, NextAndPreviousAndTheListSelectAndZoomToTheLinesToCheck) {
  // The marked line 13 (OBJE line 100), the ring (106), the marked line 15 (113).
  const HWND list = control(MapWindow::kCheckList);
  ASSERT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(::IsWindowEnabled(control(MapWindow::kNext)));
  EXPECT_TRUE(::IsWindowEnabled(control(MapWindow::kPrevious)));
  const double wholeScale = model().scale();

  clickButton(control(MapWindow::kNext));
  clickButton(control(MapWindow::kNext));
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(model().currentCheck(), std::optional<std::size_t>(1));
  EXPECT_GT(model().scale(), wholeScale);
  // The ring is in view, and named under the pointer.
  hover(model().pixelOf({2600003.5, 1200002}));
  EXPECT_NE(pointerText().find("Zeile 106: Ring"), std::string::npos) << pointerText();

  clickButton(control(MapWindow::kPrevious));
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  clickButton(control(MapWindow::kPrevious));
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(model().currentCheck(), std::optional<std::size_t>(2));

  // A click on a row of the list zooms to its line as well.
  RECT row{};
  ::SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  const LPARAM inRow = MAKELPARAM(row.left + 5, (row.top + row.bottom) / 2);
  ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, inRow);
  ::SendMessageW(list, WM_LBUTTONUP, 0, inRow);
  pumpMessages(dialogWindow);
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(model().currentCheck(), std::optional<std::size_t>(1));
}

// ---------------------------------------------------------------------------------------
// Layout: the window's size, the DPI, the other language

// The controls lie within the client area and apart; the map fills the rest.
void expectLaidOut(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  std::vector<RECT> bounds;
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    const RECT inWindow = boundsIn(window, child);
    EXPECT_GE(inWindow.left, 0) << ::GetDlgCtrlID(child);
    EXPECT_GE(inWindow.top, 0) << ::GetDlgCtrlID(child);
    EXPECT_LE(inWindow.right, client.right) << ::GetDlgCtrlID(child);
    EXPECT_LE(inWindow.bottom, client.bottom) << ::GetDlgCtrlID(child);
    EXPECT_GT(widthOf(inWindow), 0) << ::GetDlgCtrlID(child);
    EXPECT_GT(heightOf(inWindow), 0) << ::GetDlgCtrlID(child);
    for (const RECT& other : bounds) {
      RECT both{};
      EXPECT_FALSE(::IntersectRect(&both, &inWindow, &other)) << ::GetDlgCtrlID(child);
    }
    bounds.push_back(inWindow);
  }
}

TEST_F(MapOfExamplePair, ResizingLaysOutAgainAndTheMapTakesTheRoom) {
  expectLaidOut(window);
  RECT before{};
  ::GetClientRect(canvas, &before);
  RECT outer{};
  ::GetWindowRect(window, &outer);
  ::SetWindowPos(window, nullptr, 0, 0, widthOf(outer) + 120, heightOf(outer) - 80,
                 SWP_NOMOVE | SWP_NOZORDER);
  expectLaidOut(window);
  RECT after{};
  ::GetClientRect(canvas, &after);
  EXPECT_EQ(after.right, before.right + 120);
  EXPECT_EQ(after.bottom, before.bottom - 80);
  EXPECT_EQ(model().viewWidth(), after.right);
  EXPECT_EQ(model().viewHeight(), after.bottom);
  // The side keeps to the right edge.
  RECT client{};
  ::GetClientRect(window, &client);
  EXPECT_EQ(client.right - boundsIn(window, control(MapWindow::kShowAll)).right,
            boundsIn(window, canvas).left);

  // Not smaller than its controls need.
  ::SetWindowPos(window, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  MINMAXINFO limits{};
  ::SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  ::GetWindowRect(window, &outer);
  EXPECT_GE(widthOf(outer), limits.ptMinTrackSize.x);
  EXPECT_GE(heightOf(outer), limits.ptMinTrackSize.y);
  expectLaidOut(window);
}

int fontHeight(HWND control) {
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
  return std::abs(font.lfHeight);
}

TEST_F(MapOfExamplePair, OnAMonitorOfTwiceTheDpiTheFontAndTheControlsAreTwiceAsLarge) {
  const HWND showAll = control(MapWindow::kShowAll);
  const int fontBefore = fontHeight(showAll);
  const RECT buttonBefore = boundsIn(window, showAll);
  const int rowBefore =
      static_cast<int>(::SendMessageW(control(MapWindow::kCheckList), LB_GETITEMHEIGHT, 0, 0));
  const HDC screen = ::GetDC(nullptr);
  const UINT dpi =
      2 * static_cast<UINT>(::GetDeviceCaps(screen, LOGPIXELSY));  // twice the system's
  ::ReleaseDC(nullptr, screen);
  // The system suggests a window twice as large, which the test screen can hold.
  ::SetWindowPos(window, nullptr, 10, 10, 620, 500, SWP_NOZORDER);
  const RECT suggested{10, 10, 10 + 1240, 10 + 1000};
  ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

  RECT now{};
  ::GetWindowRect(window, &now);
  EXPECT_EQ(now.left, suggested.left);
  EXPECT_EQ(now.top, suggested.top);
  EXPECT_EQ(widthOf(now), widthOf(suggested));
  EXPECT_EQ(heightOf(now), heightOf(suggested));
  EXPECT_NEAR(fontHeight(showAll), 2 * fontBefore, 1);
  EXPECT_EQ(fontHeight(control(MapWindow::kCheckList)), fontHeight(showAll));
  EXPECT_NEAR(heightOf(boundsIn(window, showAll)), 2 * heightOf(buttonBefore), 4);
  EXPECT_NEAR(::SendMessageW(control(MapWindow::kCheckList), LB_GETITEMHEIGHT, 0, 0), 2 * rowBefore,
              3);
  expectLaidOut(window);
  // The map still paints its lines, with wider pens.
  EXPECT_GT(pixelsOf(kMarkedColour), 100);
}

class FrenchMap : public MapOfExamplePair {
 protected:
  Language language() const override { return Language::French; }
};

TEST_F(FrenchMap, TakesTheCaptionsOfTheUsersLanguage) {
  EXPECT_EQ(textOf(window), "Carte");
  EXPECT_EQ(textOf(control(MapWindow::kShowAll)), "Tout afficher");
  EXPECT_EQ(textOf(control(MapWindow::kChecksHeading)), "\u00c0 v\u00e9rifier");
  EXPECT_EQ(textOf(control(MapWindow::kPrevious)), "Pr\u00e9c\u00e9dente");
  EXPECT_EQ(textOf(control(MapWindow::kNext)), "Suivante");
  EXPECT_EQ(textOf(control(MapWindow::legendControl(MapOutcome::Marked))), "marqu\u00e9e (2)");
  expectLaidOut(window);
  // The captions fit their controls.
  for (const int id :
       {static_cast<int>(MapWindow::kShowAll), static_cast<int>(MapWindow::kPrevious),
        static_cast<int>(MapWindow::kNext), MapWindow::legendControl(MapOutcome::RingBefore)}) {
    const HWND button = control(id);
    const HDC context = ::GetDC(button);
    const HGDIOBJ before =
        ::SelectObject(context, reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)));
    const std::wstring caption = platform::toUtf16(textOf(button));
    SIZE extent{};
    ::GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &extent);
    ::SelectObject(context, before);
    ::ReleaseDC(button, context);
    EXPECT_LT(extent.cx, widthOf(boundsIn(window, button))) << id;
  }
}

}  // namespace
}  // namespace orvanto::app::win32
