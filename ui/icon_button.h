#pragma once
// A push button of a dialog template that the program draws entirely itself: flat, three-
// dimensional or rounded, with an optional icon, caption and second line, four visual states with
// six colours each, hover and press tracking, and a click reported to the parent as BN_CLICKED.
#include <windows.h>

#include <string>

#include "app/handles.h"
#include "ui/dpi.h"
#include "ui/drawing.h"
#include "ui/toolkit/window_impl.h"

class CIconButton : public CWindowImpl {
public:
    // Style bits.
    static constexpr DWORD kHandCursor = 0x1;
    static constexpr DWORD kHoverBackground = 0x2;
    static constexpr DWORD kNormalBackground = 0x4;  // clear: the parent's pixels are the face
    static constexpr DWORD kPressedBackground = 0x8;
    static constexpr DWORD kDisabledBackground = 0x10;
    static constexpr DWORD kCaptionHoverFont = 0x40;
    static constexpr DWORD kSecondTextHoverFont = 0x80;
    static constexpr DWORD kEdge3D = 0x100;
    static constexpr DWORD kRounded = 0x200;
    static constexpr DWORD kInnerFrame = 0x400;
    static constexpr DWORD kHoverTextColour = 0x800;
    static constexpr DWORD kStacked = 0x1000;

    // State bits.
    static constexpr DWORD kHovered = 0x1;
    static constexpr DWORD kFocused = 0x2;
    static constexpr DWORD kPressed = 0x4;

    // Rows and columns of the colour table.
    enum ColourState { kNormalColours, kHoverColours, kPressedColours, kDisabledColours, kColourStates };
    enum ColourRole { kGradientTop, kGradientBottom, kBorder, kDarkEdge, kCornerFill, kInnerFrameColour, kColourRoles };

    // flag 1 after a handled mouse move, 0 after the mouse has left.
    using HoverCallback = void (*)(int flag, CIconButton* button, int value);

    CIconButton() = default;
    ~CIconButton() override;

    // Takes over the button window and sets every member to its attached value; the style keeps
    // its value. Non-zero on success.
    BOOL Attach(HWND button);
    // Both caption fonts at regular weight (the hover one underlined), then a repaint.
    void MakeCaptionFontsRegular();
    // Draws the button for a window at dpi: the fonts are made again for it, and every size below
    // (designed at 96 DPI) is scaled to it. Attaching takes the DPI of the button's window.
    void SetDpi(UINT dpi);
    UINT Dpi() const { return m_dpi; }
    // Invalidate with erasing and update at once.
    void Repaint();

    // Sizes and positions are in pixels at 96 DPI; the drawing scales them to the button's DPI.
    HWND m_tooltip = nullptr;  // destroyed by the system together with its owner, the button
    int m_noPrefix = 0;
    std::string m_caption;
    COLORREF m_captionColour = RGB(0, 0, 0);
    unique_hgdiobj m_captionFont;
    unique_hgdiobj m_captionHoverFont;
    int m_captionX = -1;
    int m_captionY = -1;
    std::string m_secondText;
    COLORREF m_secondTextColour = RGB(0, 0, 0);
    unique_hgdiobj m_secondTextFont;
    unique_hgdiobj m_secondTextHoverFont;
    HICON m_icon = nullptr;  // not owned, like the three below
    int m_iconMargin = 20;
    int m_iconWidth = 32;
    int m_iconHeight = 32;
    HICON m_hoverIcon = nullptr;
    HICON m_disabledIcon = nullptr;
    HICON m_pressedIcon = nullptr;
    int m_iconGap = 10;
    int m_secondLineOffset = 3;
    COLORREF m_disabledTextColour = RGB(192, 192, 192);
    COLORREF m_hoverTextColour = RGB(255, 0, 0);
    DWORD m_state = 0;
    COLORREF m_colours[kColourStates][kColourRoles] = {};
    int m_cornerWidth = 4;
    int m_cornerHeight = 4;
    HCURSOR m_handCursor = nullptr;  // not owned
    DWORD m_style = kHoverBackground | kPressedBackground;
    HoverCallback m_hoverCallback = nullptr;
    int m_hoverCallbackValue = 0;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void CreateTooltip();
    void RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam);
    void OnMouseMove(LPARAM lParam);
    void OnLButtonUp();
    void Paint(HDC target);
    void DrawButton(HDC dc, int width, int height);
    void DrawParentSnapshot(HDC dc, int width, int height);
    void DrawStateBackground(HDC dc, int width, int height, ColourState row);
    void DrawIconImage(HDC dc, const RECT& rect);
    void DrawLabel(HDC dc, const std::string& text, const RECT& rect, UINT format, COLORREF colour, HGDIOBJ font);
    COLORREF TextColour(COLORREF enabledColour) const;
    void DiscardImages();
    void SetStateBit(DWORD bit, bool on);
    void MakeFonts();
    int Scaled(int designPixels) const { return ScaleToDpi(designPixels, m_dpi); }

    UINT m_dpi = kDesignDpi;
    // What the four fonts are made from: records for m_fontRecordDpi, scaled to m_dpi.
    LOGFONTA m_captionFontRecord = {};
    LOGFONTA m_secondTextFontRecord = {};
    UINT m_fontRecordDpi = kDesignDpi;

    MemoryCanvas m_snapshot;  // the parent's pixels behind the button
    MemoryCanvas m_buffer;    // the whole button, drawn off screen
};
