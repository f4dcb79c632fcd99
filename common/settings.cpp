#include "settings.h"

#include "catalog.h"
#include "messages.h"
#include "text.h"
#include "trace.h"
#include "value_names.h"
#include "wide.h"
#include "win/handles.h"

#include <cstring>

namespace jx {

// --- RegistryValue ----------------------------------------------------------------------------

RegistryValue::RegistryValue(DWORD number) { SetDword(number); }
RegistryValue::RegistryValue(const char* text) { SetString(text); }
RegistryValue::RegistryValue(const std::string& text) { SetString(text.c_str()); }
RegistryValue::RegistryValue(const BYTE* bytes, DWORD n) { SetBinary(bytes, n); }
RegistryValue::RegistryValue(const std::vector<std::string>& list) { SetStringList(list); }

void RegistryValue::Allocate(DWORD n) {
    Free();
    data_.assign((size_t)n + 2, 0);
    size_ = n;
}

void RegistryValue::Free() {
    std::vector<BYTE>().swap(data_);
    size_ = 0;
}

void RegistryValue::SetDword(DWORD n) {
    Allocate(sizeof n);
    std::memcpy(data_.data(), &n, sizeof n);
    type_ = REG_DWORD;
}

void RegistryValue::SetString(const char* text, bool expand) {
    const size_t length = text ? std::strlen(text) : 0;
    Allocate((DWORD)length + 1);
    if (length) std::memcpy(data_.data(), text, length);
    type_ = expand ? REG_EXPAND_SZ : REG_SZ;
}

void RegistryValue::SetBinary(const BYTE* bytes, DWORD n) {
    Allocate(n);
    if (n && bytes) std::memcpy(data_.data(), bytes, n);
    type_ = REG_BINARY;
}

void RegistryValue::SetStringList(const std::vector<std::string>& list) {
    std::string packed;
    for (const std::string& item : list) {
        packed += item;
        packed += '\0';
    }
    packed += '\0';
    if (list.empty()) packed += '\0';  // an empty list is stored as two zero bytes
    Allocate((DWORD)packed.size());
    std::memcpy(data_.data(), packed.data(), packed.size());
    type_ = REG_MULTI_SZ;
}

int RegistryValue::GetDword(DWORD& out) const {
    if (type_ != REG_DWORD && type_ != REG_DWORD_BIG_ENDIAN) return 0;
    if (size_ < sizeof out) return 0;  // a short block holds no whole number
    std::memcpy(&out, data_.data(), sizeof out);
    return 1;
}

int RegistryValue::GetStringPointer(const char*& out) const {
    if (type_ != REG_SZ && type_ != REG_EXPAND_SZ && type_ != REG_LINK && type_ != REG_MULTI_SZ) return 0;
    static const char kEmpty[2] = {0, 0};
    out = size_ ? reinterpret_cast<const char*>(data_.data()) : kEmpty;
    return 1;
}

int RegistryValue::GetString(std::string& text) const {
    if (type_ != REG_SZ && type_ != REG_EXPAND_SZ && type_ != REG_LINK) return 0;
    const char* begin = reinterpret_cast<const char*>(data_.data());
    const void* zero = size_ ? std::memchr(begin, 0, size_) : nullptr;
    text.assign(begin, zero ? static_cast<const char*>(zero) - begin : (size_t)size_);
    return 1;
}

int RegistryValue::GetBinary(BYTE* buffer, DWORD n) const {
    if (type_ != REG_BINARY && type_ != REG_RESOURCE_LIST && type_ != REG_FULL_RESOURCE_DESCRIPTOR) return 0;
    if (n != size_) return 0;
    if (n) std::memcpy(buffer, data_.data(), n);
    return 1;
}

int RegistryValue::GetStringList(std::vector<std::string>& list) const {
    if (type_ != REG_MULTI_SZ) return 0;
    list.clear();
    const char* p = reinterpret_cast<const char*>(data_.data());
    size_t at = 0;
    while (at < size_) {
        const void* zero = std::memchr(p + at, 0, size_ - at);
        const size_t end = zero ? static_cast<const char*>(zero) - p : size_;
        if (end == at) break;  // the empty text ends the list
        list.emplace_back(p + at, end - at);
        at = end + 1;
    }
    return 1;
}

// --- The registry's wide edge -----------------------------------------------------------------

namespace {

// A key path or value name as the registry takes it; nothing when it is not UTF-8 or holds a zero,
// at which the registry would read a shorter name.
std::optional<std::wstring> RegistryName(const std::string& name) {
    if (name.find('\0') != std::string::npos) return std::nullopt;
    return Utf8ToWide(name);
}

// The types the registry holds as text; the programs see their text as UTF-8, zeros included.
bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A value as the registry delivered it (UTF-16 text), in the programs' form. A stray last byte of a
// text, which no UTF-16 character fills, is not part of it.
RegistryValue FromRegistry(DWORD type, const BYTE* data, DWORD size) {
    RegistryValue value;
    if (IsText(type)) {
        std::wstring wide(size / sizeof(wchar_t), L'\0');
        if (!wide.empty()) std::memcpy(wide.data(), data, wide.size() * sizeof(wchar_t));
        const std::string text = WideToUtf8(wide);
        value.Allocate((DWORD)text.size());
        if (!text.empty()) std::memcpy(value.Data(), text.data(), text.size());
    } else {
        value.Allocate(size);
        if (size) std::memcpy(value.Data(), data, size);
    }
    value.SetType(type);
    return value;
}

// The bytes the registry stores for a value: text as UTF-16, zeros included. Nothing for text that
// is not UTF-8.
std::optional<std::vector<BYTE>> ToRegistry(const RegistryValue& value) {
    const BYTE* data = value.Data();
    if (!IsText(value.GetType())) return std::vector<BYTE>(data, data + value.GetSize());
    const auto wide = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), data ? value.GetSize() : 0));
    if (!wide) return std::nullopt;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(wide->data());
    return std::vector<BYTE>(bytes, bytes + wide->size() * sizeof(wchar_t));
}

}  // namespace

