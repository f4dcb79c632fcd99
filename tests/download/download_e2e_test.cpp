// The download a user starts, end to end: a download packed from a folder of our own (a stand-in
// installer, a sample in a sub-folder, a name with a blank) run with the user's temporary folder
// in the scratch folder, for what it unpacks, how it starts the installer, the exit code it ends
// with and what it takes away; and the build's jx-viruv.exe when it cannot unpack at all.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "placed_files.h"
#include "robot_gtest.h"
#include "start_process.h"
#include "world.h"

namespace {

using jxtest::Exists;
using jxtest::Listing;

constexpr DWORD kRunTimeoutMs = robot::kProgramTimeoutMs;
const char* const kTitle = "JX-Veded Setup";
constexpr DWORD kFailed = 1603;  // Windows Installer's "the install failed"

// "name=value" lines of the stand-in installer's mark; "file" lines collected by name.
struct Mark {
    std::string program, folder, line;
    std::map<std::string, unsigned long> files;  // relative name -> size
};

Mark ReadMark(const std::string& path) {
    Mark mark;
    const std::string text = jxtest::ReadTextFile(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        if (line.rfind("program=", 0) == 0) mark.program = line.substr(8);
        else if (line.rfind("folder=", 0) == 0) mark.folder = line.substr(7);
        else if (line.rfind("line=", 0) == 0) mark.line = line.substr(5);
        else if (line.rfind("file=", 0) == 0) {
            const size_t blank = line.rfind(' ');
            mark.files[line.substr(5, blank - 5)] = std::stoul(line.substr(blank + 1));
        }
    }
    return mark;
}

// Every file of the folder the stand-in download packs, with its size.
std::map<std::string, unsigned long> PackedFolder() {
    std::map<std::string, unsigned long> files;
    for (const std::string& name : Listing(JX_STANDIN_SOURCE)) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        const std::string path = std::string(JX_STANDIN_SOURCE) + "\\" + name;
        if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[name] = data.nFileSizeLow;
    }
    return files;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

class Download : public jxtest::CleanWorld {
protected:
    void SetUp() override {
        CleanWorld::SetUp();
        robot::ReportToGoogleTest();
        temp = Path("Temp");
        marks = Path("Marks");
        jxtest::MakeFolders(temp);
        jxtest::MakeFolders(marks);
    }

    // Runs a download with TMP and TEMP at the folder; its process id and exit code. A box it
    // shows fails the run (the stand-in download shows none).
    DWORD Run(const std::string& download, const std::string& tempFolder,
              std::vector<std::pair<std::string, std::string>> environment, DWORD* processId = nullptr,
              const std::string& arguments = {}) {
        environment.insert(environment.end(),
                           {{"TMP", tempFolder}, {"TEMP", tempFolder}, {"JX_STANDIN_MARK_FOLDER", marks}});
        robot::Process run;
        EXPECT_TRUE(run.Start(download, scratch, arguments, environment));
        if (processId) *processId = run.id();
        DWORD code = 0xFFFFFFFF;
        EXPECT_TRUE(run.WaitExit(kRunTimeoutMs, &code)) << robot::Describe(run.id());
        return code;
    }

