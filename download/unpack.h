// What jx-viruv.exe, the download a user starts, does with the installer folder it carries: unpack
// it into a new folder of its own, run the installer there, and take away what it unpacked.
#pragma once
#include <string>
#include <vector>

namespace download {

// The caption of the one box the download may show.
extern const char* const kTitle;
// The installer the download starts from the unpacked folder.
extern const char* const kInstaller;

// What one run unpacked: the folder it made, and inside it the folders and files it wrote (names
// relative to that folder, in the order they were made).
struct Unpacked {
    std::string folder;
    std::vector<std::string> folders, files;
};

// What stopped a step: the path it could not make, write or start, and Windows' error (0: none).
struct Failure {
    std::string path;
    unsigned long error = 0;
    explicit operator bool() const { return error != 0; }
};

// Makes a new folder of its own inside the folder `under` ("JX-Veded-<process id>", numbered
// further when that name is taken) and writes every file the program carries into it. What was
// made before a failure is in `unpacked`.
Failure Unpack(const std::string& under, Unpacked& unpacked);

// Starts the installer in the unpacked folder (also its working folder, as when a user starts it
// there) with the arguments given ("/quiet", or none) and waits for its end; its exit code goes to
// exitCode.
Failure RunInstaller(const Unpacked& unpacked, const std::string& arguments, unsigned long& exitCode);

// Removes what Unpack made, the newest first: its files, its folders and the folder itself; what
// others put there stays (and so does the folder holding it), and nothing is reached through a link.
void RemoveUnpacked(const Unpacked& unpacked);
// The same once the installer has run: a program that has just ended may still hold its folder and
// its own file for a moment (Wine lets them go a little after the end is reported; on Windows a
// scanner may still be reading the files just written), so the removal is tried again until the
// folder is gone, for two seconds at most.
void RemoveUnpackedAfterInstaller(const Unpacked& unpacked);

// The text of the box for a failure: the path and Windows' own words for the error.
std::string FailureText(const char* what, const Failure& failure);

}  // namespace download
