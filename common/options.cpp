#include "options.h"

#include "files.h"
#include "messages.h"
#include "text.h"
#include "wide.h"

#include <windows.h>

namespace jx {
namespace {

const char* const kDefaultSection = "options";

// The options file's path as the profile functions get it: "/" taken as "\", doubled backslashes
// after a leading "\\" taken as one, and a bare file name placed in the current folder. Empty when
// the result would not fit a Windows path: such a path is refused, never cut.
std::string OptionsPath(std::string path) {
    ReplaceAll(path, "/", "\\");
    path = CollapseBackslashes(path);
    if (!FindFirst(path, "\\")) path = CurrentFolder() + "\\" + path;
    return PathFits(path) ? path : std::string();
}

}  // namespace

std::string ReadOption(const std::string& file, const std::string& key, const char* section) {
    const auto path = WidePath(OptionsPath(file));
    const auto wideSection = Utf8ToWide(section ? section : kDefaultSection), wideKey = Utf8ToWide(key);
    if (!path || !wideSection || !wideKey) return {};
    // Grows until the value fits, so a long value is read whole.
    std::wstring value(30000, L'\0');
    for (;;) {
        const DWORD n = GetPrivateProfileStringW(wideSection->c_str(), wideKey->c_str(), L"", value.data(),
                                                 (DWORD)value.size(), path->c_str());
        if (n + 1 < value.size() || value.size() >= (1u << 24)) {
            value.resize(n);
            return WideToUtf8(value);
        }
        value.assign(value.size() * 2, L'\0');
    }
}

int WriteOption(const std::string& file, const std::string& key, const std::string& value, const char* section) {
    const std::string lower = ToLower(file);
    if (lower.find("lfcore.ini") != std::string::npos) DebugMessage("stop for lfcore.ini write");
    const auto path = WidePath(OptionsPath(lower));
    const auto wideSection = Utf8ToWide(section ? section : kDefaultSection), wideKey = Utf8ToWide(key),
               wideValue = Utf8ToWide(value);
    if (!path || !wideSection || !wideKey || !wideValue) return 0;
    const wchar_t* text = value.empty() ? nullptr : wideValue->c_str();  // no value: the key goes
    const BOOL written = WritePrivateProfileStringW(wideSection->c_str(), wideKey->c_str(), text, path->c_str());
    // The flush of the profile cache answers FALSE whatever happened, so the write's own answer
    // is the one reported.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
    return written ? 1 : 0;
}

}  // namespace jx
