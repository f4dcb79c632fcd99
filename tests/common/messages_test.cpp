/*
 * Puts message boxes and the diagnostic level through their paces with scripted answers: a test
 * queues button codes with Boxes().Answer, calls the jx function, then checks what Boxes().shown()
 * recorded. The level comes from messages.txt in the scratch folder and is kept once read, so a
 * test writes that file before the first call that needs it, or calls ResetMessageLevel to have it
 * read again. The quiet switch and the trace sink outlast the call that sets them, and the test
 * that uses them puts both back.
 */
#include <iterator>
#include <string>
#include <vector>

#include "world.h"

#include "messages.h"
#include "trace.h"

using namespace jxtest;

class Messages : public CleanWorld {};

TEST_F(Messages, CaptionReplacesTitleForOneBoxOnly) {
    Boxes().Answer(IDYES);
    Boxes().Answer(IDOK);
    // The last argument 1 makes a Yes/No question and the result tells whether Yes was pressed.
    // The next call gives neither caption nor flag, so it must fall back to the program's title
    // and a single OK button.
    EXPECT_EQ(jx::ShowMessage("Are you sure?", "Delete the Desktop Shortcut", 1), 1);
    EXPECT_EQ(jx::ShowMessage("Close Excel First"), 0);
    ASSERT_EQ(Boxes().shown().size(), 2u);
    EXPECT_EQ(Boxes().shown()[0].caption, "Delete the Desktop Shortcut");
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_YESNO);
    EXPECT_EQ(Boxes().shown()[0].defaultButton(), (UINT)MB_DEFBUTTON1);
    EXPECT_EQ(Boxes().shown()[0].icon(), (UINT)MB_ICONQUESTION);
    EXPECT_EQ(Boxes().shown()[1].caption, "JXTest");
    EXPECT_EQ(Boxes().shown()[1].buttons(), (UINT)MB_OK);
    EXPECT_EQ(Boxes().shown()[1].icon(), (UINT)MB_ICONEXCLAMATION);
}

TEST_F(Messages, AskYesNoDefaultsToNoAndAnswersOneOnlyForYes) {
    Boxes().Answer(IDNO);
    EXPECT_EQ(jx::AskYesNo("Are you sure?", "Completely uninstall JX-Dode", 1), 0);
    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].defaultButton(), (UINT)MB_DEFBUTTON2);
}

// --- Diagnostic switch file -------------------------------------------------------------------

// Unattended, no box reaches anyone (not even the test's handler), and each takes the answer that
// changes nothing; the trace still tells support what was asked.
TEST_F(Messages, UnattendedBoxesAreAnsweredWithWhatChangesNothing) {
    // Yes/No is refused even where Yes is the default button; a box with only OK has no other
    // answer to give.
    const struct {
        UINT flags;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_YESNO | MB_DEFBUTTON1, IDNO},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
    };
    std::vector<std::string> traces;
    // The sink holds a reference to the local vector, so it has to be removed before this test
    // returns.
    jx::SetTraceSink([&](const std::string& line) { traces.push_back(line); });
    jx::SetQuiet(true);
    for (const auto& c : cases) {
        jx::BoxRequest box;
        box.text = "Continue?";
        box.flags = c.flags;
        EXPECT_EQ(jx::ShowBox(box), c.answer) << std::hex << c.flags;
    }
    // The last argument makes this a Yes/No box; unattended it is answered No, hence 0.
    EXPECT_EQ(jx::ShowMessage("Exit Excel", nullptr, 1), 0);
    jx::SetQuiet(false);
    jx::SetTraceSink(nullptr);
    EXPECT_TRUE(Boxes().shown().empty());
    // One trace line for each box: six from the table and one from ShowMessage.
    ASSERT_EQ(traces.size(), std::size(cases) + 1);
    EXPECT_NE(traces.back().find("Exit Excel"), std::string::npos) << traces.back();
}

