/*
 * Surrounds a test with a throw-away world and takes it down again: scratch folder, environment
 * variables, working folder, registry keys and scripted answers to message boxes. SetUp stores the
 * old values in the fixture and TearDown puts them back, while the box script, the real registry
 * pointers and the read-only depth are shared by the whole process. Wide registry writes from this
 * program go through guards patched into its import table, which forward to the real functions
 * unless a ReadOnlyMachineRoot is alive and the key lies under the machine root. The guards have
 * no target until the patching has run, so SetUp does that first. The remaining functions let
 * fixtures prepare and inspect files, registry values, access lists and shell links.
 */
#include "world.h"

#include "account.h"
#include "messages.h"
#include "settings.h"
#include "wide.h"
#include "win/handles.h"

#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace jxtest {

namespace fs = std::filesystem;

namespace {
// The helpers take paths, names and values as the programs hold them (UTF-8) and call the wide
// forms, so that a fixture can name a user's folder outside the ANSI code page.
std::wstring W(const std::string& text) { return *jx::Utf8ToWide(text, jx::BadUtf8::Replace); }
}  // namespace

// Records the box before looking for an answer, so that an unexpected one shows up in shown() too.
// With an empty script the failure is non-fatal and a button is still returned, IDNO for a Yes/No
// box and IDOK otherwise, so the code under test carries on instead of waiting. Answers are used
// up in the order they were scripted.
int BoxScript::Next(const ShownBox& box) {
    shown_.push_back(box);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected message box: caption \"" << box.caption << "\" text \"" << box.text << "\"";
        return (box.buttons() == MB_YESNO) ? IDNO : IDOK;
    }
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

// One script for the whole process, made at first use. SetUp clears it, so answers and records do
// not pass from one test to the next.
BoxScript& Boxes() {
    static BoxScript script;
    return script;
}

namespace {

// The handler SetUp installs. It copies the request into strings of its own, so the record can be
// read after the request is gone.
int ScriptedBox(const jx::BoxRequest& r) {
    ShownBox box{r.text, r.caption, r.flags};
    return Boxes().Next(box);
}

// The variables SetUp saves and TearDown restores. One that SetUp overwrites without being listed
// here would keep the test's value afterwards.
const char* const kEnvNames[] = {"APPDATA", "USERPROFILE", "ALLUSERSPROFILE", "USERNAME"};

// Builds a name and creates nothing. The process id keeps test programs running side by side
// apart, and the counter separates the tests within one: process 1234 gets jxtest-1234-1, then
// jxtest-1234-2.
std::string UniqueScratch() {
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    std::string base(temp, n);
    // GetTempPathA ends its path with a backslash, which would be doubled when the name is
    // appended.
    if (!base.empty() && base.back() == '\\') base.pop_back();
    static int counter = 0;
    std::ostringstream name;
    name << base << "\\jxtest-" << GetCurrentProcessId() << "-" << ++counter;
    return name.str();
}

// Where the shell finds the public desktop (Windows' common desktop folder): a machine-wide value,
// which the programs a test starts read too. Afterwards it is put back as Windows and Wine have it,
// so that a test program that ended part-way leaves it pointing into its scratch folder only until
// the next test ends.
const wchar_t* const kUserShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t* const kCommonDesktop = L"Common Desktop";
// Holds a variable reference, so it has to be stored as REG_EXPAND_SZ; under REG_SZ the percent
// signs would be taken literally.
const char* const kCommonDesktopAsWindowsHasIt = "%PUBLIC%\\Desktop";

// Writes to the 64-bit view. A key that cannot be opened or created becomes ERROR_CANTOPEN, so the
// one expectation at the end covers both steps.
void SetCommonDesktop(DWORD type, const std::string& folder) {
    win::RegKey key;
    const std::wstring wide = W(folder);
    // The size passed counts bytes and includes the terminating null: the 16 characters of
    // %PUBLIC%\Desktop make 17 * 2 = 34 bytes.
    const LSTATUS set =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUserShellFolders, 0, nullptr, 0, KEY_SET_VALUE | kView64, nullptr,
                        key.out(), nullptr) == ERROR_SUCCESS
            ? RegSetValueExW(key.get(), kCommonDesktop, 0, type, reinterpret_cast<const BYTE*>(wide.c_str()),
                             (DWORD)((wide.size() + 1) * sizeof(wchar_t)))
            : ERROR_CANTOPEN;
    EXPECT_EQ(set, ERROR_SUCCESS) << "the public desktop's shell folder value";
}

}  // namespace

