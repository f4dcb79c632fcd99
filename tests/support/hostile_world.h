// What the hostile-machine suites share: the promise every case checks after a real program has
// run on a damaged machine, the robot loop that plays the user, raw registry writes of any type
// and shape, and the report of one line per case with a closing count.
//
// The promise: the program ended by itself (or was closed as a person closes it) with one of the
// family's exit codes and no crash; every box it showed is one of its own texts; every add-in that existed
// before still exists in a product folder or a start-up folder; files placed at the drive root,
// in "\Samples" there, in the profile folder, the Windows and system folders and beside the
// program are untouched; and a folder that holds an over-long path saw nothing new.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "placed_files.h"
#include "robot_gtest.h"
#include "world.h"

namespace hostile {

using Env = std::vector<std::pair<std::string, std::string>>;

inline std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// --- Raw settings of any type and shape ------------------------------------------------------

inline void RegSetRaw(HKEY root, const std::string& key, const std::string& name, DWORD type,
                      const std::string& bytes) {
    HKEY h;
    const REGSAM view = root == HKEY_LOCAL_MACHINE ? jxtest::kView32 : 0;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &h, nullptr), ERROR_SUCCESS)
        << key;
    RegSetValueExA(h, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()), (DWORD)bytes.size());
    RegCloseKey(h);
}

// A value's bytes: a number, a text list, binary bytes, a text with or without its zero.
inline std::string Dword(DWORD n) { return std::string(reinterpret_cast<const char*>(&n), sizeof n); }
inline std::string WithZero(const std::string& text) { return text + std::string(1, '\0'); }
inline std::string MultiText(const std::vector<std::string>& items) {
    std::string packed;
    for (const auto& item : items) packed += WithZero(item);
    return packed + std::string(1, '\0');
}

// A key with no values at all.
inline void EmptyKey(const std::string& key) {
    HKEY h;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | jxtest::kView32, nullptr, &h,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(h);
}

inline void DeleteValue(const std::string& key, const std::string& name) {
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE | jxtest::kView32, &h) == ERROR_SUCCESS) {
        RegDeleteValueA(h, name.c_str());
        RegCloseKey(h);
    }
}

// --- Files ----------------------------------------------------------------------------------

inline void MakeReadOnly(const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY); }

// Every add-in (".xla", any case) directly in the folders, by lower-case name.
inline std::set<std::string> AddinsIn(const std::vector<std::string>& folders) {
    std::set<std::string> names;
    for (const auto& folder : folders) {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            const std::string name = Lower(found.cFileName);
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.size() > 4 &&
                name.substr(name.size() - 4) == ".xla")
                names.insert(name);
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    return names;
}

inline std::string SystemText(UINT (*query)(LPSTR, UINT)) {
    char buf[MAX_PATH] = {};
    const UINT n = query(buf, MAX_PATH);
    return n && n < MAX_PATH ? std::string(buf, n) : std::string();
}
inline UINT WindowsFolder(LPSTR b, UINT n) { return GetWindowsDirectoryA(b, n); }
inline UINT SystemFolder(LPSTR b, UINT n) { return GetSystemDirectoryA(b, n); }
inline UINT Wow64Folder(LPSTR b, UINT n) { return GetSystemWow64DirectoryA(b, n); }

// Files the program must never touch, placed before the run and checked after it.
class Sentinels {
public:
    void Place(const std::vector<std::string>& folders) {
        const std::string name = "jxhostile-" + std::to_string(GetCurrentProcessId()) + ".sentinel";
        for (const auto& folder : folders) {
            if (folder.empty()) continue;
            const std::string path = folder + "\\" + name;
            if (jxtest::Exists(path)) continue;
            placed_.File(folder, name);
            paths_.push_back(path);
        }
    }
    // The machine's fixed places and the given ones.
    void PlaceEverywhere(const std::vector<std::string>& more) {
        std::vector<std::string> folders = {"C:", "C:\\Samples", SystemText(WindowsFolder), SystemText(SystemFolder),
                                            SystemText(Wow64Folder)};
        folders.insert(folders.end(), more.begin(), more.end());
        Place(folders);
    }
    void ExpectUntouched() const {
        for (const auto& path : paths_) EXPECT_EQ(jxtest::ReadTextFile(path), "placed by the test") << path;
    }

private:
    jxtest::PlacedFiles placed_;
    std::vector<std::string> paths_;
};

