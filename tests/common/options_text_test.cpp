// Text utilities and the options file.
#include "world.h"

#include "files.h"
#include "messages.h"
#include "options.h"
#include "text.h"
#include "wide.h"

#include <algorithm>
#include <climits>
#include <cstdio>

using namespace jxtest;

// --- Text utilities ---------------------------------------------------------------------------

// Text in, text out: no clean world is needed.
class TextUtilities : public ::testing::Test {};

// The search goes on behind each inserted text: in "aaa" every "a" becomes "aa", giving six
// letters and not an endless loop.
TEST_F(TextUtilities, ReplaceAll) {
    struct Case {
        const char* text;
        const char* find;
        const char* replace;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"a/b/c", "/", "\\", "a\\b\\c"},
        {"aaa", "a", "aa", "aaaaaa"},   // an inserted text is never searched again
        {"abcabc", "bc", "", "aa"},
        {"abc", "", "x", "abc"},        // an empty find changes nothing
        {"x", "xyz", "q", "x"},
        {"C:\\data\\vorn\\jxcalc", "vorn\\jxcalc", "", "C:\\data\\"},
        {"", "a", "b", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // The result is a reference to the caller's own string, changed in place, so calls can be
        // chained.
        EXPECT_EQ(&jx::ReplaceAll(text, c.find, c.replace), &text);
        EXPECT_EQ(text, c.expected);
    }
}

// Positions count from 1, which leaves 0 free to mean "not found": in "a.b.c" the dots are at 2
// and 4.
TEST_F(TextUtilities, FindFirstAndFindLast) {
    struct Case {
        const char* text;
        const char* pattern;
        int first, last;
    };
    // clang-format off
    const Case cases[] = {
        {"a.b.c", ".", 2, 4},
        {"abc", "bc", 2, 2},          // a match that ends at the last character counts
        {"abc", "abcd", 0, 0},        // longer than the text
        {"abc", "x", 0, 0},
        {"", "x", 0, 0},
        {"abcabc", "abc", 1, 4},
        {"a b", " b", 2, 2},          // leading blanks of the pattern stay
        {"ab", " b", 0, 0},
        {"abc   ", "c", 3, 3},        // the text's trailing blanks go first
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "|" + c.pattern);
        std::string text = c.text;
        EXPECT_EQ(jx::FindFirst(text, c.pattern), c.first);
        // FindFirst may have trimmed the text, so FindLast gets a fresh copy.
        text = c.text;
        EXPECT_EQ(jx::FindLast(text, c.pattern), c.last);
    }
}

// FindFirst cuts "b   " to "b" and finds it at 3. FindLast keeps the blank: "b " still matches at
// 3, but "c " cannot, since nothing follows the c.
TEST_F(TextUtilities, FindFirstIgnoresThePatternsTrailingBlanksButFindLastDoesNot) {
    std::string text = "a b c";
    EXPECT_EQ(jx::FindFirst(text, "b   "), 3);
    EXPECT_EQ(jx::FindLast(text, "b "), 3);
    EXPECT_EQ(jx::FindLast(text, "c "), 0);
    // An all-blank pattern is one blank.
    EXPECT_EQ(jx::FindFirst(text, "   "), 2);
    std::string solid = "ab";
    // An empty pattern answers 0, not 1 as a match of nothing at the start would.
    EXPECT_EQ(jx::FindFirst(solid, ""), 0);
}

// Both functions take the text by reference and leave it shortened, so a caller that still needs
// its trailing blanks must pass a copy.
TEST_F(TextUtilities, FindFirstAndFindLastTrimTheCallersText) {
    std::string text = "abc  ";
    jx::FindFirst(text, "b");
    EXPECT_EQ(text, "abc");
    text = "abc \t ";  // only blanks go, a tab stays
    jx::FindLast(text, "b");
    EXPECT_EQ(text, "abc \t");
}

// Reading starts at the first character and stops at the first that is no digit. A blank or a sign
// in front therefore gives 0, and a negative number never comes out. Leading zeros do not count
// towards the limit.
TEST_F(TextUtilities, NumberOfTakesTheLeadingDigits) {
    struct Case {
        const char* text;
        int number;
    };
    // clang-format off
    const Case cases[] = {
        {"0", 0},
        {"12", 12},
        {"12.0", 12},
        {"7 apples", 7},
        {"", 0},
        {"abc", 0},
        {" 5", 0},      // no leading digits
        {"-5", 0},
        {"+5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},           // beyond 32 bits: saturates
        {"99999999999999999999999", 2147483647},
        {"000000000000000000042", 42},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jx::NumberOf(c.text), c.number);
    }
}

