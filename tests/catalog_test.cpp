// The product catalog: the seven rows, their lookups and the removal-copy rule.
#include "world.h"

#include "catalog.h"

#include <set>

using namespace jxtest;

// It adds nothing to the shared fixture; it only gives these tests a suite name of their own, and
// each test starts with a new fixture object.
class Catalog : public CleanWorld {};

// The expected rows are matched to the catalog by position, so moving a product fails here even
// when its texts are unchanged.
TEST_F(Catalog, RowsAreInWindowOrderWithTheirNames) {
    struct Row {
        const char* key;
        const char* display;
        const char* demoCaption;
        const char* workbook;
        const char* addin;
        const char* autoName;
    };
    // The columns are written out because one cannot be derived from another: the key "Lattiform"
    // is displayed as "Turbolizer" and has the workbook "Zivadiruvi.xls", and Veded's demo caption
    // has two hyphens where its display name has one.
    const Row rows[] = {
        {"JXFormat", "JX-Zadavo", "JX-Zadavo", "JX-Zadavo.xls", "jxformat.xla", "JXFormat"},
        {"JXCalc", "JX-Dode", "JX-Dode", "JX-Dode.xls", "jxcalc.xla", "JXCalc"},
        {"JXChart", "JX-Vurev", "JX-Vurev", "JX-Vurev.xls", "jxchart.xla", "JXChart"},
        {"JXPivot", "JX-Doved", "JX-Doved", "JX-Doved.xls", "jxpivot2.xla", "JXPivot"},
        {"Lattiform", "Turbolizer", "Turbolizer", "Zivadiruvi.xls", "vornconvert.xla", "Turbolizer"},
        {"JXZevi", "JX-Dida", "JX-Dida", "JX-Dida.xls", "jxstat.xla", "JXZevi"},
        {"JXViruv", "JX-Veded", "JX--Veded", "JX-Veded.xls", "jxquick.xla", "JXViruv"},
    };
    // The bound comes from the catalog, so a product added there needs its expected row here at
    // the same index.
    for (size_t i = 0; i < jx::kProducts.size(); ++i) {
        const jx::Product& p = jx::kProducts[i];
        // Every row runs through the same checks, so the key is added to a failure message to tell
        // which product failed.
        SCOPED_TRACE(p.key);
        EXPECT_STREQ(p.key, rows[i].key);
        EXPECT_STREQ(p.displayName, rows[i].display);
        EXPECT_STREQ(p.demoCaption, rows[i].demoCaption);
        EXPECT_STREQ(p.demoWorkbook, rows[i].workbook);
        EXPECT_STREQ(p.addin, rows[i].addin);
        EXPECT_STREQ(p.autoName, rows[i].autoName);
        // Both captions are built from the display name, "Completely uninstall JX-Dode" for
        // instance, so renaming a product must change them too. The conversion to std::string
        // makes the comparison one of text, not of addresses.
        EXPECT_EQ(std::string(p.uninstallCaption), std::string("Completely uninstall ") + p.displayName);
        EXPECT_EQ(std::string(p.confirmCaption), std::string(p.displayName) + " Uninstall Confirmation");
    }
    // The index constants must follow their rows: the installer reaches its product through
    // kProducts[kVeded], so a reordered table with an old constant would install under another
    // product's names.
    EXPECT_STREQ(jx::kProducts[jx::kVeded].name, "Veded");
    EXPECT_STREQ(jx::kProducts[jx::kTurbolizer].name, "Turbolizer");
}

TEST_F(Catalog, ControlIdsOfThePackageManagerRows) {
    // Each triple is the demo, check and uninstall id. A formula such as 1000 + i, 1005 + i, 1017
    // + i holds for the first five rows only: at i = 5 it would give 1005 as the demo id, which is
    // already the first row's check id.
    const int expected[7][3] = {{1000, 1005, 1017}, {1001, 1006, 1018}, {1002, 1007, 1019}, {1003, 1008, 1020},
                                {1004, 1009, 1021}, {1012, 1013, 1022}, {1015, 1024, 1025}};
    // A set drops repeats, so seven rows of three ids leave 21 entries only when all differ; one
    // shared id would leave 20.
    std::set<int> all;
    for (size_t i = 0; i < jx::kProducts.size(); ++i) {
        const jx::Product& p = jx::kProducts[i];
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.demoId, expected[i][0]);
        EXPECT_EQ(p.checkId, expected[i][1]);
        EXPECT_EQ(p.uninstallId, expected[i][2]);
        all.insert({p.demoId, p.checkId, p.uninstallId});
    }
    EXPECT_EQ(all.size(), 21u);   // no control serves two rows
}

