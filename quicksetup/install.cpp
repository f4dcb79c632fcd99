#include "install.h"

#include <array>

#include "addins.h"
#include "apps_entry.h"
#include "build_config.h"
#include "catalog.h"
#include "exit_codes.h"
#include "files.h"
#include "folders.h"
#include "messages.h"
#include "office.h"
#include "outside.h"
#include "ownership.h"
#include "removal.h"
#include "settings.h"
#include "text.h"
#include "trace.h"
#include "value_names.h"

namespace quicksetup {

namespace {

namespace values = jx::values;

const jx::Product& Veded() { return jx::kProducts[jx::kVeded]; }

// The oldest Office version whose Excel the product works with (the search goes newest first).
constexpr int kOldestOffice = 8;

const char* const kExcelOpenQuestion = "Excel is open - close Excel and click 'Yes' to Install!";
const char* const kSetupCaption = "JX-Veded Setup";
const char* const kNoExcel = "Unable to Identify valid Excel Version";
const char* const kNotInstalled = "Not able to Install in the designated folder";
const char* const kNotInstalledCaption = "JX-Veded Not Installed";
const char* const kInstallErrorPath = "/products/JX-Viruv_install_error.html";

// A program outside the family that may make the base folder usable (it asks the user, or gets
// the rights); it is given the product's settings key.
const char* const kFolderChooser = "InstallDir.exe";

const char* const kProductFolder = "JxViruv";
// The uninstaller and the launcher are placed through this spelling of the product folder; Windows
// ignores the case of file names, so they land in the install folder all the same.
const char* const kProgramsProductFolder = "JXViruv";
const char* const kSamplesFolder = "Samples";
const char* const kSamplePrefix = "QB_";
const char* const kSampleExtension = ".xls";

const char* const kBestPctDefault = "70";
// The build's version, the one its version information carries: recorded in the settings and
// shown in Windows' list of installed programs.
const char* const kVersion = JX_VERSION;

const char* const kPauseAddin = "JXPause.xla";
const char* const kWorkbookParameters = "JXViruv.xls";

const char* const kDesktopShortcutDescription = "Pausing and Uninstalling Products";

enum class Rule {
    Always,     // the copy replaces whatever is there
    WhenNewer,  // only when the target is missing or older than the source
    Fresh,      // a program others start from a folder any user may write: the file there is this
                // copy, or the copy failed (CopyFresh)
};

// Where a product file goes: into the install folder, into it through the programs' spelling of
// its name, or into the base folder.
enum class Place { InstallFolder, ProgramsFolder, BaseFolder };

struct ProductFile {
    Place place;
    const char* target;
    const char* source;  // in the source folder
    Rule rule;
};

// The product's workbooks and the family's programs, in the order they are placed. A workbook the
// user may have changed ("ChartDeck.xls", "ViruvWords.xls") is only refreshed by a newer one; the
// fresh copy of the chart deck is always there as "ChartDeck1.xls".
std::array<ProductFile, 9> ProductFiles() {
    const jx::Product& veded = Veded();
    return {{
        {Place::InstallFolder, veded.demoWorkbook, "JX-Viruv_T.xls", Rule::Always},
        {Place::InstallFolder, "JX-Viruv1.xls", "JX-Viruv_T.xls", Rule::Always},
        {Place::InstallFolder, "ChartDeck1.xls", "ChartDeck.xls", Rule::Always},
        {Place::InstallFolder, "ChartDeck.xls", "ChartDeck.xls", Rule::WhenNewer},
        // The launcher starts the uninstaller by this name from the install folder. Programs are
        // written fresh: a file another user put there before the folder was protected is removed
        // (the folder is this user's), never copied over, which its owner's rights may refuse.
        {Place::ProgramsFolder, veded.launcherUninstaller, veded.launcherUninstaller, Rule::Fresh},
        {Place::ProgramsFolder, veded.launcherName, veded.launcherName, Rule::Fresh},
        // The package manager as this install placed it, which the one in the shared data folder
        // must equal before the launcher or the package manager lead a user to it.
        {Place::InstallFolder, jx::kPackageManagerExe, jx::kPackageManagerExe, Rule::Fresh},
        {Place::BaseFolder, jx::kPackageManagerExe, jx::kPackageManagerExe, Rule::Fresh},
        {Place::InstallFolder, "ViruvWords.xls", "ViruvWords.xls", Rule::WhenNewer},
    }};
}

// The folders on a base folder. Each is empty when it, or the folder it lies in, would not fit a
// Windows path, so that no path is ever cut into another one.
std::string MakerFolderOn(const std::string& base) { return jx::FileIn(base, jx::kMakerFolder); }
std::string InstallFolderOn(const std::string& base) { return jx::FileIn(MakerFolderOn(base), kProductFolder); }
std::string SamplesFolderOn(const std::string& base) { return jx::FileIn(InstallFolderOn(base), kSamplesFolder); }

std::string Destination(const std::string& base, const ProductFile& file) {
    switch (file.place) {
    case Place::InstallFolder:
        return jx::FileIn(InstallFolderOn(base), file.target);
    case Place::ProgramsFolder:
        return jx::FileIn(jx::FileIn(MakerFolderOn(base), kProgramsProductFolder), file.target);
    case Place::BaseFolder:
        return jx::FileIn(base, file.target);
    }
    return {};
}

// The family's folders on a base folder, outermost first.
std::array<std::string, 3> FamilyFoldersOn(const std::string& base) {
    return {MakerFolderOn(base), InstallFolderOn(base), SamplesFolderOn(base)};
}

// The first of the family's folders on the base folder that is there and is not the family's:
// another user made it first (and may replace whatever the install puts in it), or it is a link.
// Empty when there is none.
std::string ForeignFamilyFolder(const std::string& base) {
    for (const std::string& folder : FamilyFoldersOn(base))
        if (!folder.empty() && (jx::FolderExists(folder) || jx::IsLink(folder)) && !jx::IsFamilys(folder))
            return folder;
    return {};
}

// Whether each of the family's folders that is there already takes new files. An administrator's
// protected maker folder gives other users none: for them it is a base folder that refuses a test
// write. Probed only once the folders are known to be the family's.
bool FamilyFoldersTakeFiles(const std::string& base) {
    for (const std::string& folder : FamilyFoldersOn(base))
        if (jx::FolderExists(folder) && !jx::CanCreateInFolder(folder, 1)) return false;
    return true;
}

// The shared data folder, unless it, or the family's folders already in it, take no new files
// from this user: then the user's profile folder.
std::string ChooseBaseFolder(const std::string& sharedData) {
    const std::string base = jx::ChooseWritableFolder(sharedData);
    if (!jx::SamePath(base, sharedData) || !ForeignFamilyFolder(base).empty() || FamilyFoldersTakeFiles(base))
        return base;
    return jx::GetUserProfileFolder();
}

// In the shared data folder every user may create folders, so the family's get an access list of
// their own: made so, or given it when an earlier install made them with the inherited one. In the
// profile folder they keep what they inherit, which is private already.
void MakeFamilyFolders(const std::string& base, bool shared) {
    for (const std::string& folder : FamilyFoldersOn(base)) {
        if (!shared) jx::CreateFolder(folder);
        else if (jx::FolderExists(folder)) jx::ProtectFolder(folder);
        else jx::CreateProtectedFolder(folder);
    }
}

// Whether every folder and product file the install places on this base folder fits a Windows
// path. The samples' own names are not known before the copy; one that does not fit is skipped.
bool InstallPathsFit(const std::string& base) {
    if (SamplesFolderOn(base).empty()) return false;
    for (const ProductFile& file : ProductFiles())
        if (Destination(base, file).empty()) return false;
    return true;
}

// A base folder the install can use: a file can be created in it (asked quietly; the probe also
// clears away the one a folder choice left there), and the install's paths on it are real paths.
bool BaseFolderUsable(const std::string& base) {
    return jx::CanCreateInFolder(base, 1) && FamilyFoldersTakeFiles(base) && InstallPathsFit(base);
}

// Copies are not checked: a source that is missing or a target that refuses is passed over, and
// the install goes on. True when the copy was written.
bool Copy(const std::string& source, const std::string& target, Rule rule) {
    if (source.empty() || target.empty()) return false;
    switch (rule) {
    case Rule::WhenNewer:
        return jx::IsCopyNeeded(source, target) && jx::CopyFileOver(source, target);
    case Rule::Fresh:
        return jx::CopyFresh(source, target);
    case Rule::Always:
        break;
    }
    return jx::CopyFileOver(source, target);
}

std::string Source(const SetupRun& run, const std::string& name) { return jx::FileIn(run.sourceFolder, name); }

// A file in the managed start-up folder: Excel's program start-up folder, or the user's own
// XLSTART folder when this user cannot change Excel's. An Excel whose folder could not be read has
// no start-up folder: the empty folder would otherwise name one at the root of the current drive.
std::string InExcelStartup(const SetupRun& run, const std::string& name) {
    if (run.excelFolder.empty()) return {};
    return jx::FileIn(jx::ManagedStartupFolder(run.startup, run.excelFolder), name);
}

// The user's XLSTART folder keeps a copy of each add-in placed for Excel, where the run has a
// user's folder to keep it in (MirrorsUserStartup).
void MirrorIntoUserStartup(const std::string& addin) {
    if (jx::MirrorsUserStartup()) jx::ActivateAddin(addin);
}

void CopySamples(const SetupRun& run, const std::string& samplesFolder) {
    for (const std::string& name : FilesMatching(run.sourceFolder, kSamplePrefix, kSampleExtension))
        Copy(Source(run, name), jx::FileIn(samplesFolder, name), Rule::Always);
}

// Only the first install records when and where the product was installed; a reinstall keeps them,
// and so does the uninstall shortcut, which follows the recorded folder.
void WriteFirstInstallValues(const SetupRun& run) {
    const char* key = Veded().key;
    jx::SetProductValue(key, values::kInstallFolder, run.installFolder);
    jx::SetProductValue(key, values::kFirstTime, "1");
    jx::SetProductValue(key, values::kInstalled, jx::GetInstallDateString());
    jx::SetProductValue(key, values::kIDate, jx::GetInstallDateString());
}

void WriteProductMarks() {
    const char* key = Veded().key;
    for (const char* mark : values::kVededMarks) jx::SetProductValue(key, mark, "1");
    jx::SetProductValue(key, values::kVersionCtrl, kVersion);
}

// The desktop shortcut leads to the package manager this install has just written in the base
// folder, and to nothing else: the base folder is one any user may create files in, and a file of
// that name that the install could not replace is another user's program. Without a profile folder
// the user's desktop is unknown: the path is empty and no link is made. A deployment tool's install
// runs as the system account, whose desktop nobody sees: the link goes on the public desktop.
void CreateDesktopShortcut(const SetupRun& run, bool packageManagerPlaced) {
    const std::string packageManager = jx::FileIn(run.baseFolder, jx::kPackageManagerExe);
    if (!packageManagerPlaced) {
        jx::TraceFailure("desktop shortcut (the package manager there is not the one just placed)", packageManager,
                         ERROR_ACCESS_DENIED);
        return;
    }
    jx::CreateShortcut(packageManager, jx::DesktopPauseShortcutToMake(), kDesktopShortcutDescription, nullptr);
}

// Windows' list of installed programs shows the product, and uninstalls it with the launcher the
// start-menu entry starts. Written last, so its size counts every file placed.
void WriteAppsEntry(const SetupRun& run) {
    const jx::Product& veded = Veded();
    jx::AppsEntry entry;
    entry.displayName = veded.displayName;
    entry.displayVersion = kVersion;
    entry.publisher = JX_COMPANY_NAME;
    entry.installLocation = run.installFolder;
    entry.uninstaller = jx::FileIn(run.installFolder, veded.launcherName);
    entry.displayIcon = entry.uninstaller;
    entry.aboutAddress = std::string("https://") + JX_VENDOR_HOST;
    entry.estimatedSizeKB = (unsigned long)((jx::FolderSize(run.installFolder) + 1023) / 1024);
    jx::WriteAppsEntry(veded.displayName, entry);
}

// Whether the program others start from the install folder is this install's copy: otherwise the
// product could not be uninstalled (or it is another user's program).
bool ProgramPlaced(const SetupRun& run, const ProductFile& file) {
    const std::string placed = Destination(run.baseFolder, file);
    return jx::IsFamilyFile(placed, "installed program") && jx::SameContent(Source(run, file.source), placed);
}

// The copies are not checked as they are made, so the install's outcome is read from the files at
// its end: the product's add-in where Excel loads it, and the uninstaller and the launcher in the
// install folder, each the same bytes as its source. A deployment tool takes success to mean the
// product is in place.
bool ProductInPlace(const SetupRun& run) {
    const std::string addin = InExcelStartup(run, Veded().addin);
    if (addin.empty() || !jx::SameContent(Source(run, Veded().addin), addin)) {
        jx::TraceFailure("install (the add-in is not in the start-up folder)", addin, ERROR_FILE_NOT_FOUND);
        return false;
    }
    for (const ProductFile& file : ProductFiles())
        if (file.place == Place::ProgramsFolder && !ProgramPlaced(run, file)) return false;
    return true;
}

// The launcher Windows' list of installed programs starts: an entry is written only while it is
// there, since one naming a missing program could never uninstall anything.
bool LauncherPlaced(const SetupRun& run) {
    for (const ProductFile& file : ProductFiles())
        if (file.place == Place::ProgramsFolder && jx::SamePath(file.target, Veded().launcherName))
            return ProgramPlaced(run, file);
    return false;
}

// A box with the program's title and an OK button, without the icon the message service adds.
void ShowPlainMessage(const std::string& text) {
    jx::BoxRequest box;
    box.text = text;
    box.caption = jx::ProgramTitle();
    box.flags = MB_OK;
    jx::ShowBox(box);
}

}  // namespace

std::string InstallErrorPage() { return std::string(JX_VENDOR_HOST) + kInstallErrorPath; }

int RunSetup(SetupView& view) {
    SetupRun run;
    run.sourceFolder = jx::CurrentFolder();
    if (StartUp(view, run)) Install(view, run);
    return run.exitCode;
}

bool StartUp(SetupView& view, SetupRun& run) {
    const char* key = Veded().key;
    view.MakeTopmost();

    // Add-ins cannot be put in place under a running Excel; the user closes it, or gives up and
    // nothing has changed.
    // Unattended, nobody could close it: the run ends at once and says why.
    while (view.IsExcelOpen()) {
        if (jx::IsQuiet()) {
            run.exitCode = jx::exit_codes::kExcelRunning;
            return false;
        }
        if (!jx::ShowMessage(kExcelOpenQuestion, kSetupCaption, 1)) {
            run.exitCode = jx::exit_codes::kDeclined;
            return false;
        }
    }

    if (!jx::FindMachineExcelFolder(kOldestOffice, run.excelFolder, jx::NonTextPath::Stop)) {
        ShowPlainMessage(kNoExcel);
        run.exitCode = jx::exit_codes::kFailed;
        return false;
    }
    jx::SetProductValue(key, values::kExcelFolder, run.excelFolder);
    jx::SetProductValue("", values::kExcelFolder, run.excelFolder);
    run.startup = jx::DecideManagedStartup(run.excelFolder);

    // A setting the user chose, even "0", stays.
    if (jx::GetProductValue(key, values::kBestPct).empty()) jx::SetProductValue(key, values::kBestPct, kBestPctDefault);

    view.DropTopmost();
    jx::WarnExcel2007(key);
    return true;
}

// The install stops with nothing of its own placed: the user is told, and shown the page that
// explains it.
void StopNotInstalled(SetupView& view, SetupRun& run) {
    run.exitCode = jx::exit_codes::kFailed;
    jx::ShowMessage(kNotInstalled, kNotInstalledCaption);
    // The browser gets a working folder of its own: the installer's may be a folder that
    // whoever started it removes afterwards (the download's unpacked folder), which a
    // process working in it keeps. The installer moves there too, since a shell that
    // adds the address's scheme itself starts the browser in the caller's folder.
    jx::SetWorkingFolder(jx::SystemFolder());
    view.Open(InstallErrorPage(), "", jx::SystemFolder());
}

// A folder of the family's that another user made is refused before anything is written: the
// chooser cannot mend it, and only its owner or an administrator can remove it.
bool RefusedForeignFolder(SetupView& view, SetupRun& run) {
    const std::string foreign = ForeignFamilyFolder(run.baseFolder);
    if (foreign.empty()) return false;
    jx::TraceFailure("install (a folder of the family's is not the family's)", foreign, ERROR_ACCESS_DENIED);
    StopNotInstalled(view, run);
    return true;
}

void Install(SetupView& view, SetupRun& run) {
    const jx::Product& veded = Veded();

    const std::string sharedData = jx::GetSharedDataFolder();
    run.baseFolder = ChooseBaseFolder(sharedData);
    if (RefusedForeignFolder(view, run)) return;
    if (!BaseFolderUsable(run.baseFolder)) {
        // The outside chooser gets one chance to make the same base folder usable; it asks the
        // user, so an unattended run, with nobody to ask, goes without it.
        if (!jx::IsQuiet()) RunAndWait(kFolderChooser, veded.key, run.sourceFolder);
        if (RefusedForeignFolder(view, run)) return;
        if (!BaseFolderUsable(run.baseFolder)) return StopNotInstalled(view, run);
    }

    MakeFamilyFolders(run.baseFolder, jx::SamePath(run.baseFolder, sharedData));
    const std::string samplesFolder = SamplesFolderOn(run.baseFolder);
    CopySamples(run, samplesFolder);

    run.installFolder = InstallFolderOn(run.baseFolder);
    // A paused Veded has an empty "Installfolder" too: reinstalling it is a first install.
    if (jx::GetProductValue(veded.key, values::kInstallFolder).empty()) WriteFirstInstallValues(run);
    WriteProductMarks();

    if (jx::MirrorsUserStartup()) jx::CopyUserAddinsToExcel();
    jx::CreateUninstallShortcut(veded.key, veded.displayName, veded.launcherName);

    // The product's add-in always becomes Excel's current copy; the pause add-in, which every
    // product of the family ships, only when this one is newer.
    MirrorIntoUserStartup(Veded().addin);
    Copy(Source(run, Veded().addin), InExcelStartup(run, Veded().addin), Rule::Always);
    MirrorIntoUserStartup(kPauseAddin);
    Copy(Source(run, kPauseAddin), InExcelStartup(run, kPauseAddin), Rule::WhenNewer);

    // The desktop shortcut leads only to the package manager just written in the base folder.
    bool packageManagerPlaced = false;
    for (const ProductFile& file : ProductFiles()) {
        const bool copied = Copy(Source(run, file.source), Destination(run.baseFolder, file), file.rule);
        if (file.place == Place::BaseFolder) packageManagerPlaced = copied;
    }
    if (!ProductInPlace(run)) run.exitCode = jx::exit_codes::kFailed;

    // Excel, started for the workbook below, inherits the install folder as its working folder.
    jx::SetWorkingFolder(run.installFolder);
    CreateDesktopShortcut(run, packageManagerPlaced);
    if (LauncherPlaced(run)) WriteAppsEntry(run);
    else jx::TraceFailure("Apps & features entry (no launcher to name)", run.installFolder, ERROR_FILE_NOT_FOUND);
    view.Open(jx::FileIn(run.installFolder, veded.demoWorkbook), kWorkbookParameters, {});
}

}  // namespace quicksetup