namespace {
void RouteRegistryImports();
}  // namespace

// Missing keys are skipped silently, so this can run both before and after a test. The machine
// root is visited twice because its 32-bit and 64-bit views hold separate keys.
void DeleteWorldKeys() {
    const std::pair<HKEY, REGSAM> places[] = {
        {HKEY_LOCAL_MACHINE, kView32}, {HKEY_LOCAL_MACHINE, kView64}, {HKEY_CURRENT_USER, 0}};
    for (auto [root, view] : places) {
        for (const char* key : {"Software\\VORN", "Software\\Test", "Software\\x_10", kVededAppsEntry})
            DeleteRegTree(root, key, view);
        for (int v = 5; v <= 20; ++v)
            DeleteRegTree(root, "Software\\Microsoft\\Office\\" + std::to_string(v) + ".0\\Excel\\InstallRoot", view);
    }
}

// The steps build on each other: folders are made before anything points to them, and the
// variables and working folder are saved before they are replaced. TearDown depends on savedEnv_,
// unsetEnv_ and oldCwd_ as filled here.
void CleanWorld::SetUp() {
    // Before any test code runs: the compiler may keep an import's address across calls, so the
    // routing must be in place before the first registry call of a test, not when the test makes
    // the machine root read-only.
    RouteRegistryImports();
    // Removes what a test program that ended part-way may have left behind.
    DeleteWorldKeys();
    // The process-wide state is already as at a program's start (tests/support/main.cpp); a test's
    // boxes carry its own title and go to the script.
    jx::SetProgramTitle("JXTest");
    Boxes().Clear();
    jx::SetBoxHandler(ScriptedBox);

    scratch = UniqueScratch();
    // Process ids are reused, so a folder of this name may remain from an earlier program that was
    // killed.
    fs::remove_all(scratch);
    MakeFolders(scratch);
    if (userName.empty()) {
        appData = Path("AppData");
        userProfile = Path("Profile");
    } else {
        userProfile = Path("users\\" + userName);
        appData = userProfile + "\\AppData\\Roaming";
        // On a system whose code page holds the name, such as 1250 with its Ł, a program using
        // ANSI functions would work and the test would prove nothing; the expectation makes that
        // visible.
        if (userName == kUserOutsideCodePage) {
            EXPECT_TRUE(OutsideAnsiCodePage(userName)) << "code page " << GetACP() << " holds the test user's name";
        }
    }
    allUsers = Path("AllUsers");
    publicDesktop = Path("Public\\Desktop");
    for (const auto& f : {appData, userProfile, allUsers, publicDesktop}) MakeFolders(f);
    SetCommonDesktop(REG_SZ, publicDesktop);
    for (const char* name : kEnvNames) {
        // 32768 characters is the most an environment value can take, its null included. A length
        // of 0, for a variable that is not set or is empty, puts the name in unsetEnv_, and
        // TearDown then removes the variable.
        wchar_t buf[32768];
        DWORD n = GetEnvironmentVariableW(W(name).c_str(), buf, 32768);
        if (n > 0 && n < 32768) savedEnv_.emplace_back(name, jx::WideToUtf8(std::wstring_view(buf, n)));
        else unsetEnv_.push_back(name);
    }
    SetEnv("APPDATA", appData);
    SetEnv("USERPROFILE", userProfile);
    SetEnv("ALLUSERSPROFILE", allUsers);
    SetEnv("USERNAME", "tester");

    char cwd[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, cwd);
    oldCwd_.assign(cwd, n);
    SetCurrentDirectoryA(scratch.c_str());
}

