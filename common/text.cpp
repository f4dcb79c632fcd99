/*
 * Edits, searches and converts byte strings, keeping no state between calls. Both searches cut
 * trailing blanks from the caller's own string before looking, so a returned position refers to
 * the shortened text. The install date passes the local clock's parts through the same formatter
 * that callers can use with a date of their own.
 */
#include "text.h"

#include <windows.h>

#include <climits>
#include <cstdio>

namespace jx {

std::string& ReplaceAll(std::string& text, const std::string& find, const std::string& replace) {
    if (find.empty()) return text;
    // Resuming behind the inserted text also ensures an end: replacing "a" with "aa" would
    // otherwise match forever.
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + replace.size()))
        text.replace(at, find.size(), replace);
    return text;
}

std::string FormatInOrder(const std::string& pattern, const std::vector<std::string>& values) {
    std::string text;
    size_t from = 0;
    for (const std::string& value : values) {
        const size_t at = pattern.find("%s", from);
        if (at == std::string::npos) break;
        text.append(pattern, from, at - from).append(value);
        from = at + 2;
    }
    // Copies the rest of the pattern; values left over once no "%s" remains are dropped.
    return text.append(pattern, from, std::string::npos);
}

namespace {
void TrimRightInPlace(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}
}  // namespace

std::string TrimRight(std::string text) {
    TrimRightInPlace(text);
    return text;
}

int FindFirst(std::string& text, const std::string& pattern) {
    TrimRightInPlace(text);
    std::string p = TrimRight(pattern);
    if (p.empty()) p.assign(1, ' ');  // an all-blank pattern is one blank
    const size_t at = text.find(p);
    return at == std::string::npos ? 0 : (int)at + 1;
}

int FindLast(std::string& text, const std::string& pattern) {
    // The pattern keeps its blanks, so "b " is not found in "ab ", which is cut to "ab" first.
    TrimRightInPlace(text);
    if (pattern.size() > text.size()) return 0;
    const size_t at = text.rfind(pattern);
    return at == std::string::npos ? 0 : (int)at + 1;
}

std::string IntToString(int n) { return std::to_string(n); }

std::string GetInstallDateString() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatInstallDate(now.wYear, now.wMonth, now.wDay);
}

std::string FormatInstallDate(unsigned year, unsigned month, unsigned day) {
    char buf[32];
    // The remainders keep each field at its fixed width, so the text always fits buf.
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04u", month % 100u, day % 100u, 2000u + year % 100u);
    return buf;
}

int NumberOf(const std::string& text) {
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        // Checking after every digit keeps n far below the long long limit, however long the digit
        // run.
        if (n > INT_MAX) return INT_MAX;
    }
    return (int)n;
}

std::string ToLower(std::string text) {
    // ASCII letters only: a byte of a UTF-8 sequence is never one of them, so the text stays UTF-8.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace jx
