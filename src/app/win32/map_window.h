#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/map_model.h"

namespace orvanto::app::win32 {

// An off-screen picture of the map: a memory device context holding a 32-bit DIB section
// the size of the map's area. A MapFrame is painted into it with GDI and the window's
// WM_PAINT copies it to the screen in one BitBlt, so that nothing flickers.
class MapBuffer {
 public:
  MapBuffer() = default;
  ~MapBuffer();
  MapBuffer(const MapBuffer&) = delete;
  MapBuffer& operator=(const MapBuffer&) = delete;

  // Makes the buffer `width` x `height` pixels (at least 1 x 1); what it holds is undefined
  // until the next paint(). False when the system has no memory for it.
  bool resize(int width, int height);
  int width() const { return m_width; }
  int height() const { return m_height; }

  // Paints `frame` on white: each outcome's polylines in kPaintOrder with the pen of
  // mapStyle(), its dots as squares of the pen's width, then the warnings' points as
  // circles of kWarningColour outlined in black. Pens and circles are sized for `dpi`
  // (96: as mapStyle() gives them).
  void paint(const MapFrame& frame, UINT dpi);
  // Copies the buffer to `target` at (0, 0), as far as `area` reaches.
  void copyTo(HDC target, const RECT& area) const;
  // The colour (0xRRGGBB) of pixel (x, y) as last painted; white outside the buffer.
  std::uint32_t colourAt(int x, int y) const;

 private:
  void release();
  // The dots of one outcome, and the warnings' circles, written straight into the bits:
  // some million dots at the whole extent of a large file would take long one call each.
  void paintDots(const std::vector<PixelPoint>& dots, std::uint32_t colour, int size);
  void paintWarnings(const std::vector<PixelPoint>& points, int radius, int outline);

  HDC m_context = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_bitmapBefore = nullptr;
  std::uint32_t* m_pixels = nullptr;  // top-down rows of 0x00RRGGBB, owned by m_bitmap
  int m_width = 0;
  int m_height = 0;
  std::vector<POINT> m_points;  // reused from paint to paint
  std::vector<DWORD> m_counts;
};

// The map window of a run, a top-level window of its own class owned by the dialog: the
// map, the line under the pointer named below it, and on its right a legend with a check
// box and the count of each outcome (and of the warnings) that turns it on and off, a
// button that shows the whole map, and the list of the lines to check (marked, rings
// replaced) with previous and next, each zooming to its line. Drag with the left button to
// pan, turn the wheel to zoom around the pointer. What it shows and where lives in its
// MapModel; the window paints it through a MapBuffer and hands it the pointer.
//
// The program is aware of each monitor's DPI: the controls are laid out in dialog units
// of the dialog's font at the window's DPI, and again when the window moves to a monitor
// of another DPI (WM_DPICHANGED). Texts are the user's language's (text/map_texts.h).
class MapWindow {
 public:
  // The child windows, by their control identifier (GetDlgItem).
  enum Control : int {
    kCanvas = 100,    // the map itself (class kCanvasClass)
    kPointerText,     // below the map: the line under the pointer, else empty
    kShowAll,         // "Alles zeigen"
    kChecksHeading,   // "Zu prüfen"
    kCheckList,       // the lines to check, one row each, as text::mapCheckEntry() names them
    kPrevious,        // "Vorherige"
    kNext,            // "Nächste"
    kLegendWarnings,  // the legend's entry of the warnings
    kLegendFirst,     // the legend's entries of the outcomes: kLegendFirst + MapOutcome
  };
  static int legendControl(MapOutcome outcome) { return kLegendFirst + static_cast<int>(outcome); }
  static constexpr const wchar_t* kWindowClass = L"OrvantoMapWindow";
  static constexpr const wchar_t* kCanvasClass = L"OrvantoMapCanvas";

  // Opens the window over `content`, shown whole, owned by `owner` (may be null), in the
  // middle of the owner's screen.
  MapWindow(std::shared_ptr<const MapContent> content, HWND owner);
  // Closes the window if it is still open.
  ~MapWindow();
  MapWindow(const MapWindow&) = delete;
  MapWindow& operator=(const MapWindow&) = delete;

  // The window while it is open; null once the user has closed it.
  HWND window() const { return m_window; }
  MapModel& model() { return m_model; }
  const MapContent& content() const { return m_model.content(); }
  // Shows the window (restored if minimised) and brings it to the front.
  void bringToFront();
  // The colour (0xRRGGBB) of pixel (x, y) of the map as last painted.
  std::uint32_t paintedColour(int x, int y) const { return m_buffer.colourAt(x, y); }

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK canvasProcedure(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam);
  static void registerClasses();
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleCanvas(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls();
  // The font and the sizes of the controls at `dpi`.
  void takeDpi(UINT dpi);
  void layOut();
  // A width or a height in dialog units, in pixels of the window's font.
  int unitsX(int units) const;
  int unitsY(int units) const;
  int sideWidth() const;
  void command(int control, int notification);
  void paintLegendSwatches(HDC context) const;
  void drawCheckEntry(const DRAWITEMSTRUCT& item) const;
  // The model has changed what the map shows: paint it again.
  void redraw();
  // The line to check that the model shows now: selected in the list, drawn on the map.
  void showCurrentCheck();
  void paintCanvas();
  void canvasResized(int width, int height);
  void pointerMoved(int x, int y, bool leftButton);
  void setPointerText(const std::wstring& text);

  MapModel m_model;
  MapFrame m_frame;  // reused from paint to paint
  MapBuffer m_buffer;
  bool m_stale = true;    // the buffer does not show the model as it is
  bool m_fitted = false;  // shown whole once the map had its size
  std::optional<POINT> m_dragFrom;
  bool m_trackingLeave = false;
  std::wstring m_pointerText;

  HWND m_window = nullptr;
  HWND m_canvas = nullptr;
  HFONT m_font = nullptr;
  UINT m_dpi = 96;
  int m_baseUnitX = 6;  // the font's dialog base units, in pixels
  int m_baseUnitY = 13;
};

}  // namespace orvanto::app::win32
