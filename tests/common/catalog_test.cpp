// The product catalog: its lookups, the removal-copy rule, and its rows against the window.
#include "world.h"

#include "catalog.h"
#include "resource.h"

#include <set>

using namespace jxtest;

// Look-ups in constant tables: nothing of the machine is touched, so no clean world is needed.
class Catalog : public ::testing::Test {};

// The rows' control ids are the package manager's window controls, one row each.
TEST_F(Catalog, ControlIdsAreTheWindowsRowControls) {
    const int controls[7][3] = {
        {IDC_DEMO_ZADAVO, IDC_ACTIVE_ZADAVO, IDC_UNINSTALL_ZADAVO},
        {IDC_DEMO_DODE, IDC_ACTIVE_DODE, IDC_UNINSTALL_DODE},
        {IDC_DEMO_VUREV, IDC_ACTIVE_VUREV, IDC_UNINSTALL_VUREV},
        {IDC_DEMO_DOVED, IDC_ACTIVE_DOVED, IDC_UNINSTALL_DOVED},
        {IDC_DEMO_TURBOLIZER, IDC_ACTIVE_TURBOLIZER, IDC_UNINSTALL_TURBOLIZER},
        {IDC_DEMO_DIDA, IDC_ACTIVE_DIDA, IDC_UNINSTALL_DIDA},
        {IDC_DEMO_VEDED, IDC_ACTIVE_VEDED, IDC_UNINSTALL_VEDED},
    };
    std::set<int> all;
    for (size_t i = 0; i < jx::kProducts.size(); ++i) {
        const jx::Product& p = jx::kProducts[i];
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.demoId, controls[i][0]);
        EXPECT_EQ(p.checkId, controls[i][1]);
        EXPECT_EQ(p.uninstallId, controls[i][2]);
        all.insert({p.demoId, p.checkId, p.uninstallId});
    }
    EXPECT_EQ(all.size(), 21u);  // no control serves two rows
}

TEST_F(Catalog, FindProductByKeyComparesExactly) {
    struct Case {
        const char* key;
        int row;  // -1: none
    };
    // clang-format off
    const Case cases[] = {
        {"JXFormat", jx::kZadavo},       {"jxformat", -1}, {"LATTIFORM", -1},
        {"Lattiform", jx::kTurbolizer},  {"JXViruv", jx::kVeded}, {"JXZevi", jx::kDida},
        {"Sumora", -1},                  {"JXSplit", -1},  {"JXChart2", -1},
        {"", -1},                        {"JXFormatX", -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const jx::Product* p = jx::FindProductByKey(c.key);
        if (c.row < 0) EXPECT_EQ(p, nullptr);
        else EXPECT_EQ(p, &jx::kProducts[c.row]);
    }
}

TEST_F(Catalog, LauncherNameChoosesTheProductExactly) {
    struct Case {
        const char* exe;
        int row;
    };
    // clang-format off
    const Case cases[] = {
        {"JXFormatDelete.exe", jx::kZadavo},   {"JXCalcDelete.exe", jx::kDode},
        {"JXChartDelete.exe", jx::kVurev},     {"JXPivotDelete.exe", jx::kDoved},
        {"JXZeviDelete.exe", jx::kDida},       {"JXViruvDelete.exe", jx::kVeded},
        {"TurbDelete.exe", jx::kTurbolizer},   {"JXDelete.exe", jx::kTurbolizer},
        {"jxviruvdelete.exe", jx::kTurbolizer},   // the comparison keeps case
        {"", jx::kTurbolizer},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        EXPECT_EQ(&jx::ProductForLauncher(c.exe), &jx::kProducts[c.row]);
    }
}

TEST_F(Catalog, RemovalCopyPath) {
    struct Case {
        int row;
        const char* installFolder;
        const char* expected;
    };
    const Case cases[] = {
        // The folder part goes; the separator before it stays, doubled before the copy's name.
        {jx::kDode, "C:\\ProgramData\\VORN\\JXCalc", "c:\\programdata\\\\_JXCalcDeleteMe.exe"},
        {jx::kZadavo, "D:\\Shared\\vorn\\jxformat", "d:\\shared\\\\_JXTotalDeleteMe.exe"},
        {jx::kTurbolizer, "C:\\Data\\VORN\\Turbolizer", "c:\\data\\\\_TurbolizerDeleteMe.exe"},
        {jx::kDida, "C:\\Data\\VORN\\JXStat", "c:\\data\\\\JXZeviDel.exe"},
        // A folder without the folder part keeps the copy inside the install folder.
        {jx::kDoved, "C:\\Elsewhere\\Pivot", "c:\\elsewhere\\pivot\\_JXPivotDeleteMe.exe"},
        // Veded: exact case, no lower-casing.
        {jx::kVeded, "C:\\ProgramData\\VORN\\JxViruv", "C:\\ProgramData\\\\JXViruvDel.exe"},
        {jx::kVeded, "c:\\programdata\\vorn\\jxquick", "c:\\programdata\\vorn\\jxquick\\JXViruvDel.exe"},
        {jx::kVeded, "C:\\ProgramData\\vorn\\jxviruv", "C:\\ProgramData\\vorn\\jxviruv\\JXViruvDel.exe"},
        // No base folder to tell: no path, rather than a copy at the root of the current drive.
        {jx::kZadavo, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installFolder);
        EXPECT_EQ(jx::RemovalCopyPath(jx::kProducts[c.row], c.installFolder), c.expected);
    }
    // A path too long for Windows is refused, never cut into a shorter one.
    const std::string overlong = "C:\\" + std::string(MAX_PATH, 'x');
    EXPECT_EQ(jx::RemovalCopyPath(jx::kProducts[jx::kDode], overlong), "");
    EXPECT_EQ(jx::RemovalCopyPath(jx::kProducts[jx::kVeded], overlong + "\\VORN\\JxViruv"), "");
}
