/*
 * Runs jx::ShowMessage and jx::AskYesNo against recorded message boxes. A test queues its button
 * answers first, since each call takes the next one in order, and then checks the returned number
 * and the recorded boxes.
 */
#include "world.h"

#include "messages.h"

using namespace jxtest;

class Messages : public CleanWorld {};

TEST_F(Messages, CaptionReplacesTitleForOneBoxOnly) {
    Boxes().Answer(IDYES);
    Boxes().Answer(IDOK);
    EXPECT_EQ(jx::ShowMessage("Are you sure?", "Delete the Desktop Shortcut", 1), 1);
    EXPECT_EQ(jx::ShowMessage("Close Excel First"), 0);
    ASSERT_EQ(Boxes().shown().size(), 2u);
    EXPECT_EQ(Boxes().shown()[0].caption, "Delete the Desktop Shortcut");
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_YESNO);
    EXPECT_EQ(Boxes().shown()[0].defaultButton(), (UINT)MB_DEFBUTTON1);
    EXPECT_EQ(Boxes().shown()[0].icon(), (UINT)MB_ICONQUESTION);
    // The second call passes no caption, so the first call's caption must not linger.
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
