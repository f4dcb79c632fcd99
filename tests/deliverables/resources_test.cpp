// Every deliverable in bin/ and bin/x86, and the downloads in downloads/, as Windows and its tools
// read them: each program's application
// manifest (one, id 1: runs as invoker, the Windows versions it knows, common controls 6, DPI
// awareness), no manifest in the library, and every file's version information. The files come from
// the build's list of deliverables, so a new deliverable is checked as it is added; the files are
// opened as image resources, which a 64-bit process can do with 32-bit files as well.
#include <gtest/gtest.h>
#include <windows.h>
#include <msxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "world.h"

namespace {

// The family's fixed names; the version is the build's setting.
const std::string kCompanyName = "VORN";
const std::string kProductName = "JX Excel add-in family";
// Used as it stands for the version strings. The manifest and the fixed-size part need four
// numbers, so ExpectedManifest and VersionNumbers each fill up a shorter version with zeros.
const std::string kVersion = JX_EXPECTED_VERSION;

// What each file says it is. A deliverable not listed here must still describe itself.
const std::map<std::string, std::string> kDescriptions = {
    {"JXPackages.exe", "JX package manager"},
    {"JXViruvSetup.exe", "JX-Veded installer"},
    {"JXViruvDel.exe", "JX-Veded uninstaller"},
    {"JXDelete.exe", "JX uninstall launcher"},
    {"JXStats1.dll", "JX companion library for Excel add-ins"},
    {"jx-viruv.exe", "JX-Veded Setup"},
    {"jx-viruv-x86.exe", "JX-Veded Setup"},
};

struct Deliverable {
    std::string name;       // file name, as in deliverables.txt
    bool x86 = false;       // the 32-bit twin in bin/x86 (or the 32-bit download)
    bool download = false;  // a download in downloads/, no deliverable
    // The download test comes first because downloads have no x86 sub-folder: for them x86 changes
    // the expected architecture and the case name, not the path. A listed JXStats1.dll with x86
    // set gives the deliverables folder plus \x86\JXStats1.dll.
    std::string Path() const {
        if (download) return std::string(JX_DOWNLOADS_FOLDER) + "\\" + name;
        return jxtest::DeliverablesFolder() + (x86 ? "\\x86\\" : "\\") + name;
    }
    // Ignores case. The length check keeps the pointer arithmetic inside the name and means that a
    // bare ".exe" does not count.
    bool IsProgram() const { return name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0; }
};

// How a case names its file (in test lists and failures): its place in the build.
void PrintTo(const Deliverable& file, std::ostream* out) {
    *out << (file.download ? "downloads/" : file.x86 ? "bin/x86/" : "bin/") << file.name;
}

// One name per line, with trailing carriage returns and spaces cut and blank lines skipped. A list
// that cannot be opened gives an empty result, not an error; TheBuildListsItsDeliverables turns
// that into a failure.
std::vector<std::string> ListedDeliverables() {
    std::vector<std::string> names;
    std::ifstream list(JX_DELIVERABLES_LIST);
    std::string line;
    while (std::getline(list, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

// Gives two entries for each listed name plus the two downloads, so five names make twelve files.
// Because the downloads are added regardless, an empty list would not leave the parameterised
// suites without cases.
std::vector<Deliverable> AllFiles() {
    std::vector<Deliverable> files;
    for (const std::string& name : ListedDeliverables()) {
        files.push_back({name, false});
        files.push_back({name, true});
    }
    files.push_back({"jx-viruv.exe", false, true});
    files.push_back({"jx-viruv-x86.exe", true, true});
    return files;
}

// Keeps the library out of ProgramManifest, whose test fails when a file has no manifest.
std::vector<Deliverable> AllPrograms() {
    std::vector<Deliverable> programs;
    for (const Deliverable& file : AllFiles()) {
        if (file.IsProgram()) programs.push_back(file);
    }
    return programs;
}

// GoogleTest accepts only letters, digits and underscores in case names and requires them to be
// unique. "jx-viruv-x86.exe" becomes "jx_viruv_x86_exe_32bit"; the suffix is what separates a
// deliverable from its twin of the same name.
std::string CaseName(const ::testing::TestParamInfo<Deliverable>& info) {
    std::string name;
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + (info.param.x86 ? "_32bit" : "_64bit");
}

// The first call measures, the second fills. The length is passed explicitly, so no terminator
// ends up in the result, and empty text measures 0 and stays empty.
std::wstring Wide(const std::string& text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// The reverse of Wide, with the same two calls. The last two arguments must be null for CP_UTF8.
std::string Narrow(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

// The file opened for its resources only: nothing runs, and the architecture need not be ours.
class ResourceImage {
public:
    // The resulting handle is good for resource functions only; GetProcAddress does not work on
    // it. A failed load leaves get() null and keeps the reason in error().
    explicit ResourceImage(const std::string& path)
        : module_(
              LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)),
          error_(module_ ? 0 : GetLastError()) {}
    ~ResourceImage() {
        if (module_) FreeLibrary(module_);
    }
    // A copy would free the same module a second time.
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;
    HMODULE get() const { return module_; }
    DWORD error() const { return error_; }

private:
    // Must stay declared before error_: members are initialised in declaration order, and error_
    // is computed from module_.
    HMODULE module_;
    DWORD error_;
};

// The names of one resource type ("#1" for a number), with how many languages each has.
std::map<std::wstring, int> ResourceNames(HMODULE module, LPCWSTR type) {
    std::map<std::wstring, int> names;
    // The callbacks capture nothing, as the API needs plain function pointers, so the map and the
    // counter travel through the LONG_PTR argument. A module without this resource type never
    // reaches the callback and yields an empty map.
    EnumResourceNamesW(
        module, type,
        [](HMODULE m, LPCWSTR t, LPWSTR name, LONG_PTR param) -> BOOL {
            // A numbered resource arrives as a small integer in place of a pointer, so id 1
            // becomes "#1". A real name is copied into the key, which then no longer depends on
            // the callback's pointer.
            std::wstring key = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name)) : name;
            int languages = 0;
            EnumResourceLanguagesW(
                m, t, name,
                [](HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count) -> BOOL {
                    ++*reinterpret_cast<int*>(count);
                    return TRUE;
                },
                reinterpret_cast<LONG_PTR>(&languages));
            (*reinterpret_cast<std::map<std::wstring, int>*>(param))[key] = languages;
            // Continues the enumeration; FALSE would stop at the first name and hide a second
            // manifest.
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&names));
    return names;
}

// The manifest resource's text; empty when there is none.
std::string ManifestText(HMODULE module) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    // Points into the mapped module, with nothing to unlock or free. The data has no terminator,
    // so the copy below takes its length from SizeofResource.
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes) return {};
    std::string text(bytes, SizeofResource(module, found));
    // Drops a UTF-8 byte order mark, so the text handed to the parser starts with the markup.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

// Pairs CoUninitialize with a successful CoInitializeEx only. S_FALSE, for a thread already
// initialised, counts as success and must be balanced too; a refused change of threading mode must
// not be.
class ComScope {
public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }

private:
    HRESULT hr_;
};

// A manifest parsed as Windows reads it: XML with namespaces, queried by XPath.
class ManifestDocument {
public:
    // Empty when the text parses; otherwise the parser's reason.
    std::string Load(const std::string& text) {
        // MSXML 3's document and its XPath-capable interface (mingw's uuid library lacks them).
        static const CLSID kDocument = {0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
        static const IID kDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
        HRESULT hr =
            CoCreateInstance(kDocument, nullptr, CLSCTX_INPROC_SERVER, kDocument2, reinterpret_cast<void**>(&doc_));
        // The code is printed as an unsigned decimal: 0x80040154 would appear as 2147746132.
        if (FAILED(hr)) return "no XML parser (error " + std::to_string(static_cast<unsigned long>(hr)) + ")";
        // These settings must precede loadXML. The load finishes before the call returns, and it
        // tests only that the text is well formed, without validating or fetching external
        // definitions.
        doc_->put_async(VARIANT_FALSE);
        doc_->put_validateOnParse(VARIANT_FALSE);
        doc_->put_resolveExternals(VARIANT_FALSE);
        // MSXML 3 starts with its older pattern language, which lacks functions the queries use,
        // such as string-length and normalize-space.
        SetProperty(L"SelectionLanguage", L"XPath");
        // The prefixes belong to the queries alone. Elements match by namespace URI, so a manifest
        // may use other prefixes or none.
        SetProperty(L"SelectionNamespaces",
                    L"xmlns:asm='urn:schemas-microsoft-com:asm.v1' "
                    L"xmlns:asm3='urn:schemas-microsoft-com:asm.v3' "
                    L"xmlns:compat='urn:schemas-microsoft-com:compatibility.v1' "
                    L"xmlns:ws='http://schemas.microsoft.com/SMI/2005/WindowsSettings'");
        BSTR xml = SysAllocString(Wide(text).c_str());
        VARIANT_BOOL ok = VARIANT_FALSE;
        doc_->loadXML(xml, &ok);
        SysFreeString(xml);
        if (ok == VARIANT_TRUE) return {};
        std::string reason = "not well-formed XML";
        IXMLDOMParseError* error = nullptr;
        if (SUCCEEDED(doc_->get_parseError(&error)) && error) {
            BSTR why = nullptr;
            long line = 0;
            error->get_reason(&why);
            error->get_line(&line);
            if (why) reason += " (line " + std::to_string(line) + ": " + Narrow(why) + ")";
            // Freeing a null BSTR is allowed, so this needs no check when no reason was given.
            SysFreeString(why);
            error->Release();
        }
        return reason;
    }
    // How many nodes the XPath selects.
    long Count(const std::wstring& xpath) {
        BSTR query = SysAllocString(xpath.c_str());
        IXMLDOMNodeList* nodes = nullptr;
        // Stays -1 when the query itself fails, which keeps that apart from 0 for no match. The
        // caller expects 1, so either one fails the case.
        long count = -1;
        if (SUCCEEDED(doc_->selectNodes(query, &nodes)) && nodes) {
            nodes->get_length(&count);
            nodes->Release();
        }
        SysFreeString(query);
        return count;
    }
    // The release needs COM still initialised, so a ComScope has to outlive this object.
    ~ManifestDocument() {
        if (doc_) doc_->Release();
    }

private:
    void SetProperty(const wchar_t* name, const wchar_t* value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(value);
        BSTR n = SysAllocString(name);
        // The call takes the name as a BSTR and the value as a VARIANT. VariantClear frees the
        // value's string along with the VARIANT, while the name is freed by hand.
        doc_->setProperty(n, v);
        SysFreeString(n);
        VariantClear(&v);
    }
    // Null until Load creates the document. Count uses it unchecked, so it may be called only
    // after Load has returned an empty string.
    IXMLDOMDocument2* doc_ = nullptr;
};

// Two suites because their file sets differ: this one runs on every file, ProgramManifest on
// programs alone.
class DeliverableResources : public ::testing::TestWithParam<Deliverable> {};
class ProgramManifest : public ::testing::TestWithParam<Deliverable> {};

TEST(DeliverablesList, TheBuildListsItsDeliverables) {
    EXPECT_FALSE(ListedDeliverables().empty()) << "no deliverables listed in " << JX_DELIVERABLES_LIST;
}

TEST_P(DeliverableResources, ProgramsCarryOneManifestTheLibraryNone) {
    const Deliverable& file = GetParam();
    ResourceImage image(file.Path());
    ASSERT_NE(image.get(), nullptr) << file.Path() << ": cannot be opened for its resources (error " << image.error()
                                    << ")";
    std::map<std::wstring, int> manifests = ResourceNames(image.get(), MAKEINTRESOURCEW(24));
    // The library ends here, since the checks below read the first map entry, which an empty map
    // does not have.
    if (!file.IsProgram()) {
        EXPECT_TRUE(manifests.empty()) << file.Path() << ": a library carries no manifest of its own";
        return;
    }
    ASSERT_EQ(manifests.size(), 1u) << file.Path() << ": manifest resources (exactly one, id 1)";
    EXPECT_EQ(manifests.begin()->first, L"#1") << file.Path() << ": manifest resource id";
    // The map is keyed by name, so id 1 stored under two languages still counts as one entry; only
    // this number would show the second copy.
    EXPECT_EQ(manifests.begin()->second, 1) << file.Path() << ": languages of the manifest resource";
}

// Each element a program's manifest must have, as an XPath that selects exactly one node.
struct ManifestElement {
    // Appears in failure messages only; the xpath alone decides the result.
    const char* field;
    std::wstring xpath;
};

std::vector<ManifestElement> ExpectedManifest(const Deliverable& file) {
    const std::wstring version = [] {
        std::string quad = kVersion;
        for (int dots = static_cast<int>(std::count(quad.begin(), quad.end(), '.')); dots < 3; ++dots) quad += ".0";
        return Wide(quad);
    }();
    const std::wstring arch = file.x86 ? L"x86" : L"amd64";
    // Left open inside the quoted Id; each entry below adds its GUID and the closing quote and
    // bracket.
    const std::wstring os = L"/asm:assembly/compat:compatibility/compat:application/compat:supportedOS[@Id='";
    return {
        {"assemblyIdentity (the program's own: win32, version, architecture)",
         L"/asm:assembly[@manifestVersion='1.0']/asm:assemblyIdentity[@type='win32' and @version='" + version +
             L"' and @processorArchitecture='" + arch + L"' and string-length(@name) > 0]"},
        {"requestedExecutionLevel asInvoker, uiAccess false",
         L"/asm:assembly/asm3:trustInfo/asm3:security/asm3:requestedPrivileges/"
         L"asm3:requestedExecutionLevel[@level='asInvoker' and @uiAccess='false']"},
        {"supportedOS Windows Vista", os + L"{e2011457-1546-43c5-a5fe-008deee3d3f0}']"},
        {"supportedOS Windows 7", os + L"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}']"},
        {"supportedOS Windows 8", os + L"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}']"},
        {"supportedOS Windows 8.1", os + L"{1f676c76-80e1-4239-95bb-83d0f6d0da78}']"},
        {"supportedOS Windows 10 and 11", os + L"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}']"},
        {"dependency on Microsoft.Windows.Common-Controls 6.0.0.0",
         L"/asm:assembly/asm:dependency/asm:dependentAssembly/asm:assemblyIdentity[@type='win32' and "
         L"@name='Microsoft.Windows.Common-Controls' and @version='6.0.0.0' and @processorArchitecture='*' "
         L"and @publicKeyToken='6595b64144ccf1df']"},
        {"dpiAware true (system DPI awareness)",
         L"/asm:assembly/asm3:application/asm3:windowsSettings/ws:dpiAware[normalize-space(.)='true']"},
    };
}

TEST_P(ProgramManifest, DeclaresWhatWindowsNeeds) {
    const Deliverable& file = GetParam();
    ResourceImage image(file.Path());
    ASSERT_NE(image.get(), nullptr) << file.Path() << ": cannot be opened for its resources (error " << image.error()
                                    << ")";
    std::string text = ManifestText(image.get());
    ASSERT_FALSE(text.empty()) << file.Path() << ": no manifest resource (RT_MANIFEST 1)";

    // Declared before manifest, so it is destroyed after it and the document is released while COM
    // is still running.
    ComScope com;
    ManifestDocument manifest;
    std::string problem = manifest.Load(text);
    ASSERT_EQ(problem, "") << file.Path() << ": manifest:\n" << text;
    for (const ManifestElement& element : ExpectedManifest(file)) {
        // Not fatal, so one run reports every element that is missing or doubled.
        EXPECT_EQ(manifest.Count(element.xpath), 1) << file.Path() << ": manifest " << element.field;
    }
}

// One string of the version information's US English, Unicode block; "<missing>" when absent.
std::string VersionString(const std::vector<BYTE>& info, const char* field) {
    // The block name is the language and code page in hexadecimal: 0409 for US English and 04B0,
    // which is 1200, for Unicode. The test below checks that Translation gives the same pair.
    std::wstring path = L"\\StringFileInfo\\040904B0\\" + Wide(field);
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) {
        return "<missing>";
    }
    // The value points into info, hence the copy. The reported length includes the terminator,
    // which the loop below removes so that comparisons match.
    std::wstring text(value, length);
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return Narrow(text);
}

// The build's version as the four 16-bit numbers of the fixed-size part: 7.1 is 7.1.0.0.
void VersionNumbers(DWORD& ms, DWORD& ls) {
    unsigned parts[4] = {0, 0, 0, 0};
    // Parts the version does not have keep their zero, since sscanf stops at the end of the text:
    // 7.1 fills only the first two.
    sscanf(kVersion.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
    // MAKELONG takes the low word first, so the minor number comes before the major: 7.1 gives ms
    // 0x00070001 and ls 0. Each part must fit in 16 bits.
    ms = MAKELONG(parts[1], parts[0]);
    ls = MAKELONG(parts[3], parts[2]);
}

// Checks the numeric part, the Translation entry and then the strings. The pointers VerQueryValueW
// hands out lie inside info, so the buffer must stay alive and unresized to the end of the test.
TEST_P(DeliverableResources, VersionInformationNamesTheFile) {
    const Deliverable& file = GetParam();
    std::wstring path = Wide(file.Path());
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0u) << file.Path() << ": no version information (error " << GetLastError() << ")";
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()))
        << file.Path() << ": version information unreadable (error " << GetLastError() << ")";

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The path "\" asks for the root block, the fixed-size part.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) && fixed)
        << file.Path() << ": no fixed-size version information";
    DWORD ms = 0, ls = 0;
    VersionNumbers(ms, ls);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu) << file.Path() << ": fixed-size signature";
    EXPECT_EQ(fixed->dwFileVersionMS, ms) << file.Path() << ": fixed-size file version (high)";
    EXPECT_EQ(fixed->dwFileVersionLS, ls) << file.Path() << ": fixed-size file version (low)";
    EXPECT_EQ(fixed->dwProductVersionMS, ms) << file.Path() << ": fixed-size product version (high)";
    EXPECT_EQ(fixed->dwProductVersionLS, ls) << file.Path() << ": fixed-size product version (low)";
    // The expected type follows from the file name's extension, through IsProgram.
    EXPECT_EQ(fixed->dwFileType, file.IsProgram() ? DWORD(VFT_APP) : DWORD(VFT_DLL)) << file.Path() << ": file type";

    // The language and code page the strings are filed under.
    WORD* translation = nullptr;
    UINT translationSize = 0;
    // The size is in bytes, and one pair of 16-bit values takes 4, so both elements read below
    // exist.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &translationSize) &&
                translation && translationSize >= 4)
        << file.Path() << ": no Translation";
    EXPECT_EQ(translation[0], 0x0409) << file.Path() << ": Translation language";
    EXPECT_EQ(translation[1], 1200) << file.Path() << ": Translation code page";

    // Looked up by bare file name, so a deliverable and its 32-bit twin must carry the same
    // description.
    auto description = kDescriptions.find(file.name);
    // clang-format off
    const std::pair<const char*, std::string> strings[] = {
        {"CompanyName", kCompanyName},
        {"ProductName", kProductName},
        {"FileVersion", kVersion},
        {"ProductVersion", kVersion},
        {"OriginalFilename", file.name},
        {"InternalName", file.name},
    };
    // clang-format on
    for (const auto& [field, expected] : strings) {
        EXPECT_EQ(VersionString(info, field), expected) << file.Path() << ": " << field;
    }
    std::string got = VersionString(info, "FileDescription");
    if (description != kDescriptions.end()) {
        EXPECT_EQ(got, description->second) << file.Path() << ": FileDescription";
    } else {
        // Both conditions are needed: VersionString marks an absent field with the text
        // "<missing>", which is itself not empty.
        EXPECT_TRUE(got != "<missing>" && !got.empty()) << file.Path() << ": FileDescription";
    }
}

// GoogleTest calls AllFiles while registering the cases, before any test runs, so the deliverables
// list must already exist when the program starts.
INSTANTIATE_TEST_SUITE_P(Deliverables, DeliverableResources, ::testing::ValuesIn(AllFiles()), CaseName);
INSTANTIATE_TEST_SUITE_P(Deliverables, ProgramManifest, ::testing::ValuesIn(AllPrograms()), CaseName);

}  // namespace
