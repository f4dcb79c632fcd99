// Small owners for the Win32 and COM handles the programs hold, so that every path out of an
// operation closes what it opened.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <string>
#include <utility>

namespace win {

// An open registry key. Never closes a predefined root.
class RegKey {
public:
    RegKey() = default;
    explicit RegKey(HKEY h) : h_(h) {}
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    RegKey(RegKey&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    RegKey& operator=(RegKey&& o) noexcept {
        if (this != &o) {
            Close();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    ~RegKey() { Close(); }
    HKEY get() const { return h_; }
    HKEY* out() {
        Close();
        return &h_;
    }
    explicit operator bool() const { return h_ != nullptr; }
    void Close() {
        if (h_) {
            RegCloseKey(h_);
            h_ = nullptr;
        }
    }

private:
    HKEY h_ = nullptr;
};

// A kernel handle; both NULL and INVALID_HANDLE_VALUE mean "none".
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            Close();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    ~Handle() { Close(); }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (*this) CloseHandle(h_);
        h_ = nullptr;
    }
    HANDLE release() { return std::exchange(h_, nullptr); }

private:
    HANDLE h_ = nullptr;
};

// A folder listing's search handle (FindFirstFile), closed with FindClose; INVALID_HANDLE_VALUE
// means "none".
class FindHandle {
public:
    FindHandle() = default;
    explicit FindHandle(HANDLE h) : h_(h) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() { Close(); }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (*this) FindClose(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// A COM interface pointer, released when it goes.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* p) : p_(p) {}  // takes over a reference
    ComPtr(const ComPtr& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr& operator=(const ComPtr& o) {
        if (this != &o) {
            Reset();
            p_ = o.p_;
            if (p_) p_->AddRef();
        }
        return *this;
    }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) {
            Reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    ~ComPtr() { Reset(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T** out() {
        Reset();
        return &p_;
    }
    void** outVoid() { return reinterpret_cast<void**>(out()); }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() {
        if (p_) {
            p_->Release();
            p_ = nullptr;
        }
    }
    T* release() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

// A BSTR, freed when it goes.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const wchar_t* s) : b_(SysAllocString(s)) {}
    explicit Bstr(const std::string& text);  // converted from UTF-8
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
    ~Bstr() {
        if (b_) SysFreeString(b_);
    }
    BSTR get() const { return b_; }
    BSTR release() { return std::exchange(b_, nullptr); }

private:
    BSTR b_ = nullptr;
};

// A VARIANT, cleared when it goes.
class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&v_); }
    static Variant Int(long n) {
        Variant v;
        v.v_.vt = VT_I4;
        v.v_.lVal = n;
        return v;
    }
    static Variant Text(const std::string& narrow) {
        Variant v;
        v.v_.vt = VT_BSTR;
        v.v_.bstrVal = Bstr(narrow).release();
        return v;
    }
    Variant(Variant&& o) noexcept {
        v_ = o.v_;
        VariantInit(&o.v_);
    }
    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }
    void Clear() { VariantClear(&v_); }
    // The object held, or null when the value is not an object.
    IDispatch* dispatch() const { return v_.vt == VT_DISPATCH ? v_.pdispVal : nullptr; }

private:
    VARIANT v_;
};

// CoInitialize for one scope; undone only when this scope's call succeeded (S_OK or S_FALSE),
// never an initialisation the scope did not make.
class ComInit {
public:
    ComInit() : hr_(CoInitialize(nullptr)) {}
    ComInit(const ComInit&) = delete;
    ComInit& operator=(const ComInit&) = delete;
    ~ComInit() { Undo(); }
    HRESULT result() const { return hr_; }
    void Undo() {
        if (SUCCEEDED(hr_)) {
            CoUninitialize();
            hr_ = E_FAIL;
        }
    }

private:
    HRESULT hr_;
};

// OleInitialize for one scope, balanced the same way.
class OleInit {
public:
    OleInit() : hr_(OleInitialize(nullptr)) {}
    OleInit(const OleInit&) = delete;
    OleInit& operator=(const OleInit&) = delete;
    ~OleInit() { Undo(); }
    HRESULT result() const { return hr_; }
    void Undo() {
        if (SUCCEEDED(hr_)) {
            OleUninitialize();
            hr_ = E_FAIL;
        }
    }

private:
    HRESULT hr_;
};

}  // namespace win
