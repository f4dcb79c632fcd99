// A stand-in for a program the system starts through the shell (Excel, a document's handler):
// it only leaves a mark beside itself, "<its path without .exe>.started", holding its command
// line, and ends. Tests copy it to where the real program would be.
#include <windows.h>

#include <fstream>
#include <string>

int main() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    std::string mark(self, n);
    if (mark.size() > 4 && lstrcmpiA(mark.c_str() + mark.size() - 4, ".exe") == 0) mark.resize(mark.size() - 4);
    mark += ".started";
    std::ofstream out(mark, std::ios::binary | std::ios::app);
    out << GetCommandLineA() << "\r\n";
    return out ? 0 : 1;
}