TEST_F(Catalog, UninstallNamesAndDownloadPaths) {
    // The manager and launcher names differ only in case in the first five rows, but are different
    // names in the last two. The checks below keep case, so the exact spelling is pinned.
    struct Row {
        const char* manager;
        const char* launcher;
        const char* copy;
        const char* folderPart;
        // Where this is true the install folder is lower-cased before the folder part is looked
        // for, so the folder part itself must be written in lower case or it would never match.
        bool lowerFirst;
        const char* download;
    };
    const Row rows[] = {
        {"QFdelete.exe", "QFDelete.exe", "_JXTotalDeleteMe.exe", "vorn\\jxformat", true, "/downloads/vorn/jx-format.exe"},
        {"qcldelete.exe", "QCLDelete.exe", "_JXCalcDeleteMe.exe", "vorn\\jxcalc", true, "/downloads/vorn/jx-calc.exe"},
        {"qcHdelete.exe", "QCHDelete.exe", "_JXChartDeleteMe.exe", "vorn\\jxchart", true, "/downloads/vorn/jx-chart.exe"},
        {"qcPdelete.exe", "QCPDelete.exe", "_JXPivotDeleteMe.exe", "vorn\\jxpivot", true, "/downloads/vorn/jx-pivot.exe"},
        {"turbdelete.exe", "TurbDelete.exe", "_TurbolizerDeleteMe.exe", "vorn\\turbolizer", true,
         "/downloads/vorn/jx-Turb.exe"},
        {"jxStatdel.exe", "JXZeviDel.exe", "JXZeviDel.exe", "vorn\\jxstat", true, "/downloads/vorn/jx-zevi.exe"},
        {"jxQuickdel.exe", "JXViruvDel.exe", "JXViruvDel.exe", "VORN\\JxViruv", false, "/downloads/vorn/jx-viruv.exe"},
    };
    for (size_t i = 0; i < jx::kProducts.size(); ++i) {
        const jx::Product& p = jx::kProducts[i];
        SCOPED_TRACE(p.key);
        EXPECT_STREQ(p.uninstaller, rows[i].manager);
        EXPECT_STREQ(p.launcherUninstaller, rows[i].launcher);
        EXPECT_STREQ(p.removalCopy, rows[i].copy);
        EXPECT_STREQ(p.folderPart, rows[i].folderPart);
        EXPECT_EQ(p.lowerCaseFirst, rows[i].lowerFirst);
        EXPECT_STREQ(p.downloadPath, rows[i].download);
    }
}

TEST_F(Catalog, FindProductByKeyIgnoresCaseLikeTheRegistry) {
    struct Case {
        const char* key;
        int row;   // -1: none
    };
    // "Sumora", "JXSplit" and "JXChart2" are keys of the family without a catalog row, so callers
    // must expect null for them. "JXFormatX" shows that the whole key has to match, not just its
    // beginning.
    const Case cases[] = {
        {"JXFormat", jx::kZadavo}, {"jxformat", jx::kZadavo}, {"LATTIFORM", jx::kTurbolizer},
        {"JXViruv", jx::kVeded},   {"JXZevi", jx::kDida},     {"Sumora", -1},
        {"JXSplit", -1},           {"JXChart2", -1},         {"", -1},
        {"JXFormatX", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const jx::Product* p = jx::FindProductByKey(c.key);
        if (c.row < 0) EXPECT_EQ(p, nullptr);
        else EXPECT_EQ(p, &jx::kProducts[c.row]);
    }
}

// An unknown or empty name falls back to Turbolizer, so this lookup has no "not found" result,
// unlike the one by key.
TEST_F(Catalog, LauncherNameChoosesTheProductExactly) {
    struct Case {
        const char* exe;
        int row;
    };
    const Case cases[] = {
        {"JXFormatDelete.exe", jx::kZadavo},   {"JXCalcDelete.exe", jx::kDode},
        {"JXChartDelete.exe", jx::kVurev},     {"JXPivotDelete.exe", jx::kDoved},
        {"JXZeviDelete.exe", jx::kDida},       {"JXViruvDelete.exe", jx::kVeded},
        {"TurbDelete.exe", jx::kTurbolizer},   {"JXDelete.exe", jx::kTurbolizer},
        {"jxviruvdelete.exe", jx::kTurbolizer},   // the comparison keeps case
        {"", jx::kTurbolizer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        // Comparing addresses proves that the catalog's own row is returned, not a copy of it.
        EXPECT_EQ(&jx::ProductForLauncher(c.exe), &jx::kProducts[c.row]);
    }
}

// For Dode, "c:\programdata\vorn\jxcalc" loses "vorn\jxcalc" and keeps its last separator; another
// separator and the copy's name follow, hence the two backslashes. With nothing removed, only the
// added one is there.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installFolder);
        EXPECT_EQ(jx::RemovalCopyPath(jx::kProducts[c.row], c.installFolder), c.expected);
    }
}