// Undoes SetUp. A scripted answer still waiting means that an expected box never came, which fails
// the test just as an unexpected box does.
void CleanWorld::TearDown() {
    EXPECT_EQ(Boxes().pending(), 0u) << "scripted message boxes that never appeared";
    jx::SetBoxHandler(nullptr);
    // Has to come before the scratch folder is removed: Windows does not delete a folder that is a
    // process's working folder.
    SetCurrentDirectoryA(oldCwd_.c_str());
    for (auto& [name, value] : savedEnv_) SetEnv(name, value);
    for (auto& name : unsetEnv_) SetEnvironmentVariableW(W(name).c_str(), nullptr);
    // Goes through the guarded wide functions, so a ReadOnlyMachineRoot still alive here would
    // make it fail. Such an object belongs in the test body; as a fixture member it would outlive
    // TearDown.
    SetCommonDesktop(REG_EXPAND_SZ, kCommonDesktopAsWindowsHasIt);
    jx::SetTokenFactsOverride(std::nullopt);
    std::error_code ec;
    // The error-code form keeps a file that is still open from throwing out of the teardown;
    // whatever cannot be removed stays.
    fs::remove_all(scratch, ec);
    DeleteWorldKeys();
    jx::ResetSettingsState();
}

namespace {

// --- The read-only machine root -----------------------------------------------------------------

// The programs call the registry's wide forms (common/wide.h), so those are the ones guarded.
using OpenKeyFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
using CreateKeyFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, const SECURITY_ATTRIBUTES*, PHKEY,
                                     LPDWORD);
using DeleteKeyFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR);
using DeleteKeyExFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);
using SetValueFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
using DeleteValueFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR);

// Addresses of the real functions, null until RouteRegistryImports fills them. The guards call
// through them without a check, so they must be filled before any import is redirected.
struct RealRegistry {
    OpenKeyFn open = nullptr;
    CreateKeyFn create = nullptr;
    DeleteKeyFn deleteKey = nullptr;
    DeleteKeyExFn deleteKeyEx = nullptr;
    SetValueFn setValue = nullptr;
    DeleteValueFn deleteValue = nullptr;
};
RealRegistry g_real;
int g_readOnlyDepth = 0;  // objects alive; > 0 means the machine root refuses writes

// Whether a key handle lies under HKEY_LOCAL_MACHINE: the root itself, or an open key whose
// kernel name starts with \REGISTRY\MACHINE.
bool IsMachineKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) return true;
    // The predefined roots are constants and not kernel handles, so they are settled by comparison
    // before the kernel is asked for a name.
    for (HKEY other :
         {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_USERS, HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA})
        if (key == other) return false;
    using QueryKeyFn = LONG(NTAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
    // Looked up once, at run time. If the function is missing, the key counts as not under the
    // machine root and the call goes through.
    static const QueryKeyFn query = reinterpret_cast<QueryKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryKey")));
    if (!query) return false;
    std::vector<BYTE> info(4096);
    ULONG got = 0;
    const int kKeyNameInformation = 3;
    // A failed query, for instance on a closed handle, also means no refusal, so the real function
    // gets to report its own error.
    if (query(key, kKeyNameInformation, info.data(), (ULONG)info.size(), &got) != 0) return false;
    // The answer is a length in bytes followed by UTF-16 text without a terminating null. For the
    // machine root itself the length is 34, which gives the 17 characters of \REGISTRY\MACHINE.
    const ULONG length = *reinterpret_cast<const ULONG*>(info.data());
    const std::wstring name(reinterpret_cast<const wchar_t*>(info.data() + sizeof(ULONG)), length / sizeof(wchar_t));
    // Compared without regard to case, as registry names are, so \Registry\Machine\Software
    // matches as well.
    const std::wstring prefix = L"\\REGISTRY\\MACHINE";
    return name.size() >= prefix.size() && CompareStringOrdinal(name.c_str(), (int)prefix.size(), prefix.c_str(),
                                                                (int)prefix.size(), TRUE) == CSTR_EQUAL;
}

