/*
 * Small GDI helpers shared by the custom controls: gradient and solid fills, a hollow frame, the
 * parent's font record, an off-screen canvas, and text drawing from the program's narrow strings.
 * GDI objects made here are held in owning handles and selected through SelectObjectGuard for the
 * helper's scope.
 */
#include "ui/controls/drawing.h"

#include <utility>

#include "app/com_support.h"
#include "app/handles.h"

namespace {
// TRIVERTEX channels are 16 bits wide; an 8-bit channel goes into the high byte.
COLOR16 Channel(BYTE value) {
    // Example: 0xFF becomes 0xFF00.
    return static_cast<COLOR16>(value << 8);
}

TRIVERTEX Vertex(LONG x, LONG y, COLORREF colour) {
    return TRIVERTEX{x, y, Channel(GetRValue(colour)), Channel(GetGValue(colour)), Channel(GetBValue(colour)), 0};
}
}  // namespace

BOOL FillGradientRect(HDC dc, const RECT& rect, COLORREF from, COLORREF to, BOOL vertical) {
    TRIVERTEX vertices[2] = {Vertex(rect.left, rect.top, from), Vertex(rect.right, rect.bottom, to)};
    // One rectangle from vertex 0 (top-left, colour from) to vertex 1 (bottom-right, colour to).
    GRADIENT_RECT joined = {0, 1};
    // GDI's own export, which msimg32's GradientFill forwards to: gdi32 is one of the DLLs Windows
    // always takes from the system folder, while msimg32 would be looked for beside the program.
    return ::GdiGradientFill(dc, vertices, 2, &joined, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

LOGFONTA ParentFontRecord(HWND control) {
    LOGFONTA font = {};
    // A parent with no font set answers WM_GETFONT with null; GetObjectA then fails and the record
    // stays zeroed.
    const auto parentFont = reinterpret_cast<HFONT>(::SendMessageA(::GetParent(control), WM_GETFONT, 0, 0));
    ::GetObjectA(parentFont, sizeof(font), &font);
    return font;
}

void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour) {
    // ETO_OPAQUE with no text fills the rectangle in the background colour, which is put back
    // afterwards; CLR_INVALID means the colour was not set, so nothing is filled.
    const COLORREF previous = ::SetBkColor(dc, colour);
    if (previous == CLR_INVALID) return;
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, previous);
}

void FrameRectangle(HDC dc, const RECT& rect, COLORREF colour, int width) {
    // The null brush leaves the inside unpainted, so only the inside-frame pen draws.
    const LOGBRUSH hollow = {BS_NULL, 0, 0};
    unique_hgdiobj brush(::CreateBrushIndirect(&hollow));
    unique_hgdiobj pen(::CreatePen(PS_INSIDEFRAME, width, colour));
    SelectObjectGuard selectBrush(dc, brush.get());
    SelectObjectGuard selectPen(dc, pen.get());
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

bool MemoryCanvas::Create(HDC compatibleWith, int width, int height) {
    // A later Create drops the old canvas first, so a failure leaves the canvas empty rather than
    // at its old size.
    Reset();
    unique_hdc dc(::CreateCompatibleDC(compatibleWith));
    unique_hgdiobj bitmap(::CreateCompatibleBitmap(compatibleWith, width, height));
    // Both are made before either is kept; on failure the locals free whichever one was created.
    if (!dc || !bitmap) return false;
    m_dc = std::move(dc);
    m_bitmap = std::move(bitmap);
    // The bitmap is selected last, and Reset deselects it before freeing the bitmap and then the
    // context.
    m_selectBitmap.emplace(m_dc.get(), m_bitmap.get());
    return true;
}

void MemoryCanvas::Reset() {
    m_selectBitmap.reset();
    m_bitmap.reset();
    m_dc.reset();
}

int DrawProgramText(HDC dc, std::string_view text, RECT* rect, UINT format) {
    // Converted with WideFromAnsi and drawn by DrawTextW with the wide length; the return is
    // DrawTextW's, the text height on success.
    const std::wstring wide = WideFromAnsi(std::string(text));
    return ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), rect, format);
}
