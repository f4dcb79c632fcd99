#include "uninstall.h"

#include "account.h"
#include "addins.h"
#include "apps_entry.h"
#include "catalog.h"
#include "excel.h"
#include "exit_codes.h"
#include "files.h"
#include "folders.h"
#include "messages.h"
#include "office.h"
#include "programs.h"
#include "removal.h"
#include "settings.h"
#include "text.h"
#include "value_names.h"
#include "waits.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quickdel {

namespace {

using jx::kProducts;
namespace values = jx::values;
namespace toolbars = jx::toolbars;

const jx::Product& Veded() { return kProducts[jx::kVeded]; }

// Veded's own names.
const char* const kSamplesFolder = "Samples";
const char* const kSystemFile = "QFEditSub.dll";
// The shortcut CreateUninstallShortcut made, named as this program always named it; Windows
// ignores the case of a file name.
const char* const kUninstallShortcut = "UnInstall JX-Veded.lnk";

// What the user reads.
const char* const kExitExcelText = "Exit Excel to Uninstall JX-Veded";
const char* const kExitExcelCaption = "JX-Veded Uninstall Warning";
const char* const kCannotRemoveText = "JX-Veded cannot be uninstalled: %s cannot be removed.";
const char* const kDoneText = "JX-Veded has been uninstalled";
const char* const kDoneCaption = "JX-Veded Uninstall";

// The program that started this copy, and an Excel the user has just closed, need a moment to end
// before their files are tested.
constexpr int kSettleMs = 2000;
// The oldest Office version whose per-user install the in-use test looks at (newest first).
constexpr int kOldestOffice = 9;
// The working folder while the install folder goes: never inside it.
const char* const kNeutralWorkingFolder = "C:\\";
// The environment variable naming the folder to stand in while the uninstall-programs folder goes.
const char* const kProfileVariable = "UserProfile";

// A file in the start-up folder the uninstall manages (Excel's program start-up folder, spelled as
// the rule gives it, or the user's own XLSTART folder when this user cannot change Excel's), or in
// Excel's own one with the default; nothing when Excel's folder is unknown, which would otherwise
// name a file at the root of the current drive.
std::string InStartup(const RunTexts& texts, const char* file, jx::ManagedStartup managed = {},
                      jx::StartupSpelling spelling = jx::StartupSpelling::XLStart) {
    if (texts.excelFolder.empty()) return {};
    return jx::FileIn(jx::ManagedStartupFolder(managed, texts.excelFolder, spelling), file);
}

bool Empty(const std::string& text) { return text.empty(); }

// ---- The settings the decisions read --------------------------------------------------------

// Products whose active install folder, read straight from their keys, keeps the pause add-in.
std::array<const char*, 6> PauseAddinKeys() {
    return {kProducts[jx::kZadavo].key, kProducts[jx::kVurev].key, kProducts[jx::kDode].key,
            kProducts[jx::kDoved].key,  kProducts[jx::kDida].key,  jx::kSecondVurevKey};
}

// Products whose install folder, active or paused, means Veded is not the last product.
std::array<const char*, 6> OtherProductKeys() {
    return {kProducts[jx::kDode].key,  kProducts[jx::kVurev].key, kProducts[jx::kZadavo].key,
            kProducts[jx::kDoved].key, kProducts[jx::kDida].key,  kProducts[jx::kTurbolizer].key};
}

bool TurbolizerActive() { return !jx::GetProductValue(kProducts[jx::kTurbolizer].key, values::kInstallFolder).empty(); }

bool ZadavoActive() { return !jx::GetProductValue(kProducts[jx::kZadavo].key, values::kInstallFolder).empty(); }

bool Always() { return true; }

// ---- The command bars changed in a hidden Excel, in this order --------------------------------

enum class BarOperation { Show, Delete, HideControl, Reset };

struct CommandBarStep {
    const char* const* bar;  // the catalog's name
    const char* control;     // a control's caption, for HideControl
    BarOperation operation;
    bool (*when)();  // read when the step is reached, after the steps before it
};

// Veded's own bar is made visible before it is deleted; the Turbolizer and JX-Excel bars stay
// while their products do, with only the Veded buttons on them hidden.
const std::array<CommandBarStep, 7> kCommandBarSteps = {{
    {&toolbars::kVeded, nullptr, BarOperation::Show, Always},
    {&toolbars::kVeded, nullptr, BarOperation::Delete, Always},
    {&toolbars::kTurbolizer, "Q2", BarOperation::HideControl, TurbolizerActive},
    {&toolbars::kPause, nullptr, BarOperation::Delete, IsLastProduct},
    {&toolbars::kJXExcel, "Q3", BarOperation::HideControl, ZadavoActive},
    {&toolbars::kCell, nullptr, BarOperation::Reset, Always},
    {&toolbars::kColumn, nullptr, BarOperation::Reset, Always},
}};

void Apply(jx::HiddenExcel& excel, const CommandBarStep& step) {
    switch (step.operation) {
    case BarOperation::Show:
        excel.SetBarVisible(*step.bar, 1);
        break;
    case BarOperation::Delete:
        excel.DeleteBar(*step.bar);
        break;
    case BarOperation::HideControl:
        excel.SetControlVisible(*step.bar, step.control, 0);
        break;
    case BarOperation::Reset:
        excel.ResetBar(*step.bar);
        break;
    }
}

// ---- The steps --------------------------------------------------------------------------------

void ReadStartTexts(RunTexts& texts) {
    texts.excelFolder = jx::GetProductValue(Veded().key, values::kExcelfolder);
    texts.sharedDataFolder = jx::GetSharedDataFolder();
    texts.makerFolder = jx::FileIn(texts.sharedDataFolder, jx::kMakerFolder);
}

// The box that ends a run this user cannot complete, naming what stays.
void SayCannotBeRemoved(const std::string& path) {
    std::string text = kCannotRemoveText;
    // Paths built on Excel's folder, which Office records with a trailing backslash, are shown
    // with single separators.
    jx::ReplaceAll(text, "%s", jx::CollapseBackslashes(path));
    jx::ShowMessage(text, kExitExcelCaption);
}

// Asks until Excel lets go of the add-in. Uninstalled when it has; otherwise how the run ends: the
// user gave up, or a copy that no closing of Excel frees was named (asking again would never end).
Outcome WaitForExcelToLetGo(RunTexts& texts) {
    for (;;) {
        const AddinUse use = IsAddinInUse(texts);
        switch (use.kind) {
        case AddinUse::Free:
            return Outcome::Uninstalled;
        case AddinUse::Refused:
            SayCannotBeRemoved(use.file);
            return Outcome::AddinRefused;
        case AddinUse::HeldByExcel:
            if (!jx::ShowMessage(kExitExcelText, kExitExcelCaption, 1)) return Outcome::KeptForExcel;
            break;
        }
    }
}

// One copy of the add-in: deleted when it can be, read-only or not; what stopped it otherwise.
// A delete reported done while the file stays is no proof of anything: a file system may answer
// so where this user may not change the folder (Wine, on a folder Linux marks unchangeable). The
// copy is still there, and no closing of Excel frees it.
AddinUse DeleteAddinCopy(const std::string& path) {
    const jx::DeleteOutcome outcome = jx::DeleteOwnFile(path);
    if (!jx::FileExists(path)) return {};
    const bool refused = outcome == jx::DeleteOutcome::Refused || outcome == jx::DeleteOutcome::Deleted;
    return {refused ? AddinUse::Refused : AddinUse::HeldByExcel, path};
}

// The add-in in the managed start-up folder.
std::string ManagedAddinCopy(const RunTexts& texts) { return InStartup(texts, Veded().addin, texts.startup); }

// Takes one of the family's add-ins out of the user's XLSTART folder after its copy in the managed
// folder went. While Excel's folder is the managed one, the user's folder mirrors it, and
// DeactivateAddin empties the mirror, the common add-in with the last add-in there that needs it.
// When the user's own folder is the managed one it is no mirror, as the package manager treats it:
// the file already went from there, and the common add-in there stays exactly while a product
// that needs it is active, by the settings as the package manager's common add-in rule decides,
// not by which add-ins that folder still holds (the legacy Sumora key names none there).
void TakeOutOfUsersFolder(const RunTexts& texts, const char* addin) {
    if (!texts.startup.usersOwn) {
        jx::DeactivateAddin(addin);
        return;
    }
    if (jx::IsCommonAddinNeeded()) return;
    if (const std::string common = InStartup(texts, jx::kCommonAddin, texts.startup); !common.empty())
        jx::DeleteFileAt(common);
}

void RemoveAddinFromStartupFolders(const RunTexts& texts) {
    jx::DeleteOwnFile(ManagedAddinCopy(texts));
    // DeactivateAddin keeps a read-only copy in the user's folder; ours carries no such mark.
    if (!texts.startup.usersOwn && !jx::GetEnv("APPDATA").empty())
        jx::ClearReadOnlyMark(jx::FileIn(jx::UserXLStartFolder(), Veded().addin));
    TakeOutOfUsersFolder(texts, Veded().addin);
}

void RemoveProductFiles(const RunTexts& texts) {
    // Any other install folder text names nothing of ours: an empty one the current drive's
    // root, a damaged one whatever folder it says. Its files are the user's and stay. So does
    // everything behind a link on the way from the maker's folder to the install folder: any user
    // may make one in the shared data folder, pointing at any folder of the machine. A launcher
    // still running from the install folder keeps its own file, and so the folder, until it has
    // ended (RemoveWhatTheLauncherKept).
    const bool ours = IsMakerProductFolder(texts.installFolder) && !jx::ThroughFamilyLink(texts.installFolder);
    if (ours) {
        jx::EmptyAndRemoveFolder(jx::FileIn(texts.installFolder, kSamplesFolder));
        jx::EmptyAndRemoveFolder(texts.installFolder);
    }
    jx::DeleteSystemFile(kSystemFile);
    // The folder this program was started in may be the install folder, which cannot go while it
    // is the working folder; the removal is tried again from outside it.
    jx::SetWorkingFolder(kNeutralWorkingFolder);
    if (ours) {
        jx::RemoveFolder(texts.installFolder);
        jx::RemoveFolder(texts.installFolder);
    }
}

void DeleteVededValues() {
    jx::DeleteProductValue(Veded().key, values::kDemoMode);
    for (const char* mark : values::kVededMarks) jx::DeleteProductValue(Veded().key, mark);
}

// The copy of the add-in that stayed where Excel loads it, looked for again after the deletes
// (their answers prove nothing); the empty text when none did.
std::string AddinStillLoaded(const RunTexts& texts) {
    const std::string user = jx::GetEnv("APPDATA").empty() ? std::string() : jx::UserXLStartFolder();
    for (const std::string& copy : {ManagedAddinCopy(texts), jx::FileIn(user, Veded().addin)})
        if (!copy.empty() && jx::FileExists(copy)) return copy;
    return {};
}

void RemovePauseAddinUnlessNeeded(const RunTexts& texts) {
    if (IsPauseAddinNeeded()) return;
    jx::DeleteFileAt(InStartup(texts, jx::kPauseAddin, texts.startup, jx::StartupSpelling::XLSTART));
    TakeOutOfUsersFolder(texts, jx::kPauseAddin);
}

void CleanUpCommandBars() {
    // The command bars are each user's own, so as the system account (a deployment tool's
    // uninstall) Excel would only clean the system account's, and Microsoft does not support
    // automating Office from such a service account: nothing is started, and the uninstall goes on.
    if (jx::RunsAsSystemAccount()) return;
    jx::HiddenExcel excel;
    excel.Start();  // when Excel cannot be started, the program ends here
    for (const CommandBarStep& step : kCommandBarSteps)
        if (step.when()) Apply(excel, step);
    excel.Quit();
}

void DeleteMakerKeyAfterLastProduct() {
    if (IsLastProduct()) jx::DeleteProductValue("", "");
}

void RemoveEmptyFolders(const RunTexts& texts) {
    jx::RemoveFolder(texts.makerFolder);
    jx::SetWorkingFolder(jx::GetEnv(kProfileVariable));
    jx::RemoveFolder(texts.uninstallProgramsFolder);
}

// The unattended launcher's own file, which Windows would not delete while the launcher ran from
// the install folder, and the folders that held it; only a file of the install folder that this
// run removed, and only where that folder was ours.
void RemoveWhatTheLauncherKept(const RunTexts& texts, const std::string& launcher) {
    if (!IsMakerProductFolder(texts.installFolder) || jx::ThroughFamilyLink(texts.installFolder)) return;
    if (!jx::SamePath(jx::FolderOfPath(launcher), texts.installFolder)) return;
    jx::DeleteOwnFile(launcher);
    jx::RemoveFolder(texts.installFolder);
    jx::RemoveFolder(texts.makerFolder);
}

// This program's own file, the copy the unattended launcher made to hand the run to: the launcher
// ended first, so that its own file could go, and no program of the run is left to remove this one
// once it has ended. Windows removes it at the next restart where the account may ask for that (an
// administrator, the system account: the deployment tools' accounts); otherwise it stays, and the
// next uninstall's copy replaces it. Never a file of the install folder, which went already.
void RemoveOwnCopyAtRestart(const RunTexts& texts) {
    const std::string own = jx::OwnProgramPath();
    if (own.empty() || jx::SamePath(jx::FolderOfPath(own), texts.installFolder)) return;
    jx::RemoveAtNextRestart(own);
}

}  // namespace

