#pragma once
// What the control tests share: a dialog on the program's own template, and a control's picture.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/handles.h"
#include "ui/res/resource.h"
#include "ui/toolkit/dialog_impl.h"

// A dialog on the main template that only records the buttons' clicks.
class HostDialog final : public CDialogImpl {
public:
    HostDialog() : CDialogImpl(IDD_MAINDLG) {}
    std::vector<int> clicks;

protected:
    bool ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        if (message == WM_INITDIALOG) {
            result = FALSE;  // no initial focus
            return true;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            clicks.push_back(LOWORD(wParam));
            return true;
        }
        return false;
    }
};

// A control's picture, as WM_PRINTCLIENT draws it into a 32-bit bitmap.
class Picture {
public:
    explicit Picture(HWND control) {
        RECT client = {};
        ::GetClientRect(control, &client);
        m_width = client.right;
        m_height = client.bottom;
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), m_width, -m_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_dc.reset(::CreateCompatibleDC(nullptr));
        m_bitmap.reset(
            ::CreateDIBSection(m_dc.get(), &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0));
        m_selectBitmap.emplace(m_dc.get(), m_bitmap.get());
        ::SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(m_dc.get()), PRF_CLIENT);
        ::GdiFlush();
    }
    COLORREF At(int x, int y) const {
        const DWORD pixel = m_bits[y * m_width + x];  // 0x00RRGGBB
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    int Count(COLORREF colour, int inset) const {
        int count = 0;
        for (int y = inset; y < m_height - inset; ++y) {
            for (int x = inset; x < m_width - inset; ++x) count += At(x, y) == colour;
        }
        return count;
    }
    // The smallest rectangle holding every pixel of colour at least inset pixels inside the edges.
    RECT Bounds(COLORREF colour, int inset) const {
        return BoundsWhere([&](COLORREF seen) { return seen == colour; },
                           {inset, inset, m_width - inset, m_height - inset});
    }
    // The smallest rectangle holding every pixel of area that is not of colour.
    RECT BoundsOfOther(COLORREF colour, const RECT& area) const {
        return BoundsWhere([&](COLORREF seen) { return seen != colour; }, area);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    template <typename Test>
    RECT BoundsWhere(Test test, const RECT& area) const {
        RECT bounds = {m_width, m_height, 0, 0};
        for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, m_height); ++y) {
            for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, m_width); ++x) {
                if (!test(At(x, y))) continue;
                bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                          std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
            }
        }
        return bounds;
    }

    int m_width = 0;
    int m_height = 0;
    DWORD* m_bits = nullptr;
    unique_hdc m_dc;
    unique_hgdiobj m_bitmap;
    std::optional<SelectObjectGuard> m_selectBitmap;
};
