/*
 * Converts text between UTF-8 and UTF-16 by hand, one code point at a time. Each direction decodes
 * a sequence into a char32_t, checks it and passes it to the append helper of the other form. The
 * helpers check nothing, so the decoding loops must give them only valid code points.
 */
#include "wide.h"

namespace jx {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::wstring& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<wchar_t>(c);
    } else {
        // Beyond U+FFFF a character takes two units, each with ten bits of the value less 0x10000:
        // U+1F600 leaves 0xF600, giving D83D and DE00.
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    }
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead byte holds the top bits and each later byte six more: U+00E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::optional<std::wstring> Utf8ToWide(std::string_view text, BadUtf8 bad) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        // The sequence's length and the range its second byte must lie in: this excludes over-long
        // forms (E0 80.., F0 80..), encoded surrogates (ED A0..) and anything beyond U+10FFFF.
        size_t length = 0;
        // A length still 0 after the cases below marks a byte that cannot start a sequence, such
        // as 80, C0 or F5.
        unsigned char low = 0x80, high = 0xBF;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, c = lead & 0x0F, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, c = lead & 0x07, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        // Counts the lead, so even a bad lead moves the loop on by one byte.
        size_t taken = 1;
        while (length && taken < length && i + taken < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + taken]);
            // The byte that breaks a sequence is not taken but read again as a possible lead: E2
            // 82 41 gives one U+FFFD and then "A".
            if (next < (taken == 1 ? low : 0x80) || next > (taken == 1 ? high : 0xBF)) break;
            c = (c << 6) | (next & 0x3F);
            ++taken;
        }
        if (length && taken == length) {
            AppendUtf16(out, c);
        } else {
            if (bad == BadUtf8::Refuse) return std::nullopt;
            // One replacement for the longest start of a sequence that could still have been valid.
            AppendUtf16(out, kReplacement);
        }
        i += taken;
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        // A high surrogate that ends the text has no partner to read and falls through to the
        // replacement.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const char32_t next = static_cast<char16_t>(text[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        // A joined pair is above this range by now, so only unpaired halves are replaced.
        if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace jx
