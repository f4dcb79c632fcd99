// The one edge between the programs' text and Windows. Text inside the programs is std::string
// holding UTF-8; every call to Windows takes the wide (UTF-16) form, converted right at the call.
// The ANSI forms are never called: they pass a name through the system's code page, where a
// character outside it (the "Ł" of a user's profile folder) becomes "?" and names nothing.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace jx {

// What to do with text that is not UTF-8 (a stray byte, a cut sequence, an over-long form, an
// encoded surrogate, a character beyond U+10FFFF).
enum class BadUtf8 {
    Refuse,   // no conversion at all: a path or name made of such text would name another file
    Replace,  // each bad sequence becomes U+FFFD: for text that is only shown
};

// The UTF-16 form of UTF-8 text, or nothing when the text is not UTF-8 and bad is Refuse. Text is
// never cut short: a zero inside stays a zero (the path rule refuses it, see WidePath in files.h).
std::optional<std::wstring> Utf8ToWide(std::string_view text, BadUtf8 bad = BadUtf8::Refuse);
// The UTF-8 form of UTF-16 text from Windows; an unpaired surrogate (Windows allows them in file
// names) becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

}  // namespace jx