Outcome UninstallVeded(UninstallView& view) {
    view.MakeTopmost();
    RunTexts texts;
    ReadStartTexts(texts);
    jx::Wait(kSettleMs);
    FindExcelOfThisUser(texts);
    // A user who may not remove what an administrator installed is told so before anything goes:
    // half an uninstall would leave an add-in loading without its settings or folder.
    if (const std::string kept = WhatThisUserCannotRemove(texts); !kept.empty()) {
        SayCannotBeRemoved(kept);
        view.Close();
        return Outcome::AddinRefused;
    }
    if (const Outcome early = WaitForExcelToLetGo(texts); early != Outcome::Uninstalled) {
        view.Close();
        return early;
    }
    RemoveAddinFromStartupFolders(texts);
    // The settings never go while the add-in still loads.
    if (const std::string kept = AddinStillLoaded(texts); !kept.empty()) {
        SayCannotBeRemoved(kept);
        view.Close();
        return Outcome::AddinRefused;
    }
    texts.installFolder = jx::GetProductValue(Veded().key, values::kInstallFolder);
    RemoveProductFiles(texts);
    DeleteVededValues();
    // Veded's install folder is still recorded here, so only the leftover copies go now.
    jx::CleanUpLeftovers();
    RemovePauseAddinUnlessNeeded(texts);
    texts.uninstallProgramsFolder = jx::GetProductValue(Veded().key, values::kAllUserFolder);
    jx::DeleteProductValue(Veded().key, "");
    jx::RemoveAppsEntry(Veded().displayName);
    DeleteMakerKeyAfterLastProduct();
    // With Veded's key gone, the shared pieces go too when no other product is left.
    jx::CleanUpLeftovers();
    jx::DeleteFileAt(jx::FileIn(texts.uninstallProgramsFolder, kUninstallShortcut));
    RemoveEmptyFolders(texts);
    // Excel's command bars come last: an Excel that cannot be started or driven ends the program
    // at once, and the key, the entry and the shortcut went with the folder already. Neither
    // Windows' list nor the package manager is then left naming a launcher that is gone, where no
    // uninstall could ever be tried again. Its steps read only the other products' settings.
    CleanUpCommandBars();
    jx::ShowMessage(kDoneText, kDoneCaption);
    view.Close();
    // Until here the entry and the start menu may still have named the launcher's file, which
    // stayed in place; nothing names it now.
    if (const std::string launcher = view.HandBack(ExitCodeFor(Outcome::Uninstalled)); !launcher.empty()) {
        RemoveWhatTheLauncherKept(texts, launcher);
        RemoveOwnCopyAtRestart(texts);
    }
    return Outcome::Uninstalled;
}

