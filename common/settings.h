// The registry as the programs use it: a typed value, access under one root, and the settings
// operations over the maker's key "Software\VORN", the product keys under it and the test key.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace jx {

// A typed registry value that owns its bytes.
class RegistryValue {
public:
    RegistryValue() = default;                 // REG_NONE, no data
    explicit RegistryValue(DWORD number);      // SetDword
    explicit RegistryValue(const char* text);  // SetString(text, false)
    explicit RegistryValue(const std::string& text);
    RegistryValue(const BYTE* bytes, DWORD n);                     // SetBinary
    explicit RegistryValue(const std::vector<std::string>& list);  // SetStringList

    void Allocate(DWORD n);  // old data freed, n bytes, size n
    void Free();             // no data, size 0
    void SetDword(DWORD n);
    void SetString(const char* text, bool expand = false);  // null text: one zero byte
    void SetBinary(const BYTE* bytes, DWORD n);
    void SetStringList(const std::vector<std::string>& list);
    void SetType(DWORD t) { type_ = t; }
    DWORD GetType() const { return type_; }
    DWORD GetSize() const { return size_; }
    BYTE* Data() { return size_ ? data_.data() : nullptr; }
    const BYTE* Data() const { return size_ ? data_.data() : nullptr; }

    // Each getter answers 1, or 0 on a type mismatch (leaving its output unchanged): numbers as the
    // family's rules give them, which callers compare.
    int GetDword(DWORD& out) const;
    int GetStringPointer(const char*& out) const;
    int GetString(std::string& text) const;      // up to the first zero byte or the end
    int GetBinary(BYTE* buffer, DWORD n) const;  // only when n equals the size
    int GetStringList(std::vector<std::string>& list) const;

private:
    // The block always ends in two zero bytes beyond size_, so a text or text list read from the
    // registry without its terminating zeros still ends inside the block.
    std::vector<BYTE> data_;
    DWORD size_ = 0;
    DWORD type_ = REG_NONE;
};

// Which half of the machine registry an access sees on 64-bit Windows. The family's installers
// and 32-bit Office write HKEY_LOCAL_MACHINE\Software through the 32-bit view, so that is the
// family's view; only Office's own search also looks at the 64-bit view (a 64-bit Office). The
// user root is one key for both views. On 32-bit Windows the view flags are ignored.
enum class RegistryView { Family, Native64 };

// Access to the registry under one root. Every operation opens the sub-key it is given, does its
// work and closes it again; 1 on success, 0 on any failure.
class RegistryAccess {
public:
    explicit RegistryAccess(HKEY root = HKEY_LOCAL_MACHINE, RegistryView view = RegistryView::Family)
        : root_(root), view_(view), machineRoot_(root == HKEY_LOCAL_MACHINE) {}
    RegistryAccess(const RegistryAccess&) = default;
    RegistryAccess& operator=(const RegistryAccess&) = default;
    virtual ~RegistryAccess();

    HKEY GetRoot() const { return root_; }
    HKEY SetRoot(HKEY root);  // returns the old root

    int ReadValue(const std::string& subKey, const std::string& name, RegistryValue& value);
    int ReadString(const std::string& subKey, const std::string& name, std::string& text);
    int ReadDword(const std::string& subKey, const std::string& name, DWORD& out);
    int ReadBinary(const std::string& subKey, const std::string& name, BYTE* buffer, DWORD n);
    int ReadStringList(const std::string& subKey, const std::string& name, std::vector<std::string>& list);

    int WriteValue(const std::string& subKey, const std::string& name, const RegistryValue& value);
    int WriteString(const std::string& subKey, const std::string& name, const std::string& text);
    int WriteDword(const std::string& subKey, const std::string& name, DWORD n);
    int WriteBinary(const std::string& subKey, const std::string& name, const BYTE* bytes, DWORD n);
    int WriteStringList(const std::string& subKey, const std::string& name, const std::vector<std::string>& list);

    // With a name: deletes that value. With none (nullptr): deletes subKey with all its sub-keys.
    int DeleteEntry(const std::string& subKey, const char* name);
    int CountEntries(const std::string& subKey, DWORD& subKeys, DWORD& values);
    // Connects to a root of another computer (or this one when machine is empty).
    int Connect(const char* machine, HKEY root);

