/*
 * Shows a map in a top-level Win32 window: a canvas child beside a legend of check boxes, a list
 * of lines to check and buttons. The static window procedures find the MapWindow object in the
 * window's user data and pass messages to its handlers, which turn clicks, drags and wheel turns
 * into calls on m_model. Such a change ends in redraw, which only marks the picture stale; the
 * canvas's next WM_PAINT has the model fill m_frame, MapBuffer render it into an off-screen
 * bitmap, and the bitmap copied to the screen. The font and the base units derived from it have to
 * exist before controls are made or placed, since the layout is counted in dialog units. The
 * object can outlive its window, so several methods first test the handles for null.
 */
#include "app/win32/map_window.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "app/win32/resource.h"
#include "platform/windows_text.h"
#include "text/map_texts.h"

namespace orvanto::app::win32 {

namespace {

using platform::toUtf16;

// A wheel notch zooms by this factor, as in the Qt view.
constexpr double kZoomPerNotch = 1.25;
// The window's first client size, and the map's least one, in pixels at 96 DPI.
constexpr int kFirstWidth = 1000;
constexpr int kFirstHeight = 700;
constexpr int kLeastMapWidth = 320;
constexpr int kLeastMapHeight = 240;
// The margin around the window's contents and the gap between its parts, in dialog units.
constexpr int kMargin = 7;
constexpr int kGap = 4;

// The legend's entries from the one that needs the user's eye most, as in the Qt view.
constexpr std::array<MapOutcome, kMapOutcomeCount> kLegendOrder = {
    MapOutcome::Marked, MapOutcome::RingReplaced, MapOutcome::RingBefore, MapOutcome::RingKept,
    MapOutcome::Identical};

// Turns 0xRRGGBB into GDI's COLORREF, which holds red in the lowest byte: 0xff8000 becomes
// 0x0080ff. The pixels of MapBuffer take the first form directly, so only GDI pens and brushes
// need this.
COLORREF colourRef(std::uint32_t rgb) {
  return RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

// Rounds to the nearest pixel, so 3 pixels become 4 at 120 DPI (3.75). The floor of 1 keeps thin
// lines and outlines from vanishing at a low DPI.
int scaledForDpi(int pixels, UINT dpi) {
  return std::max(1, ::MulDiv(pixels, static_cast<int>(dpi), 96));
}

// Draws polylines (`counts[k]` of `points` each) `width` pixels wide, dashed as the Qt view
// dashes (4 widths drawn, 2 left out) where asked. GDI draws pens wider than a pixel slowly
// (under wine a thousand times slower than one pixel wide, seconds for a map of some
// thousand lines), so a wide line is drawn as width x width copies of a one-pixel line, each
// moved by a pixel: the square that the dots of the same width cover, swept along the line.
void strokePolylines(HDC context, const POINT* points, const DWORD* counts, DWORD lines,
                     std::uint32_t colour, int width, bool dashed) {
  if (lines == 0) return;
  const LOGBRUSH brush{BS_SOLID, colourRef(colour), 0};
  // The pen itself is one pixel wide, so the pattern has to carry the asked width: for a width of
  // 2 it is 8 drawn and 4 left out.
  const std::array<DWORD, 2> dashes = {static_cast<DWORD>(4 * width),
                                       static_cast<DWORD>(2 * width)};
  HPEN pen = dashed ? ::ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &brush,
                                     static_cast<DWORD>(dashes.size()), dashes.data())
                    : ::CreatePen(PS_SOLID, 1, colourRef(colour));
  // A system without dash patterns of one's own still has its dashes.
  if (pen == nullptr && dashed) pen = ::CreatePen(PS_DASH, 1, colourRef(colour));
  // Kept so that the pen can be taken out of the context again before it is deleted; GDI doesn't
  // delete an object that is still selected.
  const HGDIOBJ before = ::SelectObject(context, pen);
  // The copies are moved through the viewport origin, which leaves the caller's points untouched.
  // The origin found here is added to each offset and put back at the end.
  POINT origin{};
  ::GetViewportOrgEx(context, &origin);
  // Gives exactly `width` offsets, with the extra one of an even width to the left and above: -1
  // to 1 for 3, -1 to 0 for 2. MapBuffer::paintDots spreads its squares the same way, so dots and
  // lines of one layer line up.
  for (int dy = -(width / 2); dy < width - width / 2; ++dy) {
    for (int dx = -(width / 2); dx < width - width / 2; ++dx) {
      ::SetViewportOrgEx(context, origin.x + dx, origin.y + dy, nullptr);
      ::PolyPolyline(context, points, counts, lines);
    }
  }
  ::SetViewportOrgEx(context, origin.x, origin.y, nullptr);
  ::SelectObject(context, before);
  ::DeleteObject(pen);
}

// The DPI of the window's monitor where the system says (Windows 10 and later, wine), else
// the system's.
UINT windowDpi(HWND window) {
  using GetDpiForWindow = UINT(WINAPI*)(HWND);
  // Through a plain function pointer, which any function pointer converts to and back.
  static const auto getDpiForWindow =
      reinterpret_cast<GetDpiForWindow>(reinterpret_cast<void (*)()>(
          ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  // The function is looked up at run time because linking to it would keep the program from
  // starting on a system that lacks it. A missing function or an answer of 0 leads on to the
  // screen's DPI.
  if (getDpiForWindow != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
  }
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// The dialog's font (the template's 8 point "MS Shell Dlg") at `dpi`.
HFONT dialogFont(UINT dpi) {
  LOGFONTW font{};
  // A negative height asks for the height of the characters without the internal leading, which is
  // how point sizes are meant. 8 points at 96 DPI give -11 (10.67 rounded).
  font.lfHeight = -::MulDiv(8, static_cast<int>(dpi), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  // The view carries no terminating null; the zeros that LOGFONTW was initialised with end the
  // name after its 12 characters.
  std::wstring_view face = L"MS Shell Dlg";
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return ::CreateFontIndirectW(&font);
}

// Measures with `font` selected into a device context of `window`.
template <typename Measure>
int inFont(HWND window, HFONT font, Measure measure) {
  // The context is borrowed for the length of the call: the old font goes back in before the
  // release, so `font` may be deleted afterwards. The callable can also be used for what it
  // stores, as takeDpi does, ignoring the result.
  const HDC context = ::GetDC(window);
  const HGDIOBJ before = ::SelectObject(context, font);
  const int result = measure(context);
  ::SelectObject(context, before);
  ::ReleaseDC(window, context);
  return result;
}

int textWidth(HDC context, const std::wstring& text) {
  SIZE extent{};
  ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
  return static_cast<int>(extent.cx);
}

std::wstring windowText(HWND window) {
  // One character more than the text, for the null that GetWindowTextW writes; the resize to the
  // returned count then drops it. A text of 5 characters needs a buffer of 6 and ends with size 5,
  // and an empty one ends with size 0.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The bounds of a child window in its parent's client coordinates.
RECT childBounds(HWND parent, HWND child) {
  // A RECT is laid out as two POINTs, so both corners are converted in one call; the null source
  // window stands for screen coordinates, which GetWindowRect delivers.
  RECT bounds{};
  ::GetWindowRect(child, &bounds);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// Children start with no size and at the origin, and layOut places them. The control's id travels
// in the menu argument, as Win32 has it for child windows. `parameter` comes out again as
// lpCreateParams in WM_NCCREATE, where canvasProcedure reads it.
HWND createChild(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                 int control, DWORD extendedStyle = 0, void* parameter = nullptr) {
  return ::CreateWindowExW(extendedStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                           0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(control)),
                           ::GetModuleHandleW(nullptr), parameter);
}

std::wstring legendText(const MapContent& content, MapOutcome outcome) {
  return toUtf16(text::mapLegendEntry(text::mapOutcomeName(outcome), content.count(outcome)));
}

}  // namespace

// ---- MapBuffer -----------------------------------------------------------------------------

MapBuffer::~MapBuffer() { release(); }

// The order matters: the bitmap must leave the context before it can be deleted. Copes with a
// half-made buffer, since each handle is tested, and a second call finds only nulls.
void MapBuffer::release() {
  if (m_context != nullptr && m_bitmapBefore != nullptr) ::SelectObject(m_context, m_bitmapBefore);
  if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
  if (m_context != nullptr) ::DeleteDC(m_context);
  m_context = nullptr;
  m_bitmap = nullptr;
  m_bitmapBefore = nullptr;
  // The pixels are part of the bitmap and went with it, so the pointer must not outlive this call.
  m_pixels = nullptr;
  m_width = 0;
  m_height = 0;
}

// Makes a white buffer of at least 1 x 1 pixels, as a DIB can't have an empty side and a canvas
// may be squeezed to nothing. On failure it returns false and leaves the buffer empty, a state
// that paint, copyTo and colourAt each test for.
bool MapBuffer::resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // An unchanged size keeps the bitmap and what is painted on it; any other size loses the
  // contents, so the caller has to have them painted again.
  if (m_context != nullptr && width == m_width && height == m_height) return true;
  release();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  // With 4 bytes a pixel the rows need no padding, which is why a pixel is found at y * m_width +
  // x throughout this class.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_context = ::CreateCompatibleDC(nullptr);
  if (m_context != nullptr) {
    m_bitmap = ::CreateDIBSection(m_context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  // Either step may have failed; release also frees a context that was made without its bitmap.
  if (m_bitmap == nullptr || bits == nullptr) {
    release();
    return false;
  }
  // The context's own first bitmap is kept for release, which needs something to select in place
  // of ours.
  m_bitmapBefore = ::SelectObject(m_context, m_bitmap);
  m_pixels = static_cast<std::uint32_t*>(bits);
  m_width = width;
  m_height = height;
  std::fill_n(m_pixels, static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
              0xffffffU);
  return true;
}

// Renders the whole frame anew on white. The layers go in kPaintOrder, so where two of them meet,
// the later one covers the earlier. `dpi` affects only the widths of lines and marks; the points
// are already in pixels.
void MapBuffer::paint(const MapFrame& frame, UINT dpi) {
  if (m_context == nullptr) return;
  // The bits are written directly only after GDI has done what it was asked.
  ::GdiFlush();
  std::fill_n(m_pixels, static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
              0xffffffU);
  for (const MapOutcome outcome : kPaintOrder) {
    const MapFrame::Layer& layer = frame.layer(outcome);
    const MapStyle style = mapStyle(outcome);
    const int width = scaledForDpi(style.width, dpi);
    if (!layer.counts.empty()) {
      // The points and counts are converted into member vectors, which keep their memory from one
      // frame to the next, so repainting during a drag seldom allocates.
      m_points.resize(layer.points.size());
      std::transform(layer.points.begin(), layer.points.end(), m_points.begin(),
                     [](const PixelPoint& point) {
                       return POINT{point.x, point.y};
                     });
      m_counts.assign(layer.counts.begin(), layer.counts.end());
      strokePolylines(m_context, m_points.data(), m_counts.data(),
                      static_cast<DWORD>(m_counts.size()), style.colour, width, style.dashed);
    }
    // Dots are written straight into the bits, while GDI may still hold back the lines asked for
    // before. Without the flush those lines could land on top of the dots.
    if (!layer.dots.empty()) {
      ::GdiFlush();
      paintDots(layer.dots, style.colour, width);
    }
  }
  paintWarnings(frame.warnings, scaledForDpi(4, dpi), scaledForDpi(1, dpi));
  ::GdiFlush();
}

// Fills a square of `size` pixels around each dot, cut off at the buffer's edges. A dot at x = 10
// with size 3 covers columns 9 to 11; at x = 0 only 0 and 1 remain. For a dot wholly outside, the
// bounds cross and the loops don't run.
void MapBuffer::paintDots(const std::vector<PixelPoint>& dots, std::uint32_t colour, int size) {
  const std::uint32_t pixel = colour & 0xffffffU;
  for (const PixelPoint& dot : dots) {
    const int left = std::max(0, dot.x - size / 2);
    const int top = std::max(0, dot.y - size / 2);
    const int right = std::min(m_width, dot.x - size / 2 + size);
    const int bottom = std::min(m_height, dot.y - size / 2 + size);
    for (int y = top; y < bottom; ++y) {
      std::uint32_t* row =
          m_pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
      for (int x = left; x < right; ++x) row[x] = pixel;
    }
  }
}

void MapBuffer::paintWarnings(const std::vector<PixelPoint>& points, int radius, int outline) {
  // The pixels whose centre lies within half a pixel of the circle, the outer `outline` of
  // them black.
  const int outer = (2 * radius + 1) * (2 * radius + 1);
  // Distances are compared doubled and squared, which puts the half pixel into whole numbers. With
  // radius 4 and outline 1 the limits are 81 and 49: the pixel 3 to the right (36) gets the fill
  // colour, the one 4 to the right (64) is black, and the one at 4, 3 (100) is left alone.
  const int inner = (2 * (radius - outline) + 1) * (2 * (radius - outline) + 1);
  for (const PixelPoint& point : points) {
    for (int dy = -radius; dy <= radius; ++dy) {
      const int y = point.y + dy;
      // Clipping comes before the row's address is formed, so no pointer outside the bitmap arises
      // for a mark that hangs over the top or bottom edge.
      if (y < 0 || y >= m_height) continue;
      std::uint32_t* row =
          m_pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = point.x + dx;
        const int distance = 4 * (dx * dx + dy * dy);  // (2d)^2, against (2r + 1)^2
        if (x < 0 || x >= m_width || distance > outer) continue;
        row[x] = distance > inner ? 0x000000U : kWarningColour;
      }
    }
  }
}

// Copies `area` to the same coordinates in the target, so the buffer's origin has to be the
// canvas's origin. Without a buffer the area is filled white, the colour of an empty map.
void MapBuffer::copyTo(HDC target, const RECT& area) const {
  if (m_context == nullptr) {
    ::FillRect(target, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    return;
  }
  // Cuts the area down to what the buffer has; if nothing is left, nothing is copied.
  const int right = std::min<int>(area.right, m_width);
  const int bottom = std::min<int>(area.bottom, m_height);
  if (right > area.left && bottom > area.top) {
    ::BitBlt(target, area.left, area.top, right - area.left, bottom - area.top, m_context,
             area.left, area.top, SRCCOPY);
  }
}

// Answers white for a point outside and for a missing buffer, the same as for unpainted ground.
// The top byte is masked off because it carries no colour.
std::uint32_t MapBuffer::colourAt(int x, int y) const {
  if (m_pixels == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0xffffff;
  ::GdiFlush();
  return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                  static_cast<std::size_t>(x)] &
         0xffffffU;
}

// ---- MapWindow -----------------------------------------------------------------------------

MapWindow::MapWindow(std::shared_ptr<const MapContent> content, HWND owner)
    : m_model(std::move(content)) {
  // The classes have to be known before CreateWindowExW can name them.
  registerClasses();
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  ::CreateWindowExW(0, kWindowClass,
                    toUtf16(text::mapCaption(text::MapCaption::WindowTitle)).c_str(), style,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                    ::GetModuleHandleW(nullptr), this);
  // m_window was set by windowProcedure while CreateWindowExW was running, not from its result. It
  // is null here if creation failed, and the object then stays without a window.
  if (m_window == nullptr) return;

  // Its first size at the DPI it has, within the work area of the owner's screen, and in
  // the middle of it.
  MONITORINFO screen{};
  // GetMonitorInfoW fails unless the size is filled in beforehand.
  screen.cbSize = sizeof screen;
  ::GetMonitorInfoW(
      ::MonitorFromWindow(owner != nullptr ? owner : m_window, MONITOR_DEFAULTTOPRIMARY), &screen);
  const RECT& work = screen.rcWork;
  // m_dpi is already the window's own, as WM_CREATE has been handled by now. The scaled size is
  // that of the client area, 1500 x 1050 at 144 DPI, and AdjustWindowRectEx adds the frame and
  // caption around it.
  RECT bounds{0, 0, scaledForDpi(kFirstWidth, m_dpi), scaledForDpi(kFirstHeight, m_dpi)};
  ::AdjustWindowRectEx(&bounds, style, FALSE, 0);
  // The window may not be larger than the work area; otherwise centring it would push its caption
  // off the screen.
  const int width = std::min<int>(bounds.right - bounds.left, work.right - work.left);
  const int height = std::min<int>(bounds.bottom - bounds.top, work.bottom - work.top);
  ::SetWindowPos(m_window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(m_window, SW_SHOW);
}

// DestroyWindow sends its messages before it returns, so the members must still be alive here.
// WM_NCDESTROY has then deleted the font and set both m_font and m_window to null. If the user
// closed the window earlier, there is nothing left to do.
MapWindow::~MapWindow() {
  if (m_window != nullptr) ::DestroyWindow(m_window);
  if (m_font != nullptr) ::DeleteObject(m_font);
}

// Restores a minimised window, but only shows one that isn't, since SW_RESTORE would also undo a
// maximised state. Does nothing once the window has been closed.
void MapWindow::bringToFront() {
  if (m_window == nullptr) return;
  ::ShowWindow(m_window, ::IsIconic(m_window) ? SW_RESTORE : SW_SHOW);
  ::SetForegroundWindow(m_window);
}

void MapWindow::registerClasses() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  // Each MapWindow calls this, but classes last as long as the process, so only the first call
  // registers. The two classes are registered together, and finding the first one stands for both.
  if (::GetClassInfoExW(instance, kWindowClass, &known)) return;

  WNDCLASSEXW window{};
  window.cbSize = sizeof window;
  window.lpfnWndProc = windowProcedure;
  window.hInstance = instance;
  // LR_SHARED leaves the icon to the system, so nobody here has to destroy it.
  window.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVANTO),
                                                 IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                 ::GetSystemMetrics(SM_CYICON), LR_SHARED));
  window.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVANTO),
                                                   IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                   ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  window.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // Win32 takes a system colour in place of a brush as its index plus 1, which tells index 0 from
  // no brush.
  window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window.lpszClassName = kWindowClass;
  ::RegisterClassExW(&window);

  // The canvas paints every pixel itself: no background brush.
  WNDCLASSEXW canvas{};
  canvas.cbSize = sizeof canvas;
  canvas.lpfnWndProc = canvasProcedure;
  canvas.hInstance = instance;
  canvas.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  canvas.lpszClassName = kCanvasClass;
  ::RegisterClassExW(&canvas);
}

// Ties the window to its object: the constructor passes `this` as the creation parameter,
// WM_NCCREATE stores it as user data, and each later message is handed to handle.
LRESULT CALLBACK MapWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MapWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // Set this early because handle uses m_window for WM_CREATE and other messages that arrive
    // before CreateWindowExW returns.
    self->m_window = window;
  }
  // Some messages (WM_GETMINMAXINFO) come before WM_NCCREATE.
  auto* self = reinterpret_cast<MapWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = self->handle(message, wParam, lParam);
  // The last message of the window. The handles are cleared only after handle has run, since it
  // still gives m_window to DefWindowProcW; from then on, methods such as bringToFront and layOut
  // see null and return.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->m_window = nullptr;
    self->m_canvas = nullptr;
  }
  return result;
}

