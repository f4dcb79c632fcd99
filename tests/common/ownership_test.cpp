// Whose a file or folder is, and the access list of the folders the family creates, on real files
// of the test prefix. Under Wine an owner is this user, or (for a file given to another Unix user)
// S-1-5-7, the stand-in for another user of the machine.
#include "links.h"
#include "unix_programs.h"
#include "world.h"

#include "files.h"
#include "ownership.h"

#include <vector>

using namespace jxtest;

namespace {

const char* const kSystem = "S-1-5-18";
const char* const kAdministrators = "S-1-5-32-544";
const char* const kTrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
const char* const kThisUser = "S-1-5-21-1004336348-1177238915-682003330-1001";
const char* const kOtherUser = "S-1-5-21-1004336348-1177238915-682003330-1002";

struct OwnerCase {
    const char* name;
    const char* owner;
    const char* thisUser;
    bool trusted;
};

class TrustedOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(TrustedOwner, OnlyTheSystemAdministratorsTrustedInstallerAndThisUser) {
    EXPECT_EQ(jx::IsTrustedOwner(GetParam().owner, GetParam().thisUser), GetParam().trusted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Owners, TrustedOwner, ::testing::Values(
    OwnerCase{"System", kSystem, kThisUser, true},
    OwnerCase{"Administrators", kAdministrators, kThisUser, true},
    OwnerCase{"TrustedInstaller", kTrustedInstaller, kThisUser, true},
    OwnerCase{"ThisUser", kThisUser, kThisUser, true},
    OwnerCase{"ThisUserInOtherCase", "s-1-5-21-1004336348-1177238915-682003330-1001", kThisUser, true},
    OwnerCase{"AnotherUser", kOtherUser, kThisUser, false},
    OwnerCase{"WinesOtherUnixUser", kAnotherUsersSid, kThisUser, false},
    OwnerCase{"Users", "S-1-5-32-545", kThisUser, false},
    OwnerCase{"Everyone", "S-1-1-0", kThisUser, false},
    // A SID that could not be read is nobody's, not this user's.
    OwnerCase{"Unread", "", "", false},
    OwnerCase{"UnknownThisUser", kOtherUser, "", false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

class Ownership : public CleanWorld {};

TEST_F(Ownership, WhatThisProcessMakesIsItsOwnAndAnotherUsersIsNot) {
    const std::string file = Path("plain.exe");
    WriteTextFile(file, "x");
    EXPECT_EQ(jx::OwnerOf(file), jx::ThisUserSid());
    EXPECT_TRUE(jx::IsFamilys(file));
    ASSERT_TRUE(GiveToAnotherUser(file));
    EXPECT_FALSE(jx::IsFamilys(file));
    EXPECT_FALSE(jx::IsFamilys(Path("missing.exe"))) << "an owner that cannot be read is trusted by nobody";
}

struct FileCase {
    const char* name;
    const char* file;        // below the scratch folder
    const char* givenAway;   // what another user owns (empty: nothing)
    bool familys;
};

class FamilyFile : public CleanWorld, public ::testing::WithParamInterface<FileCase> {};

// The file and every folder from it up to the family's top folder count; what lies above that
// folder (Windows' shared data folder, a profile) does not. Outside the family's folders only the
// file's own folder counts.
TEST_P(FamilyFile, TheFileAndItsFoldersUpToTheFamilysTopFolder) {
    const FileCase& c = GetParam();
    const std::string file = Path(c.file);
    MakeFolders(jx::FolderOfPath(file));
    WriteTextFile(file, "x");
    if (*c.givenAway) {
        ASSERT_TRUE(GiveToAnotherUser(Path(c.givenAway)));
    }
    EXPECT_EQ(jx::IsFamilyFile(file, "test"), c.familys);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FamilyFile, ::testing::Values(
    FileCase{"AllOurs", "shared\\VORN\\JxViruv\\JXViruvDel.exe", "", true},
    FileCase{"TheFileIsAnotherUsers", "shared\\VORN\\JxViruv\\JXViruvDel.exe", "shared\\VORN\\JxViruv\\JXViruvDel.exe", false},
    FileCase{"ItsFolderIsAnotherUsers", "shared\\VORN\\JxViruv\\JXViruvDel.exe", "shared\\VORN\\JxViruv", false},
    FileCase{"TheMakersFolderIsAnotherUsers", "shared\\VORN\\JxViruv\\JXViruvDel.exe", "shared\\VORN", false},
    FileCase{"AboveTheMakersFolderDoesNotCount", "shared\\VORN\\JxViruv\\JXViruvDel.exe", "shared", true},
    FileCase{"OutsideTheFamilyItsFolderCounts", "Program Files\\Other\\jxformat.xla", "Program Files\\Other", false},
    FileCase{"OutsideTheFamilyAboveItsFolderDoesNot", "Program Files\\Other\\jxformat.xla", "Program Files", true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Ownership, AFileBehindALinkedMakersFolderIsNotTheFamilys) {
    const std::string elsewhere = Path("elsewhere");
    MakeFolders(elsewhere + "\\JxViruv");
    WriteTextFile(elsewhere + "\\JxViruv\\JXViruvDel.exe", "x");
    MakeFolders(Path("shared"));
    FolderLink link(Path("shared\\VORN"), elsewhere);
    ASSERT_TRUE(link.made());
    EXPECT_FALSE(jx::IsFamilyFile(Path("shared\\VORN\\JxViruv\\JXViruvDel.exe"), "test"));
}

// Wine keeps the list given at creation (as Unix permissions): a protected folder reads back
// without the Everyone entry a plainly created one has.
TEST_F(Ownership, AProtectedFolderGivesEveryoneNothingAPlainOneDoes) {
    const std::string plain = Path("plain"), protectedFolder = Path("protected");
    ASSERT_TRUE(jx::CreateFolder(plain));
    ASSERT_TRUE(jx::CreateProtectedFolder(protectedFolder));
    EXPECT_TRUE(EveryoneHasAnAccessEntry(plain)) << "the check itself would prove nothing";
    EXPECT_FALSE(EveryoneHasAnAccessEntry(protectedFolder));
    EXPECT_EQ(jx::OwnerOf(protectedFolder), jx::ThisUserSid());
    EXPECT_TRUE(jx::CreateProtectedFolder(protectedFolder)) << "an existing folder is no error";
}

TEST_F(Ownership, ProtectingAnExistingFolderIsRecordedAndTaken) {
    std::vector<std::string> protectedFolders;
    jx::SetProtectionRecorder([&](const std::string& folder) { protectedFolders.push_back(folder); });
    const std::string folder = Path("existing");
    ASSERT_TRUE(jx::CreateFolder(folder));
    EXPECT_TRUE(jx::ProtectFolder(folder));
    jx::SetProtectionRecorder(nullptr);
    EXPECT_EQ(protectedFolders, std::vector<std::string>{folder});
}

}  // namespace
