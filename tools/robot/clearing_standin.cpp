// A stand-in for an outside program that puts something right before the program that started it
// looks again (the installer's folder chooser, which may make a folder usable): it deletes every
// file listed, one Windows path a line, in "<its path without .exe>.clear" beside it, then leaves
// its command line in "<its path without .exe>.started" as the plain stand-in does, and ends.
#include <windows.h>

#include <fstream>
#include <string>

int main() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    std::string base(self, n);
    if (base.size() > 4 && lstrcmpiA(base.c_str() + base.size() - 4, ".exe") == 0) base.resize(base.size() - 4);

    std::ifstream list(base + ".clear", std::ios::binary);
    for (std::string line; std::getline(list, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (!line.empty()) DeleteFileA(line.c_str());
    }

    std::ofstream out(base + ".started", std::ios::binary | std::ios::app);
    out << GetCommandLineA() << "\r\n";
    return out ? 0 : 1;
}
