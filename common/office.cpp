/*
 * Walks the Office versions from newest to oldest and takes the install folder from the first that
 * answers. Both searches share one registry read, which tells a missing value from one that is not
 * text; they differ in what the second case does to the result.
 */
#include "office.h"

#include "settings.h"
#include "text.h"
#include "value_names.h"

namespace jx {

namespace {

std::string InstallRootKey(int version) {
    return "Software\\Microsoft\\Office\\" + IntToString(version) + ".0\\Excel\\InstallRoot";
}

// 1 when the version's key has the value in this access's view; text is its text, or empty when
// the value is of another type.
int ReadInstallRoot(RegistryAccess& access, int version, std::string& text, bool& isText) {
    RegistryValue value;
    if (!access.ReadValue(InstallRootKey(version), values::kPath, value)) return 0;
    isText = value.GetString(text) != 0;
    if (!isText) text.clear();
    return 1;
}

}  // namespace

int FindMachineExcelFolder(int oldest, std::string& folder, NonTextPath rule) {
    RegistryAccess family(HKEY_LOCAL_MACHINE, RegistryView::Family);
    RegistryAccess native(HKEY_LOCAL_MACHINE, RegistryView::Native64);
    for (int version = kNewestOffice; version >= oldest; --version) {
        for (RegistryAccess* view : {&family, &native}) {
            std::string text;
            bool isText = false;
            if (!ReadInstallRoot(*view, version, text, isText)) continue;
            // Under Stop the cleared text is copied, so the caller gets 1 with an empty folder.
            // Under Skip a non-text value in the 32-bit view still leaves the same version's
            // 64-bit view to try.
            if (isText || rule == NonTextPath::Stop) {
                folder = text;
                return 1;
            }
        }
    }
    folder.clear();
    return 0;
}

int FindUserExcelFolder(int oldest, std::string& folder) {
    RegistryAccess user(HKEY_CURRENT_USER);
    for (int version = kNewestOffice; version >= oldest; --version) {
        std::string text;
        bool isText = false;
        if (!ReadInstallRoot(user, version, text, isText)) continue;
        // Otherwise the caller's folder keeps its earlier content, although 1 is returned.
        if (isText) folder = text;
        return 1;
    }
    return 0;
}

}  // namespace jx
