#include "activate.h"

#include <array>
#include <vector>

#include <windows.h>

#include "addins.h"
#include "catalog.h"
#include "excel.h"
#include "files.h"
#include "folders.h"
#include "messages.h"
#include "ownership.h"
#include "scan.h"
#include "settings.h"
#include "state.h"
#include "text.h"
#include "toolbars.h"
#include "trace.h"
#include "value_names.h"

namespace packages {
namespace {

using jx::kProducts;

namespace addins = jx::addins;
using jx::AddinFile;
using jx::JoinPath;
using jx::StartupSpelling;

// The refusal of a pause this user cannot carry out; %s is the product's display name.
const char* const kActiveForEveryUser =
    "%s is active for every user of this computer. Only an administrator can pause it.";
// The refusal of an activation from a folder that is not the family's; the product's display name,
// then the folder.
const char* const kFolderOfAnotherUser = "%s cannot be activated: its folder %s belongs to another user.";

// A file in the start-up folder the switches manage: Excel's program start-up folder, spelled as
// each rule gives it, or the user's own XLSTART folder when this user cannot change Excel's. With
// no Excel folder the path names "\XLStart" on the current drive, where no add-in of ours lies.
std::string XLStartPath(const std::string& file, StartupSpelling spelling = StartupSpelling::XLStart) {
    return JoinPath(jx::ManagedStartupFolder(State().startup, State().excelFolder, spelling), file);
}

// The user's XLSTART folder mirrors Excel's start-up folder while that is the one managed. When the
// user's own folder is the managed one, the moves here already keep it, including a copy that is
// the only one left; the mirror would delete that copy, or a namesake another product still loads
// there (Doved's key names Turbolizer's pivot add-in), or copy an administrator's over it. The
// system account has no user's folder to mirror into (MirrorsUserStartup).
bool Mirrored() { return !State().startup.usersOwn && jx::MirrorsUserStartup(); }

void MirrorIn(const std::string& name) {
    if (Mirrored()) jx::ActivateAddin(name);
}

void MirrorOut(const std::string& name) {
    if (Mirrored()) jx::DeactivateAddin(name);
}

// A file in Excel's own start-up folder, whichever folder the switches manage.
std::string ExcelsOwnPath(const std::string& file) {
    return JoinPath(jx::ExcelStartupFolder(State().excelFolder), file);
}

// Whether Excel's own start-up folder, which this user cannot change, holds the file: an
// administrator put it there, and Excel loads it for every user whatever this user's folder holds.
bool LoadedForEveryUser(const std::string& file) {
    return State().startup.usersOwn && !file.empty() && jx::FileExists(ExcelsOwnPath(file));
}

// An add-in that stays in Excel's own folder while this user takes theirs out is told to support.
void TraceWhatStaysForEveryUser(const std::string& managedCopy) {
    const std::string file = jx::NameOfPath(managedCopy);
    if (LoadedForEveryUser(file))
        jx::TraceFailure("take out of Excel's start-up folder (this user may not change it)", ExcelsOwnPath(file),
                         ERROR_ACCESS_DENIED);
}

// The product's name as the user knows it; a key outside the catalog stands for itself.
std::string DisplayName(const std::string& productKey) {
    const jx::Product* product = jx::FindProductByKey(productKey);
    return product ? product->displayName : productKey;
}

// The refusal of a pause that would leave the product's own add-in loading while the settings said
// paused; 0, as SetProductActive answers a refusal.
int RefuseAsActiveForEveryUser(const std::string& productKey) {
    jx::ShowMessage(jx::FormatInOrder(kActiveForEveryUser, {DisplayName(productKey)}));
    return 0;
}

// A pause of a product whose add-in (of either generation) an administrator put into Excel's own
// folder would leave it loading for everyone while the settings said paused: it is refused.
bool RefusedAsActiveForEveryUser(const std::string& productKey, const std::string& addin,
                                 const std::string& earlierAddin) {
    if (!LoadedForEveryUser(addin) && !LoadedForEveryUser(earlierAddin)) return false;
    RefuseAsActiveForEveryUser(productKey);
    return true;
}

// An add-in is a program: Excel loads what a start-up folder holds, and Excel's own folder loads it
// for every user. So no add-in is placed from, nor handed back into, a product folder that is not
// the family's (another user's, who may have put anything there and takes what is handed back, or
// reached through a link): the add-in when it is there (with the folders holding it), else the
// folder that would take it. What is not there refuses nothing: a copy from or into it fails, as
// it always did.
bool FamilysPlace(const std::string& folderCopy) {
    if (jx::FileExists(folderCopy)) return jx::IsFamilyFile(folderCopy, "add-in of a product folder");
    const std::string folder = jx::FolderOfPath(folderCopy);
    if (!jx::FolderExists(folder) || jx::IsFamilys(folder)) return true;
    jx::TraceFailure("product folder of an add-in (not the family's: another user's, or through a link)", folder,
                     ERROR_ACCESS_DENIED);
    return false;
}

// Doved's own add-in "jxpivot2.xla" is, to Windows, the same file as the shared pivot add-in. While
// Turbolizer is active with the shared pivot add-in in its folder, the managed folder's copy is
// Turbolizer's, which the shared pivot rule puts there from that folder; a move of another
// product's folder copy neither replaces it, nor hands it back into that folder (Doved would lose
// its own version), nor takes it out (Turbolizer's would no longer load). A Turbolizer folder
// without it has no copy to keep, and Doved's moves go on as they always did.
bool KeptForTurbolizer(const std::string& startupCopy, const std::string& folderCopy) {
    if (!jx::SamePath(jx::NameOfPath(startupCopy), addins::kSharedPivotFile)) return false;
    const std::string turbolizerFolder =
        jx::GetProductValue(kProducts[jx::kTurbolizer].key, jx::values::kInstallFolder);
    if (turbolizerFolder.empty()) return false;
    const std::string turbolizersCopy = JoinPath(turbolizerFolder, addins::kSharedPivotFile);
    return jx::FileExists(turbolizersCopy) == 1 && !jx::SamePath(folderCopy, turbolizersCopy);
}

// Every move between a product folder and the managed start-up folder goes through these two and
// RemoveFromExcelStart.
void PlaceAddin(const std::string& folderCopy, const std::string& startupCopy) {
    if (KeptForTurbolizer(startupCopy, folderCopy)) return;
    if (FamilysPlace(folderCopy)) jx::CopyFileOver(folderCopy, startupCopy);
}

void HandBack(const std::string& startupCopy, const std::string& folderCopy) {
    if (KeptForTurbolizer(startupCopy, folderCopy)) return;
    if (FamilysPlace(folderCopy)) jx::CopyFileOver(startupCopy, folderCopy);
}

// Every add-in an activation may bring from a product's folder: the product's own of either
// generation, the common add-in, and those the products' own steps bring (Turbolizer's, Vurev's
// range add-in, Doved's pivot add-ins). A folder holds only its own product's; the others are
// missing there and refuse nothing.
std::vector<std::string> AddinsAnActivationBrings(const std::string& addin, const std::string& earlierAddin) {
    std::vector<std::string> files{addin, jx::kCommonAddin, addins::kSharedPivotFile};
    if (!earlierAddin.empty()) files.push_back(earlierAddin);
    for (const char* base : {addins::kPivot, addins::kSplit, addins::kChartRange}) files.push_back(AddinFile(base));
    for (const char* base : addins::kDovedPivots) files.push_back(AddinFile(base));
    return files;
}

// An activation from a folder that is not the family's, or that holds an add-in another user put
// there, is refused before anything changes: the settings would say active while nothing came.
bool RefusedAsAnotherUsersFolder(const std::string& productKey, const std::string& folder, const std::string& addin,
                                 const std::string& earlierAddin) {
    for (const std::string& file : AddinsAnActivationBrings(addin, earlierAddin)) {
        if (FamilysPlace(JoinPath(folder, file))) continue;
        jx::ShowMessage(jx::FormatInOrder(kFolderOfAnotherUser, {DisplayName(productKey), folder}));
        return true;
    }
    return false;
}

// The product's folder wherever it is registered: "Installfolder", else "Installfolder1".
std::string ProductFolder(const std::string& key) {
    const std::string active = jx::GetProductValue(key, jx::values::kInstallFolder);
    return active.empty() ? jx::GetProductValue(key, jx::values::kInstallFolder1) : active;
}

// Takes an add-in out of Excel's start-up folder. Excel's copy may be the only one left (the
// product folder removed or read-only), so it goes only when the product folder holds the add-in.
// False when the delete left it there, a file this user may not remove: Windows refuses such a
// delete, but Wine reports success and keeps the file, so only a look afterwards tells.
bool RemoveFromExcelStart(const std::string& excelCopy, const std::string& folderCopy) {
    if (KeptForTurbolizer(excelCopy, folderCopy)) return true;
    bool gone = true;
    if (jx::FileExists(folderCopy)) {
        jx::DeleteFileAt(excelCopy);
        gone = jx::FileExists(excelCopy) != 1;
    }
    TraceWhatStaysForEveryUser(excelCopy);
    return gone;
}

// Pausing hands the add-in back as Excel last had it, then takes it out of Excel's folder; false
// as RemoveFromExcelStart answers.
bool CopyBackAndRemove(const std::string& excelCopy, const std::string& folderCopy) {
    HandBack(excelCopy, folderCopy);
    return RemoveFromExcelStart(excelCopy, folderCopy);
}

// An earlier generation's add-in is activated only from a folder without the current one, so a
// stale copy never comes back beside it.
bool UsesEarlierAddin(const std::string& folder, const std::string& addin, const std::string& earlierAddin) {
    return !earlierAddin.empty() && !jx::FileExists(JoinPath(folder, addin)) &&
           jx::FileExists(JoinPath(folder, earlierAddin));
}

// The name the user's XLSTART mirror takes: the file name without ".xla".
std::string AddinStem(const std::string& file) { return file.substr(0, file.rfind('.')); }

// Turbolizer's pivot and split add-ins travel with its convert add-in.
void ActivateTurbolizerAddins(const std::string& folder) {
    for (const char* base : {addins::kPivot, addins::kSplit}) {
        PlaceAddin(JoinPath(folder, AddinFile(base)), XLStartPath(AddinFile(base)));
        MirrorIn(base);
    }
    MirrorIn(addins::kConvert);
}

void PauseTurbolizerAddins(const std::string& folder) {
    const std::string pivot = AddinFile(addins::kPivot), split = AddinFile(addins::kSplit);
    CopyBackAndRemove(XLStartPath(pivot), JoinPath(folder, pivot));
    // The split add-in is handed back but stays: other tools of the family use it.
    HandBack(XLStartPath(split), JoinPath(folder, split));
    MirrorOut(addins::kPivot);
    MirrorOut(addins::kConvert);
}

// The common add-in lies in Excel's folder exactly while a product that needs it is active.
void ApplyCommonAddinRule(const std::string& folder) {
    const std::string excelCopy = XLStartPath(jx::kCommonAddin, StartupSpelling::xlstart);
    const std::string folderCopy = JoinPath(folder, jx::kCommonAddin);
    const bool present = jx::FileExists(excelCopy) == 1;
    const bool needed = jx::IsCommonAddinNeeded() == 1;
    if (!present && needed) {
        PlaceAddin(folderCopy, excelCopy);
        MirrorIn(addins::kCommon);
    } else if (present && !needed) {
        CopyBackAndRemove(excelCopy, folderCopy);
        MirrorOut(addins::kCommon);
    } else if (!needed) {
        TraceWhatStaysForEveryUser(excelCopy);
    }
}

// Doved and Turbolizer share the pivot add-in "JXPivot2.xla" (Doved's own "jxpivot2.xla" is the
// same file to Windows); Turbolizer's copy wins while it is active, Doved's own comes back when
// Turbolizer is paused while Doved stays active, and it leaves when neither is active.
void ApplySharedPivotRule(bool turbolizerPaused) {
    const std::string excelCopy = XLStartPath(addins::kSharedPivotFile, StartupSpelling::xlstart);
    const std::string turbolizerKey = kProducts[jx::kTurbolizer].key;
    const std::string dovedKey = kProducts[jx::kDoved].key;
    const std::string turbolizerFolder = jx::GetProductValue(turbolizerKey, jx::values::kInstallFolder);
    const std::string activeDoved = jx::GetProductValue(dovedKey, jx::values::kInstallFolder);
    if (!turbolizerFolder.empty()) {
        PlaceAddin(JoinPath(turbolizerFolder, addins::kSharedPivotFile), excelCopy);
        MirrorIn(addins::kPivot);
    } else if (!activeDoved.empty()) {
        // Turbolizer's pause makes its copy Doved's again, from Doved's folder, which kept its own
        // version (Turbolizer's folder keeps Turbolizer's). Any other switch, or a Turbolizer
        // without a copy of its own, leaves the managed copy as it is.
        if (turbolizerPaused && jx::FileExists(JoinPath(ProductFolder(turbolizerKey), addins::kSharedPivotFile)))
            PlaceAddin(JoinPath(activeDoved, kProducts[jx::kDoved].addin), excelCopy);
    } else {
        // No copy goes back here: a paused product's folder may have lost the add-in, so Excel's
        // copy stays unless one of the two folders holds it. With neither product registered any
        // more there is nobody's copy to keep, and Excel would load an orphan at every start.
        const std::string dovedFolder = ProductFolder(dovedKey);
        const std::string pausedTurbolizer = ProductFolder(turbolizerKey);
        const bool neitherRegistered = dovedFolder.empty() && pausedTurbolizer.empty();
        if (neitherRegistered ||
            (!dovedFolder.empty() && jx::FileExists(JoinPath(dovedFolder, addins::kSharedPivotFile))) ||
            (!pausedTurbolizer.empty() && jx::FileExists(JoinPath(pausedTurbolizer, addins::kSharedPivotFile))))
            jx::DeleteFileAt(excelCopy);
        TraceWhatStaysForEveryUser(excelCopy);
    }
}

// --- The products' own steps of the check box command, for the state the check value shows ---

// Vurev's range add-in follows the chart add-in.
void RangeAddinStep(MainView&, int value) {
    const std::string key = kProducts[jx::kVurev].key;
    const std::string file = AddinFile(addins::kChartRange);
    const std::string excelCopy = XLStartPath(file);
    if (value == 1) {
        PlaceAddin(JoinPath(jx::GetProductValue(key, jx::values::kInstallFolder), file), excelCopy);
        MirrorIn(addins::kChartRange);
    } else {
        CopyBackAndRemove(excelCopy, JoinPath(jx::GetProductValue(key, jx::values::kInstallFolder1), file));
        MirrorOut(addins::kChartRange);
    }
}

// Doved's two pivot add-ins. On pause "jxpivot1.xla" is not handed back (activation copied it
// from the folder); Excel's copy still goes only when the folder holds one.
void PivotAddinsStep(MainView&, int value) {
    const std::string key = kProducts[jx::kDoved].key;
    if (value == 1) {
        const std::string folder = jx::GetProductValue(key, jx::values::kInstallFolder);
        for (const char* base : addins::kDovedPivots) {
            PlaceAddin(JoinPath(folder, AddinFile(base)), XLStartPath(AddinFile(base)));
            MirrorIn(base);
        }
    } else {
        const std::string folder = jx::GetProductValue(key, jx::values::kInstallFolder1);
        for (const char* base : addins::kDovedPivots) {
            RemoveFromExcelStart(XLStartPath(AddinFile(base)), JoinPath(folder, AddinFile(base)));
            MirrorOut(base);
        }
    }
}

void ConvertAddinStep(MainView&, int value) {
    if (value == 0) MirrorOut(addins::kConvert);
}

// Dida and Veded re-read the whole window from the store.
void RefreshStep(MainView& view, int) { Refresh(view); }

// Veded's settings may sit under either root: decide the root afresh before the next access.
void ClearSettingsRootDecision() { jx::Settings().ForgetRootDecision(); }

void RefreshAfreshStep(MainView& view, int) {
    Refresh(view);
    ClearSettingsRootDecision();
}

struct RowSteps {
    bool freshRootDecision;               // the settings root decided afresh before the switch
    void (*extra)(MainView&, int value);  // the product's own step, or none
};

// Indexed by catalog row.
// clang-format off
const std::array<RowSteps, 7> kRowSteps = {{
    {false, nullptr},            // Zadavo
    {false, nullptr},            // Dode
    {false, RangeAddinStep},     // Vurev
    {false, PivotAddinsStep},    // Doved
    {false, ConvertAddinStep},   // Turbolizer
    {false, RefreshStep},        // Dida
    {true, RefreshAfreshStep},   // Veded
}};
// clang-format on

}  // namespace

int SetProductActive(const std::string& productKey, int active, const std::string& addin,
                     const std::string& earlierAddin) {
    // Add-ins are never moved under a running Excel.
    if (jx::IsExcelRunning()) {
        jx::ShowMessage("Close Excel First");
        return 0;
    }
    // Where the product is registered, read before anything changes.
    const std::string installFolder = jx::GetProductValue(productKey, jx::values::kInstallFolder);
    const std::string pausedFolder = jx::GetProductValue(productKey, jx::values::kInstallFolder1);
    const std::string folder = installFolder.empty() ? pausedFolder : installFolder;
    const bool turbolizer = productKey.find(kProducts[jx::kTurbolizer].key) != std::string::npos;
    const bool activate = active == 1 && !pausedFolder.empty();
    if (!activate && !installFolder.empty() && RefusedAsActiveForEveryUser(productKey, addin, earlierAddin)) return 0;
    if (activate && RefusedAsAnotherUsersFolder(productKey, folder, addin, earlierAddin)) return 0;

    if (activate) {
        // Activate.
        jx::SetProductValue(productKey, jx::values::kInstallFolder, pausedFolder);
        jx::SetProductValue(productKey, jx::values::kInstallFolder1, "");
        if (UsesEarlierAddin(folder, addin, earlierAddin)) {
            PlaceAddin(JoinPath(folder, earlierAddin), XLStartPath(earlierAddin));
            MirrorIn(AddinStem(earlierAddin));
        } else {
            PlaceAddin(JoinPath(folder, addin), XLStartPath(addin));
            MirrorIn(productKey);
        }
        if (turbolizer) ActivateTurbolizerAddins(folder);
    } else {
        // Pause (also a product that is not installed: both values stay empty). The product's own
        // add-in leaves first, of whichever generation Excel loads: one that its delete leaves in
        // the managed folder (a file only an administrator may remove) goes on loading, so the
        // settings never say paused then, and the pause is refused. The earlier generation goes
        // first: when the current one then stays, Excel loads what an activation would bring. What
        // was already handed back stays in the product folder: the add-in as Excel loads it.
        if ((!earlierAddin.empty() && !CopyBackAndRemove(XLStartPath(earlierAddin), JoinPath(folder, earlierAddin))) ||
            !CopyBackAndRemove(XLStartPath(addin), JoinPath(folder, addin)))
            return RefuseAsActiveForEveryUser(productKey);
        jx::SetProductValue(productKey, jx::values::kInstallFolder, "");
        jx::SetProductValue(productKey, jx::values::kInstallFolder1, installFolder);
        MirrorOut(productKey);
        if (!earlierAddin.empty()) MirrorOut(earlierAddin);
        if (turbolizer) PauseTurbolizerAddins(folder);
    }
    // With the settings already changed.
    ApplyCommonAddinRule(folder);
    ApplySharedPivotRule(turbolizer && !activate);
    State().commonAddinNeeded = jx::IsCommonAddinNeeded();
    return 1;
}

void ActiveCheckBoxCommand(MainView& view, int row) {
    const jx::Product& product = kProducts[row];
    const RowSteps& steps = kRowSteps[row];
    int& value = view.values.active[row];

    // The click has toggled the box: the value now holds the requested state.
    view.ReadControls();
    if (steps.freshRootDecision) ClearSettingsRootDecision();
    // A refusal puts the box back.
    if (!SetProductActive(product.key, value, product.addin, product.earlierAddin)) {
        value = 1 - value;
        view.ShowValues();
    }
    view.EnableControl(product.demoId, value == 1);
    view.EnableControl(product.uninstallId, value == 1);
    // Only a pause leaves toolbars behind.
    if (value == 0) AdjustToolbars(view);
    if (steps.extra) steps.extra(view, value);
    view.ShowValues();
}

}  // namespace packages
