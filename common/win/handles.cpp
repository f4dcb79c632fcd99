#include "win/handles.h"

namespace win {

std::wstring Widen(const std::string& narrow) {
    if (narrow.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, narrow.data(), (int)narrow.size(), nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, narrow.data(), (int)narrow.size(), out.data(), n);
    return out;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), out.data(), n, nullptr, nullptr);
    return out;
}

Bstr::Bstr(const std::string& narrow) : b_(SysAllocStringLen(Widen(narrow).c_str(), (UINT)Widen(narrow).size())) {}

}  // namespace win
