/*
 * Subclasses a dialog push button, makes it owner-drawn and paints it entirely itself. Attach
 * resets every member except the style, builds the fonts and copies the colour table;
 * ProcessWindowMessage then tracks the hovered, focused and pressed state bits from mouse, capture
 * and focus messages and repaints on each change. Paint draws the whole button into an off-screen
 * buffer and copies it out. DrawButton layers a base face (either a state background or a snapshot
 * of the parent's pixels), then state backgrounds, then an icon and up to two labels placed by
 * LayoutIconButton. The buffer and snapshot are made lazily and must be discarded whenever the
 * size, DPI or system settings change; a left-button release over the button sends BN_CLICKED to
 * the parent.
 */
#include "ui/icon_button.h"

#include <commctrl.h>

#include <optional>

#include "app/window_text.h"
#include "ui/control_layout.h"
#include "ui/dpi.h"
#include "ui/toolkit/app_module.h"

namespace {
// The colour table every attached button starts with, rows normal, hover, pressed, disabled.
constexpr COLORREF kAttachedColours[CIconButton::kColourStates][CIconButton::kColourRoles] = {
    {RGB(255, 255, 255), RGB(220, 220, 220), RGB(220, 220, 220), RGB(170, 170, 170), RGB(255, 255, 255),
     RGB(255, 0, 0)},
    {RGB(255, 255, 255), RGB(240, 240, 240), RGB(220, 220, 220), RGB(170, 170, 170), RGB(255, 255, 255),
     RGB(255, 0, 0)},
    {RGB(255, 255, 255), RGB(240, 240, 240), RGB(170, 170, 170), RGB(220, 220, 220), RGB(255, 255, 255),
     RGB(255, 0, 0)},
    {RGB(255, 255, 255), RGB(220, 220, 220), RGB(220, 220, 220), RGB(220, 220, 220), RGB(255, 255, 255),
     RGB(255, 0, 0)},
};
// Height of the second line's font in 96-DPI pixels; Attach scales it with the DPI just read from
// the window, which is also the DPI its font record is kept for.
constexpr LONG kSecondTextHeight = 13;

// Takes the record by value so callers can pass a modified copy; a failed creation yields null,
// which DrawLabel treats as no font.
HFONT MakeFont(LOGFONTA font) {
    return ::CreateFontIndirectA(&font);
}
}  // namespace

CIconButton::~CIconButton() {
    DiscardImages();
}

// Order matters: m_dpi must be set before Scaled is used for the second line's height, and both
// records must be filled before MakeFonts builds the four fonts.
BOOL CIconButton::Attach(HWND button) {
    const BOOL subclassed = SubclassWindow(button);
    if (!subclassed) return FALSE;  // without a window there is nothing to set up
    ::SetWindowLongPtrA(button, GWL_STYLE, ::GetWindowLongPtrA(button, GWL_STYLE) | BS_OWNERDRAW);

    // The parent's font is made for the DPI of the window the button sits in.
    m_dpi = m_fontRecordDpi = WindowDpi(button);
    m_caption = GetWindowTextString(button);
    m_captionColour = RGB(0, 0, 0);
    m_captionFontRecord = ParentFontRecord(button);
    m_captionFontRecord.lfWeight = kHeavyFontWeight;

    // -1 means no fixed position; DrawButton scales only non-negative values, so a negative one
    // reaches the layout unchanged.
    m_captionX = m_captionY = -1;
    m_secondText.clear();
    m_secondTextColour = RGB(0, 0, 0);
    m_secondTextFontRecord = ParentFontRecord(button);
    m_secondTextFontRecord.lfHeight = Scaled(kSecondTextHeight);
    MakeFonts();

    // A shared system icon (null instance), so it is not destroyed.
    m_icon = ::LoadIconA(nullptr, IDI_QUESTION);
    // Clears only these three bits; any other bits of m_state survive re-attaching.
    m_state &= ~(kHovered | kFocused | kPressed);
    m_iconMargin = 20;
    m_iconGap = 10;
    m_secondLineOffset = 3;
    m_iconWidth = m_iconHeight = 32;
    m_disabledTextColour = RGB(192, 192, 192);
    m_handCursor = ::LoadCursorA(nullptr, IDC_HAND);

    // Both tables have the same shape, so the loop copies every entry and overwrites any colours
    // set before attaching.
    static_assert(sizeof(m_colours) == sizeof(kAttachedColours));
    for (int row = 0; row < kColourStates; ++row) {
        for (int role = 0; role < kColourRoles; ++role) m_colours[row][role] = kAttachedColours[row][role];
    }
    m_cornerWidth = m_cornerHeight = 4;

    CreateTooltip();
    m_hoverTextColour = RGB(255, 0, 0);
    // With these cleared, DrawIconImage always falls back to m_icon until a state icon is set.
    m_hoverIcon = m_disabledIcon = m_pressedIcon = nullptr;
    return subclassed;
}