    enum EnumerateFlags { kValues = 1, kKeys = 2 };
    // Walks subKey (the root when empty) and everything under it, calling OnValue and OnKey.
    int Enumerate(const std::string& subKey, int flags);

protected:
    virtual int OnValue(const std::string& path, const std::string& name, const RegistryValue& value, int depth);
    virtual int OnKey(const std::string& name, int depth);

private:
    int EnumerateKey(HKEY key, const std::string& path, int flags, int depth);
    // "root\\key : value" for a failure's trace.
    std::string TracedKey(const std::string& subKey, const std::string& name) const;
    // The view flag every open, create and delete under the root carries.
    REGSAM ViewFlag() const;
    HKEY root_;
    RegistryView view_;
    bool machineRoot_;
    // The root obtained by Connect, closed when the last copy of this object goes.
    std::shared_ptr<std::remove_pointer_t<HKEY>> connected_;
};

// --- Process-wide settings state -------------------------------------------------------------
// What the settings operations share for the life of the program: the current key (the key the
// current-key operations work on), where the settings root was decided to be, and the
// "CurrentUserSecurity" switch as read. Every change of it is one of the named methods below, so
// this class is the one place that shows how the state moves. The order of reads still matters:
// a root decision or a key selected by one operation holds for the ones after it.
class SettingsState {
public:
    SettingsState();  // the state at program start: the Turbolizer product's key, nothing decided

    const std::string& CurrentKey() const { return currentKey_; }
    int RootMode() const { return rootMode_; }          // 1 machine root, 2 user root, 0 not decided
    int UserSecurity() const { return userSecurity_; }  // non-zero: everything goes to the user root

    // The key the current-key operations work on from now on (a path under the chosen root).
    void SelectKey(const std::string& key) { currentKey_ = key; }
    // The product's key (ProductKeyPath) as the current key.
    void SelectProductKey(const std::string& product);
    // The root a detection answered; a user-root answer holds for the reads after it.
    void RecordRootDecision(int mode) { rootMode_ = mode; }
    // The next access decides the root afresh (an earlier user-root answer no longer holds).
    void ForgetRootDecision() { rootMode_ = 0; }
    // "CurrentUserSecurity" as read at the machine root; once non-zero it holds for good.
    void RecordUserSecurity(int value) { userSecurity_ = value; }
    // Back to the state at program start.
    void Reset() { *this = SettingsState(); }

private:
    std::string currentKey_;
    int rootMode_ = 0;
    int userSecurity_ = 0;
};
SettingsState& Settings();
void ResetSettingsState();  // Settings().Reset()

// --- Settings operations ----------------------------------------------------------------------
int DetectSettingsRoot();
// The root the settings go to, decided as every settings write decides it (and recorded so):
// HKEY_LOCAL_MACHINE, or HKEY_CURRENT_USER for a user who may not write there.
HKEY DecidedSettingsRoot();
std::string GetCurrentKeyValue(const std::string& name);
int SetCurrentKeyValue(const std::string& name, const std::string& value);
int DeleteCurrentKeyValue(const std::string& name);
std::string GetKeyValue(const std::string& key, const std::string& name);
std::string GetProductValue(const std::string& product, const std::string& name);
std::string GetProductValueOrAlternate(const std::string& product, const std::string& name);
void SetProductValue(const std::string& product, const std::string& name, const std::string& value);
void DeleteProductValue(const std::string& product, const std::string& name);
std::string GetProductValueRedetect(const std::string& product, const std::string& name);
std::string GetTestValue(const std::string& name);
void SetTestValue(const std::string& name, const std::string& value);
int GetOffice12Flag();
std::string GetSoftwareValue(const std::string& company, const std::string& product, const std::string& name);
int SetSoftwareValue(const std::string& company, const std::string& product, const std::string& name,
                     const std::string& value);
void PatchBugMessage(const std::string& text, const char* value = nullptr);

// The product's key: "Software\VORN" for the empty name, else "Software\VORN\<product>".
std::string ProductKeyPath(const std::string& product);

}  // namespace jx