// The depth is tested first, so no kernel query is made while no ReadOnlyMachineRoot is alive.
bool Refused(HKEY key) { return g_readOnlyDepth > 0 && IsMachineKey(key); }

// One write bit is enough. KEY_READ contains none of these and passes; KEY_WRITE contains
// KEY_SET_VALUE and KEY_CREATE_SUB_KEY and counts as a write.
bool WantsWrite(REGSAM access) {
    return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER |
                      GENERIC_WRITE | GENERIC_ALL)) != 0;
}

// Opening for reading is let through even under the machine root. On refusal the result is
// cleared, so the caller is not left with a stale handle to close.
LSTATUS WINAPI GuardedOpenKey(HKEY key, LPCWSTR sub, DWORD options, REGSAM access, PHKEY result) {
    if (WantsWrite(access) && Refused(key)) {
        if (result) *result = nullptr;
        return ERROR_ACCESS_DENIED;
    }
    return g_real.open(key, sub, options, access, result);
}

// Unlike opening, this is refused whatever access is asked for, even when the key already exists,
// because the call itself may create one.
LSTATUS WINAPI GuardedCreateKey(HKEY key, LPCWSTR sub, DWORD reserved, LPWSTR cls, DWORD options, REGSAM access,
                                const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition) {
    if (Refused(key)) {
        if (result) *result = nullptr;
        return ERROR_ACCESS_DENIED;
    }
    return g_real.create(key, sub, reserved, cls, options, access, security, result, disposition);
}

LSTATUS WINAPI GuardedDeleteKey(HKEY key, LPCWSTR sub) {
    return Refused(key) ? ERROR_ACCESS_DENIED : g_real.deleteKey(key, sub);
}

LSTATUS WINAPI GuardedDeleteKeyEx(HKEY key, LPCWSTR sub, REGSAM view, DWORD reserved) {
    return Refused(key) ? ERROR_ACCESS_DENIED : g_real.deleteKeyEx(key, sub, view, reserved);
}

// The handle is examined at every call and not just when it is opened, so a writable handle
// obtained before the ReadOnlyMachineRoot was made is refused too.
LSTATUS WINAPI GuardedSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    return Refused(key) ? ERROR_ACCESS_DENIED : g_real.setValue(key, name, reserved, type, data, size);
}

LSTATUS WINAPI GuardedDeleteValue(HKEY key, LPCWSTR name) {
    return Refused(key) ? ERROR_ACCESS_DENIED : g_real.deleteValue(key, name);
}