// Folders a program makes at the root of the drive when an environment variable it builds a path
// on is empty ("\Application Data", "\Microsoft\Excel\XLSTART", "\Desktop"): removed again
// after the case when they were not there before, so that the next case starts clean.
class RootLeftovers {
public:
    RootLeftovers() {
        for (const char* folder : kFolders)
            if (!jxtest::Exists(folder)) missing_.push_back(folder);
    }
    ~RootLeftovers() {
        for (const auto& folder : missing_) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
    RootLeftovers(const RootLeftovers&) = delete;
    RootLeftovers& operator=(const RootLeftovers&) = delete;

private:
    static constexpr const char* kFolders[] = {"C:\\Application Data", "C:\\Microsoft", "C:\\Desktop",
                                               "C:\\Start Menu"};
    std::vector<std::string> missing_;
};

// --- Boxes ------------------------------------------------------------------------------------

// A box text the program may show: exact, or with one '*' standing for any text (a path, an error).
inline bool Allowed(const std::string& text, const std::vector<std::string>& texts) {
    for (const auto& t : texts) {
        const size_t star = t.find('*');
        if (star == std::string::npos) {
            if (text == t) return true;
            continue;
        }
        const std::string before = t.substr(0, star), after = t.substr(star + 1);
        if (text.size() >= before.size() + after.size() && text.compare(0, before.size(), before) == 0 &&
            text.compare(text.size() - after.size(), after.size(), after) == 0)
            return true;
    }
    return false;
}

// How the robot answers a question: Yes or No; a box with OK only gets OK.
struct Player {
    int questionAnswer = IDYES;
    int maxBoxes = 8;  // a box asked again and again is answered this often, then No
    std::vector<std::string> seen;
};

// Answers every box each process shows until done() holds (or all have ended); false on timeout.
inline bool PlayUntil(const std::vector<robot::Process*>& apps, Player& player, const std::function<bool()>& done,
                      DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    robot::Pace pace;
    while (GetTickCount() - start < timeoutMs) {
        bool anyRunning = false;
        for (robot::Process* app : apps) {
            if (!app->Running()) continue;
            anyRunning = true;
            for (const robot::Box& box : robot::Boxes(app->id())) {
                player.seen.push_back(box.text);
                const bool question = robot::Control(box.window, IDYES) != nullptr;
                const int answer = !question                                   ? IDOK
                                   : (int)player.seen.size() > player.maxBoxes ? IDNO
                                                                               : player.questionAnswer;
                robot::Answer(box, answer);
                pace.Restart();
            }
        }
        if (done && done()) return true;
        if (!anyRunning) return !done;
        robot::PumpMessages();
        Sleep(pace.Next());
    }
    return false;
}

// The crash dialog Wine shows for an unhandled exception.
inline bool CrashDialogShown() { return robot::FindAnyWindow("Program Error") != nullptr; }

// Checks a run's end: ended in time with one of the family's own exit codes (done, declined,
// failed, Excel running: never a crash's status), no crash dialog, every box one of the texts.
inline void ExpectCleanEnd(robot::Process& app, const Player& player, const std::vector<std::string>& texts,
                           DWORD timeoutMs) {
    DWORD code = 1;
    EXPECT_TRUE(app.WaitExit(timeoutMs, &code)) << "the program did not end by itself";
    EXPECT_TRUE(code == 0 || code == 1602 || code == 1603 || code == 1618) << "exit code 0x" << std::hex << code;
    EXPECT_FALSE(CrashDialogShown()) << "Wine's crash dialog";
    for (const auto& text : player.seen)
        EXPECT_TRUE(Allowed(text, texts)) << "a box not of the program: \"" << text << "\"";
}

// The copies of a program a case runs: the first, and the second when the case starts two at once
// (a user who double-clicks twice).
inline std::vector<robot::Process*> Copies(robot::Process& first, robot::Process& second, bool twoCopies) {
    std::vector<robot::Process*> copies = {&first};
    if (twoCopies) copies.push_back(&second);
    return copies;
}

// Starts every copy of the program in the folder, with the environment; fatal when one cannot.
inline void StartCopies(const std::vector<robot::Process*>& copies, const std::string& program,
                        const std::string& folder, const Env& environment) {
    for (robot::Process* copy : copies) ASSERT_TRUE(copy->Start(program, folder, {}, environment)) << program;
}

// Checks the end of every copy (ExpectCleanEnd).
inline void ExpectCleanEnds(const std::vector<robot::Process*>& copies, const Player& player,
                            const std::vector<std::string>& texts, DWORD timeoutMs) {
    for (robot::Process* copy : copies) ExpectCleanEnd(*copy, player, texts, timeoutMs);
}

inline bool AllEnded(const std::vector<robot::Process*>& copies) {
    return std::none_of(copies.begin(), copies.end(), [](robot::Process* copy) { return copy->Running(); });
}

// Answers every box the copies show until all of them have ended (false on timeout).
inline bool PlayUntilAllEnded(const std::vector<robot::Process*>& copies, Player& player, DWORD timeoutMs) {
    return PlayUntil(
        copies, player, [&] { return AllEnded(copies); }, timeoutMs);
}

// Plays every copy to its end, then checks every copy's end.
inline void PlayToCleanEnd(const std::vector<robot::Process*>& copies, Player& player,
                           const std::vector<std::string>& texts, DWORD timeoutMs) {
    EXPECT_TRUE(PlayUntilAllEnded(copies, player, timeoutMs)) << robot::Describe(copies.front()->id());
    ExpectCleanEnds(copies, player, texts, timeoutMs);
}

// --- The report ---------------------------------------------------------------------------------

// Prints one line per case, "<program> | <case> | held" or "broken", and a closing count.
class Report : public testing::EmptyTestEventListener {
public:
    explicit Report(std::string program) : program_(std::move(program)) {}
    void OnTestEnd(const testing::TestInfo& info) override {
        const bool held = info.result()->Passed() || info.result()->Skipped();
        std::string name = info.name();
        if (const char* p = info.value_param()) name = p;
        std::printf("hostile | %s | %s | %s\n", program_.c_str(), name.c_str(), held ? "held" : "BROKEN");
        std::fflush(stdout);
        (held ? held_ : broken_)++;
    }
    void OnTestProgramEnd(const testing::UnitTest&) override {
        std::printf("hostile | %s | %d cases: %d held, %d broken\n", program_.c_str(), held_ + broken_, held_, broken_);
        std::fflush(stdout);
    }

private:
    std::string program_;
    int held_ = 0, broken_ = 0;
};

inline void InstallReport(const char* program) {
    testing::UnitTest::GetInstance()->listeners().Append(new Report(program));
}

// The diagnostics switch file of the working folder, in the states a user's machine can have it.
enum class Switch { Normal, HugeLine, Negative, Text, Locked };

// Writes "messages.txt" into the folder; for Locked, returns a handle that holds it locked
// (close it after the run), else nullptr.
inline HANDLE PlaceSwitch(const std::string& folder, Switch s) {
    const std::string path = folder + "\\messages.txt";
    switch (s) {
    case Switch::Normal:
        return nullptr;
    case Switch::HugeLine:
        jxtest::WriteTextFile(path, std::string(1 << 20, '0') + "\r\n1\r\n");
        return nullptr;
    case Switch::Negative:
        jxtest::WriteTextFile(path, "-5\r\n");
        return nullptr;
    case Switch::Text:
        jxtest::WriteTextFile(path, "verbose please\r\n");
        return nullptr;
    case Switch::Locked: {
        jxtest::WriteTextFile(path, "1\r\n");
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return h == INVALID_HANDLE_VALUE ? nullptr : h;
    }
    }
    return nullptr;
}

// A named way to damage the machine before a program runs; H is the suite's fixture.
template <class H>
using Damage = std::pair<std::string, std::function<void(H&)>>;

// The damage every program meets through its environment: each profile variable empty, naming
// nothing, or naming a file. The fixture's `environment` receives the change; scratchOf(h) is the
// case's scratch folder (the fixture's table passes it, having access to it).
template <class H>
std::vector<Damage<H>> EnvironmentDamage(std::function<std::string(H&)> scratchOf) {
    std::vector<Damage<H>> damage;
    for (const char* variable : {"APPDATA", "USERPROFILE", "ALLUSERSPROFILE"}) {
        const std::string v = variable;
        damage.push_back({v + "Empty", [v](H& h) { h.environment = {{v, ""}}; }});
        damage.push_back({v + "PointsNowhere", [v, scratchOf](H& h) {
                              h.environment = {{v, scratchOf(h) + "\\nowhere\\at all"}};
                          }});
        damage.push_back({v + "IsAFile", [v, scratchOf](H& h) {
                              const std::string file = scratchOf(h) + "\\env-file";
                              jxtest::WriteTextFile(file, "a file");
                              h.environment = {{v, file}};
                          }});
    }
    return damage;
}

// The diagnostics switch file in each state that is not a plain number, placed in the folder the
// program reads it from (folderOf(h)); the fixture's `lockedSwitch` keeps a locked one locked.
template <class H>
std::vector<Damage<H>> SwitchDamage(std::function<std::string(H&)> folderOf) {
    const std::pair<const char*, Switch> switches[] = {{"MessagesHugeFirstLine", Switch::HugeLine},
                                                       {"MessagesNegative", Switch::Negative},
                                                       {"MessagesText", Switch::Text},
                                                       {"MessagesLocked", Switch::Locked}};
    std::vector<Damage<H>> damage;
    for (const auto& [name, s] : switches) {
        const Switch kind = s;
        damage.push_back({name, [kind, folderOf](H& h) { h.lockedSwitch = PlaceSwitch(folderOf(h), kind); }});
    }
    return damage;
}

}  // namespace hostile
