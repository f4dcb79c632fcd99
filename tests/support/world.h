// The clean world each test case starts from: no settings of the family in either root, no
// Office InstallRoot keys, and APPDATA, USERPROFILE, ALLUSERSPROFILE and USERNAME pointing into a
// scratch folder of the test's own (also the working folder), removed afterwards. Message boxes
// are answered from a script and recorded; a box nobody scripted fails the test.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace jxtest {

struct ShownBox {
    std::string text;
    std::string caption;
    UINT flags = 0;
    UINT buttons() const { return flags & MB_TYPEMASK; }
    UINT icon() const { return flags & MB_ICONMASK; }
    UINT defaultButton() const { return flags & MB_DEFMASK; }
};

// Scripted answers for message boxes, and the boxes shown.
class BoxScript {
public:
    void Answer(int id) { answers_.push_back(id); }  // IDOK, IDYES, IDNO ...
    const std::vector<ShownBox>& shown() const { return shown_; }
    void Clear() {
        shown_.clear();
        answers_.clear();
    }
    size_t pending() const { return answers_.size(); }
    int Next(const ShownBox& box);

private:
    std::deque<int> answers_;
    std::vector<ShownBox> shown_;
};
BoxScript& Boxes();

// A user whose name the test prefix's ANSI code page (1252, scripts/wine-env.sh) cannot write:
// "Łukasz" in UTF-8. Through an ANSI form of a Windows function their folders become "?ukasz".
constexpr const char* kUserOutsideCodePage = "\xC5\x81ukasz";
// Whether the UTF-8 text has a character that the system's ANSI code page does not hold.
bool OutsideAnsiCodePage(const std::string& text);

class CleanWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The user's folder name; set it in a fixture's constructor. Empty: APPDATA and USERPROFILE
    // are "AppData" and "Profile" in the scratch folder. A name: USERPROFILE is "users\<name>"
    // there and APPDATA its "AppData\Roaming", as Windows lays out a user's profile; a name
    // outside the ANSI code page (kUserOutsideCodePage) is checked to be outside it.
    std::string userName;
    // The scratch folder (a Windows path without trailing backslash) and folders in it.
    std::string scratch;
    std::string appData, userProfile, allUsers;  // what the environment variables now hold
    // The public desktop as the shell gives it to this test and the programs it starts: an empty
    // folder in the scratch folder ("Public\Desktop"), the prefix's own again afterwards.
    std::string publicDesktop;
    std::string Path(const std::string& relative) const { return scratch + "\\" + relative; }

private:
    std::string oldCwd_;
    std::vector<std::pair<std::string, std::string>> savedEnv_;
    std::vector<std::string> unsetEnv_;
};

// Veded's entry in Windows' list of installed programs.
constexpr const char* kVededAppsEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\JX-Veded";

// Deletes the family's keys, Veded's entry in the list of installed programs and the Office
// InstallRoot keys under both roots.
void DeleteWorldKeys();

// Makes the machine root refuse writes for the life of the object, as Windows does for a user
// without administrator rights: opening or creating a key under HKEY_LOCAL_MACHINE with any write
// access, setting or deleting a value there and deleting a key there fail with
// ERROR_ACCESS_DENIED; reads work as before. Wine neither enforces this nor makes a redirected
// read-only HKLM refuse writes in its sub-keys, so the test program's own imports of the registry
// functions are routed through checks while the object lives. Only this process is affected; set
// up machine-root values before making the object.
class ReadOnlyMachineRoot {
public:
    ReadOnlyMachineRoot();
    ~ReadOnlyMachineRoot();
    ReadOnlyMachineRoot(const ReadOnlyMachineRoot&) = delete;
    ReadOnlyMachineRoot& operator=(const ReadOnlyMachineRoot&) = delete;
};

// Small file, environment and registry helpers for fixtures. Paths, names and values are UTF-8
// text, as the programs hold them.
void WriteTextFile(const std::string& path, const std::string& content);
std::string ReadTextFile(const std::string& path);  // empty when missing; read also while being renamed
bool Exists(const std::string& path);               // file or folder
// Whether the access list of a file or folder gives Everyone (S-1-1-0) anything: Wine keeps a
// list given at creation, so a folder made with the family's protected list has no such entry and
// a plainly made one has. False when no list can be read.
bool EveryoneHasAnAccessEntry(const std::string& path);
void SetEnv(const std::string& name, const std::string& value);
void MakeFolders(const std::string& path);  // every level
// Sets a file's last-write time to a whole number of seconds after 2020-01-01.
void SetWriteTime(const std::string& path, long long secondsAfter2020);
// The same to the 100-ns tick, for times that differ within one second.
void SetWriteTicks(const std::string& path, unsigned long long ticksAfter2020);
// A path of `length` characters below folder (300 by default: past what a Windows path may hold),
// its last part made of `fill`; its first MAX_PATH - 1 characters name another, shorter path,
// which tests check was never touched.
std::string OverlongPath(const std::string& folder, char fill = 'x', size_t length = 300);
// The text in double quotes, as a command line or a listing shows a path.
std::string Quoted(const std::string& text);
// Raw registry helpers, independent of the code under test. Under HKEY_LOCAL_MACHINE they work in
// the 32-bit view by default, where the family's installers and 32-bit Office write; pass kView64
// for the 64-bit half. The user root has one view.
constexpr REGSAM kView32 = KEY_WOW64_32KEY;
constexpr REGSAM kView64 = KEY_WOW64_64KEY;
void RegSet(HKEY root, const std::string& key, const std::string& name, const std::string& value,
            REGSAM view = kView32);
void RegSetDword(HKEY root, const std::string& key, const std::string& name, DWORD value, REGSAM view = kView32);
// The REG_SZ text; "<missing>" when the value does not exist.
std::string RegGet(HKEY root, const std::string& key, const std::string& name, REGSAM view = kView32);
// A REG_DWORD value; -1 when it does not exist or is of another type.
long long RegGetDword(HKEY root, const std::string& key, const std::string& name, REGSAM view = kView32);
bool RegKeyExists(HKEY root, const std::string& key, REGSAM view = kView32);
void DeleteRegTree(HKEY root, const std::string& key, REGSAM view = kView32);
// Registers Excel's program folder for one Office version (HKLM InstallRoot "Path"), by default
// as 32-bit Office does.
void RegisterOffice(int version, const std::string& excelFolder, REGSAM view = kView32);
// Folder of the running test program, with trailing backslash removed.
std::string ProgramFolder();
// Folder of the deliverables (JXPackages.exe, JXStats1.dll ...), and of the tools that tests start
// (the robot's stand-ins, the Excel double's programs, helper children); no trailing backslash.
std::string DeliverablesFolder();
std::string ToolsFolder();

// A shell link (.lnk) as the shell's link object reads it back; loaded is false when it cannot.
struct LinkInfo {
    bool loaded = false;
    std::string target, description, workingFolder, arguments;
    // The target as the link's item list names it (empty without one). Wine keeps a link's path
    // only in the ANSI code page (Windows keeps it in UTF-16 too), so a target outside that code
    // page reads back whole only from here.
    std::string itemTarget;
};
LinkInfo ReadLink(const std::string& path);

}  // namespace jxtest