int ExitCodeFor(Outcome outcome) {
    switch (outcome) {
    case Outcome::Uninstalled:
        return jx::exit_codes::kDone;
    case Outcome::KeptForExcel:
        return jx::IsQuiet() ? jx::exit_codes::kExcelRunning : jx::exit_codes::kDeclined;
    case Outcome::AddinRefused:
        break;
    }
    return jx::exit_codes::kFailed;
}

void FindExcelOfThisUser(RunTexts& texts) {
    // A per-user Office install names the Excel this user runs.
    jx::FindUserExcelFolder(kOldestOffice, texts.excelFolder);
    texts.startup = jx::DecideManagedStartup(texts.excelFolder);
}

std::string WhatThisUserCannotRemove(const RunTexts& texts) {
    if (texts.startup.usersOwn) {
        const std::string excelsOwn = InStartup(texts, Veded().addin);
        if (!excelsOwn.empty() && jx::FileExists(excelsOwn)) return excelsOwn;
    }
    // Only a folder the uninstall would empty counts; the probe leaves nothing behind in it. One
    // reached through a link among the family's folders (the maker's folder included) is not
    // emptied, and the probe would write wherever the link points.
    const std::string installFolder = jx::GetProductValue(Veded().key, values::kInstallFolder);
    if (!IsMakerProductFolder(installFolder)) return {};
    for (const std::string& folder : {installFolder, jx::FileIn(installFolder, kSamplesFolder)})
        if (jx::FolderExists(folder) && !jx::ThroughFamilyLink(folder) && !jx::CanCreateInFolder(folder, 1))
            return folder;
    return {};
}