// --- RegistryAccess ---------------------------------------------------------------------------

RegistryAccess::~RegistryAccess() = default;

std::string RegistryAccess::TracedKey(const std::string& subKey, const std::string& name) const {
    const char* root = root_ == HKEY_CURRENT_USER ? "HKCU\\" : machineRoot_ ? "HKLM(32)\\" : "";
    return root + subKey + " : " + name;
}

REGSAM RegistryAccess::ViewFlag() const {
    // Only the machine root has two views; the user root is shared by both.
    if (!machineRoot_) return 0;
    return view_ == RegistryView::Native64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

HKEY RegistryAccess::SetRoot(HKEY root) {
    HKEY old = root_;
    root_ = root;
    machineRoot_ = root == HKEY_LOCAL_MACHINE;
    return old;
}

int RegistryAccess::ReadValue(const std::string& subKey, const std::string& name, RegistryValue& value) {
    const auto wideKey = RegistryName(subKey), wideName = RegistryName(name);
    if (!wideKey || !wideName) return 0;
    win::RegKey key;
    if (RegOpenKeyExW(root_, wideKey->c_str(), 0, KEY_READ | ViewFlag(), key.out()) != ERROR_SUCCESS) return 0;
    DWORD type = REG_NONE, size = 0;
    if (RegQueryValueExW(key.get(), wideName->c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 0;
    std::vector<BYTE> data((size_t)size + 1);
    DWORD got = size;
    if (RegQueryValueExW(key.get(), wideName->c_str(), nullptr, &type, data.data(), &got) != ERROR_SUCCESS) {
        value.Free();
        return 0;
    }
    // The value may have shrunk between the two reads: keep only the bytes delivered.
    value = FromRegistry(type, data.data(), got < size ? got : size);
    return 1;
}

int RegistryAccess::ReadString(const std::string& subKey, const std::string& name, std::string& text) {
    RegistryValue value;
    return ReadValue(subKey, name, value) && value.GetString(text);
}

int RegistryAccess::ReadDword(const std::string& subKey, const std::string& name, DWORD& out) {
    RegistryValue value;
    return ReadValue(subKey, name, value) && value.GetDword(out);
}

int RegistryAccess::ReadBinary(const std::string& subKey, const std::string& name, BYTE* buffer, DWORD n) {
    RegistryValue value;
    return ReadValue(subKey, name, value) && value.GetBinary(buffer, n);
}

int RegistryAccess::ReadStringList(const std::string& subKey, const std::string& name, std::vector<std::string>& list) {
    RegistryValue value;
    return ReadValue(subKey, name, value) && value.GetStringList(list);
}

int RegistryAccess::WriteValue(const std::string& subKey, const std::string& name, const RegistryValue& value) {
    const auto wideKey = RegistryName(subKey), wideName = RegistryName(name);
    const auto data = ToRegistry(value);
    if (!wideKey || !wideName || !data) {
        TraceFailure("settings write", TracedKey(subKey, name), ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    win::RegKey key;
    LSTATUS status = RegCreateKeyExW(root_, wideKey->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_WRITE | ViewFlag(), nullptr, key.out(), nullptr);
    if (status == ERROR_SUCCESS)
        status = RegSetValueExW(key.get(), wideName->c_str(), 0, value.GetType(),
                                data->empty() ? nullptr : data->data(), (DWORD)data->size());
    if (status == ERROR_SUCCESS) return 1;
    TraceFailure("settings write", TracedKey(subKey, name), (unsigned long)status);
    return 0;
}

int RegistryAccess::WriteString(const std::string& subKey, const std::string& name, const std::string& text) {
    return WriteValue(subKey, name, RegistryValue(text));
}

int RegistryAccess::WriteDword(const std::string& subKey, const std::string& name, DWORD n) {
    return WriteValue(subKey, name, RegistryValue(n));
}

int RegistryAccess::WriteBinary(const std::string& subKey, const std::string& name, const BYTE* bytes, DWORD n) {
    return WriteValue(subKey, name, RegistryValue(bytes, n));
}

int RegistryAccess::WriteStringList(const std::string& subKey, const std::string& name,
                                    const std::vector<std::string>& list) {
    return WriteValue(subKey, name, RegistryValue(list));
}

namespace {

constexpr REGSAM kDeleteAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// Deletes subKey of parent with everything under it, all inside one registry view. Sub-key 0 is
// deleted until none is left; any failure stops the deletion and leaves what was not yet deleted.
int DeleteTree(HKEY parent, const std::wstring& subKey, REGSAM view) {
    {
        win::RegKey key;
        if (RegOpenKeyExW(parent, subKey.c_str(), 0, kDeleteAccess | view, key.out()) != ERROR_SUCCESS) return 0;
        for (;;) {
            DWORD subKeys = 0, longest = 0;
            if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                return 0;
            if (subKeys == 0) break;
            std::wstring name((size_t)longest + 1, L'\0');
            DWORD length = longest + 1;
            if (RegEnumKeyExW(key.get(), 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                return 0;
            name.resize(length);
            if (!DeleteTree(key.get(), name, view)) return 0;
        }
    }
    return RegDeleteKeyExW(parent, subKey.c_str(), view, 0) == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace

int RegistryAccess::DeleteEntry(const std::string& subKey, const char* name) {
    const auto wideKey = RegistryName(subKey);
    if (!wideKey) return 0;
    if (name) {
        const auto wideName = RegistryName(name);
        if (!wideName) return 0;
        win::RegKey key;
        LSTATUS status = RegOpenKeyExW(root_, wideKey->c_str(), 0, kDeleteAccess | ViewFlag(), key.out());
        if (status == ERROR_SUCCESS) status = RegDeleteValueW(key.get(), wideName->c_str());
        if (status == ERROR_SUCCESS) return 1;
        // Deleting what is not there is routine; anything else is worth a trace.
        if (status != ERROR_FILE_NOT_FOUND)
            TraceFailure("settings delete", TracedKey(subKey, name), (unsigned long)status);
        return 0;
    }
    // An empty path names the root itself: its whole tree is never ours to delete.
    if (subKey.empty()) return 0;
    return DeleteTree(root_, *wideKey, ViewFlag());
}

int RegistryAccess::CountEntries(const std::string& subKey, DWORD& subKeys, DWORD& values) {
    subKeys = 0;
    values = 0;
    const auto wideKey = RegistryName(subKey);
    if (!wideKey) return 0;
    win::RegKey key;
    if (RegOpenKeyExW(root_, wideKey->c_str(), 0, KEY_READ | ViewFlag(), key.out()) != ERROR_SUCCESS) return 0;
    DWORD k = 0, v = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &k, nullptr, nullptr, &v, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS)
        return 0;
    subKeys = k;
    values = v;
    return (k || v) ? 1 : 0;
}

int RegistryAccess::Connect(const char* machine, HKEY root) {
    HKEY remote = nullptr;
    const auto name = RegistryName(machine ? machine : "");
    if (!name) return 0;
    if (RegConnectRegistryW(name->empty() ? nullptr : name->c_str(), root, &remote) != ERROR_SUCCESS || !remote)
        return 0;
    connected_.reset(remote, RegCloseKey);
    root_ = remote;
    machineRoot_ = root == HKEY_LOCAL_MACHINE;
    return 1;
}

int RegistryAccess::OnValue(const std::string&, const std::string&, const RegistryValue&, int) { return 0; }
int RegistryAccess::OnKey(const std::string&, int) { return 0; }

int RegistryAccess::Enumerate(const std::string& subKey, int flags) {
    const auto wideKey = RegistryName(subKey);
    if (!wideKey) return 0;
    win::RegKey key;
    // The root too is opened in the view, so that its walk stays on one side.
    if (RegOpenKeyExW(root_, wideKey->c_str(), 0, KEY_READ | ViewFlag(), key.out()) != ERROR_SUCCESS) return 0;
    return EnumerateKey(key.get(), subKey, flags, 0);
}

int RegistryAccess::EnumerateKey(HKEY key, const std::string& path, int flags, int depth) {
    DWORD longestKey = 0, longestName = 0, longestValue = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &longestKey, nullptr, nullptr, &longestName,
                         &longestValue, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;

    if (flags & kValues) {
        for (DWORD index = 0;; ++index) {
            std::wstring name((size_t)longestName + 1, L'\0');
            DWORD nameLength = longestName + 1;
            std::vector<BYTE> data((size_t)longestValue + 1);
            DWORD type = REG_NONE, size = longestValue;
            const LONG rc = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
            if (rc == ERROR_NO_MORE_ITEMS) break;
            if (rc != ERROR_SUCCESS) continue;  // e.g. a value that grew since the key was measured
            name.resize(nameLength);
            if (!OnValue(path, WideToUtf8(name), FromRegistry(type, data.data(), size), depth)) return 0;
        }
    }

    for (DWORD index = 0;; ++index) {
        std::wstring wideName((size_t)longestKey + 1, L'\0');
        DWORD length = longestKey + 1;
        const LONG rc = RegEnumKeyExW(key, index, wideName.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) return 1;
        if (rc != ERROR_SUCCESS) continue;
        wideName.resize(length);
        const std::string name = WideToUtf8(wideName);
        if ((flags & kKeys) && !OnKey(name, depth)) return 0;
        win::RegKey child;
        if (RegOpenKeyExW(key, wideName.c_str(), 0, KEY_READ | ViewFlag(), child.out()) != ERROR_SUCCESS) continue;
        if (!EnumerateKey(child.get(), path + "\\" + name, flags, depth + 1)) return 0;
    }
}

// --- Process-wide settings state ----------------------------------------------------------------

SettingsState::SettingsState() : currentKey_(ProductKeyPath(kProducts[kTurbolizer].key)) {}

void SettingsState::SelectProductKey(const std::string& product) { SelectKey(ProductKeyPath(product)); }

SettingsState& Settings() {
    static SettingsState state;
    return state;
}

void ResetSettingsState() { Settings().Reset(); }

namespace {

const char* const kMakerKey = "Software\\VORN";
const char* const kTestKey = "Software\\Test";
const char* const kProbeKey = "Software\\x_10";
const char* const kProbeName = "x";

// A key name no other process uses at the same moment.
std::string OwnProbeKey() {
    static unsigned long probes = 0;
    return std::string(kProbeKey) + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++probes);
}

HKEY ChosenRoot(int mode) { return mode == 2 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// Sets the current key for the length of one operation and puts the previous one back.
class CurrentKeyScope {
public:
    explicit CurrentKeyScope(const std::string& key) : remembered_(Settings().CurrentKey()) {
        Settings().SelectKey(key);
    }
    ~CurrentKeyScope() { Settings().SelectKey(remembered_); }
    CurrentKeyScope(const CurrentKeyScope&) = delete;
    CurrentKeyScope& operator=(const CurrentKeyScope&) = delete;
    // The key to restore instead of the remembered one.
    void RestoreTo(const std::string& key) { remembered_ = key; }

private:
    std::string remembered_;
};

}  // namespace

// --- Settings operations ----------------------------------------------------------------------

std::string ProductKeyPath(const std::string& product) {
    return product.empty() ? std::string(kMakerKey) : std::string(kMakerKey) + "\\" + product;
}

int DetectSettingsRoot() {
    SettingsState& state = Settings();
    if (state.UserSecurity() || state.RootMode() == 2) return 2;

    RegistryAccess machine(HKEY_LOCAL_MACHINE);
    {
        RegistryValue security;
        if (machine.ReadValue(kTestKey, values::kCurrentUserSecurity, security)) {
            std::string text;
            security.GetString(text);
            state.RecordUserSecurity(NumberOf(text));
            if (state.UserSecurity()) return 2;
        }
    }

    // Write test: the machine root is used only while a value written there can be read back.
    // The key is this test's own: two programs testing under one key deleted each other's value,
    // and each then took the machine root for one it could not write.
    const std::string probeKey = OwnProbeKey();
    RegistryValue probe;
    if (machine.ReadValue(probeKey, kProbeName, probe)) machine.DeleteEntry(probeKey, kProbeName);
    machine.WriteString(probeKey, kProbeName, kProbeName);
    const bool written = machine.ReadValue(probeKey, kProbeName, probe);
    // Where keys can be made but values not written, the key goes too.
    machine.DeleteEntry(probeKey, nullptr);
    return written ? 1 : 2;
}

HKEY DecidedSettingsRoot() {
    Settings().RecordRootDecision(DetectSettingsRoot());
    return ChosenRoot(Settings().RootMode());
}

std::string GetCurrentKeyValue(const std::string& name) {
    SettingsState& state = Settings();
    state.RecordRootDecision(DetectSettingsRoot());
    const std::string key = state.CurrentKey();
    RegistryAccess machine(HKEY_LOCAL_MACHINE);
    std::string text;
    if (state.RootMode() == 2) {
        RegistryAccess user(HKEY_CURRENT_USER);
        RegistryValue own;
        if (user.ReadValue(key, name, own) && own.GetString(text)) {
            // A text at the user root, even empty, hides the machine root's value: an emptied
            // "Installfolder" (a product this user paused) must not come back from there.
            return text;
        }
        // Missing at the user root, or not a text there: the machine root's text.
        text.clear();
        if (machine.ReadString(key, name, text) && !text.empty()) {
            // The user root gets its own copy, so that from now on the value lives there. An empty
            // value is not copied: the copy would hide every later change an administrator makes
            // at the machine root (a product activated again) from this user for good.
            user.WriteString(key, name, text);
        } else {
            text.clear();
        }
        return text;
    }
    // One read at the machine root: a second read of the same value straight after a failed one
    // answers the same, so none is made.
    if (!machine.ReadString(key, name, text)) text.clear();
    return text;
}

int SetCurrentKeyValue(const std::string& name, const std::string& value) {
    RegistryAccess(DecidedSettingsRoot()).WriteString(Settings().CurrentKey(), name, value);
    return 1;
}

int DeleteCurrentKeyValue(const std::string& name) {
    RegistryAccess(DecidedSettingsRoot()).DeleteEntry(Settings().CurrentKey(), name.empty() ? nullptr : name.c_str());
    return 1;
}

std::string GetKeyValue(const std::string& key, const std::string& name) {
    CurrentKeyScope scope(key);
    return GetCurrentKeyValue(name);
}

std::string GetProductValue(const std::string& product, const std::string& name) {
    CurrentKeyScope scope(ProductKeyPath(product));
    std::string text = GetCurrentKeyValue(name);
    if (text.empty() && product == kLegacyZadavoKey) {
        // The Zadavo product's older key: an empty value there is read under its new key, and a
        // value found there leaves the current key at the new key.
        const std::string zadavo = ProductKeyPath(kProducts[kZadavo].key);
        Settings().SelectKey(zadavo);
        text = GetCurrentKeyValue(name);
        if (!text.empty()) scope.RestoreTo(zadavo);
    }
    return text;
}

std::string GetProductValueOrAlternate(const std::string& product, const std::string& name) {
    std::string text = GetProductValue(product, name);
    if (text.empty()) text = GetProductValue(product, name + "1");
    return text;
}

void SetProductValue(const std::string& product, const std::string& name, const std::string& value) {
    CurrentKeyScope scope(ProductKeyPath(product));
    SetCurrentKeyValue(name, value);
}

void DeleteProductValue(const std::string& product, const std::string& name) {
    CurrentKeyScope scope(ProductKeyPath(product));
    DeleteCurrentKeyValue(name);
}

std::string GetProductValueRedetect(const std::string& product, const std::string& name) {
    // Decided afresh for this read (an earlier user-root answer does not hold), and forgotten again
    // after it, so not even this read's user-root answer holds for the next.
    Settings().ForgetRootDecision();
    std::string text = GetProductValue(product, name);
    Settings().ForgetRootDecision();
    return text;
}

std::string GetTestValue(const std::string& name) {
    CurrentKeyScope scope(kTestKey);
    return GetCurrentKeyValue(name);
}

void SetTestValue(const std::string& name, const std::string& value) {
    CurrentKeyScope scope(kTestKey);
    SetCurrentKeyValue(name, value);
}

int GetOffice12Flag() { return NumberOf(GetTestValue(values::kOffice12Flag)); }

namespace {
std::string SoftwareKey(const std::string& company, const std::string& product) {
    return product.empty() ? "SOFTWARE\\" + company : "SOFTWARE\\" + company + "\\" + product;
}
}  // namespace

std::string GetSoftwareValue(const std::string& company, const std::string& product, const std::string& name) {
    std::string text;
    if (!RegistryAccess(HKEY_LOCAL_MACHINE).ReadString(SoftwareKey(company, product), name, text)) text.clear();
    return text;
}

int SetSoftwareValue(const std::string& company, const std::string& product, const std::string& name,
                     const std::string& value) {
    RegistryAccess(HKEY_LOCAL_MACHINE).WriteString(SoftwareKey(company, product), name, value);
    return 1;
}

void PatchBugMessage(const std::string& text, const char* value) {
    if (!NumberOf(GetCurrentKeyValue(values::kPatchBug))) return;
    ShowMessage(value ? text + " = " + value : text);
}

}  // namespace jx
