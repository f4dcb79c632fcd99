#include "world.h"

#include "messages.h"
#include "settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace jxtest {

namespace fs = std::filesystem;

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

BoxScript& Boxes() {
    static BoxScript script;
    return script;
}

namespace {

int ScriptedBox(const jx::BoxRequest& r) {
    ShownBox box{r.text, r.caption, r.flags};
    return Boxes().Next(box);
}

const char* const kEnvNames[] = {"APPDATA", "USERPROFILE", "ALLUSERSPROFILE", "USERNAME"};

std::string UniqueScratch() {
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    std::string base(temp, n);
    if (!base.empty() && base.back() == '\\') base.pop_back();
    static int counter = 0;
    std::ostringstream name;
    name << base << "\\jxtest-" << GetCurrentProcessId() << "-" << ++counter;
    return name.str();
}

}  // namespace

void DeleteWorldKeys() {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (const char* key : {"Software\\VORN", "Software\\Test", "Software\\x_10"}) DeleteRegTree(root, key);
        for (int v = 5; v <= 20; ++v)
            DeleteRegTree(root, "Software\\Microsoft\\Office\\" + std::to_string(v) + ".0\\Excel\\InstallRoot");
    }
}

void CleanWorld::SetUp() {
    DeleteWorldKeys();
    jx::ResetSettingsState();
    jx::ResetMessageLevel();
    jx::SetProgramTitle("JXTest");
    Boxes().Clear();
    jx::SetBoxHandler(ScriptedBox);

    scratch = UniqueScratch();
    fs::remove_all(scratch);
    MakeFolders(scratch);
    appData = Path("AppData");
    userProfile = Path("Profile");
    allUsers = Path("AllUsers");
    for (const auto& f : {appData, userProfile, allUsers}) MakeFolders(f);
    for (const char* name : kEnvNames) {
        char buf[32768];
        DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
        if (n > 0 && n < sizeof buf) savedEnv_.emplace_back(name, std::string(buf, n));
        else unsetEnv_.push_back(name);
    }
    SetEnvironmentVariableA("APPDATA", appData.c_str());
    SetEnvironmentVariableA("USERPROFILE", userProfile.c_str());
    SetEnvironmentVariableA("ALLUSERSPROFILE", allUsers.c_str());
    SetEnvironmentVariableA("USERNAME", "tester");

    char cwd[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, cwd);
    oldCwd_.assign(cwd, n);
    SetCurrentDirectoryA(scratch.c_str());
}

void CleanWorld::TearDown() {
    EXPECT_EQ(Boxes().pending(), 0u) << "scripted message boxes that never appeared";
    jx::SetBoxHandler(nullptr);
    SetCurrentDirectoryA(oldCwd_.c_str());
    for (auto& [name, value] : savedEnv_) SetEnvironmentVariableA(name.c_str(), value.c_str());
    for (auto& name : unsetEnv_) SetEnvironmentVariableA(name.c_str(), nullptr);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    DeleteWorldKeys();
    jx::ResetSettingsState();
}

ReadOnlyMachineRoot::ReadOnlyMachineRoot() {
    // A real handle to the machine root opened for reading only; with HKLM redirected to it,
    // value writes fail with access denied.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "", 0, KEY_READ, &readOnly_) != ERROR_SUCCESS) readOnly_ = nullptr;
    EXPECT_NE(readOnly_, nullptr);
    EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, readOnly_), ERROR_SUCCESS);
}

ReadOnlyMachineRoot::~ReadOnlyMachineRoot() {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (readOnly_) RegCloseKey(readOnly_);
}

void WriteTextFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeFolders(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
}

void SetWriteTime(const std::string& path, long long secondsAfter2020) {
    // 2020-01-01 00:00:00 UTC in 100-ns ticks since 1601.
    const unsigned long long base = 132223104000000000ULL;
    const unsigned long long ticks = base + (unsigned long long)secondsAfter2020 * 10000000ULL;
    FILETIME ft{(DWORD)(ticks & 0xffffffffu), (DWORD)(ticks >> 32)};
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
}

void RegSet(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr), ERROR_SUCCESS) << key;
    RegSetValueExA(h, name.c_str(), 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    RegCloseKey(h);
}

void RegSetDword(HKEY root, const std::string& key, const std::string& name, DWORD value) {
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr), ERROR_SUCCESS) << key;
    RegSetValueExA(h, name.c_str(), 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(h);
}

std::string RegGet(HKEY root, const std::string& key, const std::string& name) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<missing>";
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, nullptr, &size);
    std::string value(size, '\0');
    if (rc == ERROR_SUCCESS && size)
        rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, (BYTE*)value.data(), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return "<missing>";
    if (auto z = value.find('\0'); z != std::string::npos) value.resize(z);
    return value;
}

bool RegKeyExists(HKEY root, const std::string& key) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

void DeleteRegTree(HKEY root, const std::string& key) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return;
    for (;;) {
        char name[512];
        DWORD len = sizeof name;
        if (RegEnumKeyExA(h, 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        DeleteRegTree(h, name);
    }
    RegCloseKey(h);
    RegDeleteKeyA(root, key.c_str());
}

void RegisterOffice(int version, const std::string& excelFolder) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Office\\" + std::to_string(version) + ".0\\Excel\\InstallRoot",
           "Path", excelFolder);
}

std::string ProgramFolder() {
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    std::string p(buf, n);
    return p.substr(0, p.find_last_of('\\'));
}

}  // namespace jxtest
