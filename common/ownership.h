// Whose a file or folder is. The family's folders lie in the shared data folder, where every user
// may create files and folders: whoever creates one owns it and may later replace anything in it,
// files an administrator writes there included. So nothing the family starts, copies as a program
// or places as an add-in is taken from a file or folder someone else owns, and the folders the
// family creates there get an access list of their own.
#pragma once
#include <functional>
#include <string>

namespace jx {

// Whether an owner (a SID as text, "S-1-5-18") is one whose files the family may trust: the
// system account, the Administrators group, TrustedInstaller, or this user (thisUserSid). Pure, so
// that every owner can be tested. On Windows a folder made by an administrator who is not elevated
// is owned by that user, not by Administrators, so it passes for that user only.
bool IsTrustedOwner(const std::string& ownerSid, const std::string& thisUserSid);

// The owner of a file or folder as a SID text; empty when it cannot be read.
std::string OwnerOf(const std::string& path);
// The SID of the user this process runs as; empty when it cannot be read.
std::string ThisUserSid();

// Whether a file or folder is the family's: owned by a trusted owner, and reached through no link
// among the family's own folders (ThroughFamilyLink). A path whose owner cannot be read is not.
bool IsFamilys(const std::string& path);

// Whether a file may be started, copied as a program or placed as an add-in: the file is the
// family's, and so is every folder that holds it, from its own folder up to the family's top folder
// ("VORN") when it lies in one, else its own folder. A refusal is traced with `use`, the purpose.
bool IsFamilyFile(const std::string& path, const char* use);

// Creates one folder level with an access list of its own, not inherited: the system account and
// Administrators with full control, the account that runs this program with full control, and
// Users with read and execute; files and folders made in it inherit the list. An existing folder is
// no error (it keeps its list: ProtectFolder gives it ours). True when the folder exists after.
bool CreateProtectedFolder(const std::string& path);
// Gives an existing folder that protected list (an install made before the list, or a folder this
// user made and owns); true when Windows took it.
bool ProtectFolder(const std::string& path);

// Tests see each folder ProtectFolder is asked to protect (Wine takes the call and keeps nothing
// of it); null: nothing is recorded.
using ProtectionRecorder = std::function<void(const std::string& folder)>;
void SetProtectionRecorder(ProtectionRecorder recorder);

}  // namespace jx
