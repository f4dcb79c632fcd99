/*
 * Answers late-bound calls through a tree of IDispatch objects: the application hands out command
 * bars, and a bar hands out its controls. The shared base class turns names into ids; its Invoke
 * passes a known id to the derived class's Dispatch and then logs the outcome. The objects of one
 * tree share one Session, so a bar changed through one object is seen changed through the others.
 * Bars and controls are held by name and looked up again at each call, so an object may outlive
 * the deletion of its bar and simply fails from then on.
 */
#include "automation.h"

#include "state_file.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace exceldouble {

// {00024500-0000-0000-C000-000000000046}
const CLSID kExcelClsid = {0x00024500, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// Counted by Object's constructor and destructor; DllCanUnloadNow keeps the DLL loaded while it is
// above zero.
std::atomic<long> g_live{0};

std::string Utf8(const wchar_t* text, int length) {
    if (!text || length <= 0) return {};
    // The first call only measures. With an explicit length no terminator is counted or written:
    // L"Q3" gives n = 2.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

std::string Utf8(const wchar_t* text) { return text ? Utf8(text, (int)wcslen(text)) : std::string(); }

// An argument as text (numbers in decimal); false when it cannot be one.
bool AsText(const VARIANT& value, std::string* text) {
    VARIANT copy;
    VariantInit(&copy);
    // Converts into a copy, so the caller's argument stays as it was; on failure *text is left
    // alone.
    if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(&value), 0, VT_BSTR))) return false;
    *text = Utf8(copy.bstrVal, (int)SysStringLen(copy.bstrVal));
    VariantClear(&copy);
    return true;
}

// Test hook: member names (comma-separated, any case) that this Excel does not know, from the
// environment variable JX_EXCEL_DOUBLE_UNKNOWN, so that a failed name lookup can be provoked.
bool Unknown(const wchar_t* name) {
    wchar_t list[1024];
    DWORD n = GetEnvironmentVariableW(L"JX_EXCEL_DOUBLE_UNKNOWN", list, 1024);
    // A result of 1024 or more is the size needed, not a length: the list did not fit and is
    // ignored as a whole.
    if (n == 0 || n >= 1024) return false;
    const size_t length = wcslen(name);
    for (const wchar_t* item = list; *item;) {
        const wchar_t* end = wcschr(item, L',');
        const size_t itemLength = end ? (size_t)(end - item) : wcslen(item);
        // Whole items are compared, so "Reset" in the list does not hide "Res"; a blank beside a
        // comma counts as part of the item.
        if (itemLength == length && CompareStringOrdinal(item, (int)itemLength, name, (int)length, TRUE) == CSTR_EQUAL)
            return true;
        if (!end) break;
        item = end + 1;
    }
    return false;
}

// One Excel's view of the world: the command bars it read at start, and its own flags.
struct Session {
    // Members are initialised in the order declared, so statePath has to stand before state, which
    // is loaded from it.
    std::string statePath = StatePath();
    std::string logPath = CallLogPath();
    State state = LoadState(statePath);
    bool visible = false;
    bool screenUpdating = true;
    void Save() { SaveState(statePath, state); }
};

struct Member {
    DISPID id;
    const wchar_t* name;
};

// An object starts with one reference, owned by whoever created it. It keeps only a reference to
// its member table, so the table must outlive it; the tables below are namespace constants for
// that reason.
class Object : public IDispatch {
public:
    Object(std::shared_ptr<Session> session, const std::vector<Member>& members)
        : session_(std::move(session)), members_(members) {
        ++g_live;
    }
    virtual ~Object() { --g_live; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            // The pointer handed out carries its own reference: in the factory's CreateInstance
            // the count goes from 1 to 2 here, and back to 1 when the factory releases its own.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is copied first because refs_ no longer exists after the delete.
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return DISP_E_BADINDEX;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids) return E_POINTER;
        // Each id is marked unknown before the lookup, so a partial failure shows which name was
        // found: "Visible" with one further name gives 1, DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        if (count == 0) return S_OK;
        const Member* member = ByName(names[0]);
        if (member) ids[0] = member->id;
        // No member takes named arguments, so any further name is unknown too.
        return member && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* error,
                        UINT*) override {
        DISPPARAMS none{};
        const DISPPARAMS& p = params ? *params : none;
        Call call;
        call.flags = flags;
        call.args = (int)p.cArgs;
        call.named = (int)p.cNamedArgs;
        call.object = Describe();
        const Member* member = ById(id);
        call.member = member ? Utf8(member->name) : std::string("#").append(std::to_string(id));
        // DISPPARAMS holds positional arguments last to first, and the log keeps that order. An
        // argument without a text form is logged by its type, a VT_NULL as "<vt 1>".
        for (UINT i = 0; i < p.cArgs && p.rgvarg; ++i) {
            std::string text;
            call.values.push_back(AsText(p.rgvarg[i], &text)
                                      ? text
                                      : std::string("<vt ").append(std::to_string(p.rgvarg[i].vt)).append(">"));
        }
        // An id outside the object's own table stops here, so Dispatch sees only ids its class
        // lists. The refused call is still logged, with "#" and the number as its member.
        HRESULT status = member ? Dispatch(id, flags, p, result) : DISP_E_MEMBERNOTFOUND;
        // DISP_E_EXCEPTION tells the caller to read the details from EXCEPINFO, so they are filled
        // in for it; the caller then owns both strings.
        if (status == DISP_E_EXCEPTION && error) {
            *error = EXCEPINFO{};
            error->scode = E_INVALIDARG;
            error->bstrSource = SysAllocString(L"Excel double");
            error->bstrDescription = SysAllocString(L"No command bar or control of that name");
        }
        call.status = (unsigned long)status;
        // Logged last, so that the entry carries the final status, failures included.
        AppendCall(session_->logPath, call);
        return status;
    }

