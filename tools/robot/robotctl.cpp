// The robot for scripts. Commands:
//   robotctl wait <caption> [timeout-ms]   wait until a visible window with this exact caption
//                                          exists (exit 0), or time out (exit 1)
//   robotctl rect <caption> [timeout-ms]   wait for it, have it painted, and print its screen
//                                          rectangle as WIDTHxHEIGHT+X+Y
//   robotctl close <caption> [timeout-ms]  close that window (WM_CLOSE) and wait until it is gone
#include <cstdio>
#include <cstdlib>
#include <string>

#include "robot.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: robotctl wait|rect|close <caption> [timeout-ms]\n");
        return 2;
    }
    const std::string command = argv[1], caption = argv[2];
    const DWORD timeout = argc > 3 ? static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)) : 30000;
    HWND window = nullptr;
    if (!robot::WaitFor([&] { return (window = robot::FindAnyWindow(caption)) != nullptr; }, timeout,
                        "window \"" + caption + "\""))
        return 1;
    if (command == "wait") return 0;
    if (command == "rect") {
        // Painted completely before anyone takes a picture of it.
        if (!robot::Settle(window, timeout)) return 1;
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        if (!robot::Settle(window, timeout)) return 1;
        RECT r;
        if (!GetWindowRect(window, &r)) return 1;
        std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        return 0;
    }
    if (command == "close") {
        robot::Close(window);
        return robot::WaitFor([&] { return !IsWindow(window); }, timeout, "window \"" + caption + "\" to close") ? 0
                                                                                                                 : 1;
    }
    std::fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
}
