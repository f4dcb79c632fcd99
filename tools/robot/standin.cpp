// A stand-in for a program the system starts through the shell (Excel, a document's handler):
// it only leaves a mark beside itself, "<its path without .exe>.started", holding its command
// line, and ends. Tests copy it to where the real program would be. With the environment variable
// JX_STANDIN_HOLD naming an event, it stays running after the mark until that event is set, as a
// browser the user keeps open. It ends with the exit code JX_STANDIN_EXIT_CODE gives (0 when unset).
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    std::string mark(self, n);
    if (mark.size() > 4 && lstrcmpiA(mark.c_str() + mark.size() - 4, ".exe") == 0) mark.resize(mark.size() - 4);
    mark += ".started";
    // The mark appears whole or not at all: a test waits for it to exist and reads it at once.
    std::string previous;
    {
        std::ifstream in(mark, std::ios::binary);
        previous.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string part = mark + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << previous << GetCommandLineA() << "\r\n";
        if (!out) return 1;
    }
    if (!MoveFileExA(part.c_str(), mark.c_str(), MOVEFILE_REPLACE_EXISTING)) return 1;
    char hold[256];
    const DWORD held = GetEnvironmentVariableA("JX_STANDIN_HOLD", hold, sizeof hold);
    if (held > 0 && held < sizeof hold) {
        // Bounded, so that a test that fails before it lets go leaves nothing running for long.
        const DWORD kHoldAtMostMs = 120000;
        if (HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, hold)) {
            WaitForSingleObject(release, kHoldAtMostMs);
            CloseHandle(release);
        }
    }
    char code[32];
    const DWORD coded = GetEnvironmentVariableA("JX_STANDIN_EXIT_CODE", code, sizeof code);
    return coded > 0 && coded < sizeof code ? atoi(code) : 0;
}
