/*
 * Judges files and folders by who owns them, and gives folders an access list of the family's own.
 * The check turns each owner into SID text, compares it with a short list of accepted owners and
 * climbs from the file through its parent folders. The protecting side works with SIDs as bytes:
 * one class builds the list, which is then applied either while a folder is created or to a folder
 * that already exists. A SID that cannot be read becomes an empty result, which ends in refusal on
 * both sides.
 */
#include "ownership.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cwctype>
#include <vector>

#include "account.h"
#include "files.h"
#include "trace.h"
#include "wide.h"
#include "win/handles.h"

namespace jx {

namespace {

// The owners besides this user whose files may be trusted: they can change anything anyway.
const char* const kSystemSid = "S-1-5-18";
const char* const kAdministratorsSid = "S-1-5-32-544";
const char* const kTrustedInstallerSid = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

bool SameSid(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The cast to unsigned char keeps a byte above 127 from turning into a negative number before
    // it is widened.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(static_cast<unsigned char>(a[i])) != std::towupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string SidText(PSID sid) {
    LPWSTR text = nullptr;
    if (!sid || !ConvertSidToStringSidW(sid, &text)) return {};
    std::string result = WideToUtf8(text);
    LocalFree(text);
    return result;
}

// This process's user SID, in a buffer of its own.
std::vector<BYTE> ThisUserSidBytes() {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return {};
    const win::Handle token(opened);
    return TokenUserSid(token.get());
}

std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
    // Starts at the largest size a SID can have; the call then writes the real length into size.
    // The trim matters because the list's size is computed from sid.size().
    DWORD size = SECURITY_MAX_SID_SIZE;
    std::vector<BYTE> sid(size);
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
    sid.resize(size);
    return sid;
}

// The family's list for its folders in the shared data folder: the system account, Administrators
// and whoever runs this program may change them; every other user may only read and run what is
// in them. Inherited by what is made in them.
class ProtectedList {
public:
    ProtectedList() {
        const std::vector<BYTE> system = WellKnownSid(WinLocalSystemSid);
        const std::vector<BYTE> administrators = WellKnownSid(WinBuiltinAdministratorsSid);
        const std::vector<BYTE> users = WellKnownSid(WinBuiltinUsersSid);
        const std::vector<BYTE> self = ThisUserSidBytes();
        // All or nothing: without one of the SIDs the list stays unmade, rather than being applied
        // with an entry missing.
        if (system.empty() || administrators.empty() || users.empty() || self.empty()) return;
        const struct {
            const std::vector<BYTE>& sid;
            DWORD access;
        } entries[] = {{system, FILE_ALL_ACCESS},
                       {administrators, FILE_ALL_ACCESS},
                       {self, FILE_ALL_ACCESS},
                       {users, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}};
        DWORD size = sizeof(ACL);
        // ACCESS_ALLOWED_ACE already contains the first DWORD of its SID, so that is taken off
        // before the whole SID is added. The system account's 12-byte SID gives 12 - 4 + 12 = 20
        // bytes.
        for (const auto& entry : entries) size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + entry.sid.size();
        acl_.resize(size);
        ACL* acl = list();
        bool made = InitializeAcl(acl, size, ACL_REVISION);
        for (const auto& entry : entries)
            made = made && AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                                 entry.access, const_cast<BYTE*>(entry.sid.data()));
        // The descriptor keeps a pointer to the list, not a copy, so acl_ must not be resized
        // after this. SE_DACL_PROTECTED keeps the parent folder's inheritable entries out.
        // Clearing acl_ is how a failure shows in made().
        if (!made || !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
            !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            acl_.clear();
    }
    // A copy's descriptor would still point into the first object's buffer.
    ProtectedList(const ProtectedList&) = delete;
    ProtectedList& operator=(const ProtectedList&) = delete;