TEST_F(Catalog, NamedListsOfTheFamily) {
    EXPECT_STREQ(jx::kLegacyZadavoKey, "Sumora");
    EXPECT_STREQ(jx::kSplitKey, "JXSplit");
    EXPECT_STREQ(jx::kSecondVurevKey, "JXChart2");
    EXPECT_STREQ(jx::kCommonAddin, "JXCommon.xla");
    EXPECT_STREQ(jx::kPauseAddin, "jxpause.xla");
    EXPECT_STREQ(jx::kDesktopShortcutName, "ZI-Vuvoridi Pause.lnk");
    EXPECT_STREQ(jx::kPackageManagerExe, "JXPackages.exe");
    EXPECT_STREQ(jx::kMainWindowTitle, "Pause/Download/Uninstall JX Products");
    const std::vector<std::string> leftovers(jx::kLeftoverCopies.begin(), jx::kLeftoverCopies.end());
    // The order counts as well as the names. The list holds the removal copy of each catalog row
    // and three names that no row has, so a changed removal copy must be changed here too.
    EXPECT_EQ(leftovers, (std::vector<std::string>{"_JXCalcDeleteMe.exe", "_JXZeviDeleteMe.exe", "_JXChartDeleteMe.exe",
                                                   "_JXPivotDeleteMe.exe", "_JXTotalDeleteMe.exe",
                                                   "_TurbolizerDeleteMe.exe", "_JXTurbolizerDeleteMe.exe",
                                                   "JXSplitDel.exe", "JXZeviDel.exe", "JXViruvDel.exe"}));
    const std::vector<std::string> profile(jx::kLeftoverProfileFiles.begin(), jx::kLeftoverProfileFiles.end());
    EXPECT_EQ(profile, (std::vector<std::string>{"QCDDelete.exe", "JXDelete.exe", "TurbXLA1.exe", "TurbXLA.exe"}));
    const std::vector<std::string> keys(jx::kCommonAddinKeys.begin(), jx::kCommonAddinKeys.end());
    // "Sumora" has no catalog row, so these keys cannot all be turned into products through
    // FindProductByKey.
    EXPECT_EQ(keys, (std::vector<std::string>{"JXFormat", "Sumora", "JXCalc", "JXChart", "JXPivot"}));
    const std::vector<std::string> holders(jx::kCommonAddinHolders.begin(), jx::kCommonAddinHolders.end());
    // These names are not simply the catalog's add-ins: Doved's row has "jxpivot2.xla" where this
    // list has "jxpivot1.xla", and "jxgp.xla" belongs to no row.
    EXPECT_EQ(holders,
              (std::vector<std::string>{"jxpivot1.xla", "jxchart.xla", "jxcalc.xla", "jxformat.xla", "jxgp.xla"}));
    // The toolbar's name has a space where the product's display name has a hyphen, so one cannot
    // stand in for the other.
    EXPECT_STREQ(jx::toolbars::kDoved, "JX Doved");
    EXPECT_STREQ(jx::toolbars::kCell, "cell");
}
