#include "own_name.h"

#include <psapi.h>

namespace launcher {

namespace {
constexpr DWORD kNameChars = 1024;
}

std::string OwnFileName(HWND window) {
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(window, &processId) || !processId) return {};
    // Reading the module list needs these two rights only; asking for full access would fail on
    // systems that refuse it and gains nothing.
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return {};
    std::string name;
    HMODULE first = nullptr;
    DWORD needed = 0;
    if (EnumProcessModules(process, &first, sizeof first, &needed) && needed >= sizeof first && first) {
        char buffer[kNameChars] = {};
        const DWORD n = GetModuleBaseNameA(process, first, buffer, kNameChars);
        // A name that fills the buffer may have been cut; a cut name would serve the wrong product.
        if (n > 0 && n < kNameChars - 1) name.assign(buffer, n);
    }
    CloseHandle(process);
    return name;
}

}  // namespace launcher