// Points the program's imports of the named advapi32 functions at the guarded versions, once.
void RouteRegistryImports() {
    // SetUp and ReadOnlyMachineRoot both call this. One pass lasts for the life of the process:
    // the slots are never put back, and with the depth at 0 the guards merely forward.
    static bool routed = false;
    if (routed) return;
    routed = true;
    struct Route {
        const char* name;
        void* guarded;
        void** real;
    };
    // Guarding a further function takes a field in RealRegistry, a guard and a row here. The void
    // pointers let functions of different types share one table.
    const Route routes[] = {
        {"RegOpenKeyExW", (void*)&GuardedOpenKey, (void**)&g_real.open},
        {"RegCreateKeyExW", (void*)&GuardedCreateKey, (void**)&g_real.create},
        {"RegDeleteKeyW", (void*)&GuardedDeleteKey, (void**)&g_real.deleteKey},
        {"RegDeleteKeyExW", (void*)&GuardedDeleteKeyEx, (void**)&g_real.deleteKeyEx},
        {"RegSetValueExW", (void*)&GuardedSetValue, (void**)&g_real.setValue},
        {"RegDeleteValueW", (void*)&GuardedDeleteValue, (void**)&g_real.deleteValue},
    };
    HMODULE advapi = GetModuleHandleA("advapi32.dll");
    // The real addresses come from the DLL's exports and are stored before any slot changes, so a
    // guard never runs without its target.
    for (const Route& r : routes) *r.real = (void*)GetProcAddress(advapi, r.name);

    // A module handle is the address the program is loaded at, and the offsets in its headers
    // count from there. Only the main program's import table is walked; DLLs loaded into the
    // process have tables of their own and are not affected.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int patched = 0;
    // The descriptor list ends with an entry whose Name is zero.
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + imp->Name), "advapi32.dll") != 0) continue;
        // Names and slots are parallel arrays. The loader overwrites FirstThunk with addresses, so
        // the names are read from OriginalFirstThunk where there is one.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk : imp->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal carries no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const char* name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
            for (const Route& r : routes) {
                if (std::strcmp(name, r.name) != 0) continue;
                DWORD old = 0;
                // The slots may lie in read-only memory once the program is loaded, so the page is
                // opened for this one write and its protection then put back.
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
                slots->u1.Function = (ULONG_PTR)r.guarded;
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
                ++patched;
            }
        }
    }
    // Without this, a program in which nothing was redirected would run its read-only tests
    // against a writable machine root.
    EXPECT_GT(patched, 0) << "no registry imports found to guard";
}

}  // namespace

// A counter and not a flag, so objects may be nested: with two alive, the end of the inner one
// leaves 1 and writes are still refused. Routing here also covers a test that does not use
// CleanWorld.
ReadOnlyMachineRoot::ReadOnlyMachineRoot() {
    RouteRegistryImports();
    ++g_readOnlyDepth;
}

ReadOnlyMachineRoot::~ReadOnlyMachineRoot() { --g_readOnlyDepth; }

// Binary mode keeps line ends as given, where text mode would turn \n into \r\n. Existing content
// is replaced, and the folder must already exist.
void WriteTextFile(const std::string& path, const std::string& content) {
    std::ofstream out(fs::path(W(path)), std::ios::binary | std::ios::trunc);
    out << content;
}

// Shares the file with every kind of access. A program that writes its file beside it and renames
// it into place (the stand-ins' marks) still holds it open for deletion a moment after the rename;
// a reader that did not share deletion would be refused then, and read nothing from a file that is
// already there.
std::string ReadTextFile(const std::string& path) {
    win::Handle file(CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string text;
    if (!file) return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
}

bool OutsideAnsiCodePage(const std::string& text) {
    const std::wstring wide = W(text);
    BOOL lost = FALSE;
    // With no output buffer the call just measures, and the flag it sets is the answer.
    // WC_NO_BEST_FIT_CHARS stops a similar letter from standing in for a missing one, which would
    // count as held. Empty text leaves the flag unset and gives false.
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), (int)wide.size(), nullptr, 0, nullptr, &lost);
    return lost != FALSE;
}

// Changes the Windows environment of this process, which programs started later inherit; the C
// runtime's own copy, read by getenv, does not follow.
void SetEnv(const std::string& name, const std::string& value) {
    SetEnvironmentVariableW(W(name).c_str(), W(value).c_str());
}

bool EveryoneHasAnAccessEntry(const std::string& path) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring wide = W(path);
    if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    PSID everyone = nullptr;
    ConvertStringSidToSidW(L"S-1-1-0", &everyone);
    bool found = false;
    // A null list skips the loop and gives false. Entries that deny access are passed over, since
    // the question is what Everyone is granted.
    for (DWORD i = 0; acl && i < acl->AceCount && !found; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (GetAce(acl, i, reinterpret_cast<void**>(&ace)) && ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE)
            found = EqualSid(reinterpret_cast<PSID>(&ace->SidStart), everyone);
    }
    LocalFree(everyone);
    // The list lies inside the descriptor, so this one call frees both and acl must not be used
    // afterwards.
    LocalFree(descriptor);
    return found;
}