TEST_F(Messages, MessageLevelIsTheFirstLinesNumber) {
    struct Case {
        const char* content;
        int level;
    };
    // Only the first line counts: "7 apples" gives 7 and the 2 below it is ignored, while an empty
    // first line gives 0 although a 5 follows.
    const Case cases[] = {
        {"2\r\n", 2}, {"1", 1}, {"0\r\n", 0}, {"", 0}, {"word\r\n", 0}, {"7 apples\r\n2\r\n", 7}, {"\r\n5\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        WriteTextFile(Path("messages.txt"), c.content);
        // Without this the level read for the first case would answer for all later ones.
        jx::ResetMessageLevel();
        EXPECT_EQ(jx::GetMessageLevel(), c.level);
    }
}

TEST_F(Messages, MissingSwitchFileIsCreatedOff) {
    EXPECT_FALSE(Exists(Path("messages.txt")));
    EXPECT_EQ(jx::GetMessageLevel(), 0);
    EXPECT_EQ(ReadTextFile(Path("messages.txt")), "0\r\n");
}

TEST_F(Messages, UnreadableSwitchFileIsLeftAsItIs) {
    WriteTextFile(Path("messages.txt"), "2\r\nthe user's notes\r\n");
    // Held by another program without sharing: it cannot be read now.
    HANDLE held = CreateFileA(Path("messages.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // A file that exists but cannot be opened counts as off, and must not be replaced by the "0"
    // written for a missing one.
    EXPECT_EQ(jx::GetMessageLevel(), 0);
    CloseHandle(held);
    EXPECT_EQ(ReadTextFile(Path("messages.txt")), "2\r\nthe user's notes\r\n");
}

TEST_F(Messages, MessageLevelIsReadOncePerRun) {
    WriteTextFile(Path("messages.txt"), "2\r\n");
    EXPECT_EQ(jx::GetMessageLevel(), 2);
    WriteTextFile(Path("messages.txt"), "0\r\n");
    EXPECT_EQ(jx::GetMessageLevel(), 2);
    // The kept level needs no file, so asking again does not create it anew either.
    DeleteFileA(Path("messages.txt").c_str());
    EXPECT_EQ(jx::GetMessageLevel(), 2);
    EXPECT_FALSE(Exists(Path("messages.txt")));
    jx::ResetMessageLevel();  // as at the next start
    EXPECT_EQ(jx::GetMessageLevel(), 0);
}

TEST_F(Messages, DebugMessagesShowOnlyWhenSwitchedOn) {
    WriteTextFile(Path("messages.txt"), "0\r\n");
    jx::DebugMessage("plain");
    EXPECT_EQ(jx::DebugMessage("text", std::string("second")), 0);
    EXPECT_EQ(jx::DebugMessage("text", -3), 0);
    EXPECT_EQ(jx::DebugMessage("text", 4000000000ul), 0);
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST_F(Messages, DebugMessagesJoinTheirArguments) {
    WriteTextFile(Path("messages.txt"), "3\r\n");
    for (int i = 0; i < 4; ++i) Boxes().Answer(IDOK);
    jx::DebugMessage("plain");
    EXPECT_EQ(jx::DebugMessage("Installfolder", std::string("C:\\x")), IDOK);
    EXPECT_EQ(jx::DebugMessage("count", -3), IDOK);
    // 4000000000 does not fit a signed 32-bit number; treated as one it would be shown as
    // -294967296.
    EXPECT_EQ(jx::DebugMessage("size", 4000000000ul), IDOK);
    const std::vector<std::string> expected = {"plain", "Installfolder C:\\x", "count -3", "size 4000000000"};
    ASSERT_EQ(Boxes().shown().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Boxes().shown()[i].text, expected[i]);
        EXPECT_EQ(Boxes().shown()[i].caption, "JXTest");
        EXPECT_EQ(Boxes().shown()[i].buttons(), (UINT)MB_OK);
    }
}

TEST_F(Messages, LongDebugTextIsShownWhole) {
    WriteTextFile(Path("messages.txt"), "1\r\n");
    Boxes().Answer(IDOK);
    const std::string second(40000, 's');
    jx::DebugMessage("long", second);
    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, "long " + second);
}
