// Text utilities the folder and path code relies on.
#pragma once
#include <string>
#include <vector>

namespace jx {

// Replaces every occurrence of find in text, in place; an inserted text is never searched again.
// An empty find changes nothing. Returns text.
std::string& ReplaceAll(std::string& text, const std::string& find, const std::string& replace);
// The pattern with each "%s" filled by the next value, in order (a message naming two things).
// A "%s" beyond the values stays as it is; an inserted value is never searched again.
std::string FormatInOrder(const std::string& pattern, const std::vector<std::string>& values);
// 1-based position of the first occurrence of pattern, 0 when none. Removes trailing blanks of
// text in place; the pattern's trailing blanks are ignored (an all-blank pattern is one blank).
int FindFirst(std::string& text, const std::string& pattern);
// 1-based position of the last occurrence of pattern (used as given), 0 when none. Removes
// trailing blanks of text in place.
int FindLast(std::string& text, const std::string& pattern);
std::string IntToString(int n);
// Today's date as FormatInstallDate gives it.
std::string GetInstallDateString();
// A date as month/day/four-digit year, the year made of its last two digits + 2000 (1999 gives
// 2099: the stored form of the family's install dates).
std::string FormatInstallDate(unsigned year, unsigned month, unsigned day);
// The number a settings text stands for: its leading decimal digits, 0 when there are none.
// A number beyond 32 bits saturates at 2147483647 instead of overflowing.
int NumberOf(const std::string& text);
// The text with its ASCII letters in lower case; every other character (UTF-8) stays as it is.
std::string ToLower(std::string text);
// Text with trailing blanks removed.
std::string TrimRight(std::string text);

}  // namespace jx