// Works as windowProcedure does, with the same object in the canvas's user data, so both
// procedures share its state. m_canvas stays set on WM_NCDESTROY, because handleCanvas needs it
// for DefWindowProcW; the parent's WM_NCDESTROY clears it.
LRESULT CALLBACK MapWindow::canvasProcedure(HWND canvas, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MapWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrW(canvas, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->m_canvas = canvas;
  }
  auto* self = reinterpret_cast<MapWindow*>(::GetWindowLongPtrW(canvas, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(canvas, message, wParam, lParam);
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(canvas, GWLP_USERDATA, 0);
  return self->handleCanvas(message, wParam, lParam);
}

// A case that returns has dealt with its message; one that breaks, and any message not listed,
// goes on to DefWindowProcW.
LRESULT MapWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Must come before createControls, which hands m_font to the controls and whose list asks
      // for its row height in WM_MEASUREITEM while it is being made.
      takeDpi(windowDpi(m_window));
      createControls();
      return 0;
    case WM_SIZE:
      layOut();
      return 0;
    case WM_GETMINMAXINFO: {
      // Room for the side's controls and a map of some size.
      RECT least{
          0, 0,
          2 * unitsX(kMargin) + scaledForDpi(kLeastMapWidth, m_dpi) + unitsX(kMargin) + sideWidth(),
          2 * unitsY(kMargin) + scaledForDpi(kLeastMapHeight, m_dpi) + unitsY(kGap + 10)};
      ::AdjustWindowRectEx(&least, static_cast<DWORD>(::GetWindowLongPtrW(m_window, GWL_STYLE)),
                           FALSE, 0);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      // AdjustWindowRectEx moves the left and top edges below zero, so the size is the difference
      // of the edges and not right and bottom alone.
      limits->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another DPI: the font, the rows of the list, the pens and
      // the layout at the new one, in the place the system suggests.
      takeDpi(LOWORD(wParam));
      ::SendMessageW(::GetDlgItem(m_window, kCheckList), LB_SETITEMHEIGHT, 0,
                     m_baseUnitY + scaledForDpi(2, m_dpi));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      // SetWindowPos leads to WM_SIZE only if the size changes, but the controls need new places
      // for the new font in either case.
      layOut();
      ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      // The canvas may have kept its size in pixels, yet the widths of lines and marks depend on
      // m_dpi, so the picture has to be rendered again.
      redraw();
      return 0;
    }
    // The swatches are painted on the window itself, beside the check boxes; WS_CLIPCHILDREN keeps
    // this painting out of the controls.
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC context = ::BeginPaint(m_window, &paint);
      paintLegendSwatches(context);
      ::EndPaint(m_window, &paint);
      return 0;
    }
    case WM_COMMAND:
      command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MEASUREITEM: {
      // The list of the lines to check, asked while it is made: a row of text.
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The same height as WM_DPICHANGED sets later; the two must agree. A line of 13 pixels gives
      // rows of 15 at 96 DPI.
      item->itemHeight = static_cast<UINT>(m_baseUnitY + scaledForDpi(2, m_dpi));
      return TRUE;
    }
    case WM_DRAWITEM:
      drawCheckEntry(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MOUSEWHEEL: {
      // A wheel turned over the map while a button has the focus: the map takes it.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT area{};
      ::GetClientRect(m_canvas, &area);
      ::ScreenToClient(m_canvas, &at);
      // lParam goes on unchanged, since handleCanvas converts the screen coordinates itself. It
      // answers the message without DefWindowProcW, which would pass the wheel back to the parent
      // and so to this case again.
      if (::PtInRect(&area, at)) return ::SendMessageW(m_canvas, message, wParam, lParam);
      break;
    }
    case WM_NCDESTROY:
      // The children are already gone when this message comes, so no control still uses the font.
      // The null set next keeps the destructor from deleting it twice.
      if (m_font != nullptr) ::DeleteObject(m_font);
      m_font = nullptr;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(m_window, message, wParam, lParam);
}

// Makes the font for `dpi` (96 if it is 0) and measures the base units from it. What was laid out
// earlier keeps its old places until layOut runs again.
void MapWindow::takeDpi(UINT dpi) {
  m_dpi = dpi == 0 ? 96 : dpi;
  const HFONT before = m_font;
  m_font = dialogFont(m_dpi);
  // The dialog's base units of the font: the average width of the letters and the height
  // of a line, as the dialog manager measures them.
  inFont(m_window, m_font, [&](HDC context) {
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(context, &metrics);
    m_baseUnitY = std::max(1, static_cast<int>(metrics.tmHeight));
    const int letters = textWidth(context, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The sum over 52 letters divided by 26 is twice the average, and adding 1 before halving
    // rounds it. A sum of 340 gives 13, then 14 / 2 = 7, for a true average of 6.5.
    m_baseUnitX = std::max(1, (letters / 26 + 1) / 2);
    return 0;
  });
  // Null on the first call, from WM_CREATE, when there are no children yet; createControls then
  // sends them the font.
  if (before != nullptr) {
    // The children let go of the old font first.
    for (HWND child = ::GetWindow(m_window, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    }
    ::DeleteObject(before);
  }
}

// A horizontal dialog unit is a quarter of the base width: 7 units at a base of 6 are 11 pixels
// (10.5 rounded).
int MapWindow::unitsX(int units) const { return ::MulDiv(units, m_baseUnitX, 4); }

// A vertical unit is an eighth of the line height: 7 units at a height of 13 are 11 pixels.
int MapWindow::unitsY(int units) const { return ::MulDiv(units, m_baseUnitY, 8); }

// Makes the controls with their captions and takes the check marks from the model, so that both
// start out in agreement. The captions' counts are read here once.
void MapWindow::createControls() {
  const MapContent& content = m_model.content();
  createChild(m_window, kCanvasClass, L"", 0, kCanvas, 0, this);
  // Read-only, without a border, as the dialog's status line: the text can be copied.
  createChild(m_window, L"EDIT", L"", ES_READONLY | ES_AUTOHSCROLL, kPointerText);

  for (const MapOutcome outcome : kLegendOrder) {
    const HWND entry = createChild(m_window, L"BUTTON", legendText(content, outcome),
                                   BS_AUTOCHECKBOX | WS_TABSTOP, legendControl(outcome));
    ::SendMessageW(entry, BM_SETCHECK, m_model.shown(outcome) ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  const HWND warnings =
      createChild(m_window, L"BUTTON",
                  toUtf16(text::mapLegendEntry(text::mapCaption(text::MapCaption::Warnings),
                                               content.warnings().size())),
                  BS_AUTOCHECKBOX | WS_TABSTOP, kLegendWarnings);
  ::SendMessageW(warnings, BM_SETCHECK, m_model.warningsShown() ? BST_CHECKED : BST_UNCHECKED, 0);

  createChild(m_window, L"BUTTON", toUtf16(text::mapCaption(text::MapCaption::ShowAll)),
              BS_PUSHBUTTON | WS_TABSTOP, kShowAll);
  createChild(m_window, L"STATIC", toUtf16(text::mapCaption(text::MapCaption::LinesToCheck)),
              SS_LEFT, kChecksHeading);
  // A list without items of its own: it knows their number, and each row is named when it
  // is drawn, so that a list of many thousand lines costs nothing to fill.
  const HWND list = createChild(
      m_window, L"LISTBOX", L"",
      LBS_NOTIFY | LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
      kCheckList, WS_EX_CLIENTEDGE);
  ::SendMessageW(list, LB_SETCOUNT, content.linesToCheck().size(), 0);
  // With no line to check, Previous and Next are disabled, and nothing here enables them later.
  const bool anyToCheck = !content.linesToCheck().empty();
  for (const auto& [control, caption] : {std::pair{kPrevious, text::MapCaption::Previous},
                                         std::pair{kNext, text::MapCaption::Next}}) {
    const HWND button = createChild(m_window, L"BUTTON", toUtf16(text::mapCaption(caption)),
                                    BS_PUSHBUTTON | WS_TABSTOP, control);
    ::EnableWindow(button, anyToCheck ? TRUE : FALSE);
  }

  // A new control writes in the old system font until it is sent another one.
  for (HWND child = ::GetWindow(m_window, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  }
}

int MapWindow::sideWidth() const {
  // The size limits can be asked for before takeDpi has made a font or any caption can be
  // measured; the least width has to do then.
  if (m_window == nullptr || m_font == nullptr) return unitsX(120);
  // The widest of the legend's entries (a swatch, the check box, its text), the show-all
  // button, and the two buttons below the list side by side.
  const int boxWidth = ::GetSystemMetrics(SM_CXMENUCHECK) + unitsX(4);
  const int captionMargin = unitsX(8);
  const auto caption = [&](int control) { return windowText(::GetDlgItem(m_window, control)); };
  return inFont(m_window, m_font, [&](HDC context) {
    int width = unitsX(120);
    // Walks over the ids one by one, so kLegendWarnings may not be greater than kLegendFirst, or
    // captions would go unmeasured.
    for (int control = kLegendWarnings; control < kLegendFirst + static_cast<int>(kMapOutcomeCount);
         ++control) {
      // The 16 units are the swatch's column, which layOut and paintLegendSwatches count the same
      // way; a change in one place needs the others.
      width = std::max(width, unitsX(16) + boxWidth + textWidth(context, caption(control)));
    }
    width = std::max(width, textWidth(context, caption(kShowAll)) + captionMargin);
    width = std::max(width, textWidth(context, caption(kChecksHeading)));
    // Both buttons get the width of the wider caption, because layOut splits the side evenly after
    // taking off the gap.
    width = std::max(width, 2 * (std::max(textWidth(context, caption(kPrevious)),
                                          textWidth(context, caption(kNext))) +
                                 captionMargin) +
                                unitsX(kGap));
    return width;
  });
}

// Places all controls for the current client size: the side at its measured width on the right,
// the map in what remains. Resizing the canvas brings it WM_SIZE and so a new buffer.
void MapWindow::layOut() {
  if (m_window == nullptr || m_canvas == nullptr) return;
  RECT client{};
  ::GetClientRect(m_window, &client);
  const int marginX = unitsX(kMargin);
  const int marginY = unitsY(kMargin);
  const int side = sideWidth();
  // In a very narrow window the side stays at the left margin and runs out on the right; the map's
  // width then falls below zero, which `place` turns into 0.
  const int sideLeft = std::max<int>(marginX, client.right - marginX - side);
  const auto place = [&](int control, int x, int y, int width, int height) {
    ::SetWindowPos(::GetDlgItem(m_window, control), nullptr, x, y, std::max(0, width),
                   std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
  };

  // The map and the pointer's text below it.
  const int textHeight = unitsY(10);
  // Three margins lie across the window: left, right and between the map and the side. With a
  // client width of 1000, margins of 11 and a side of 200, the side starts at 789 and the map is
  // 767 wide. WM_GETMINMAXINFO adds up the same parts.
  const int mapWidth = sideLeft - marginX - marginX;
  const int mapHeight = client.bottom - 2 * marginY - unitsY(kGap) - textHeight;
  place(kCanvas, marginX, marginY, mapWidth, mapHeight);
  place(kPointerText, marginX, marginY + mapHeight + unitsY(kGap), mapWidth, textHeight);

  // The side, from the top: the legend (each entry behind its swatch), show all, the list
  // of the lines to check with previous and next below it.
  int y = marginY;
  const int swatch = unitsX(16);
  for (const MapOutcome outcome : kLegendOrder) {
    place(legendControl(outcome), sideLeft + swatch, y, side - swatch, unitsY(10));
    y += unitsY(12);
  }
  place(kLegendWarnings, sideLeft + swatch, y, side - swatch, unitsY(10));
  y += unitsY(12) + unitsY(kGap);
  place(kShowAll, sideLeft, y, side, unitsY(14));
  y += unitsY(14) + unitsY(12);
  place(kChecksHeading, sideLeft, y, side, unitsY(9));
  y += unitsY(9) + unitsY(2);
  // The buttons hang from the bottom edge while the rest is stacked from the top, so the list
  // between them takes up the change in height.
  const int buttonsTop = client.bottom - marginY - unitsY(14);
  const int buttonWidth = (side - unitsX(kGap)) / 2;
  place(kCheckList, sideLeft, y, side, buttonsTop - unitsY(kGap) - y);
  place(kPrevious, sideLeft, buttonsTop, buttonWidth, unitsY(14));
  // Measured back from the right edge, so a pixel lost in halving the width widens the gap instead
  // of leaving the edge ragged.
  place(kNext, sideLeft + side - buttonWidth, buttonsTop, buttonWidth, unitsY(14));
  ::InvalidateRect(m_window, nullptr, TRUE);  // the swatches
}

// Reads the positions back from the check boxes, so the swatches follow wherever layOut has put
// them. The window has to be invalidated after a move, as layOut does.
void MapWindow::paintLegendSwatches(HDC context) const {
  // Of the 16 units before each check box 12 are drawn on, which leaves 4 free in front of the
  // box.
  const int length = unitsX(12);
  const auto swatchAt = [&](int control) {
    const RECT entry = childBounds(m_window, ::GetDlgItem(m_window, control));
    return POINT{entry.left - unitsX(16), (entry.top + entry.bottom) / 2};
  };
  for (const MapOutcome outcome : kLegendOrder) {
    const MapStyle style = mapStyle(outcome);
    const POINT at = swatchAt(legendControl(outcome));
    // As the Qt view's swatches: a short line three pixels wide; the dashed one two pixels
    // wide, so that its dashes show within the swatch.
    const std::array<POINT, 2> line = {at, POINT{at.x + length, at.y}};
    const DWORD count = 2;
    strokePolylines(context, line.data(), &count, 1, style.colour,
                    scaledForDpi(style.dashed ? 2 : 3, m_dpi), style.dashed);
  }
  const POINT at = swatchAt(kLegendWarnings);
  const int radius = scaledForDpi(4, m_dpi);
  const HPEN pen = ::CreatePen(PS_SOLID, scaledForDpi(1, m_dpi), RGB(0, 0, 0));
  const HBRUSH brush = ::CreateSolidBrush(colourRef(kWarningColour));
  const HGDIOBJ penBefore = ::SelectObject(context, pen);
  const HGDIOBJ brushBefore = ::SelectObject(context, brush);
  // Ellipse leaves out the right and bottom edges of its bounds, hence the + 1 there: with radius
  // 4 around 20 it covers 16 to 24, evenly on both sides.
  const int middle = at.x + length / 2;
  ::Ellipse(context, middle - radius, at.y - radius, middle + radius + 1, at.y + radius + 1);
  ::SelectObject(context, brushBefore);
  ::SelectObject(context, penBefore);
  ::DeleteObject(brush);
  ::DeleteObject(pen);
}

void MapWindow::drawCheckEntry(const DRAWITEMSTRUCT& item) const {
  if (item.CtlID != static_cast<UINT>(kCheckList)) return;
  RECT row = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // A list without rows can still be asked to draw its focus, with -1 for the row; then only the
  // focus rectangle is drawn.
  if (item.itemID != static_cast<UINT>(-1)) {
    ::FillRect(item.hDC, &row, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const std::span<const std::uint32_t> lines = m_model.content().linesToCheck();
    // The list knows only a number of rows, so the row's index is checked against the model's
    // lines before it is used to look one up.
    if (item.itemID < lines.size()) {
      const std::wstring entry =
          toUtf16(text::mapCheckEntry(m_model.content().facts(lines[item.itemID])));
      const HGDIOBJ before = ::SelectObject(item.hDC, m_font);
      ::SetBkMode(item.hDC, TRANSPARENT);
      ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      RECT textArea = row;
      textArea.left += unitsX(2);
      ::DrawTextW(item.hDC, entry.c_str(), static_cast<int>(entry.size()), &textArea,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      ::SelectObject(item.hDC, before);
    }
  }
  if ((item.itemState & ODS_FOCUS) != 0) ::DrawFocusRect(item.hDC, &row);
}

void MapWindow::command(int control, int notification) {
  // Notification codes are numbered separately for each class of control, so the list is dealt
  // with before any code is read as a button's.
  if (control == kCheckList) {
    if (notification != LBN_SELCHANGE) return;
    const LRESULT chosen = ::SendMessageW(::GetDlgItem(m_window, kCheckList), LB_GETCURSEL, 0, 0);
    if (chosen == LB_ERR) return;
    const auto position = static_cast<std::size_t>(chosen);
    // A choice that is already the current check isn't shown again.
    if (m_model.currentCheck() != position) m_model.showCheck(position);
    redraw();
    return;
  }
  if (notification != BN_CLICKED) return;
  // These boxes toggle themselves before they send BN_CLICKED, so what is read here is the new
  // state.
  const auto checked = [&] {
    return ::SendMessageW(::GetDlgItem(m_window, control), BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  switch (control) {
    case kShowAll:
      m_model.showAll();
      redraw();
      return;
    case kPrevious:
      m_model.previousCheck();
      showCurrentCheck();
      return;
    case kNext:
      m_model.nextCheck();
      showCurrentCheck();
      return;
    case kLegendWarnings:
      m_model.setWarningsShown(checked());
      redraw();
      return;
    default:
      break;
  }
  // The reverse of the legend's numbering: the distance from kLegendFirst is the outcome's value,
  // so kLegendFirst + 2 stands for the outcome numbered 2. The range test comes first, as other
  // ids would make no valid outcome.
  if (control >= kLegendFirst && control < kLegendFirst + static_cast<int>(kMapOutcomeCount)) {
    m_model.setShown(static_cast<MapOutcome>(control - kLegendFirst), checked());
    redraw();
  }
}

// Brings the list into line with the model after Previous or Next. LB_SETCURSEL sends no
// LBN_SELCHANGE, so this doesn't come back through command.
void MapWindow::showCurrentCheck() {
  if (const std::optional<std::size_t> current = m_model.currentCheck()) {
    ::SendMessageW(::GetDlgItem(m_window, kCheckList), LB_SETCURSEL, *current, 0);
  }
  redraw();
}

// Renders nothing itself, so several changes before the next WM_PAINT cost one rendering. When the
// canvas is merely uncovered, m_stale stays false and the finished bitmap is copied again.
void MapWindow::redraw() {
  m_stale = true;
  if (m_canvas != nullptr) ::InvalidateRect(m_canvas, nullptr, FALSE);
}

// ---- The canvas ----------------------------------------------------------------------------

LRESULT MapWindow::handleCanvas(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      canvasResized(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the buffer covers it all
    case WM_PAINT:
      paintCanvas();
      return 0;
    case WM_LBUTTONDOWN:
      // The map takes the focus, and with it the wheel.
      ::SetFocus(m_canvas);
      ::SetCapture(m_canvas);
      // The drag's last position; that it is set means a drag is on. With the mouse captured,
      // moves keep coming from outside the canvas, with coordinates that can be negative, hence
      // the signed GET_X_LPARAM and GET_Y_LPARAM.
      m_dragFrom = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
      return 0;
    case WM_MOUSEMOVE:
      pointerMoved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), (wParam & MK_LBUTTON) != 0);
      return 0;
    case WM_LBUTTONUP:
      // Doesn't end the drag directly: ReleaseCapture brings WM_CAPTURECHANGED, which does. A drag
      // cut short because another window takes the capture ends in that same place.
      if (::GetCapture() == m_canvas) ::ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      m_dragFrom.reset();
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      return 0;
    case WM_MOUSEWHEEL: {
      // In screen coordinates.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ::ScreenToClient(m_canvas, &at);
      // Kept as a fraction for wheels that report less than a notch at a time: three steps of 40
      // zoom by 1.25 together, just as one of 120. A turn of -120 gives a factor of 0.8, the exact
      // way back.
      const double notches =
          static_cast<double>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<double>(WHEEL_DELTA);
      if (notches != 0) {
        m_model.zoom(std::pow(kZoomPerNotch, notches), at.x, at.y);
        redraw();
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      // A request for WM_MOUSELEAVE is used up once it has been answered, so the next move has to
      // make a new one.
      m_trackingLeave = false;
      setPointerText(L"");
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(m_canvas, message, wParam, lParam);
}

void MapWindow::canvasResized(int width, int height) {
  m_model.setViewSize(width, height);
  m_buffer.resize(width, height);
  // The whole map once the canvas has its size, unless a line to check was shown meanwhile.
  if (!m_fitted && width > 1 && height > 1) {
    // Happens once, at the first real size; m_fitted then keeps later resizes from throwing away
    // the user's zoom and position.
    if (!m_model.currentCheck()) m_model.showAll();
    m_fitted = true;
  }
  redraw();
}

void MapWindow::paintCanvas() {
  PAINTSTRUCT paint{};
  const HDC context = ::BeginPaint(m_canvas, &paint);
  // m_frame is filled anew and then rendered, both only when something has changed. The copy that
  // follows is limited to the part of the canvas that needs painting.
  if (m_stale) {
    m_model.paint(m_frame);
    m_buffer.paint(m_frame, m_dpi);
    m_stale = false;
  }
  m_buffer.copyTo(context, paint.rcPaint);
  ::EndPaint(m_canvas, &paint);
}

void MapWindow::pointerMoved(int x, int y, bool leftButton) {
  // The button is tested as well, so that a move without it never pans. While dragging, the text
  // under the map stays as it was.
  if (m_dragFrom && leftButton) {
    m_model.pan(x - m_dragFrom->x, y - m_dragFrom->y);
    // Each move pans only by the step since the one before: from 100, 100 to 103, 98 is a pan by
    // 3, -2. Without this the distance would be added again at each move.
    m_dragFrom = POINT{x, y};
    redraw();
    return;
  }
  if (!m_trackingLeave) {
    TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, m_canvas, 0};
    // If the request fails the flag stays false, and the next move tries again.
    m_trackingLeave = ::TrackMouseEvent(&leave) != FALSE;
  }
  const std::optional<MapHit> hit = m_model.hitAt(x, y);
  setPointerText(hit ? toUtf16(m_model.describe(*hit)) : std::wstring());
}

// Called at each move of the pointer, so an unchanged text is dropped here to spare the control
// needless repainting. m_pointerText has to match what the control shows, so its text should be
// set only through this method.
void MapWindow::setPointerText(const std::wstring& text) {
  if (text == m_pointerText) return;
  m_pointerText = text;
  ::SetDlgItemTextW(m_window, kPointerText, text.c_str());
}

}  // namespace orvanto::app::win32
