#pragma once
// Drawing helpers shared by the window painting and the custom controls.
#include <windows.h>

#include <optional>
#include <string_view>

#include "app/handles.h"

// Fills rect with a gradient from `from` to `to`: top to bottom when vertical is non-zero, else
// left to right. Equal colours give a solid fill. Returns GradientFill's result.
BOOL FillGradientRect(HDC dc, const RECT& rect, COLORREF from, COLORREF to, BOOL vertical);

// DrawText for the program's 8-bit texts: they are UTF-8 (the manifest's code page), but GDI's "A"
// text calls may convert by the font's character set instead, which garbles every non-Latin
// letter. Converting ourselves and drawing the UTF-16 text is right on every system.
int DrawProgramText(HDC dc, std::string_view text, RECT* rect, UINT format);

// The weight of the caption static's text and of a button's caption as it is attached.
inline constexpr LONG kHeavyFontWeight = 900;

// The record of the font control's parent window uses (the dialog font); zeroed when there is none.
LOGFONTA ParentFontRecord(HWND control);

// Fills rect with one colour through ExtTextOut, restoring the background colour; nothing is
// drawn when the colour cannot be set.
void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour);

// An outline of `colour` and `width` pixels just inside rect (a hollow brush: the inside is kept).
void FrameRectangle(HDC dc, const RECT& rect, COLORREF colour, int width = 1);

// A memory device context with a bitmap of its own, compatible with another context: the
// off-screen images of the custom controls. Both are released together, bitmap selected out first.
class MemoryCanvas {
public:
    bool Create(HDC compatibleWith, int width, int height);
    void Reset();
    HDC dc() const { return m_dc.get(); }
    explicit operator bool() const { return static_cast<bool>(m_dc); }

private:
    // Declared in the order of creation, so they are released in reverse: the bitmap is selected
    // out, then deleted, then the context.
    unique_hdc m_dc;
    unique_hgdiobj m_bitmap;
    std::optional<SelectObjectGuard> m_selectBitmap;
};
