// The Veded uninstall: the product's add-in out of both of Excel's start-up folders, its install
// folder with the samples, its settings, its command bar in Excel and its uninstall shortcut; after
// the last product of the family also what the products share. All of it runs while the
// uninstaller's dialog initialises; the user meets only message boxes.
#pragma once
#include <string>

#include "folders.h"

namespace quickdel {

// What the procedure asks of its window: the first and the last step, and, unattended, the
// hand-back to the launcher that waits for the code.
class UninstallView {
public:
    virtual ~UninstallView() = default;
    virtual void MakeTopmost() = 0;
    virtual void Close() = 0;
    // Called once everything is removed but what a launcher still running from the install folder
    // keeps there (its own file, so the folders holding it): hands the code to the launcher and
    // waits (bounded) for it to end. The launcher's file, left to remove now; empty when no
    // launcher waits, or it did not end in time.
    virtual std::string HandBack(int /*exitCode*/) { return {}; }
};

// The texts kept for the whole run.
struct RunTexts {
    std::string excelFolder;  // Excel's program folder, ending in a backslash as Excel stores it
    std::string sharedDataFolder;
    std::string makerFolder;              // "VORN" in the shared data folder
    std::string installFolder;            // read once Excel has let go of the add-in
    std::string uninstallProgramsFolder;  // the start-menu folder holding the uninstall shortcut
    jx::ManagedStartup startup;           // where the add-in is taken from: Excel's folder or the user's own
};

enum class Outcome {
    Uninstalled,   // every step ran, the final message was shown
    KeptForExcel,  // the user chose not to close Excel: nothing more was removed
    AddinRefused,  // a copy of the add-in may not be removed: said so, nothing more was removed
};

// The whole uninstall, from making the window top-most to closing it.
Outcome UninstallVeded(UninstallView& view);

// What the run tells whoever started it (jx::exit_codes): done, declined (No to closing Excel),
// Excel running (the same in an unattended run, where the answer was nobody's), or failed.
int ExitCodeFor(Outcome outcome);

// What the in-use test found.
struct AddinUse {
    enum Kind {
        Free,         // both copies could go
        HeldByExcel,  // a copy is held open (a sharing or lock violation): Excel has it loaded
        Refused,      // a copy may not be removed (access denied): closing Excel does not help
    } kind = Free;
    std::string file;  // the copy that stayed
};

// Excel's folder as this user runs it (a per-user Office install replaces the one the installer
// recorded), and which start-up folder the uninstall takes the add-in from.
void FindExcelOfThisUser(RunTexts& texts);

// What this user may not remove of the install: Veded's add-in in Excel's own start-up folder
// when this user cannot change that folder (an administrator put it there), or an install folder
// of the maker (or its samples) in which this user can create no file. The first such path, or
// the empty text. It changes nothing, so the uninstall can stop before anything is gone.
std::string WhatThisUserCannotRemove(const RunTexts& texts);

// Whether Excel still holds the Veded add-in open: answered by trying to delete the add-in's
// copies, since a file Excel has loaded cannot be deleted; a read-only mark is taken off first.
// The copy in the managed start-up folder is tested first and put back; the user's XLSTART copy
// is tested only when that one is free, and then goes for good. So an answer other than Free
// leaves both copies as they were. A user-root Office install may replace the Excel folder.
AddinUse IsAddinInUse(RunTexts& texts);

// Whether a folder is one of the maker's product folders: an absolute path whose parent folder is
// named "VORN" (in any case, as Windows compares names). Only such a folder, and its samples, may
// be emptied: the install folder comes from the registry, where it may be empty or damaged.
bool IsMakerProductFolder(const std::string& folder);

// Whether another product still needs the pause add-in.
bool IsPauseAddinNeeded();
// Whether none of the other products is installed, active or paused.
bool IsLastProduct();

}  // namespace quickdel
