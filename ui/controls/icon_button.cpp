#include "ui/controls/icon_button.h"

#include <optional>

#include "app/window_text.h"
#include "ui/look/dpi.h"

namespace {
constexpr int kCornerSize = 4;  // the outline's rounded corners, at 96 DPI

// The dialog manager hands a key to the button only when the button asks for that very message.
bool IsEnterKey(const MSG* message) {
    if (!message) return false;
    return (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) ||
           (message->message == WM_CHAR && message->wParam == '\r');
}
}  // namespace

IconButton::~IconButton() {
    m_buffer.Reset();
}

BOOL IconButton::Attach(HWND button) {
    const BOOL subclassed = SubclassWindow(button);
    if (!subclassed) return FALSE;  // without a window there is nothing to set up
    ::SetWindowLongPtrA(button, GWL_STYLE, ::GetWindowLongPtrA(button, GWL_STYLE) | BS_OWNERDRAW);

    // The parent's font is made for the DPI of the window the button sits in.
    m_dpi = m_fontRecordDpi = WindowDpi(button);
    m_caption = GetWindowTextString(button);
    m_captionFontRecord = ParentFontRecord(button);
    m_captionFontRecord.lfWeight = 0;  // regular, whatever the dialog font's weight
    MakeFont();
    m_state = ::GetFocus() == button ? kFocused : 0;
    m_spaceDown = false;
    return subclassed;
}

void IconButton::SetLook(const Look& look) {
    m_look = look;
    Repaint();
}

void IconButton::SetCaption(const std::string& caption) {
    m_caption = caption;
    Repaint();
}

void IconButton::SetDpi(UINT dpi) {
    if (dpi == m_dpi) return;
    m_dpi = dpi;
    MakeFont();
    m_buffer.Reset();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void IconButton::MakeFont() {
    const LOGFONTA font = FontRecordAtDpi(m_captionFontRecord, m_fontRecordDpi, m_dpi);
    m_captionFont.reset(::CreateFontIndirectA(&font));
}

void IconButton::Repaint() {
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
}

void IconButton::SetStateBit(DWORD bit, bool on) {
    m_state = on ? (m_state | bit) : (m_state & ~bit);
}

bool IconButton::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;  // the paint covers every pixel
        return true;
    case WM_PAINT:
    case WM_PRINTCLIENT: Paint(message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr); return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        SetStateBit(kFocused, message == WM_SETFOCUS);
        if (message == WM_KILLFOCUS && m_spaceDown) {
            m_spaceDown = false;  // the press moved away with the focus: no click
            SetStateBit(kPressed, false);
        }
        Repaint();
        return false;
    case WM_GETDLGCODE:
        result = CallPreviousProc(message, wParam, lParam);
        if (IsEnterKey(reinterpret_cast<const MSG*>(lParam))) result |= DLGC_WANTMESSAGE;
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam != VK_SPACE && wParam != VK_RETURN) return false;
        OnKey(message, wParam);
        return true;
    case WM_CHAR: return wParam == ' ' || wParam == '\r';  // pressed on WM_KEYDOWN/UP already
    case WM_LBUTTONDOWN:
        ::SetCapture(m_hWnd);
        if (::GetCapture() == m_hWnd) {
            SetStateBit(kPressed, true);
            Repaint();
        }
        return true;  // not passed on, so a click never takes the keyboard focus
    case WM_LBUTTONUP: OnLButtonUp(); return true;
    case WM_CAPTURECHANGED:
        if ((m_state & kPressed) && !m_spaceDown) {
            SetStateBit(kPressed, false);
            Repaint();
        }
        return false;
    case WM_ENABLE: OnEnable(wParam != FALSE); return false;
    case WM_MOUSEMOVE: OnMouseMove(lParam); return false;
    case WM_SIZE: m_buffer.Reset(); return true;
    case WM_SETTINGCHANGE:
    case WM_NCDESTROY: m_buffer.Reset(); return false;
    default: return false;
    }
}