bool Exists(const std::string& path) { return GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeFolders(const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(W(path)), ec);
}

void SetWriteTicks(const std::string& path, unsigned long long ticksAfter2020) {
    // 2020-01-01 00:00:00 UTC in 100-ns ticks since 1601.
    const unsigned long long ticks = 132223104000000000ULL + ticksAfter2020;
    // FILETIME holds the count as two 32-bit halves. For 0 ticks after 2020 the high half is
    // 30785590 and the low half 1761935360.
    FILETIME ft{(DWORD)(ticks & 0xffffffffu), (DWORD)(ticks >> 32)};
    // Attribute access is enough to set times and does not ask to write the content. The file must
    // exist, and a folder would need FILE_FLAG_BACKUP_SEMANTICS to be opened.
    HANDLE h = CreateFileW(W(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed assertion leaves just this function; the calling test goes on, marked as failed.
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
}

// One second is 10,000,000 ticks. A negative count works as well: the unsigned product wraps, and
// so does the sum, so -1 gives the second before 2020.
void SetWriteTime(const std::string& path, long long secondsAfter2020) {
    SetWriteTicks(path, (unsigned long long)secondsAfter2020 * 10000000ULL);
}

// Appended piece by piece: "\"" + text draws a false -Wrestrict warning from GCC 12's string
// headers.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// A folder of 20 characters and a length of 300 give 21 used and 279 fill characters, 300 in all.
// A folder that already takes up the length still gets one fill character, so the result then
// exceeds it.
std::string OverlongPath(const std::string& folder, char fill, size_t length) {
    const size_t used = folder.size() + 1;
    return folder + "\\" + std::string(length > used ? length - used : 1, fill);
}

namespace {
// The view flag for a root: only the machine root has two views.
REGSAM ViewOf(HKEY root, REGSAM view) { return root == HKEY_LOCAL_MACHINE ? view : 0; }
}  // namespace

// Creates the key with any missing levels above it. Under the machine root this is refused while a
// ReadOnlyMachineRoot is alive, so the values a test needs there come first.
void RegSet(HKEY root, const std::string& key, const std::string& name, const std::string& value, REGSAM view) {
    HKEY h;
    ASSERT_EQ(
        RegCreateKeyExW(root, W(key).c_str(), 0, nullptr, 0, KEY_WRITE | ViewOf(root, view), nullptr, &h, nullptr),
        ERROR_SUCCESS)
        << key;
    const std::wstring text = W(value);
    RegSetValueExW(h, W(name).c_str(), 0, REG_SZ, (const BYTE*)text.c_str(),
                   (DWORD)(text.size() + 1) * sizeof(wchar_t));
    RegCloseKey(h);
}

void RegSetDword(HKEY root, const std::string& key, const std::string& name, DWORD value, REGSAM view) {
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE | ViewOf(root, view), nullptr, &h, nullptr),
              ERROR_SUCCESS)
        << key;
    RegSetValueExA(h, name.c_str(), 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(h);
}

// The value's type is not checked, so a REG_EXPAND_SZ comes back with its variable references
// unexpanded.
std::string RegGet(HKEY root, const std::string& key, const std::string& name, REGSAM view) {
    HKEY h;
    if (RegOpenKeyExW(root, W(key).c_str(), 0, KEY_READ | ViewOf(root, view), &h) != ERROR_SUCCESS) return "<missing>";
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExW(h, W(name).c_str(), nullptr, &type, nullptr, &size);
    // The first query asked for the size alone. The extra character guarantees a null even when
    // the text was stored without one: "abc" stored in 8 bytes gets room for 5 characters and is
    // cut back to 3 below.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (rc == ERROR_SUCCESS && size)
        rc = RegQueryValueExW(h, W(name).c_str(), nullptr, &type, (BYTE*)value.data(), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return "<missing>";
    if (auto z = value.find(L'\0'); z != std::wstring::npos) value.resize(z);
    return jx::WideToUtf8(value);
}

long long RegGetDword(HKEY root, const std::string& key, const std::string& name, REGSAM view) {
    HKEY h;
    if (RegOpenKeyExW(root, W(key).c_str(), 0, KEY_READ | ViewOf(root, view), &h) != ERROR_SUCCESS) return -1;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG rc = RegQueryValueExW(h, W(name).c_str(), nullptr, &type, (BYTE*)&value, &size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : -1;
}

bool RegKeyExists(HKEY root, const std::string& key, REGSAM view) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | ViewOf(root, view), &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

// The registry refuses to delete a key that has sub-keys, so the children go first, by recursion.
// It calls the ANSI functions, which are not among the routed imports.
void DeleteRegTree(HKEY root, const std::string& key, REGSAM view) {
    // In the recursive calls root is an open key and not the machine root, so the flag becomes 0
    // and the child is looked up relative to its parent.
    view = ViewOf(root, view);
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS | view, &h) != ERROR_SUCCESS) return;
    for (;;) {
        char name[512];
        DWORD len = sizeof name;
        // The index stays 0 because deleting a child moves the next one into its place; counting
        // up would skip every second one.
        if (RegEnumKeyExA(h, 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        DeleteRegTree(h, name, view);
    }
    RegCloseKey(h);
    RegDeleteKeyExA(root, key.c_str(), view, 0);
}

// Version 16 writes under Software\Microsoft\Office\16.0\Excel\InstallRoot. DeleteWorldKeys clears
// versions 5 to 20, so a version outside that range would outlast the test.
void RegisterOffice(int version, const std::string& excelFolder, REGSAM view) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Office\\" + std::to_string(version) + ".0\\Excel\\InstallRoot",
           "Path", excelFolder, view);
}

std::string ProgramFolder() {
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    std::string p(buf, n);
    return p.substr(0, p.find_last_of('\\'));
}

std::string DeliverablesFolder() { return JX_DELIVERABLES_FOLDER; }
std::string ToolsFolder() { return JX_TOOLS_FOLDER; }

LinkInfo ReadLink(const std::string& path) {
    LinkInfo info;
    // Fails when the thread already runs COM in another mode; the link object can still be created
    // then. Every successful call, S_FALSE included, needs its own CoUninitialize, hence the test
    // at the end.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (SUCCEEDED(file->Load(W(path).c_str(), STGM_READ))) {
                info.loaded = true;
                // One buffer serves all the fields, so each text is converted before the next call
                // overwrites it.
                wchar_t text[1024];
                // Compared with S_OK because a link without a path answers S_FALSE, which
                // SUCCEEDED would accept. SLGP_RAWPATH leaves variable references in the path
                // unexpanded.
                if (link->GetPath(text, 1024, nullptr, SLGP_RAWPATH) == S_OK) info.target = jx::WideToUtf8(text);
                if (SUCCEEDED(link->GetDescription(text, 1024))) info.description = jx::WideToUtf8(text);
                if (SUCCEEDED(link->GetWorkingDirectory(text, 1024))) info.workingFolder = jx::WideToUtf8(text);
                if (SUCCEEDED(link->GetArguments(text, 1024))) info.arguments = jx::WideToUtf8(text);
                PIDLIST_ABSOLUTE items = nullptr;
                if (link->GetIDList(&items) == S_OK && items) {
                    // Fails for an item that is not in the file system, and itemTarget then stays
                    // empty. The list belongs to the caller and is freed either way.
                    if (SHGetPathFromIDListW(items, text)) info.itemTarget = jx::WideToUtf8(text);
                    CoTaskMemFree(items);
                }
            }
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return info;
}

}  // namespace jxtest
