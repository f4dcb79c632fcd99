// Directory links as another user of a shared machine makes them. Wine 8's CreateSymbolicLink
// reports success and makes nothing, and mklink makes nothing either, but Wine shows a Unix
// symbolic link to a directory as a folder carrying FILE_ATTRIBUTE_REPARSE_POINT, in its attributes
// and in a listing, as Windows shows a junction; Wine runs Unix programs, so the Unix ln makes one.
// Wine starts a Unix program detached, without a process handle, so making and removing a link
// waits (within a bound) until the link is there, or gone.
#pragma once
#include <string>

namespace jxtest {

// A directory link at `link` pointing at the folder `target`, made when the object is (a test
// failure when it could not be), and removed when it goes: the link itself, never its target.
// Keep it local to the test body, so that it goes before the scratch folder is removed (that
// removal would follow a link still there).
class FolderLink {
public:
    FolderLink(const std::string& link, const std::string& target);
    ~FolderLink();
    FolderLink(const FolderLink&) = delete;
    FolderLink& operator=(const FolderLink&) = delete;

    bool made() const { return made_; }

private:
    std::string link_, unixLink_;
    bool made_ = false;
};

// A file made unchangeable, as another user's file is to this user on a shared machine: Unix
// `chattr +i`, which stops even the superuser the tests run as from replacing or removing it (a
// read-only mark does not: the programs take it off, and Wine lets root write anyway). Wine's
// delete of such a file reports success while the file stays, so only a copy's own result or a
// look afterwards tells. The mark goes when the object does (else the scratch folder could not be
// removed): keep it local to the test body. Made, and gone, when the file can no longer, or can
// again, be opened for writing.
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

// Whether the path carries FILE_ATTRIBUTE_REPARSE_POINT, read independently of the code under test.
bool HasReparseAttribute(const std::string& path);

}  // namespace jxtest