// The year is cut to its last two digits and "20" is put before it: 1999 gives 99 and so 2099,
// 2100 gives 00 and so 2000. Month and day are padded to two digits.
TEST_F(TextUtilities, InstallDateIsMonthDayAndTheTwoDigitYearAfter2000) {
    struct Case {
        unsigned year, month, day;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {2026, 12, 17, "12/17/2026"}, {2024, 1, 2, "01/02/2024"}, {2000, 2, 29, "02/29/2000"},
        {1999, 12, 31, "12/31/2099"},   // a year before 2000 keeps only its two digits
        {2100, 7, 4, "07/04/2000"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(jx::FormatInstallDate(c.year, c.month, c.day), c.text) << c.year;
    // Today's date changes from run to run, so only the length of MM/DD/YYYY is checked.
    EXPECT_EQ(jx::GetInstallDateString().size(), 10u);
}

TEST_F(TextUtilities, ToLowerAndTrimRight) {
    EXPECT_EQ(jx::ToLower("C:\\ProgramData\\VORN"), "c:\\programdata\\vorn");
    EXPECT_EQ(jx::TrimRight("abc  "), "abc");
    EXPECT_EQ(jx::TrimRight("   "), "");
}

TEST_F(TextUtilities, ToLowerChangesAsciiLettersOnly) {
    // "Łukasz" and "ИВАН" keep their letters: a byte of a UTF-8 sequence is never an ASCII letter.
    EXPECT_EQ(jx::ToLower("C:\\Users\\\xC5\x81ukasz\\VORN"), "c:\\users\\\xC5\x81ukasz\\vorn");
    // Only the extension changes. Lowering the other bytes one by one, as a code page might, would
    // break the UTF-8 sequences.
    EXPECT_EQ(jx::ToLower("\xD0\x98\xD0\x92\xD0\x90\xD0\x9D.XLA"), "\xD0\x98\xD0\x92\xD0\x90\xD0\x9D.xla");
}

// --- The wide edge: UTF-8 inside, UTF-16 at every call to Windows ------------------------------

class WideEdge : public CleanWorld {};

// Each text is converted twice. By default one bad byte refuses the whole text; with
// BadUtf8::Replace the conversion succeeds and puts U+FFFD where the bad bytes stood.
TEST_F(WideEdge, ConversionTable) {
    struct Case {
        const char* what;
        std::string utf8;
        std::wstring utf16;  // empty with valid false: refused
        bool valid;
        std::wstring replaced;  // what a shown text gets instead
    };
    // A sequence that begins correctly and breaks off gives one U+FFFD for all its bytes: E2 82
    // before "z" becomes a single one. Where the second byte already rules the sequence out, every
    // byte gets its own: C0 AF gives two, ED A0 80 three and F4 90 80 80 four. The text with a
    // zero inside is built with its length, as a plain literal would end at the zero.
    const Case cases[] = {
        {"empty", "", L"", true, L""},
        {"ASCII", "C:\\users\\root", L"C:\\users\\root", true, L"C:\\users\\root"},
        {"two bytes", "\xC5\x81ukasz", L"\u0141ukasz", true, L"\u0141ukasz"},
        {"three bytes", "\xE2\x82\xAC \xE4\xB8\xAD", L"\u20AC \u4E2D", true, L"\u20AC \u4E2D"},
        {"four bytes (a surrogate pair)", "x\xF0\x9F\x98\x80y", L"x\U0001F600y", true, L"x\U0001F600y"},
        {"highest character", "\xF4\x8F\xBF\xBF", L"\U0010FFFF", true, L"\U0010FFFF"},
        {"a zero inside is kept, not a cut", std::string("a\0b", 3), std::wstring(L"a\0b", 3), true,
         std::wstring(L"a\0b", 3)},
        {"a byte of the ANSI code page", "\xA3ukasz", L"", false, L"\uFFFDukasz"},
        {"a sequence cut at the end", "ab\xC5", L"", false, L"ab\uFFFD"},
        {"a sequence cut in the middle", "a\xE2\x82z", L"", false, L"a\uFFFDz"},
        {"a stray continuation byte", "a\x80z", L"", false, L"a\uFFFDz"},
        {"an over-long form of '/'", "\xC0\xAF", L"", false, L"\uFFFD\uFFFD"},
        {"an over-long three-byte form", "\xE0\x80\xAF", L"", false, L"\uFFFD\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", L"", false, L"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"", false, L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a byte no UTF-8 has", "\xFF", L"", false, L"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refused = jx::Utf8ToWide(c.utf8);
        // A refusal is an empty optional, which differs from the empty string that a valid empty
        // text gives.
        EXPECT_EQ(refused.has_value(), c.valid);
        if (c.valid) {
            ASSERT_TRUE(refused);
            EXPECT_TRUE(*refused == c.utf16);
            EXPECT_EQ(jx::WideToUtf8(*refused), c.utf8);  // and back, byte for byte
        }
        const auto replaced = jx::Utf8ToWide(c.utf8, jx::BadUtf8::Replace);
        ASSERT_TRUE(replaced);
        EXPECT_TRUE(*replaced == c.replaced);
    }
}

TEST_F(WideEdge, AnUnpairedSurrogateFromWindowsBecomesTheReplacementCharacter) {
    // The literal is split because "b" is also a hex digit and would be taken into the escape
    // before it.
    EXPECT_EQ(jx::WideToUtf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
              "a\xEF\xBF\xBD"
              "b");
    // A low half with no high half before it is replaced just like a high half with nothing after
    // it.
    EXPECT_EQ(jx::WideToUtf8(std::wstring(1, wchar_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_EQ(jx::WideToUtf8(std::wstring(1, wchar_t(0xD83D))), "\xEF\xBF\xBD");  // cut pair at the end
}

TEST_F(WideEdge, PathRuleCountsUtf16UnitsAsWindowsDoes) {
    // "Ł" is two bytes in UTF-8 and one unit for Windows: a path of MAX_PATH - 1 units fits even
    // though it has more bytes than MAX_PATH; one unit more does not. A four-byte character is two
    // units.
    const std::string L = "\xC5\x81", smile = "\xF0\x9F\x98\x80";
    // "C:\" is 3 units, so 256 letters bring the path to 259 units. In UTF-8 that is 3 + 512 = 515
    // bytes, which a rule counting bytes would refuse.
    std::string fits = "C:\\";
    while (jx::Utf8ToWide(fits)->size() < MAX_PATH - 1) fits += L;
    ASSERT_GT(fits.size(), (size_t)MAX_PATH);
    EXPECT_TRUE(jx::PathFits(fits));
    EXPECT_EQ(jx::WidePath(fits)->size(), (size_t)MAX_PATH - 1);
    EXPECT_FALSE(jx::PathFits(fits + "x"));
    // Taking off one letter (2 bytes, 1 unit) leaves 258 units, and the smile's two make 260: one
    // too many. The next line takes off two letters, leaving 257, and 259 fits.
    EXPECT_FALSE(jx::PathFits(fits.substr(0, fits.size() - 2) + smile));  // MAX_PATH units
    EXPECT_TRUE(jx::PathFits(fits.substr(0, fits.size() - 4) + smile));

    EXPECT_FALSE(jx::PathFits(""));
    EXPECT_FALSE(jx::PathFits("C:\\\xA3ukasz"));             // not UTF-8: refused, not guessed
    // The length 6 keeps the zero and the "b" behind it in the string.
    EXPECT_FALSE(jx::PathFits(std::string("C:\\a\0b", 6)));  // would be cut at the zero

    // An over-long path is refused by the file operations, and nothing is made under its first
    // MAX_PATH - 1 units.
    const std::string folder = Path(L + "ukasz");
    ASSERT_EQ(jx::CreateFolder(folder), 1);
    // Grows to exactly MAX_PATH units, the shortest length that must be refused.
    std::string overlong = folder + "\\";
    while (jx::Utf8ToWide(overlong)->size() < MAX_PATH) overlong += L;
    EXPECT_EQ(jx::CreateEmptyFile(overlong), 0);
    EXPECT_EQ(jx::CreateFolder(overlong), 0);
    // The pattern matches any name containing the letter, so it would also show a file or folder
    // made under a shortened name.
    EXPECT_TRUE(jx::ListFolder(folder, "*" + L + "*").empty());
}

TEST_F(WideEdge, FilesFoldersAndOptionsOutsideTheAnsiCodePage) {
    // "Łukasz" and "Иван" exist in no Western code page: through the ANSI forms they would name
    // another folder ("?ukasz", or the UTF-8 bytes read as code-page characters). Each step is
    // checked against the name as Windows holds it, written here in UTF-16.
    struct Name {
        std::string utf8;
        std::wstring utf16;
    };
    const Name names[] = {{"\xC5\x81ukasz", L"\u0141ukasz"},
                          {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", L"\u0418\u0432\u0430\u043D"}};
    // Copying char by char into wchar_t gives the right text only while the scratch path is ASCII.
    const std::wstring wideScratch(scratch.begin(), scratch.end());  // ASCII
    // Asks Windows directly with the UTF-16 name, so that a wrong conversion shared by the jx
    // functions cannot hide itself.
    const auto existsWide = [](const std::wstring& path) {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    for (const Name& name : names) {
        SCOPED_TRACE(name.utf8);
        const std::string folder = Path(name.utf8);
        const std::wstring wideFolder = wideScratch + L"\\" + name.utf16;
        ASSERT_EQ(jx::CreateFolder(folder), 1);
        EXPECT_TRUE(existsWide(wideFolder));
        const std::string file = jx::JoinPath(folder, name.utf8 + ".xla");
        ASSERT_EQ(jx::CreateEmptyFile(file), 1);
        EXPECT_TRUE(existsWide(wideFolder + L"\\" + name.utf16 + L".xla"));
        EXPECT_EQ(jx::FileExists(file), 1);
        const std::string copy = jx::JoinPath(folder, "copy of " + name.utf8 + ".xla");
        EXPECT_EQ(jx::CopyFileOver(file, copy), 1);
        EXPECT_TRUE(existsWide(wideFolder + L"\\copy of " + name.utf16 + L".xla"));
        std::vector<std::string> listed;
        for (const jx::FolderEntry& entry : jx::ListFolder(folder, "*.xla")) listed.push_back(entry.name);
        // The test relies on no listing order. After sorting, "copy of" comes first, because
        // std::string compares bytes as unsigned and "c" is below the lead bytes C5 and D0.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<std::string>{"copy of " + name.utf8 + ".xla", name.utf8 + ".xla"}));

        ASSERT_TRUE(jx::SetWorkingFolder(folder));
        EXPECT_EQ(jx::CurrentFolder(), folder);
        // Windows does not remove a folder that is a process's current one, so the test has to
        // leave it before RemoveFolder below.
        ASSERT_TRUE(jx::SetWorkingFolder(scratch));

        const std::string options = jx::JoinPath(folder, "x");
        EXPECT_EQ(jx::WriteOption(options, "x", "1"), 1);
        EXPECT_TRUE(existsWide(wideFolder + L"\\x"));
        EXPECT_EQ(jx::ReadOption(options, "x"), "1");

        // All three files go before the folder, which is then empty when it is removed.
        EXPECT_EQ(jx::DeleteFileAt(copy), 1);
        EXPECT_EQ(jx::DeleteFileAt(file), 1);
        EXPECT_EQ(jx::DeleteFileAt(options), 1);
        EXPECT_EQ(jx::RemoveFolder(folder), 1);
        EXPECT_FALSE(existsWide(wideFolder));
    }
}

TEST_F(WideEdge, EnvironmentOutsideTheAnsiCodePage) {
    const std::wstring value = L"C:\\users\\\u0141ukasz\\AppData\\Roaming";
    // Set through the wide call, so the value holds the real letter whatever the ANSI code page
    // is.
    ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", value.c_str()));
    EXPECT_EQ(jx::GetEnv("APPDATA"), "C:\\users\\\xC5\x81ukasz\\AppData\\Roaming");
    // GetEnv returns "" both for an empty variable and for one that is not set; only this flag
    // tells them apart.
    bool found = false;
    ASSERT_TRUE(SetEnvironmentVariableW(L"JX_EMPTY", L""));
    EXPECT_EQ(jx::GetEnv("JX_EMPTY", &found), "");
    EXPECT_TRUE(found);
    // A null value removes the variable, whereas L"" above kept it with no content.
    SetEnvironmentVariableW(L"JX_EMPTY", nullptr);
    EXPECT_EQ(jx::GetEnv("JX_EMPTY", &found), "");
    EXPECT_FALSE(found);
}

// --- Options file -----------------------------------------------------------------------------

class OptionsFile : public CleanWorld {
protected:
    // The reset belongs to the write: a level already read would otherwise stay in force and the
    // new file go unnoticed.
    void DiagnosticsOn() {
        WriteTextFile(Path("messages.txt"), "1\r\n");
        jx::ResetMessageLevel();
    }
};

TEST_F(OptionsFile, WriteThenReadInTheDefaultSection) {
    const std::string file = Path("opts.ini");
    EXPECT_EQ(jx::WriteOption(file, "Folder", "C:\\x"), 1);
    EXPECT_EQ(jx::ReadOption(file, "Folder"), "C:\\x");
    // Naming "options" reads the same key as naming no section, so that is the default section for
    // writing and reading alike.
    EXPECT_EQ(jx::ReadOption(file, "Folder", "options"), "C:\\x");
    const std::string content = ReadTextFile(file);
    EXPECT_NE(content.find("[options]"), std::string::npos);
    EXPECT_NE(content.find("Folder=C:\\x"), std::string::npos);
}

TEST_F(OptionsFile, SectionsAreKeptApart) {
    const std::string file = Path("opts.ini");
    EXPECT_EQ(jx::WriteOption(file, "k", "one", "first"), 1);
    EXPECT_EQ(jx::WriteOption(file, "k", "two", "second"), 1);
    EXPECT_EQ(jx::ReadOption(file, "k", "first"), "one");
    EXPECT_EQ(jx::ReadOption(file, "k", "second"), "two");
    // With no section given only "options" is searched; the key is not looked for in the others.
    EXPECT_EQ(jx::ReadOption(file, "k"), "");
}

// An option therefore cannot be stored as empty: writing "" succeeds, but takes the key out, and
// it then reads like one that was never written.
TEST_F(OptionsFile, EmptyValueDeletesTheKey) {
    const std::string file = Path("opts.ini");
    jx::WriteOption(file, "gone", "1");
    jx::WriteOption(file, "kept", "2");
    EXPECT_EQ(jx::WriteOption(file, "gone", ""), 1);
    EXPECT_EQ(jx::ReadOption(file, "gone"), "");
    EXPECT_EQ(jx::ReadOption(file, "kept"), "2");
    // The name itself is gone from the file, not just the text after the equals sign.
    EXPECT_EQ(ReadTextFile(file).find("gone"), std::string::npos);
}

TEST_F(OptionsFile, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(jx::ReadOption(Path("none.ini"), "k"), "");
    const std::string file = Path("opts.ini");
    jx::WriteOption(file, "k", "v");
    EXPECT_EQ(jx::ReadOption(file, "other"), "");
    EXPECT_EQ(jx::ReadOption(file, "k", "nosection"), "");
    // Reading must not create the file it looks for.
    EXPECT_FALSE(Exists(Path("none.ini")));
}

// Windows' own profile functions look for a bare name in the Windows folder. Here it means the
// current folder, which is the scratch folder in this test, so the bare name and the full path
// reach the same file.
TEST_F(OptionsFile, BareFileNameLivesInTheCurrentFolder) {
    EXPECT_EQ(jx::WriteOption("bare.ini", "k", "v"), 1);
    EXPECT_TRUE(Exists(Path("bare.ini")));
    EXPECT_EQ(jx::ReadOption("bare.ini", "k"), "v");
    EXPECT_EQ(jx::ReadOption(Path("bare.ini"), "k"), "v");
}

TEST_F(OptionsFile, WrittenFileNameIsLowerCased) {
    ASSERT_EQ(jx::WriteOption("Mixed.INI", "k", "v"), 1);
    WIN32_FIND_DATAA found;
    // Opening a file ignores case on Windows and would prove nothing; the search returns the name
    // as it is stored on disk.
    HANDLE h = FindFirstFileA(Path("mixed.ini").c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    EXPECT_STREQ(found.cFileName, "mixed.ini");
    EXPECT_EQ(jx::ReadOption("Mixed.INI", "k"), "v");
}

TEST_F(OptionsFile, SlashesAndDoubledBackslashesAreMended) {
    MakeFolders(Path("sub"));
    std::string slashed = Path("sub/opts.ini");
    // Turns every separator into a slash, those of the scratch path included.
    jx::ReplaceAll(slashed, "\\", "/");
    EXPECT_EQ(jx::WriteOption(slashed, "k", "slash"), 1);
    EXPECT_EQ(jx::ReadOption(Path("sub\\opts.ini"), "k"), "slash");
    EXPECT_EQ(jx::ReadOption(slashed, "k"), "slash");

    std::string doubled = Path("sub\\opts.ini");
    // Doubles each backslash, also the one after the drive letter. The value is then read through
    // the plain path too, which proves that both spellings name one file.
    jx::ReplaceAll(doubled, "\\", "\\\\");
    EXPECT_EQ(jx::WriteOption(doubled, "k", "doubled"), 1);
    EXPECT_EQ(jx::ReadOption(Path("sub\\opts.ini"), "k"), "doubled");
    EXPECT_EQ(jx::ReadOption(doubled, "k"), "doubled");
}

// A write does not create missing folders: it answers 0 and leaves the disk as it was.
TEST_F(OptionsFile, RefusedWriteAnswersZero) {
    EXPECT_EQ(jx::WriteOption(Path("missing\\opts.ini"), "k", "v"), 0);
    EXPECT_FALSE(Exists(Path("missing")));
}

TEST_F(OptionsFile, PathTooLongForWindowsIsRefusedNotCut) {
    const std::string longName = OverlongPath(scratch, 'n') + ".ini";
    // The first 259 characters are what a MAX_PATH buffer would keep beside its closing zero; a
    // file by that name would mean the path had been cut.
    const std::string cut = longName.substr(0, MAX_PATH - 1);
    EXPECT_EQ(jx::WriteOption(longName, "k", "v"), 0);
    EXPECT_EQ(jx::ReadOption(longName, "k"), "");
    EXPECT_FALSE(Exists(cut));
}

TEST_F(OptionsFile, ValueLongerThanThirtyThousandCharactersIsReadWhole) {
    std::string value(31000, 'v');
    // A different last character shows that the end of the value arrived, not merely the right
    // number of characters.
    value.back() = 'Z';
    const std::string file = Path("opts.ini");
    ASSERT_EQ(jx::WriteOption(file, "long", value), 1);
    const std::string read = jx::ReadOption(file, "long");
    EXPECT_EQ(read.size(), value.size());
    // EXPECT_TRUE keeps two strings of 31000 characters out of a failure report.
    EXPECT_TRUE(read == value);
}

TEST_F(OptionsFile, TurbolizerOptionsFileWriteStopsForADiagnostic) {
    DiagnosticsOn();
    // Both spellings must bring up the box, and its text shows the name in lower case either way.
    for (const char* name : {"lfcore.ini", "LFCore.INI"}) {
        SCOPED_TRACE(name);
        // Drops the box of the round before, so that shown()[0] belongs to this name.
        Boxes().Clear();
        Boxes().Answer(IDOK);
        // The box only halts the write: once it is answered the value is stored and the result is
        // 1.
        EXPECT_EQ(jx::WriteOption(Path(name), "k", "v"), 1);
        ASSERT_EQ(Boxes().shown().size(), 1u);
        EXPECT_EQ(Boxes().shown()[0].text, "stop for lfcore.ini write");
        EXPECT_EQ(Boxes().shown()[0].caption, "JXTest");
        EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
    }
    EXPECT_EQ(jx::ReadOption(Path("lfcore.ini"), "k"), "v");
    // Reading shows nothing.
    Boxes().Clear();
    jx::ReadOption(Path("lfcore.ini"), "k");
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST_F(OptionsFile, TurbolizerOptionsFileWriteIsQuietWithDiagnosticsOff) {
    EXPECT_EQ(jx::WriteOption(Path("lfcore.ini"), "k", "v"), 1);
    EXPECT_TRUE(Boxes().shown().empty());
    // The file did not exist before, so its presence shows that the write did ask for the level
    // and found it off.
    EXPECT_EQ(ReadTextFile(Path("messages.txt")), "0\r\n");  // the switch file was made
}