protected:
    virtual std::string Describe() const = 0;
    virtual HRESULT Dispatch(DISPID id, WORD flags, const DISPPARAMS& p, VARIANT* result) = 0;

    Session& session() { return *session_; }
    const std::shared_ptr<Session>& shared() const { return session_; }

    // A Boolean property: put takes one argument, named DISPID_PROPERTYPUT; get takes none.
    static HRESULT Property(WORD flags, const DISPPARAMS& p, VARIANT* result, bool* value, bool* changed) {
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (p.cArgs != 1 || p.cNamedArgs != 1 || !p.rgdispidNamedArgs ||
                p.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_BADPARAMCOUNT;
            VARIANT number;
            VariantInit(&number);
            // Going through a whole number accepts the usual spellings of true: VARIANT_TRUE
            // arrives as -1, and 1 or the text "1" as 1. *value changes only once the conversion
            // has worked.
            if (FAILED(VariantChangeType(&number, &p.rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
            *value = number.lVal != 0;
            // Set for each successful put, even one that repeats the old value.
            if (changed) *changed = true;
            return S_OK;
        }
        if (flags & DISPATCH_PROPERTYGET) {
            if (p.cArgs != 0) return DISP_E_BADPARAMCOUNT;
            // A caller that wants no result passes null. Otherwise the result is initialised, not
            // cleared, since it may hold no valid VARIANT yet.
            if (result) {
                VariantInit(result);
                result->vt = VT_BOOL;
                result->boolVal = *value ? VARIANT_TRUE : VARIANT_FALSE;
            }
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

    static HRESULT Method(WORD flags, const DISPPARAMS& p) {
        // Only checks the call; the caller carries out the effect after success.
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        return p.cArgs == 0 ? S_OK : DISP_E_BADPARAMCOUNT;
    }

    // An indexed lookup ("CommandBars", "Controls"): one positional argument, the name.
    static HRESULT Index(WORD flags, const DISPPARAMS& p, std::string* name) {
        // Late-bound callers often send both flags for a lookup with an argument, so either one is
        // enough.
        if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
        if (p.cArgs != 1 || p.cNamedArgs != 0) return DISP_E_BADPARAMCOUNT;
        return AsText(p.rgvarg[0], name) ? S_OK : DISP_E_TYPEMISMATCH;
    }

    // Takes over the new object's first reference: it passes to the result, or is released when
    // there is none, which destroys the object.
    static HRESULT Give(IDispatch* object, VARIANT* result) {
        if (!result) {
            object->Release();
            return S_OK;
        }
        VariantInit(result);
        result->vt = VT_DISPATCH;
        result->pdispVal = object;
        return S_OK;
    }

private:
    const Member* ByName(const wchar_t* name) const {
        // The hook hides a name from the lookup only; an Invoke with the member's id still works.
        if (!name || Unknown(name)) return nullptr;
        for (const Member& m : members_)
            if (CompareStringOrdinal(m.name, -1, name, -1, TRUE) == CSTR_EQUAL) return &m;
        return nullptr;
    }
    const Member* ById(DISPID id) const {
        for (const Member& m : members_)
            if (m.id == id) return &m;
        return nullptr;
    }

    std::atomic<ULONG> refs_{1};
    std::shared_ptr<Session> session_;
    const std::vector<Member>& members_;
};

// One numbering serves all three tables, so kVisible is 1 in each. It starts at 1 because 0 is
// DISPID_VALUE, the default member.
enum : DISPID { kVisible = 1, kScreenUpdating, kCommandBars, kQuit, kReset, kDelete, kControls };

const std::vector<Member> kControlMembers = {{kVisible, L"Visible"}};
const std::vector<Member> kBarMembers = {
    {kVisible, L"Visible"}, {kReset, L"Reset"}, {kDelete, L"Delete"}, {kControls, L"Controls"}};
const std::vector<Member> kApplicationMembers = {
    {kVisible, L"Visible"}, {kScreenUpdating, L"ScreenUpdating"}, {kCommandBars, L"CommandBars"}, {kQuit, L"Quit"}};

class ControlObject : public Object {
public:
    ControlObject(std::shared_ptr<Session> s, std::string bar, std::string caption)
        : Object(std::move(s), kControlMembers), bar_(std::move(bar)), caption_(std::move(caption)) {}

protected:
    std::string Describe() const override { return "Control " + bar_ + "/" + caption_; }
    // The id needs no check: Visible is the only entry in the table, and Invoke has turned away
    // the rest.
    HRESULT Dispatch(DISPID, WORD flags, const DISPPARAMS& p, VARIANT* result) override {
        Bar* bar = session().state.Find(bar_);
        // A deleted bar takes its controls with it, also for control objects handed out before the
        // deletion.
        Control* control = bar && !bar->deleted ? bar->FindControl(caption_) : nullptr;
        if (!control) return DISP_E_EXCEPTION;
        bool changed = false;
        HRESULT status = Property(flags, p, result, &control->visible, &changed);
        if (changed) session().Save();
        return status;
    }

private:
    std::string bar_, caption_;
};

class BarObject : public Object {
public:
    BarObject(std::shared_ptr<Session> s, std::string name)
        : Object(std::move(s), kBarMembers), name_(std::move(name)) {}

protected:
    std::string Describe() const override { return "CommandBar " + name_; }
    HRESULT Dispatch(DISPID id, WORD flags, const DISPPARAMS& p, VARIANT* result) override {
        Bar* bar = session().state.Find(name_);
        if (!bar || bar->deleted) return DISP_E_EXCEPTION;
        bool changed = false;
        HRESULT status = DISP_E_MEMBERNOTFOUND;
        switch (id) {
        case kVisible:
            status = Property(flags, p, result, &bar->visible, &changed);
            break;
        case kReset:
            if (SUCCEEDED(status = Method(flags, p))) {
                // A reset is only counted; visibility and controls stay as they are.
                ++bar->resets;
                changed = true;
            }
            break;
        case kDelete:
            if (SUCCEEDED(status = Method(flags, p))) {
                // The bar stays in the state as a marked entry, which is why lookups test the flag
                // as well as the pointer.
                bar->deleted = true;
                changed = true;
            }
            break;
        case kControls: {
            std::string caption;
            if (FAILED(status = Index(flags, p, &caption))) break;
            Control* control = bar->FindControl(caption);
            if (!control) return DISP_E_EXCEPTION;
            // Returns past the save, as a lookup changes nothing. The new object gets the names as
            // the state spells them, not as the caller did.
            return Give(new ControlObject(shared(), bar->name, control->caption), result);
        }
        }
        if (changed) session().Save();
        return status;
    }

private:
    std::string name_;
};

class ApplicationObject : public Object {
public:
    explicit ApplicationObject(std::shared_ptr<Session> s) : Object(std::move(s), kApplicationMembers) {}

protected:
    std::string Describe() const override { return "Application"; }
    HRESULT Dispatch(DISPID id, WORD flags, const DISPPARAMS& p, VARIANT* result) override {
        switch (id) {
        case kVisible:
            // Null for changed: the application's two flags live in the session only and never
            // cause a save.
            return Property(flags, p, result, &session().visible, nullptr);
        case kScreenUpdating:
            return Property(flags, p, result, &session().screenUpdating, nullptr);
        case kCommandBars: {
            std::string name;
            HRESULT status = Index(flags, p, &name);
            if (FAILED(status)) return status;
            const Bar* bar = session().state.Find(name);
            if (!bar || bar->deleted) return DISP_E_EXCEPTION;
            return Give(new BarObject(shared(), bar->name), result);
        }
        case kQuit:
            // Ends nothing: the objects live on until their references are released.
            return Method(flags, p);
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

}  // namespace

IDispatch* NewApplication(bool visible) {
    // Each application loads its own session. Bars and controls share ownership of it, so they
    // keep working after the application object is released.
    auto session = std::make_shared<Session>();
    session->visible = visible;
    return new ApplicationObject(session);
}

long LiveObjects() { return g_live.load(); }

}  // namespace exceldouble