    std::string temp, marks;
};

// The installer's exit code is the download's; the installer ran from a new folder of the
// download's own under the temporary folder, as its working folder, with every packed file there;
// afterwards the temporary folder is as it was.
TEST_F(Download, RunsTheInstallerInANewFolderOfItsOwnEndsWithItsExitCodeAndTakesTheFolderAway) {
    for (const DWORD chosen : {0ul, 7ul, 1603ul}) {
        SCOPED_TRACE("the installer ends with " + std::to_string(chosen));
        DeleteFileA((marks + "\\installer.started").c_str());
        DWORD id = 0;
        EXPECT_EQ(Run(jxtest::ToolsFolder() + "\\download_standin.exe", temp,
                      {{"JX_STANDIN_EXIT_CODE", std::to_string(chosen)}}, &id),
                  chosen);
        const Mark mark = ReadMark(marks + "\\installer.started");
        const std::string own = temp + "\\JX-Veded-" + std::to_string(id);
        EXPECT_EQ(Lower(mark.program), Lower(own + "\\JXViruvSetup.exe"));
        EXPECT_EQ(Lower(mark.folder), Lower(own));
        EXPECT_EQ(mark.files, PackedFolder()) << "every packed file, under its own name, with its own size";
        EXPECT_EQ(mark.files.count("Samples\\QB_Notes.xls"), 1u);
        EXPECT_EQ(Lower(mark.line), Lower("\"" + own + "\\JXViruvSetup.exe\"")) << "no argument of its own";
        EXPECT_TRUE(Listing(temp).empty()) << "left in the temporary folder: " << *Listing(temp).begin();
    }
}

// Unattended, the installer runs unattended too, and its code is still the download's.
TEST_F(Download, QuietlyTheInstallerRunsQuietlyAndItsCodeIsPassedOn) {
    for (const DWORD chosen : {0ul, 1618ul, 1603ul}) {
        SCOPED_TRACE("the installer ends with " + std::to_string(chosen));
        DWORD id = 0;
        EXPECT_EQ(Run(jxtest::ToolsFolder() + "\\download_standin.exe", temp,
                      {{"JX_STANDIN_EXIT_CODE", std::to_string(chosen)}}, &id, "/quiet"),
                  chosen);
        const std::string own = temp + "\\JX-Veded-" + std::to_string(id);
        EXPECT_EQ(Lower(ReadMark(marks + "\\installer.started").line),
                  Lower("\"" + own + "\\JXViruvSetup.exe\" /quiet"));
        EXPECT_TRUE(Listing(temp).empty());
    }
}

// The log goes on to the installer, by its full path (the installer runs in another folder), and
// the download appends its own code after the installer's lines.
TEST_F(Download, TheLogIsPassedOnToTheInstaller) {
    DWORD id = 0;
    EXPECT_EQ(Run(jxtest::ToolsFolder() + "\\download_standin.exe", temp, {{"JX_STANDIN_EXIT_CODE", "1618"}}, &id,
                  "/log setup.log /quiet /norestart"),
              1618u);
    const std::string own = temp + "\\JX-Veded-" + std::to_string(id);
    EXPECT_EQ(Lower(ReadMark(marks + "\\installer.started").line),
              Lower("\"" + own + "\\JXViruvSetup.exe\" /quiet /log \"" + Path("setup.log") + "\""));
    EXPECT_EQ(jxtest::ReadTextFile(Path("setup.log")), "JX-Veded Setup: exit code 1618\r\n");
}

// A switch it does not know ends it at once: nothing unpacked, no installer started, no box.
TEST_F(Download, AnUnknownSwitchEndsItAtOnce) {
    for (const char* arguments : {"/S", "/silent", "/quiet /qn", "/log"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Run(jxtest::ToolsFolder() + "\\download_standin.exe", temp, {}, nullptr, arguments), 1639u);
        EXPECT_FALSE(jxtest::Exists(marks + "\\installer.started"));
        EXPECT_TRUE(Listing(temp).empty());
    }
}

// What the installer put into the unpacked folder is not the download's: it stays, and so does
// the folder holding it; everything unpacked goes.
TEST_F(Download, TakesAwayOnlyWhatItUnpacked) {
    DWORD id = 0;
    EXPECT_EQ(Run(jxtest::ToolsFolder() + "\\download_standin.exe", temp, {{"JX_STANDIN_LEAVE", "setup.log"}}, &id),
              0u);
    const std::string own = "JX-Veded-" + std::to_string(id);
    EXPECT_EQ(Listing(temp), (std::set<std::string>{own, own + "\\setup.log"}));
}

// A link the installer put where the download unpacked a folder is not followed: the file of the
// same name in the link's target stays, the link stays (a removed directory link can take its
// target with it), and so does the folder holding it; every other unpacked file goes.
TEST_F(Download, TakesNothingAwayThroughALink) {
    const std::string outside = Path("Outside");
    jxtest::MakeFolders(outside);
    jxtest::WriteTextFile(outside + "\\QB_Notes.xls", "the user's own");
    DWORD id = 0;
    EXPECT_EQ(Run(jxtest::ToolsFolder() + "\\download_standin.exe", temp,
                  {{"JX_STANDIN_LINK_SAMPLES", "../../Outside"}}, &id),
              0u);
    const std::string own = temp + "\\JX-Veded-" + std::to_string(id);
    EXPECT_EQ(jxtest::ReadTextFile(outside + "\\QB_Notes.xls"), "the user's own") << "deleted through the link";
    EXPECT_TRUE(Exists(outside)) << "the link's target was removed through it";
    const DWORD samples = GetFileAttributesA((own + "\\Samples").c_str());
    EXPECT_TRUE(samples != INVALID_FILE_ATTRIBUTES && (samples & FILE_ATTRIBUTE_REPARSE_POINT))
        << "the link the stand-in made is not there";
    EXPECT_FALSE(Exists(own + "\\JXViruvSetup.exe"));
    EXPECT_FALSE(Exists(own + "\\read me.txt"));

    // The link goes through the Unix rm (Wine's own calls could reach its target), so that the
    // removal of the scratch folder does not meet it.
    EXPECT_TRUE(jxtools::RunUnixProgram("Z:\\bin\\rm", "rm Samples", own.c_str()));
    robot::WaitFor([&] { return GetFileAttributesA((own + "\\Samples").c_str()) == INVALID_FILE_ATTRIBUTES; },
                   kRunTimeoutMs, "the link to go");
}

// Without a temporary folder (TMP and TEMP at a folder that does not exist) the build's
// jx-viruv.exe shows one box that says so and names the folder it was given, with Windows' error,
// installs nothing and leaves nothing.
TEST_F(Download, WhenItCannotUnpackItSaysSoOnceInstallsNothingAndLeavesNothing) {
    const std::string missing = Path("Missing");
    robot::Process run;
    ASSERT_TRUE(run.Start(std::string(JX_DOWNLOADS_FOLDER) + "\\jx-viruv.exe", scratch, {},
                          {{"TMP", missing}, {"TEMP", missing}}));
    robot::Box box;
    ASSERT_TRUE(robot::WaitFor(
        [&] {
            const std::vector<robot::Box> boxes = robot::Boxes(run.id());
            if (!boxes.empty()) box = boxes.front();
            return !boxes.empty();
        },
        kRunTimeoutMs, "the download's box"));
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_NE(box.text.find("no temporary folder"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("\n" + missing + "\n"), std::string::npos) << "the value found: " << box.text;
    EXPECT_EQ(box.text.find("JX-Veded-"), std::string::npos) << "no folder of its own is named: " << box.text;
    EXPECT_NE(box.text.find("(error 3)"), std::string::npos) << "the path is not found: " << box.text;
    ASSERT_TRUE(robot::Answer(box, IDOK));
    DWORD code = 0;
    ASSERT_TRUE(run.WaitExit(kRunTimeoutMs, &code)) << "a second box? " << robot::Describe(run.id());
    EXPECT_EQ(code, kFailed) << "the install failed, whatever Windows' error was";

    EXPECT_FALSE(Exists(missing));
    EXPECT_FALSE(jxtest::RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\VORN"));
    EXPECT_EQ(Listing(scratch),
              (std::set<std::string>{"AppData", "Profile", "AllUsers", "Public", "Public\\Desktop", "Temp", "Marks"}));
}

// Unattended, the same failure shows nothing and still says so in its code.
TEST_F(Download, QuietlyWhenItCannotUnpackItShowsNothingAndFails) {
    const std::string missing = Path("Missing");
    robot::Process run;
    std::vector<std::string> shown;
    EXPECT_EQ(robot::RunRecordingWindows(run, std::string(JX_DOWNLOADS_FOLDER) + "\\jx-viruv.exe", scratch, "/quiet",
                                         {{"TMP", missing}, {"TEMP", missing}}, kRunTimeoutMs, shown),
              kFailed);
    EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    EXPECT_EQ(Listing(scratch),
              (std::set<std::string>{"AppData", "Profile", "AllUsers", "Public", "Public\\Desktop", "Temp", "Marks"}));
}

}  // namespace