AddinUse IsAddinInUse(RunTexts& texts) {
    // A per-user Office install names the Excel this user runs.
    jx::FindUserExcelFolder(kOldestOffice, texts.excelFolder);

    // The managed start-up copy (Excel's, or the user's own folder's) is tested first, and the
    // recorded user's copy, which goes for good, only once that one could go: a run that stops
    // here (Excel holds the add-in, or it is an administrator's file) has then lost nothing of the
    // user's. The managed copy must survive the test: it is parked under its name without the
    // extension, deleted, and the parked copy renamed back, which fails harmlessly when the delete
    // did; the parked copy (read-only when the add-in was) never stays behind.
    if (std::string managedCopy = ManagedAddinCopy(texts); !managedCopy.empty()) {
        const int dot = jx::FindLast(managedCopy, ".");
        const std::string parked = managedCopy.substr(0, dot > 0 ? dot - 1 : managedCopy.size());
        jx::CopyFileOver(managedCopy, parked);
        const AddinUse use = DeleteAddinCopy(managedCopy);
        jx::RenameFile(parked, managedCopy);
        jx::DeleteOwnFile(parked);
        if (use.kind != AddinUse::Free) return use;
    }

    const std::string userCopy = jx::FileIn(jx::GetProductValue("", values::kStartUpExcel), Veded().addin);
    return DeleteAddinCopy(userCopy);
}

