// Text utilities and the options file.
#include "world.h"

#include "messages.h"
#include "options.h"
#include "text.h"

#include <climits>
#include <cstdio>

using namespace jxtest;

// --- Text utilities ---------------------------------------------------------------------------

class TextUtilities : public CleanWorld {};

TEST_F(TextUtilities, ReplaceAll) {
    struct Case {
        const char* text;
        const char* find;
        const char* replace;
        const char* expected;
    };
    const Case cases[] = {
        {"a/b/c", "/", "\\", "a\\b\\c"},
        {"aaa", "a", "aa", "aaaaaa"},   // an inserted text is never searched again
        {"abcabc", "bc", "", "aa"},
        {"abc", "", "x", "abc"},        // an empty find changes nothing
        {"x", "xyz", "q", "x"},
        {"C:\\data\\vorn\\jxcalc", "vorn\\jxcalc", "", "C:\\data\\"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // The returned reference must be the caller's own string, because the replacement is made
        // in place.
        EXPECT_EQ(&jx::ReplaceAll(text, c.find, c.replace), &text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(TextUtilities, FindFirstAndFindLast) {
    struct Case {
        const char* text;
        const char* pattern;
        int first, last;
    };
    // Positions count from 1 and 0 means not found: in "a.b.c" the dots stand at 2 and 4. With
    // "abc   " the trailing blanks are dropped before the search, so "c" is found at 3.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "|" + c.pattern);
        std::string text = c.text;
        EXPECT_EQ(jx::FindFirst(text, c.pattern), c.first);
        // FindFirst may have shortened the string, so FindLast gets a fresh copy and both are
        // judged on the same input.
        text = c.text;
        EXPECT_EQ(jx::FindLast(text, c.pattern), c.last);
    }
}

TEST_F(TextUtilities, FindFirstIgnoresThePatternsTrailingBlanksButFindLastDoesNot) {
    std::string text = "a b c";
    EXPECT_EQ(jx::FindFirst(text, "b   "), 3);
    // FindLast keeps the pattern's blank: "b " matches at 3 because a blank follows the b, while
    // "c " finds nothing since the text ends at c.
    EXPECT_EQ(jx::FindLast(text, "b "), 3);
    EXPECT_EQ(jx::FindLast(text, "c "), 0);
    // An all-blank pattern is one blank.
    EXPECT_EQ(jx::FindFirst(text, "   "), 2);
    std::string solid = "ab";
    EXPECT_EQ(jx::FindFirst(solid, ""), 0);
}

TEST_F(TextUtilities, FindFirstAndFindLastTrimTheCallersText) {
    std::string text = "abc  ";
    jx::FindFirst(text, "b");
    EXPECT_EQ(text, "abc");
    // Trimming stops at the first character from the right that is not a blank, so the blank in
    // front of the tab survives too.
    text = "abc \t ";   // only blanks go, a tab stays
    jx::FindLast(text, "b");
    EXPECT_EQ(text, "abc \t");
}

TEST_F(TextUtilities, NumberOfTakesTheLeadingDigits) {
    struct Case {
        const char* text;
        int number;
    };
    // Reading starts at the very first character and stops at the first non-digit, so a sign or a
    // leading blank gives 0 and "12.0" gives 12. Leading zeros do not count towards saturation:
    // the long row of zeros before 42 still yields 42.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jx::NumberOf(c.text), c.number);
    }
}

TEST_F(TextUtilities, InstallDateIsMonthDayAndTheTwoDigitYearAfter2000) {
    struct Case {
        unsigned year, month, day;
        const char* text;
    };
    // Only the year's last two digits are used, behind a fixed "20": 1999 leaves 99 and becomes
    // 2099, 2100 leaves 00 and becomes 2000. Month and day are padded to two digits.
    const Case cases[] = {
        {2026, 12, 17, "12/17/2026"}, {2024, 1, 2, "01/02/2024"}, {2000, 2, 29, "02/29/2000"},
        {1999, 12, 31, "12/31/2099"},   // a year before 2000 keeps only its two digits
        {2100, 7, 4, "07/04/2000"},
    };
    for (const Case& c : cases) EXPECT_EQ(jx::FormatInstallDate(c.year, c.month, c.day), c.text) << c.year;
    // Today's date is not known to the test, but two-digit month and day, four-digit year and two
    // slashes make 10 characters on any day.
    EXPECT_EQ(jx::GetInstallDateString().size(), 10u);
}

TEST_F(TextUtilities, ToLowerAndTrimRight) {
    EXPECT_EQ(jx::ToLower("C:\\ProgramData\\VORN"), "c:\\programdata\\vorn");
    EXPECT_EQ(jx::TrimRight("abc  "), "abc");
    EXPECT_EQ(jx::TrimRight("   "), "");
}

// --- Options file -----------------------------------------------------------------------------

class OptionsFile : public CleanWorld {
protected:
    // Switches the diagnostic boxes on. The file must hold its 1 before the level is reset, so
    // that the level taken up afterwards can come from it.
    void DiagnosticsOn() {
        WriteTextFile(Path("messages.txt"), "1\r\n");
        jx::ResetMessageLevel();
    }
};

TEST_F(OptionsFile, WriteThenReadInTheDefaultSection) {
    const std::string file = Path("opts.ini");
    EXPECT_EQ(jx::WriteOption(file, "Folder", "C:\\x"), 1);
    EXPECT_EQ(jx::ReadOption(file, "Folder"), "C:\\x");
    // Naming "options" explicitly must reach the same entry as leaving the section out.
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
    // The key exists in two other sections, yet a read without a section must not fall back to
    // either of them.
    EXPECT_EQ(jx::ReadOption(file, "k"), "");
}

TEST_F(OptionsFile, EmptyValueDeletesTheKey) {
    const std::string file = Path("opts.ini");
    jx::WriteOption(file, "gone", "1");
    jx::WriteOption(file, "kept", "2");
    EXPECT_EQ(jx::WriteOption(file, "gone", ""), 1);
    EXPECT_EQ(jx::ReadOption(file, "gone"), "");
    EXPECT_EQ(jx::ReadOption(file, "kept"), "2");
    // The file's text is searched as well, because a key left behind with an empty value would
    // also read as "".
    EXPECT_EQ(ReadTextFile(file).find("gone"), std::string::npos);
}

TEST_F(OptionsFile, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(jx::ReadOption(Path("none.ini"), "k"), "");
    const std::string file = Path("opts.ini");
    jx::WriteOption(file, "k", "v");
    EXPECT_EQ(jx::ReadOption(file, "other"), "");
    EXPECT_EQ(jx::ReadOption(file, "k", "nosection"), "");
    // Reading from a file that does not exist must not create it.
    EXPECT_FALSE(Exists(Path("none.ini")));
}

TEST_F(OptionsFile, BareFileNameLivesInTheCurrentFolder) {
    EXPECT_EQ(jx::WriteOption("bare.ini", "k", "v"), 1);
    // Windows' own ini functions put a bare name into the Windows folder; here the file has to
    // land in the current folder, where the full path finds it too.
    EXPECT_TRUE(Exists(Path("bare.ini")));
    EXPECT_EQ(jx::ReadOption("bare.ini", "k"), "v");
    EXPECT_EQ(jx::ReadOption(Path("bare.ini"), "k"), "v");
}

TEST_F(OptionsFile, WrittenFileNameIsLowerCased) {
    ASSERT_EQ(jx::WriteOption("Mixed.INI", "k", "v"), 1);
    // Opening a file ignores case, so only the directory entry reveals the spelling that was
    // really stored.
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(Path("mixed.ini").c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    EXPECT_STREQ(found.cFileName, "mixed.ini");
    EXPECT_EQ(jx::ReadOption("Mixed.INI", "k"), "v");
}

TEST_F(OptionsFile, SlashesAndDoubledBackslashesAreMended) {
    MakeFolders(Path("sub"));
    std::string slashed = Path("sub/opts.ini");
    // Every separator is turned, the ones in the scratch folder's path included. Reading back
    // through the plain path then shows that both spellings mean the same file.
    jx::ReplaceAll(slashed, "\\", "/");
    EXPECT_EQ(jx::WriteOption(slashed, "k", "slash"), 1);
    EXPECT_EQ(jx::ReadOption(Path("sub\\opts.ini"), "k"), "slash");
    EXPECT_EQ(jx::ReadOption(slashed, "k"), "slash");

    std::string doubled = Path("sub\\opts.ini");
    jx::ReplaceAll(doubled, "\\", "\\\\");
    // A different value than before is written, so the reads below cannot pass on what the slashed
    // path left behind.
    EXPECT_EQ(jx::WriteOption(doubled, "k", "doubled"), 1);
    EXPECT_EQ(jx::ReadOption(Path("sub\\opts.ini"), "k"), "doubled");
    EXPECT_EQ(jx::ReadOption(doubled, "k"), "doubled");
}

TEST_F(OptionsFile, RefusedWriteAnswersZero) {
    // A missing folder makes the write fail; it is not created on the way.
    EXPECT_EQ(jx::WriteOption(Path("missing\\opts.ini"), "k", "v"), 0);
    EXPECT_FALSE(Exists(Path("missing")));
}

TEST_F(OptionsFile, PathTooLongForWindowsIsRefusedNotCut) {
    const std::string longName = OverlongPath(scratch, 'n') + ".ini";
    // MAX_PATH counts the terminating null, so the longest name that fits has MAX_PATH - 1
    // characters. A path silently cut to a buffer of that size would leave a file under this name.
    const std::string cut = longName.substr(0, MAX_PATH - 1);
    EXPECT_EQ(jx::WriteOption(longName, "k", "v"), 0);
    EXPECT_EQ(jx::ReadOption(longName, "k"), "");
    EXPECT_FALSE(Exists(cut));
}

TEST_F(OptionsFile, ValueLongerThanThirtyThousandCharactersIsReadWhole) {
    std::string value(31000, 'v');
    // The differing last character shows whether the very end of the value came back, which a row
    // of equal letters would hide.
    value.back() = 'Z';
    const std::string file = Path("opts.ini");
    ASSERT_EQ(jx::WriteOption(file, "long", value), 1);
    const std::string read = jx::ReadOption(file, "long");
    EXPECT_EQ(read.size(), value.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 31000-character strings.
    EXPECT_TRUE(read == value);
}

TEST_F(OptionsFile, TurbolizerOptionsFileWriteStopsForADiagnostic) {
    DiagnosticsOn();
    // The file name is recognised in any case, and the box text stays in lower case for both
    // spellings.
    for (const char* name : {"lfcore.ini", "LFCore.INI"}) {
        SCOPED_TRACE(name);
        // Boxes and answers of the previous round are dropped, so the count of one below belongs
        // to this write alone.
        Boxes().Clear();
        Boxes().Answer(IDOK);
        // The box only interrupts: once it is answered with OK the write still goes through and
        // reports 1.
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
    // With no messages.txt present, the write creates one holding 0, so diagnostics are off until
    // someone changes it.
    EXPECT_EQ(ReadTextFile(Path("messages.txt")), "0\r\n");   // the switch file was made
}
