#pragma once
// Drawing helpers shared by the window painting and the custom controls.
#include <windows.h>

#include <string_view>

// Fills rect with a gradient from `from` to `to`: top to bottom when vertical is non-zero, else
// left to right. Equal colours give a solid fill. Returns GradientFill's result.
BOOL FillGradientRect(HDC dc, const RECT& rect, COLORREF from, COLORREF to, BOOL vertical);

// DrawText for the program's 8-bit texts: they are UTF-8 (the manifest's code page), but GDI's "A"
// text calls may convert by the font's character set instead, which garbles every non-Latin
// letter. Converting ourselves and drawing the UTF-16 text is right on every system.
int DrawProgramText(HDC dc, std::string_view text, RECT* rect, UINT format);

// Fills rect with one colour through ExtTextOut, restoring the background colour; nothing is
// drawn when the colour cannot be set.
void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour);

// Rectangle over rect with a one-pixel pen of `colour` and a hollow brush (an outline only).
void FrameRectangle(HDC dc, const RECT& rect, COLORREF colour);

// A memory device context with a bitmap of its own, compatible with another context: the
// off-screen images of the custom controls. Both are released together, bitmap selected out first.
class MemoryCanvas {
public:
    MemoryCanvas() = default;
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    ~MemoryCanvas() { Reset(); }

    bool Create(HDC compatibleWith, int width, int height);
    void Reset();
    HDC dc() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
};
