// The library search every program narrows as its first act. Wine never takes a system library
// from a program's folder anyway, so the proof uses a library of our own, planted beside this test
// program: found by name before the restriction, no longer after it. The restriction lasts for the
// process; CTest runs each case in a process of its own.
//
// The fallback for a Windows without SetDefaultDllDirectories, SetDllDirectory(""), cannot be shown
// here: Wine 8 takes an empty library folder for none set and keeps searching the current folder.
#include "world.h"

#include "library_loading.h"

using namespace jxtest;

namespace {

const char* const kPlanted = "JXPlantedLibrary.dll";

// Loads a library by name, as a program or a system library asks for one; true when one was found.
// It is unloaded again, so that the next try searches afresh.
bool LoadsByName(const std::string& name) {
    HMODULE module = LoadLibraryA(name.c_str());
    if (!module) return false;
    FreeLibrary(module);
    return true;
}

class LibraryLoading : public CleanWorld {};

TEST_F(LibraryLoading, AfterTheRestrictionAPlantedLibraryIsNoLongerFoundBesideTheProgram) {
    ASSERT_TRUE(Exists(ProgramFolder() + "\\" + kPlanted));
    ASSERT_TRUE(LoadsByName(kPlanted)) << "the program's own folder is searched at first";
    ASSERT_EQ(GetModuleHandleA(kPlanted), nullptr) << "unloaded, so the next load searches afresh";

    EXPECT_EQ(jx::RestrictLibraryLoading(), jx::LibrarySearch::SystemFolderOnly);
    EXPECT_FALSE(LoadsByName(kPlanted));
    EXPECT_TRUE(LoadsByName("version.dll")) << "system libraries still load by name";
    // A library the program names with its full path still loads: only the search is narrowed.
    EXPECT_TRUE(LoadsByName(ProgramFolder() + "\\" + kPlanted));
}

}  // namespace
