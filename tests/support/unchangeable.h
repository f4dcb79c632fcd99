// A folder this user may not change, as Office's folders in Program Files are to a program without
// administrator rights. Tests run as root under Wine, where permission bits stop nothing; Linux's
// immutable mark (chattr +i) on the folder and on each entry in it does: creating a file there and
// copying over one fail with access denied, while a delete there reports success and the file
// stays (Wine unlinks at close and ignores the failure), which is what a program must not be
// fooled by. The mark needs root and a file system that keeps it.
#pragma once
#include <string>
#include <vector>

namespace jxtest {

// Marks the folder and every entry in it when made, and takes the marks off again when it goes.
// When the mark cannot be set, or does not stop a file being created there, the test fails and
// says so: a test of an unchangeable folder never passes on a changeable one. Keep it local to
// the test body, so that it goes before the scratch folder is removed (scripts/test.sh takes off
// the marks a killed test left in its slot).
class UnchangeableFolder {
public:
    explicit UnchangeableFolder(const std::string& folder);
    ~UnchangeableFolder();
    UnchangeableFolder(const UnchangeableFolder&) = delete;
    UnchangeableFolder& operator=(const UnchangeableFolder&) = delete;

    bool made() const { return made_; }

private:
    std::string folder_;
    std::vector<std::string> unixPaths_;  // the entries first, the folder last
    bool made_ = false;
};

// One file made unchangeable, as another user's file is to this user on a shared machine (the
// same mark stops even the superuser the tests run as from replacing or removing it; a read-only
// attribute does not: the programs take it off, and Wine lets root write anyway). Wine's delete of
// such a file reports success while the file stays, so only a copy's own result or a look
// afterwards tells. When the mark cannot be set, or the file can still be opened for writing, the
// test fails and says so. Keep it local to the test body, as the folder's.
class UnchangeableFile {
public:
    explicit UnchangeableFile(const std::string& path);
    ~UnchangeableFile();
    UnchangeableFile(const UnchangeableFile&) = delete;
    UnchangeableFile& operator=(const UnchangeableFile&) = delete;

    bool made() const { return made_; }

private:
    std::string path_, unixPath_;
    bool made_ = false;
};

// A folder that keeps every file made in it: Linux's append-only mark (chattr +a) on the folder.
// A new file can be made there, but a delete there reports success under Wine and the file stays,
// so only a look afterwards tells that the folder cannot be changed as a program needs. The test
// fails when the mark cannot be set or does not keep a deleted file. Keep it local to the test body.
class AppendOnlyFolder {
public:
    explicit AppendOnlyFolder(const std::string& folder);
    ~AppendOnlyFolder();
    AppendOnlyFolder(const AppendOnlyFolder&) = delete;
    AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;

    bool made() const { return made_; }

private:
    std::string folder_, unixPath_;
    bool made_ = false;
};

}  // namespace jxtest
