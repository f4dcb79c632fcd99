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

// Whether the path carries FILE_ATTRIBUTE_REPARSE_POINT, read independently of the code under test.
bool HasReparseAttribute(const std::string& path);

}  // namespace jxtest