// Space presses the button and clicks it when released, as a standard button does; Enter clicks
// at once.
void IconButton::OnKey(UINT message, WPARAM key) {
    if (!::IsWindowEnabled(m_hWnd)) return;
    if (key == VK_RETURN) {
        if (message == WM_KEYDOWN) Click();
        return;
    }
    if (message == WM_KEYDOWN) {
        if (m_spaceDown || ::GetCapture() == m_hWnd) return;  // a repeat, or the mouse holds it
        m_spaceDown = true;
        SetStateBit(kPressed, true);
        Repaint();
        return;
    }
    if (!m_spaceDown) return;
    m_spaceDown = false;
    SetStateBit(kPressed, false);
    Repaint();
    Click();
}

// A disabled button cannot keep the keyboard focus: it goes on to the next control that takes
// it, so Tab still works after a boost disabled the button it was pressed with. Only while the
// window is active: moving the focus would activate a hidden one.
void IconButton::OnEnable(bool enabled) {
    const HWND parent = ::GetParent(m_hWnd);
    if (!enabled && ::GetActiveWindow() == parent) {
        const HWND focus = ::GetFocus();
        if (focus == m_hWnd || !focus) {
            const HWND next = ::GetNextDlgTabItem(parent, m_hWnd, FALSE);
            if (next && next != m_hWnd) ::SendMessageA(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        }
    }
    if (!enabled && m_spaceDown) {
        m_spaceDown = false;
        SetStateBit(kPressed, false);
    }
    Repaint();
}

void IconButton::OnMouseMove(LPARAM lParam) {
    if (::GetCapture() != m_hWnd) return;
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ClientToScreen(m_hWnd, &point);
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    const bool inside = ::PtInRect(&window, point) != FALSE;
    if (inside != ((m_state & kPressed) != 0)) {
        SetStateBit(kPressed, inside);
        Repaint();
    }
}

void IconButton::OnLButtonUp() {
    if (::GetCapture() != m_hWnd) return;
    const bool releasedOverButton = (m_state & kPressed) != 0;
    ::ReleaseCapture();  // WM_CAPTURECHANGED repaints the button unpressed first
    if (releasedOverButton) Click();
}

void IconButton::Click() {
    const WPARAM command = MAKEWPARAM(::GetDlgCtrlID(m_hWnd), BN_CLICKED);
    ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, command, reinterpret_cast<LPARAM>(m_hWnd));
}

// target: the context of WM_PRINTCLIENT, or null to paint the window itself.
void IconButton::Paint(HDC target) {
    std::optional<PaintGuard> paint;
    if (!target) paint.emplace(m_hWnd);
    const HDC dc = target ? target : paint->get();
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (!m_buffer) m_buffer.Create(dc, width, height);
    if (m_buffer) {
        DrawButton(m_buffer.dc(), width, height);
        ::BitBlt(dc, 0, 0, width, height, m_buffer.dc(), 0, 0, SRCCOPY);
    }
}

void IconButton::DrawButton(HDC dc, int width, int height) {
    const COLORREF ink = ::IsWindowEnabled(m_hWnd) ? m_look.ink : m_look.disabledInk;
    const int line = Scaled(1);  // the width of every line
    FillSolidRect(dc, {0, 0, width, height}, m_look.face);
    {
        const LOGBRUSH hollow = {BS_NULL, 0, 0};
        unique_hgdiobj pen(::CreatePen(PS_INSIDEFRAME, line, ink));
        unique_hgdiobj brush(::CreateBrushIndirect(&hollow));
        SelectObjectGuard selectPen(dc, pen.get());
        SelectObjectGuard selectBrush(dc, brush.get());
        // The outline leaves the last column and row free, as it does at 96 DPI.
        ::RoundRect(dc, 0, 0, width - line, height - line, Scaled(kCornerSize), Scaled(kCornerSize));
    }
    // A frame of the face's colour just inside the outline trims the inner side of its corners.
    FrameRectangle(dc, {line, line, width - 2 * line, height - 2 * line}, m_look.face, line);
    // The focus mark: a second outline one line inside the first.
    if (m_state & kFocused) FrameRectangle(dc, {2 * line, 2 * line, width - 3 * line, height - 3 * line}, ink, line);

    if (m_caption.empty()) return;
    RECT caption = {0, 0, width, height};
    if (m_state & kPressed) ::OffsetRect(&caption, line, line);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ink);
    // A missing font leaves the buffer's current one in use.
    SelectObjectGuard selectFont(dc, m_captionFont ? m_captionFont.get() : ::GetCurrentObject(dc, OBJ_FONT));
    DrawProgramText(dc, m_caption, &caption, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}