// lfWeight 0 lets the font mapper choose its default weight; the invalidation repaints on the next
// WM_PAINT rather than at once.
void CIconButton::MakeCaptionFontsRegular() {
    m_captionFontRecord.lfWeight = 0;
    MakeFonts();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CIconButton::SetDpi(UINT dpi) {
    // Skipping an unchanged DPI avoids rebuilding fonts and discarding the images; otherwise the
    // images were drawn at the old scale and must go.
    if (dpi == m_dpi) return;
    m_dpi = dpi;
    MakeFonts();
    DiscardImages();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Each font plainly and underlined, from its record at the button's DPI.
void CIconButton::MakeFonts() {
    // Each call scales the record kept at m_fontRecordDpi, so repeated DPI changes do not
    // accumulate rounding.
    LOGFONTA font = FontRecordAtDpi(m_captionFontRecord, m_fontRecordDpi, m_dpi);
    m_captionFont.reset(MakeFont(font));
    font.lfUnderline = 1;
    m_captionHoverFont.reset(MakeFont(font));
    // Reassigning the whole record also resets lfUnderline, so the plain second-line font is not
    // underlined.
    font = FontRecordAtDpi(m_secondTextFontRecord, m_fontRecordDpi, m_dpi);
    m_secondTextFont.reset(MakeFont(font));
    font.lfUnderline = 1;
    m_secondTextHoverFont.reset(MakeFont(font));
}

void CIconButton::Repaint() {
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
}

// A tooltip with one tool and no text: the button relays its mouse messages to it, but no tip shows.
void CIconButton::CreateTooltip() {
    const HINSTANCE instance = g_appModule.GetModuleInstance();
    // The button is the tooltip's owner, so the tooltip goes with it.
    m_tooltip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, m_hWnd, nullptr, instance, nullptr);
    // Without a tooltip nothing else fails: RelayToTooltip checks the handle before every relay.
    if (!m_tooltip) return;
    ::SendMessageA(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    // lpszText is a non-const pointer, hence a writable empty buffer rather than a literal.
    char noText[] = "";
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // TTF_IDISHWND makes uId the button's handle, so the tool covers the whole button and hwnd
    // names its parent.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = ::GetParent(m_hWnd);
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.hinst = instance;
    tool.lpszText = noText;
    ::SendMessageA(m_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CIconButton::RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!::IsWindow(m_tooltip)) return;
    // Time and point are left zero; the relay carries the button as the message's window.
    MSG relayed = {m_hWnd, message, wParam, lParam, 0, {0, 0}};
    ::SendMessageA(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void CIconButton::SetStateBit(DWORD bit, bool on) {
    m_state = on ? (m_state | bit) : (m_state & ~bit);
}

bool CIconButton::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;  // the paint covers every pixel
        return true;
    case WM_PAINT:
    // WM_PRINTCLIENT supplies its context in wParam; WM_PAINT paints through BeginPaint.
    case WM_PRINTCLIENT: Paint(message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr); return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        SetStateBit(kFocused, message == WM_SETFOCUS);
        Repaint();
        return false;
    case WM_LBUTTONDOWN:
        ::SetCapture(m_hWnd);
        if (::GetCapture() == m_hWnd) {
            SetStateBit(kPressed, true);
            Repaint();
        }
        return true;  // not passed on, so a click never takes the keyboard focus
    case WM_LBUTTONUP: OnLButtonUp(); return true;
    // Any loss of capture, including the ReleaseCapture in OnLButtonUp, drops the pressed look so
    // the button never stays pushed.
    case WM_CAPTURECHANGED:
        if (m_state & kPressed) {
            SetStateBit(kPressed, false);
            Repaint();
        }
        return false;
    // The enabled state is read at paint time, so a repaint is all that is needed.
    case WM_ENABLE: Repaint(); return false;
    case WM_MOUSEMOVE:
        OnMouseMove(lParam);
        RelayToTooltip(message, wParam, lParam);
        return false;
    // Arrives once per TrackMouseEvent request; the callback is told 0 even when the hover bit was
    // already clear.
    case WM_MOUSELEAVE:
        if (m_state & kHovered) {
            SetStateBit(kHovered, false);
            Repaint();
        }
        if (m_hoverCallback) m_hoverCallback(0, this, m_hoverCallbackValue);
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP: return wParam == VK_SPACE;  // the space bar never presses the button
    case WM_SETCURSOR:
        // Only with the style bit and a loaded cursor; otherwise the previous procedure picks the
        // cursor.
        if ((m_style & kHandCursor) && m_handCursor) {
            ::SetCursor(m_handCursor);
            result = TRUE;
            return true;
        }
        return false;
    // Both images are sized to the old client area, so they are made again on the next paint.
    case WM_SIZE: DiscardImages(); return true;
    case WM_SETTINGCHANGE: DiscardImages(); return false;
    case WM_NCDESTROY: DiscardImages(); return false;
    default:
        // WM_MOUSEMOVE is relayed in its own case; this forwards the other mouse messages, such as
        // button presses.
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) RelayToTooltip(message, wParam, lParam);
        return false;
    }
}

void CIconButton::OnMouseMove(LPARAM lParam) {
    // While captured, the pressed look follows the pointer: dragging off the window clears
    // kPressed, so the release there sends no click.
    if (::GetCapture() == m_hWnd) {
        // The short casts keep negative coordinates: a pointer 5 pixels left of the client area
        // gives LOWORD 0xFFFB, read as -5.
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(m_hWnd, &point);
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        const bool inside = ::PtInRect(&window, point) != FALSE;
        if (inside != ((m_state & kPressed) != 0)) {
            SetStateBit(kPressed, inside);
            Repaint();
        }
    } else if (!(m_state & kHovered)) {
        SetStateBit(kHovered, true);
        Repaint();
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
    // Called on every move, captured or not.
    if (m_hoverCallback) m_hoverCallback(1, this, m_hoverCallbackValue);
}

void CIconButton::OnLButtonUp() {
    if (::GetCapture() != m_hWnd) return;
    // Read before ReleaseCapture, because the WM_CAPTURECHANGED it triggers clears kPressed.
    const bool releasedOverButton = (m_state & kPressed) != 0;
    ::ReleaseCapture();  // WM_CAPTURECHANGED repaints the button unpressed first
    if (releasedOverButton) {
        const WPARAM command = MAKEWPARAM(::GetDlgCtrlID(m_hWnd), BN_CLICKED);
        ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, command, reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CIconButton::DiscardImages() {
    // Both canvases are made again lazily, by Paint and DrawParentSnapshot.
    m_snapshot.Reset();
    m_buffer.Reset();
}

// target: the context of WM_PRINTCLIENT, or null to paint the window itself.
void CIconButton::Paint(HDC target) {
    std::optional<PaintGuard> paint;
    if (!target) paint.emplace(m_hWnd);
    const HDC dc = target ? target : paint->get();
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // A new buffer starts as a copy of what the target shows, so a parent snapshot that cannot be
    // taken leaves those pixels behind the drawing.
    if (!m_buffer && m_buffer.Create(dc, width, height)) {
        ::BitBlt(m_buffer.dc(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
    }
    // If the buffer cannot be made nothing is drawn, and since WM_ERASEBKGND claims the erase, the
    // old pixels stay.
    if (m_buffer) {
        DrawButton(m_buffer.dc(), width, height);
        ::BitBlt(dc, 0, 0, width, height, m_buffer.dc(), 0, 0, SRCCOPY);
    }
}

void CIconButton::DrawButton(HDC dc, int width, int height) {
    const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    // Later layers paint over earlier ones, so the last matching state wins: hovered and pressed
    // with both style bits shows the pressed colours.
    if (m_style & kNormalBackground) {
        DrawStateBackground(dc, width, height, kNormalColours);
    } else {
        DrawParentSnapshot(dc, width, height);
    }
    if ((m_state & kHovered) && (m_style & kHoverBackground)) DrawStateBackground(dc, width, height, kHoverColours);
    if ((m_state & kPressed) && (m_style & kPressedBackground)) DrawStateBackground(dc, width, height, kPressedColours);
    if (!enabled && (m_style & kDisabledBackground)) DrawStateBackground(dc, width, height, kDisabledColours);

    IconButtonLayoutInput in;
    in.width = width;
    in.height = height;
    in.hasIcon = m_icon != nullptr;
    in.iconWidth = Scaled(m_iconWidth);
    in.iconHeight = Scaled(m_iconHeight);
    in.iconMargin = Scaled(m_iconMargin);
    in.iconGap = Scaled(m_iconGap);
    in.secondLineOffset = Scaled(m_secondLineOffset);
    in.stacked = (m_style & kStacked) != 0;
    in.captionEmpty = m_caption.empty();
    in.secondTextEmpty = m_secondText.empty();
    // Only a fixed position is scaled; -1 must stay -1.
    in.captionX = m_captionX >= 0 ? Scaled(m_captionX) : m_captionX;
    in.captionY = m_captionY >= 0 ? Scaled(m_captionY) : m_captionY;
    in.pressed = (m_state & kPressed) != 0;
    in.pressOffset = Scaled(1);
    in.prefixFormat = m_noPrefix ? DT_NOPREFIX : 0;
    const IconButtonLayout layout = LayoutIconButton(in);

    const bool hovered = (m_state & kHovered) != 0;
    if (m_icon) DrawIconImage(dc, layout.icon);
    if (!m_caption.empty()) {
        const bool hoverFont = (m_style & kCaptionHoverFont) && hovered;
        DrawLabel(dc, m_caption, layout.caption, layout.captionFormat, TextColour(m_captionColour),
                  hoverFont ? m_captionHoverFont.get() : m_captionFont.get());
    }
    // A stacked button never draws the second line.
    if (!m_secondText.empty() && !in.stacked) {
        const bool hoverFont = (m_style & kSecondTextHoverFont) && hovered;
        DrawLabel(dc, m_secondText, layout.secondLine, layout.secondLineFormat, TextColour(m_secondTextColour),
                  hoverFont ? m_secondTextHoverFont.get() : m_secondTextFont.get());
    }
}

COLORREF CIconButton::TextColour(COLORREF enabledColour) const {
    // Disabled takes priority over the hover colour, which takes priority over the given colour.
    if (!::IsWindowEnabled(m_hWnd)) return m_disabledTextColour;
    if ((m_state & kHovered) && (m_style & kHoverTextColour)) return m_hoverTextColour;
    return enabledColour;
}

// The face of an unfilled button is what the parent shows behind it, captured once while visible.
void CIconButton::DrawParentSnapshot(HDC dc, int width, int height) {
    const HWND parent = ::GetParent(m_hWnd);
    // Taken once while the parent is visible and reused until DiscardImages; the button's window
    // rectangle is mapped to the parent's client coordinates to find the pixels behind it.
    if (!m_snapshot && ::IsWindowVisible(parent)) {
        const WindowDcGuard parentDc(parent);
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&window), 2);
        if (parentDc && m_snapshot.Create(parentDc.get(), width, height)) {
            ::BitBlt(m_snapshot.dc(), 0, 0, width, height, parentDc.get(), window.left, window.top, SRCCOPY);
        }
    }
    if (m_snapshot) ::BitBlt(dc, 0, 0, width, height, m_snapshot.dc(), 0, 0, SRCCOPY);
}

void CIconButton::DrawStateBackground(HDC dc, int width, int height, ColourState row) {
    const COLORREF* colour = m_colours[row];
    const RECT client = {0, 0, width, height};
    const int line = Scaled(1);  // the width of every border line
    if (m_style & kRounded) {
        const int cornerWidth = Scaled(m_cornerWidth);
        const int cornerHeight = Scaled(m_cornerHeight);
        // The whole rectangle gets the corner colour first; the gradient is then clipped to the
        // rounded region, so only the corners keep it.
        FillSolidRect(dc, client, colour[kCornerFill]);
        {
            unique_hgdiobj region(::CreateRoundRectRgn(0, 0, width, height, cornerWidth, cornerHeight));
            ::SelectClipRgn(dc, static_cast<HRGN>(region.get()));
            FillGradientRect(dc, client, colour[kGradientTop], colour[kGradientBottom], TRUE);
            ::SelectClipRgn(dc, nullptr);
        }
        {
            const LOGBRUSH hollow = {BS_NULL, 0, 0};
            unique_hgdiobj pen(::CreatePen(PS_INSIDEFRAME, line, colour[kBorder]));
            unique_hgdiobj brush(::CreateBrushIndirect(&hollow));
            SelectObjectGuard selectPen(dc, pen.get());
            SelectObjectGuard selectBrush(dc, brush.get());
            // The outline leaves the last column and row free, as it does at 96 DPI.
            ::RoundRect(dc, 0, 0, width - line, height - line, cornerWidth, cornerHeight);
        }
        if (m_style & kInnerFrame) {
            FrameRectangle(dc, {line, line, width - 2 * line, height - 2 * line}, colour[kInnerFrameColour], line);
        }
        return;
    }
    FillGradientRect(dc, client, colour[kGradientTop], colour[kGradientBottom], TRUE);
    if (m_style & kEdge3D) {
        FillSolidRect(dc, {0, 0, width - line, line}, colour[kBorder]);
        FillSolidRect(dc, {0, 0, line, height - line}, colour[kBorder]);
        FillSolidRect(dc, {width - line, 0, width, height}, colour[kDarkEdge]);
        FillSolidRect(dc, {0, height - line, width, height}, colour[kDarkEdge]);
    } else {
        FrameRectangle(dc, client, colour[kBorder], line);
    }
}

void CIconButton::DrawIconImage(HDC dc, const RECT& rect) {
    const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    // Priority is hover, then pressed, then disabled: a hovered, pressed button shows the hover
    // icon when one is set.
    HICON icon = m_icon;
    if (m_hoverIcon && (m_state & kHovered)) {
        icon = m_hoverIcon;
    } else if (m_pressedIcon && (m_state & kPressed)) {
        icon = m_pressedIcon;
    } else if (m_disabledIcon && !enabled) {
        icon = m_disabledIcon;
    }
    DrawIconSized(dc, icon, rect);
}

void CIconButton::DrawLabel(HDC dc, const std::string& text, const RECT& rect, UINT format, COLORREF colour,
                            HGDIOBJ font) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    // A copy, because the drawing call takes a non-const rectangle and the parameter is const.
    RECT area = rect;
    if (!font) {  // a missing font leaves the buffer's current one in use
        DrawProgramText(dc, text, &area, format);
        return;
    }
    SelectObjectGuard selectFont(dc, font);
    DrawProgramText(dc, text, &area, format);
}