    bool made() const { return !acl_.empty(); }
    ACL* list() { return reinterpret_cast<ACL*>(acl_.data()); }
    SECURITY_DESCRIPTOR* descriptor() { return &descriptor_; }

private:
    std::vector<BYTE> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
};

// Made on first use, so it needs no constructor run before the program's entry.
ProtectionRecorder& Recorder() {
    static ProtectionRecorder recorder;
    return recorder;
}

// The result is false in every case, so a caller can trace and refuse in one return statement.
bool Refused(const char* use, const std::string& path) {
    TraceFailure((std::string(use) + " (not the family's: another user's, or through a link)").c_str(), path,
                 ERROR_ACCESS_DENIED);
    return false;
}

}  // namespace

bool IsTrustedOwner(const std::string& ownerSid, const std::string& thisUserSid) {
    if (ownerSid.empty()) return false;
    for (const char* trusted : {kSystemSid, kAdministratorsSid, kTrustedInstallerSid})
        if (SameSid(ownerSid, trusted)) return true;
    return !thisUserSid.empty() && SameSid(ownerSid, thisUserSid);
}

std::string OwnerOf(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return {};
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide->c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return {};
    std::string text = SidText(owner);
    // The owner SID lies inside the descriptor's memory, so it must be turned into text before
    // this.
    LocalFree(descriptor);
    return text;
}

std::string ThisUserSid() {
    std::vector<BYTE> sid = ThisUserSidBytes();
    return sid.empty() ? std::string() : SidText(sid.data());
}

bool IsFamilys(const std::string& path) {
    return !ThroughFamilyLink(path) && IsTrustedOwner(OwnerOf(path), ThisUserSid());
}

bool IsFamilyFile(const std::string& path, const char* use) {
    if (!IsFamilys(path)) return Refused(use, path);
    const std::string top = FamilyTopFolderOf(path);
    // If top is "D:\A", the file "D:\A\B\f.txt" has "D:\A\B" checked (6 characters, longer than
    // 4), then "D:\A" (4), where the climb stops. With no top folder, only the file's direct
    // folder is checked.
    for (std::string folder = FolderOfPath(path); !folder.empty(); folder = FolderOfPath(folder)) {
        if (!IsFamilys(folder)) return Refused(use, folder);
        // Above the family's top folder, or above a folder of no family, the folders are Windows'
        // or the user's own.
        if (top.empty() || folder.size() <= top.size()) break;
    }
    return true;
}

bool CreateProtectedFolder(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    ProtectedList list;
    if (!list.made()) {
        TraceFailure("create protected folder (no access list)", path);
        return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), list.descriptor(), FALSE};
    if (CreateDirectoryW(wide->c_str(), &attributes)) return true;
    // Saved at once, because FolderExists may overwrite the last error. A folder that was already
    // there counts as success but keeps its present access list; ProtectFolder is the call that
    // replaces one.
    const DWORD error = GetLastError();
    if (FolderExists(path)) return true;
    TraceFailure("create protected folder", path, error);
    return false;
}

bool ProtectFolder(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    // Called before the list is built, so the recorder also hears of attempts that then fail.
    if (Recorder()) Recorder()(path);
    ProtectedList list;
    // Only the list is passed here, not the descriptor with its control bit, so the PROTECTED flag
    // has to repeat that inheritance from the parent is cut off. The owner is left as it was.
    const DWORD error = list.made() ? SetNamedSecurityInfoW(const_cast<LPWSTR>(wide->c_str()), SE_FILE_OBJECT,
                                                            DACL_SECURITY_INFORMATION |
                                                                PROTECTED_DACL_SECURITY_INFORMATION,
                                                            nullptr, nullptr, list.list(), nullptr)
                                    : ERROR_INVALID_ACL;
    if (error == ERROR_SUCCESS) return true;
    TraceFailure("protect folder", path, error);
    return false;
}

void SetProtectionRecorder(ProtectionRecorder recorder) { Recorder() = std::move(recorder); }

}  // namespace jx
