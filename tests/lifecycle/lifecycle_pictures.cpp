/*
 * Copies a window's rectangle from the screen itself, so anything lying over the window is in the
 * picture too. The constructor reads the folder once; Take then waits for painting, gives the
 * window's thread a moment to answer, and hands the rectangle to SaveScreenPart. Both waits are
 * bounded and their results ignored, so a window that stays busy is still pictured. A failed save
 * is printed, not returned.
 */
#include "lifecycle_pictures.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "robot.h"

namespace lifecycle {

namespace {

constexpr DWORD kPaintTimeoutMs = 5000;

// Neither the window nor any of its controls waits for painting.
bool Painted(HWND window) {
    // A null rectangle only asks whether an update region exists; FALSE sends no background erase,
    // so asking changes nothing.
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetUpdateRect(c, nullptr, FALSE)) return false;
    return true;
}

// The screen's pixels in the rectangle, as a 24-bit bottom-up BMP file.
bool SaveScreenPart(const RECT& r, const std::string& path) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != FALSE;
        // GDI may batch the BitBlt; the pixels are read straight from memory below, so the batch
        // must be carried out first.
        GdiFlush();
        // BMP rows are padded to four bytes: a width of 5 needs 15 bytes and takes 16.
        const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
        BITMAPFILEHEADER header{};
        header.bfType = 0x4D42;
        header.bfOffBits = sizeof header + sizeof info.bmiHeader;
        header.bfSize = header.bfOffBits + stride * height;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
        out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride) * height);
        ok = ok && out.good();
        // A bitmap cannot be deleted while it is selected into a device context.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

}  // namespace

Pictures::Pictures() {
    char folder[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("JX_LIFECYCLE_PICTURES", folder, MAX_PATH);
    // Zero means unset or empty, MAX_PATH or more a value that did not fit; both leave pictures
    // off.
    if (n > 0 && n < MAX_PATH) folder_ = folder;
}

void Pictures::Take(HWND window, const std::string& name) {
    if (!on() || !window) return;
    robot::Poll([&] { return Painted(window); }, kPaintTimeoutMs);
    // A window whose thread still paints answers once it is done; one whose thread is held (the
    // progress window while Excel starts) was painted before it was held.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &ignored);
    RECT r;
    if (!GetWindowRect(window, &r)) return;
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++taken_);
    const std::string path = folder_ + "\\" + number + "-" + name + ".bmp";
    if (!SaveScreenPart(r, path)) std::printf("picture %s could not be saved\n", path.c_str());
    else std::printf("picture %s\n", path.c_str());
}

}  // namespace lifecycle