bool IsMakerProductFolder(const std::string& folder) {
    if (!jx::PathFits(folder)) return false;
    // A folder relative to the working folder or to the current drive is none of ours.
    const size_t at = jx::AbsoluteRootLength(folder);
    if (at == 0) return false;
    const auto separator = [](char c) { return c == '\\' || c == '/'; };

    // The folders below the root; doubled separators name nothing more.
    std::vector<std::string> names;
    std::string name;
    for (size_t i = at; i <= folder.size(); ++i) {
        if (i == folder.size() || separator(folder[i])) {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += folder[i];
        }
    }
    // "." and ".." (and names of dots alone, which Windows shortens to them) lead elsewhere.
    for (const std::string& n : names)
        if (n.find_first_not_of(". ") == std::string::npos) return false;
    return names.size() >= 2 && jx::ToLower(names[names.size() - 2]) == jx::ToLower(jx::kMakerFolder);
}

bool IsPauseAddinNeeded() {
    // Every text is read, in this order, before the decision.
    std::vector<std::string> texts;
    for (const char* key : PauseAddinKeys())
        texts.push_back(jx::GetKeyValue(jx::ProductKeyPath(key), values::kInstallFolder));
    const char* turbolizer = kProducts[jx::kTurbolizer].key;
    texts.push_back(jx::GetProductValue(turbolizer, values::kJXGP));
    texts.push_back(jx::GetProductValue(turbolizer, values::kInstallFolder));
    texts.push_back(jx::GetProductValueOrAlternate(turbolizer, values::kInstallFolder));
    texts.push_back(jx::GetProductValueOrAlternate(kProducts[jx::kDida].key, values::kInstallFolder));
    return !std::all_of(texts.begin(), texts.end(), Empty);
}

bool IsLastProduct() {
    // All six are read before the decision.
    std::vector<std::string> texts;
    for (const char* key : OtherProductKeys())
        texts.push_back(jx::GetProductValueOrAlternate(key, values::kInstallFolder));
    return std::all_of(texts.begin(), texts.end(), Empty);
}

}  // namespace quickdel
