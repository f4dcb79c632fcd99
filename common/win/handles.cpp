/*
 * Makes a BSTR from UTF-8; with Replace the conversion always yields a value to dereference.
 */
#include "win/handles.h"

#include "wide.h"

namespace win {

Bstr::Bstr(const std::string& text) {
    const std::wstring wide = *jx::Utf8ToWide(text, jx::BadUtf8::Replace);
    b_ = SysAllocStringLen(wide.c_str(), (UINT)wide.size());
}

}  // namespace win
