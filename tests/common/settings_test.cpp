// The settings store: the typed value, access under one root, and the settings operations with
// their choice between the machine root and the user root.
#include "world.h"

#include "settings.h"

#include <cstring>
#include <tuple>

using namespace jxtest;

namespace {

// Scratch key under HKEY_CURRENT_USER for the RegistryAccess tests. Several of them need it absent
// at the start: the counting test expects failure before it creates the key, and the tree test
// expects the key to be gone after its delete.
const char* const kScratchKey = "Software\\VORN\\RegTest";

// Raw value write, so that tests can store what the code under test would never write.
void RawSet(HKEY root, const std::string& key, const std::string& name, DWORD type, const void* bytes, DWORD n) {
    HKEY h;
    // The machine root is addressed through the 32-bit view, the one the settings operations use;
    // the user root needs no view flag. RawType makes the same choice, so both helpers look at the
    // same key.
    const REGSAM view = root == HKEY_LOCAL_MACHINE ? kView32 : 0;
    // A failed ASSERT returns from this helper before h is used, but it does not end the calling
    // test, which goes on and reports its own mismatch as well.
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &h, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(h, name.c_str(), 0, type, static_cast<const BYTE*>(bytes), n), ERROR_SUCCESS);
    RegCloseKey(h);
}

// Gives the stored type as the registry itself reports it, without going through the class under
// test. A key that cannot be opened answers REG_NONE, so a comparison with REG_SZ or REG_DWORD
// also shows that the key is there.
DWORD RawType(HKEY root, const std::string& key, const std::string& name) {
    HKEY h;
    const REGSAM view = root == HKEY_LOCAL_MACHINE ? kView32 : 0;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &h) != ERROR_SUCCESS) return REG_NONE;
    DWORD type = REG_NONE;
    // Null data and size pointers ask for the type alone, so no buffer is needed whatever the
    // value's length.
    RegQueryValueExA(h, name.c_str(), nullptr, &type, nullptr, nullptr);
    RegCloseKey(h);
    return type;
}

// Copies by size and not up to the first zero, so zeros inside the data and at its end take part
// in comparisons. The size is tested first because an empty value has a null Data(), from which no
// string should be built.
std::string Bytes(const jx::RegistryValue& v) {
    return v.GetSize() ? std::string(reinterpret_cast<const char*>(v.Data()), v.GetSize()) : std::string();
}

}  // namespace

// --- RegistryValue ----------------------------------------------------------------------------

// Values in memory only: no clean world is needed.
class RegistryValueTest : public ::testing::Test {};

TEST_F(RegistryValueTest, EmptyValueHasNoTypeAndNoData) {
    jx::RegistryValue v;
    EXPECT_EQ(v.GetType(), (DWORD)REG_NONE);
    EXPECT_EQ(v.GetSize(), 0u);
    EXPECT_EQ(v.Data(), nullptr);
}

// The expected bytes carry an explicit length, since a plain literal would be cut at its first
// zero. Text counts its terminating zero: "abc" takes 4 bytes. A list ends each item with a zero
// and adds one more: a, 0, b, c, 0, 0 makes 6 bytes, and an empty list still takes 2.
TEST_F(RegistryValueTest, SettersStoreTheDocumentedBytes) {
    struct Case {
        const char* what;
        jx::RegistryValue value;
        DWORD type;
        std::string bytes;
    };
    const BYTE bin[] = {1, 0, 2};
    // These two values need a setter call that no constructor in the table makes, so they are
    // built ahead and moved into their rows.
    jx::RegistryValue expand;
    expand.SetString("%APPDATA%", true);
    jx::RegistryValue absent;
    // A null pointer is stored as an empty text, REG_SZ with one zero byte, and does not leave the
    // value without a type.
    absent.SetString(nullptr);
    Case cases[] = {
        {"text", jx::RegistryValue("abc"), REG_SZ, std::string("abc\0", 4)},
        {"empty text", jx::RegistryValue(""), REG_SZ, std::string("\0", 1)},
        {"absent text", std::move(absent), REG_SZ, std::string("\0", 1)},
        {"expandable text", std::move(expand), REG_EXPAND_SZ, std::string("%APPDATA%\0", 10)},
        {"number", jx::RegistryValue((DWORD)0x01020304), REG_DWORD, std::string("\x04\x03\x02\x01", 4)},
        {"bytes", jx::RegistryValue(bin, 3), REG_BINARY, std::string("\x01\x00\x02", 3)},
        {"list", jx::RegistryValue(std::vector<std::string>{"a", "bc"}), REG_MULTI_SZ, std::string("a\0bc\0\0", 6)},
        {"empty list", jx::RegistryValue(std::vector<std::string>{}), REG_MULTI_SZ, std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(c.value.GetSize(), (DWORD)c.bytes.size());
        EXPECT_EQ(Bytes(c.value), c.bytes);
    }
}

// The same four bytes are read under each type, so the type alone decides the answer. "ab" and two
// zeros suit every getter: long enough for a number, exactly the length asked for as binary, and a
// complete one-item list. The pointer column differs from the text column at REG_MULTI_SZ, where
// GetStringPointer answers and GetString refuses.
TEST_F(RegistryValueTest, GettersAnswerOnlyForTheirTypes) {
    struct Case {
        DWORD type;
        bool dword, pointer, text, binary, list;
    };
    const Case cases[] = {
        {REG_NONE, false, false, false, false, false},
        {REG_SZ, false, true, true, false, false},
        {REG_EXPAND_SZ, false, true, true, false, false},
        {REG_LINK, false, true, true, false, false},
        {REG_MULTI_SZ, false, true, false, false, true},
        {REG_BINARY, false, false, false, true, false},
        {REG_RESOURCE_LIST, false, false, false, true, false},
        {REG_FULL_RESOURCE_DESCRIPTOR, false, false, false, true, false},
        {REG_DWORD, true, false, false, false, false},
        {REG_DWORD_BIG_ENDIAN, true, false, false, false, false},
        {REG_QWORD, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        jx::RegistryValue v;
        v.Allocate(4);
        std::memcpy(v.Data(), "ab\0\0", 4);
        // SetType changes the label and leaves the bytes alone, which is what lets one block pass
        // for each type in turn. It comes after Allocate, so the label under test is the last one
        // set.
        v.SetType(c.type);
        DWORD n = 0;
        const char* p = nullptr;
        // The "unchanged" markers here and in the list show that a getter which refuses does not
        // touch its output.
        std::string text = "unchanged";
        BYTE buffer[4];
        std::vector<std::string> list{"unchanged"};
        EXPECT_EQ(v.GetDword(n), c.dword ? 1 : 0);
        EXPECT_EQ(v.GetStringPointer(p), c.pointer ? 1 : 0);
        EXPECT_EQ(v.GetString(text), c.text ? 1 : 0);
        EXPECT_EQ(text, c.text ? "ab" : "unchanged");
        EXPECT_EQ(v.GetBinary(buffer, 4), c.binary ? 1 : 0);
        EXPECT_EQ(v.GetStringList(list), c.list ? 1 : 0);
        EXPECT_EQ(list, c.list ? std::vector<std::string>{"ab"} : std::vector<std::string>{"unchanged"});
    }
}

// Relabelling does not swap bytes. The constructor stores 44 33 22 11, and GetDword gives back
// 0x11223344 as for a plain REG_DWORD; a swap would have given 0x44332211.
TEST_F(RegistryValueTest, BigEndianNumberIsGivenAsStored) {
    jx::RegistryValue v((DWORD)0x11223344);
    v.SetType(REG_DWORD_BIG_ENDIAN);
    DWORD n = 0;
    ASSERT_EQ(v.GetDword(n), 1);
    EXPECT_EQ(n, 0x11223344u);
}

// A type of REG_DWORD is not enough: two bytes cannot fill a DWORD, so the getter answers 0 and
// the earlier 7 stays in n.
TEST_F(RegistryValueTest, ShortNumberBlockIsRefused) {
    jx::RegistryValue v;
    v.Allocate(2);
    v.SetType(REG_DWORD);
    DWORD n = 7;
    EXPECT_EQ(v.GetDword(n), 0);
    EXPECT_EQ(n, 7u);
}

// The length passed must equal the stored size. Of 2, 4 and 3 against a 3-byte value only 3
// succeeds, so a larger buffer is refused just like a smaller one, and nothing is copied on
// refusal.
TEST_F(RegistryValueTest, BinaryNeedsTheExactLength) {
    const BYTE bytes[] = {9, 8, 7};
    jx::RegistryValue v(bytes, 3);
    BYTE out[4] = {0, 0, 0, 0};
    EXPECT_EQ(v.GetBinary(out, 2), 0);
    EXPECT_EQ(v.GetBinary(out, 4), 0);
    EXPECT_EQ(out[0], 0);
    ASSERT_EQ(v.GetBinary(out, 3), 1);
    EXPECT_EQ(std::memcmp(out, bytes, 3), 0);
}

TEST_F(RegistryValueTest, TextWithoutTerminatingZeroEndsAtItsSize) {
    jx::RegistryValue v;
    v.Allocate(3);
    std::memcpy(v.Data(), "xyz", 3);
    v.SetType(REG_SZ);
    std::string text;
    ASSERT_EQ(v.GetString(text), 1);
    EXPECT_EQ(text, "xyz");
    const char* p = nullptr;
    // Reading p as a C string needs a zero right behind the three counted bytes, although GetSize
    // does not count it. Whoever changes how the block is allocated must keep that spare zero, or
    // the pointer would run on past the block.
    ASSERT_EQ(v.GetStringPointer(p), 1);
    EXPECT_STREQ(p, "xyz");  // still ends inside the block
}

// In the nine bytes a, 0, b, 0, 0, c, 0, 0, 0 the zero at offset 4 is an empty text and ends the
// list, so c is not reported. The old content of the output list is replaced, not added to.
TEST_F(RegistryValueTest, TextListStopsAtTheFirstEmptyText) {
    jx::RegistryValue v;
    v.Allocate(9);
    std::memcpy(v.Data(), "a\0b\0\0c\0\0\0", 9);
    v.SetType(REG_MULTI_SZ);
    std::vector<std::string> list{"old"};
    ASSERT_EQ(v.GetStringList(list), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));

    jx::RegistryValue unterminated;
    // The last item may lack its zero: in a, 0, b, c the block's size ends "bc". The list still
    // holds a and b from the first half, so the result also shows that the second read replaces
    // them.
    unterminated.Allocate(4);
    std::memcpy(unterminated.Data(), "a\0bc", 4);
    unterminated.SetType(REG_MULTI_SZ);
    ASSERT_EQ(unterminated.GetStringList(list), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "bc"}));
}

TEST_F(RegistryValueTest, AllocateReplacesAndFreeEmpties) {
    jx::RegistryValue v("long enough text");
    // A smaller Allocate really shrinks the value: the size becomes 5 and does not stay at the
    // length of the earlier text.
    v.Allocate(5);
    EXPECT_EQ(v.GetSize(), 5u);
    // Free drops the bytes but keeps the type. A freed text therefore still answers as an empty
    // text and overwrites the output, whereas a newly built value, being REG_NONE, refuses.
    v.Free();
    EXPECT_EQ(v.GetSize(), 0u);
    EXPECT_EQ(v.Data(), nullptr);
    std::string text = "x";
    EXPECT_EQ(v.GetString(text), 1);  // still REG_SZ: an empty text
    EXPECT_EQ(text, "");
}

// --- RegistryAccess ---------------------------------------------------------------------------

class RegistryAccessTest : public CleanWorld {};

// Writes one value of each kind, then reads each back with the matching reader. The binary value
// has a zero in the middle, so a transfer that treated it as text would lose the 5.
TEST_F(RegistryAccessTest, TypedWritesReadBack) {
    jx::RegistryAccess reg(HKEY_CURRENT_USER);
    ASSERT_EQ(reg.WriteString(kScratchKey, "Text", "hello"), 1);
    ASSERT_EQ(reg.WriteDword(kScratchKey, "Number", 42), 1);
    const BYTE bytes[] = {1, 2, 3, 0, 5};
    ASSERT_EQ(reg.WriteBinary(kScratchKey, "Bytes", bytes, 5), 1);
    ASSERT_EQ(reg.WriteStringList(kScratchKey, "List", {"one", "two"}), 1);

    std::string text;
    EXPECT_EQ(reg.ReadString(kScratchKey, "Text", text), 1);
    EXPECT_EQ(text, "hello");
    // Asks the registry directly, because a matching mistake in the class's own writer and reader
    // would cancel out in a round trip.
    EXPECT_EQ(RawType(HKEY_CURRENT_USER, kScratchKey, "Text"), (DWORD)REG_SZ);
    DWORD n = 0;
    EXPECT_EQ(reg.ReadDword(kScratchKey, "Number", n), 1);
    EXPECT_EQ(n, 42u);
    BYTE out[5] = {};
    EXPECT_EQ(reg.ReadBinary(kScratchKey, "Bytes", out, 5), 1);
    EXPECT_EQ(std::memcmp(out, bytes, 5), 0);
    // The exact-length rule of RegistryValue::GetBinary holds for reads from the registry too: a
    // 5-byte value does not fit a request for 4.
    EXPECT_EQ(reg.ReadBinary(kScratchKey, "Bytes", out, 4), 0);
    std::vector<std::string> list;
    EXPECT_EQ(reg.ReadStringList(kScratchKey, "List", list), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"one", "two"}));
    // Another type reads as a failure and leaves the text alone.
    text = "kept";
    EXPECT_EQ(reg.ReadString(kScratchKey, "Number", text), 0);
    EXPECT_EQ(text, "kept");
}

TEST_F(RegistryAccessTest, MissingKeyOrValueFails) {
    jx::RegistryAccess reg(HKEY_CURRENT_USER);
    jx::RegistryValue v;
    EXPECT_EQ(reg.ReadValue("Software\\VORN\\NoSuchKey", "x", v), 0);
    // Creates the key with a different value, so that the next read fails for want of the value
    // and not of the key.
    RegSet(HKEY_CURRENT_USER, kScratchKey, "present", "1");
    EXPECT_EQ(reg.ReadValue(kScratchKey, "absent", v), 0);
    EXPECT_EQ(v.GetSize(), 0u);
}

TEST_F(RegistryAccessTest, StoredTextWithoutZeroIsReadToItsStoredSize) {
    // Three of the six letters are stored. The byte after them in the literal is d and not a zero,
    // so nothing but the stored size can end the text at abc.
    RawSet(HKEY_CURRENT_USER, kScratchKey, "NoZero", REG_SZ, "abcdef", 3);
    std::string text;
    ASSERT_EQ(jx::RegistryAccess(HKEY_CURRENT_USER).ReadString(kScratchKey, "NoZero", text), 1);
    EXPECT_EQ(text, "abc");
}

TEST_F(RegistryAccessTest, TextStopsAtItsFirstZeroByte) {
    // The six bytes are a, b, 0, c, d and the literal's own zero. Reading ends at offset 2 even
    // though the stored size goes on, so text has two limits, the first zero and the size, and the
    // nearer one counts.
    RawSet(HKEY_CURRENT_USER, kScratchKey, "Inner", REG_SZ, "ab\0cd", 6);
    std::string text;
    ASSERT_EQ(jx::RegistryAccess(HKEY_CURRENT_USER).ReadString(kScratchKey, "Inner", text), 1);
    EXPECT_EQ(text, "ab");
}

// With its zero the value takes 65537 bytes, just past 64 KiB, so a reader with a fixed 64 KiB
// buffer or a 16-bit length would fail here. The distinct first and last letters reveal a lost or
// shifted end.
TEST_F(RegistryAccessTest, SixtyFourKibValueIsReadWhole) {
    std::string big(65536, 'q');
    big[0] = 'A';
    big[65535] = 'Z';
    // The added 1 stores the terminating zero, which std::string does not include in size().
    RawSet(HKEY_CURRENT_USER, kScratchKey, "Big", REG_SZ, big.c_str(), (DWORD)big.size() + 1);
    std::string text;
    ASSERT_EQ(jx::RegistryAccess(HKEY_CURRENT_USER).ReadString(kScratchKey, "Big", text), 1);
    EXPECT_EQ(text.size(), 65536u);
    EXPECT_EQ(text, big);
}

// A name removes that value and leaves its neighbour. A second delete and a delete under a missing
// key both answer 0, so the result tells whether something was removed.
TEST_F(RegistryAccessTest, DeleteEntryRemovesOneValue) {
    jx::RegistryAccess reg(HKEY_CURRENT_USER);
    RegSet(HKEY_CURRENT_USER, kScratchKey, "a", "1");
    RegSet(HKEY_CURRENT_USER, kScratchKey, "b", "2");
    EXPECT_EQ(reg.DeleteEntry(kScratchKey, "a"), 1);
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, kScratchKey, "a"), "<missing>");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, kScratchKey, "b"), "2");
    EXPECT_EQ(reg.DeleteEntry(kScratchKey, "a"), 0);
    EXPECT_EQ(reg.DeleteEntry("Software\\VORN\\NoSuchKey", "a"), 0);
}

// A null name means the key itself with everything below it. The registry's plain delete refuses a
// key that still has subkeys, hence a tree with two branches, one of them three levels deep: the
// delete has to empty it from the bottom up.
TEST_F(RegistryAccessTest, DeleteEntryWithoutNameRemovesTheWholeTree) {
    jx::RegistryAccess reg(HKEY_CURRENT_USER);
    RegSet(HKEY_CURRENT_USER, kScratchKey, "top", "1");
    RegSet(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\A\\A1\\A11", "deep", "1");
    RegSet(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\A\\A2", "v", "1");
    RegSet(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\B", "v", "1");
    // A neighbour under the same parent, to show that the delete ends at the key it was given.
    RegSet(HKEY_CURRENT_USER, "Software\\VORN\\Sibling", "v", "keep");
    EXPECT_EQ(reg.DeleteEntry(kScratchKey, nullptr), 1);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kScratchKey));
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, "Software\\VORN\\Sibling", "v"), "keep");
    EXPECT_EQ(reg.DeleteEntry(kScratchKey, nullptr), 0);
}

// An empty path with a null name would stand for everything under the user root. The call must
// answer 0 and remove nothing, or one blank argument would wipe the user's registry.
TEST_F(RegistryAccessTest, DeleteEntryRefusesToDeleteTheRootItself) {
    jx::RegistryAccess reg(HKEY_CURRENT_USER);
    RegSet(HKEY_CURRENT_USER, kScratchKey, "v", "1");
    EXPECT_EQ(reg.DeleteEntry("", nullptr), 0);
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, kScratchKey, "v"), "1");
    // A key the test did not make itself. It exists in a Wine registry, so this check expects to
    // run under Wine.
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Wine"));
}

// The answer is 0 both for a missing key and for one without content, so 0 alone does not tell the
// two apart. The counts are cleared even then: the starting 9s become 0.
TEST_F(RegistryAccessTest, CountEntriesCountsSubKeysAndValues) {
    jx::RegistryAccess reg(HKEY_CURRENT_USER);
    DWORD keys = 9, values = 9;
    EXPECT_EQ(reg.CountEntries(kScratchKey, keys, values), 0);
    EXPECT_EQ(keys, 0u);
    EXPECT_EQ(values, 0u);

    HKEY h;
    // Uses the registry call directly because RegSet would also store a value, and the key has to
    // stay empty here.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(h);
    EXPECT_EQ(reg.CountEntries(kScratchKey, keys, values), 0);  // present but empty

    RegSet(HKEY_CURRENT_USER, kScratchKey, "a", "1");
    RegSet(HKEY_CURRENT_USER, kScratchKey, "b", "2");
    // The value c lies in the subkey. The expected result of 1 key and 2 values shows that the
    // direct children are counted and not the whole tree.
    RegSet(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\Sub", "c", "3");
    EXPECT_EQ(reg.CountEntries(kScratchKey, keys, values), 1);
    EXPECT_EQ(keys, 1u);
    EXPECT_EQ(values, 2u);
}

TEST_F(RegistryAccessTest, RootHandling) {
    jx::RegistryAccess reg(HKEY_CURRENT_USER);
    EXPECT_EQ(reg.GetRoot(), HKEY_CURRENT_USER);
    // SetRoot hands back the root it replaces, so a caller can put it back later.
    EXPECT_EQ(reg.SetRoot(HKEY_LOCAL_MACHINE), HKEY_CURRENT_USER);
    EXPECT_EQ(reg.GetRoot(), HKEY_LOCAL_MACHINE);
    jx::RegistryAccess copy(reg);
    EXPECT_EQ(copy.GetRoot(), HKEY_LOCAL_MACHINE);
}

TEST_F(RegistryAccessTest, ConnectToThisComputerGivesAWorkingRoot) {
    RegSet(HKEY_CURRENT_USER, kScratchKey, "v", "connected");
    // Declared outside the block so that it outlives the object that made the connection.
    jx::RegistryAccess copy;
    {
        jx::RegistryAccess reg(HKEY_LOCAL_MACHINE);
        // A null computer name connects to this computer. The object starts at the machine root,
        // so reading the user's value afterwards proves that the connected root has taken its
        // place.
        ASSERT_EQ(reg.Connect(nullptr, HKEY_CURRENT_USER), 1);
        EXPECT_NE(reg.GetRoot(), HKEY_LOCAL_MACHINE);
        std::string text;
        EXPECT_EQ(reg.ReadString(kScratchKey, "v", text), 1);
        EXPECT_EQ(text, "connected");
        copy = reg;
    }
    // The connected root lives as long as a copy that uses it.
    std::string text;
    EXPECT_EQ(copy.ReadString(kScratchKey, "v", text), 1);
    EXPECT_EQ(text, "connected");
}

// A connection that fails answers 0 and leaves the object usable at its former root. Taking over
// the new root before the call has succeeded would break this.
TEST_F(RegistryAccessTest, FailedConnectKeepsTheOldRoot) {
    jx::RegistryAccess reg(HKEY_CURRENT_USER);
    EXPECT_EQ(reg.Connect("\\\\no-such-computer-jx", HKEY_LOCAL_MACHINE), 0);
    EXPECT_EQ(reg.GetRoot(), HKEY_CURRENT_USER);
}

namespace {

// Records the walk; stops when told to.
class Recorder : public jx::RegistryAccess {
public:
    explicit Recorder(HKEY root) : RegistryAccess(root) {}
    // One line per callback in the order of the calls, so a whole walk can be compared with a list
    // in one step.
    std::vector<std::string> seen;
    std::string stopAt;  // a value or key name whose callback answers 0

protected:
    // The result of GetString is ignored: a value that is not text is still recorded, with nothing
    // after the equals sign. The line is added before the answer is given, so the item that stops
    // a walk is the last one seen.
    int OnValue(const std::string& path, const std::string& name, const jx::RegistryValue& value, int depth) override {
        std::string text;
        value.GetString(text);
        seen.push_back("V " + std::to_string(depth) + " " + path + " " + name + "=" + text);
        return name == stopAt ? 0 : 1;
    }
    // A key is reported by its own name at its parent's depth, while values come with their full
    // path. The key A is therefore "K 0 A", and the value inside it has depth 1.
    int OnKey(const std::string& name, int depth) override {
        seen.push_back("K " + std::to_string(depth) + " " + name);
        return name == stopAt ? 0 : 1;
    }
};

// One value on each of three levels, with one subkey per level. The order of the walk is thus
// fixed and does not depend on how the registry sorts neighbours.
void MakeWalkTree() {
    RegSet(HKEY_CURRENT_USER, kScratchKey, "top", "t");
    RegSet(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\A", "a", "1");
    RegSet(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\A\\Deep", "d", "2");
}

}  // namespace

// With both flags a key's values come first, then a subkey's name, then the walk inside that
// subkey. The flags choose what is reported and not how deep the walk goes: kValues alone still
// reaches the value in A\Deep, and 0 reports nothing yet succeeds.
TEST_F(RegistryAccessTest, EnumerateWalksValuesAndKeysAsAskedFor) {
    MakeWalkTree();
    struct Case {
        int flags;
        std::vector<std::string> expected;
    };
    const std::string k = kScratchKey;
    // clang-format off
    const Case cases[] = {
        {jx::RegistryAccess::kValues,
         {"V 0 " + k + " top=t", "V 1 " + k + "\\A a=1", "V 2 " + k + "\\A\\Deep d=2"}},
        {jx::RegistryAccess::kKeys, {"K 0 A", "K 1 Deep"}},
        {jx::RegistryAccess::kValues | jx::RegistryAccess::kKeys,
         {"V 0 " + k + " top=t", "K 0 A", "V 1 " + k + "\\A a=1", "K 1 Deep", "V 2 " + k + "\\A\\Deep d=2"}},
        {0, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // A new recorder for each case, because seen is never cleared.
        Recorder walk(HKEY_CURRENT_USER);
        EXPECT_EQ(walk.Enumerate(kScratchKey, c.flags), 1);
        EXPECT_EQ(walk.seen, c.expected);
    }
}

TEST_F(RegistryAccessTest, EnumerateStopsWhenACallbackAnswersZero) {
    MakeWalkTree();
    Recorder byValue(HKEY_CURRENT_USER);
    byValue.stopAt = "a";
    // The stop comes one level down and must still end the outer walk with 0. The three entries
    // are the value top, the key A and the value a; the key Deep is not reached.
    EXPECT_EQ(byValue.Enumerate(kScratchKey, 3), 0);
    EXPECT_EQ(byValue.seen.back(), "V 1 " + std::string(kScratchKey) + "\\A a=1");
    EXPECT_EQ(byValue.seen.size(), 3u);

    Recorder byKey(HKEY_CURRENT_USER);
    byKey.stopAt = "A";
    EXPECT_EQ(byKey.Enumerate(kScratchKey, 3), 0);
    // Two entries, the value top and the key A: answering 0 for a key stops the walk before it
    // enters that key.
    EXPECT_EQ(byKey.seen.size(), 2u);

    // The base class's callbacks answer 0: a plain object stops at the first item.
    jx::RegistryAccess plain(HKEY_CURRENT_USER);
    EXPECT_EQ(plain.Enumerate(kScratchKey, 1), 0);
}

TEST_F(RegistryAccessTest, EnumerateOfAMissingKeyFails) {
    Recorder walk(HKEY_CURRENT_USER);
    // A missing key gives the same 0 as a stopped walk; the empty record tells the two apart.
    EXPECT_EQ(walk.Enumerate("Software\\VORN\\NoSuchKey", 3), 0);
    EXPECT_TRUE(walk.seen.empty());
}

// --- The family's registry view ------------------------------------------------------------------

// The family's installers and 32-bit Office write the machine root through the 32-bit view; the
// settings operations must read and write there, and never in the other half.
class RegistryViewTest : public CleanWorld {
protected:
    const std::string calc = "Software\\VORN\\JXCalc";
};

TEST_F(RegistryViewTest, SettingsAreReadAndWrittenInTheFamilysView) {
    RegSet(HKEY_LOCAL_MACHINE, calc, "Installfolder", "C:\\vorn\\jxcalc", kView32);
    // Stored in the 64-bit half alone under a name of its own. The empty answer for it below
    // therefore shows that a read does not fall back to that half.
    RegSet(HKEY_LOCAL_MACHINE, calc, "Installfolder1", "the other half", kView64);
    EXPECT_EQ(jx::GetProductValue("JXCalc", "Installfolder"), "C:\\vorn\\jxcalc");
    EXPECT_EQ(jx::GetProductValue("JXCalc", "Installfolder1"), "");
    EXPECT_EQ(jx::Settings().RootMode(), 1);

    // Writes through the three kinds of setter, for a product, for the test key and for a software
    // value, since each has its own way to the registry and each must arrive in the 32-bit view.
    jx::SetProductValue("JXCalc", "Installed", "01/02/2026");
    jx::SetTestValue("TamskNoXLA", "1");
    jx::SetSoftwareValue("VORN", "JXCalc", "VersionCtrl", "7.1");
    // The test key is wrapped in std::string so that all three tuples have the same type; a braced
    // list in a range-based for needs that to deduce its element type.
    for (auto [key, name, value] :
         {std::tuple{calc, "Installed", "01/02/2026"}, std::tuple{std::string("Software\\Test"), "TamskNoXLA", "1"},
          std::tuple{calc, "VersionCtrl", "7.1"}}) {
        EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, key, name, kView32), value) << name;
        EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, key, name, kView64), "<missing>") << name;
    }
    EXPECT_EQ(jx::GetSoftwareValue("VORN", "JXCalc", "Installfolder"), "C:\\vorn\\jxcalc");
    // The write test of the root decision leaves no key behind in either view.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\x_10", kView32));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\x_10", kView64));
}

// The same switch is put first in the 64-bit half, where detection ignores it and answers 1, and
// then in the 32-bit half, where the answer becomes 2.
TEST_F(RegistryViewTest, CurrentUserSecurityIsReadInTheFamilysView) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1", kView64);
    EXPECT_EQ(jx::DetectSettingsRoot(), 1) << "the 64-bit half is not where the family's switch lives";
    // Detection must start afresh here, since the settings state can carry an earlier outcome over
    // to later calls.
    jx::ResetSettingsState();
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1", kView32);
    EXPECT_EQ(jx::DetectSettingsRoot(), 2);
}

TEST_F(RegistryViewTest, KeyTreesAreDeletedInsideTheView) {
    RegSet(HKEY_LOCAL_MACHINE, calc + "\\Deep\\Deeper", "v", "1", kView32);
    RegSet(HKEY_LOCAL_MACHINE, calc, "Installfolder", "x", kView32);
    // The same path in the other half. A tree delete that lost the view on its way down would
    // remove this key, or miss the one it was meant for.
    RegSet(HKEY_LOCAL_MACHINE, calc + "\\Deep", "v", "64-bit program's", kView64);
    jx::DeleteProductValue("", "");  // the maker's whole key
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\VORN", kView32));
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, calc + "\\Deep", "v", kView64), "64-bit program's");
}

// The user's Software key is not split into views, so what is written with the default view is
// found through the 64-bit one as well.
TEST_F(RegistryViewTest, UserRootIsTheSameForBothViews) {
    jx::RegistryAccess user(HKEY_CURRENT_USER);
    ASSERT_EQ(user.WriteString(calc, "v", "user"), 1);
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, calc, "v"), "user");
    std::string text;
    EXPECT_EQ(jx::RegistryAccess(HKEY_CURRENT_USER, jx::RegistryView::Native64).ReadString(calc, "v", text), 1);
    EXPECT_EQ(text, "user");
}

// --- Settings operations ----------------------------------------------------------------------

class SettingsTest : public CleanWorld {
protected:
    const std::string vorn = "Software\\VORN";
};

// Root mode 0 means undecided, 1 the machine root and 2 the user root; the tests below use these
// numbers throughout.
TEST_F(SettingsTest, StartsAtTheTurbolizerKeyWithNoRootDecided) {
    EXPECT_EQ(jx::Settings().CurrentKey(), "Software\\VORN\\Lattiform");
    EXPECT_EQ(jx::Settings().RootMode(), 0);
    EXPECT_EQ(jx::Settings().UserSecurity(), 0);
}

TEST_F(SettingsTest, WritableMachineRootTakesTheSettings) {
    EXPECT_EQ(jx::DetectSettingsRoot(), 1);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\x_10"));  // the probe leaves nothing

    // No detection is needed beforehand: the first settings operation decides the root itself and
    // records it, as the mode on the next line shows.
    jx::SetProductValue("JXCalc", "Installfolder", "C:\\VORN\\jxcalc");
    EXPECT_EQ(jx::Settings().RootMode(), 1);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder"), "C:\\VORN\\jxcalc");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn + "\\JXCalc", "Installfolder"), "<missing>");
    EXPECT_EQ(jx::GetProductValue("JXCalc", "Installfolder"), "C:\\VORN\\jxcalc");
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\x_10"));
}

// Another program's probe key (an earlier version's, under the one name all shared) neither
// disturbs the test nor is taken away from that program while it may still be reading it.
TEST_F(SettingsTest, AnotherProgramsProbeKeyDoesNotDisturbTheTest) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\x_10", "x", "left by another program");
    EXPECT_EQ(jx::DetectSettingsRoot(), 1);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, "Software\\x_10", "x"), "left by another program");
}

// Checks the test tool and not the product: the tests that rely on a refused machine root prove
// nothing unless ReadOnlyMachineRoot blocks every way of writing tried here while reads still
// work.
TEST_F(SettingsTest, HarnessReadOnlyMachineRootRefusesWritesButNotReads) {
    RegSet(HKEY_LOCAL_MACHINE, vorn, "present", "m");
    // The programs call the registry's wide forms (common/wide.h): those are the guarded ones.
    const std::wstring wideVorn(vorn.begin(), vorn.end());  // ASCII
    HKEY openedBefore = nullptr;
    // Opened with full access before the guard exists, to test further down whether rights granted
    // earlier get round it.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideVorn.c_str(), 0, KEY_ALL_ACCESS | kView32, &openedBefore),
              ERROR_SUCCESS);
    {
        // The guard works for the lifetime of this object. The block ends it, and the write after
        // the block succeeds again.
        ReadOnlyMachineRoot readOnly;
        HKEY h = nullptr;
        // Both views refuse, the family's 32-bit one above all.
        for (REGSAM view : {kView32, kView64}) {
            EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\VORN\\New", 0, nullptr, 0, KEY_WRITE | view,
                                      nullptr, &h, nullptr),
                      ERROR_ACCESS_DENIED);
            EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideVorn.c_str(), 0, KEY_SET_VALUE | view, &h),
                      ERROR_ACCESS_DENIED);
            EXPECT_EQ(RegDeleteKeyExW(HKEY_LOCAL_MACHINE, wideVorn.c_str(), view, 0), ERROR_ACCESS_DENIED);
        }
        // A key opened for writing before still refuses: the check goes by where the key lies.
        const wchar_t text[] = L"x";
        // The size is in bytes and includes the terminating zero, as the registry expects for
        // text.
        EXPECT_EQ(RegSetValueExW(openedBefore, L"probe", 0, REG_SZ, (const BYTE*)text, sizeof text),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(RegDeleteValueW(openedBefore, L"present"), ERROR_ACCESS_DENIED);
        EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, wideVorn.c_str()), ERROR_ACCESS_DENIED);
        EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn, "present"), "m");
        // The user root is untouched.
        jx::RegistryAccess user(HKEY_CURRENT_USER);
        EXPECT_EQ(user.WriteString(vorn, "probe", "u"), 1);
        // Ties the guard to the code under test: the class must see the refusal and answer 0,
        // which the choice of root depends on.
        EXPECT_EQ(jx::RegistryAccess(HKEY_LOCAL_MACHINE).WriteString(vorn, "probe", "x"), 0);
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\VORN\\New"));
    }
    EXPECT_EQ(jx::RegistryAccess(HKEY_LOCAL_MACHINE).WriteString(vorn, "probe", "x"), 1);
    RegCloseKey(openedBefore);
}

// With the machine root closed to writing, the first write chooses the user root and records mode
// 2. The value is stored there alone, and the read that follows finds it there.
TEST_F(SettingsTest, ReadOnlyMachineRootSendsSettingsToTheUserRoot) {
    ReadOnlyMachineRoot readOnly;
    jx::SetProductValue("JXPivot", "Installfolder", "D:\\vorn\\jxpivot");
    EXPECT_EQ(jx::Settings().RootMode(), 2);
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn + "\\JXPivot", "Installfolder"), "D:\\vorn\\jxpivot");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn + "\\JXPivot", "Installfolder"), "<missing>");
    EXPECT_EQ(jx::GetProductValue("JXPivot", "Installfolder"), "D:\\vorn\\jxpivot");
}

TEST_F(SettingsTest, UserValueHidesTheMachineValue) {
    RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXChart", "Installfolder", "machine");
    RegSet(HKEY_CURRENT_USER, vorn + "\\JXChart", "Installfolder", "user");
    ReadOnlyMachineRoot readOnly;
    EXPECT_EQ(jx::GetProductValue("JXChart", "Installfolder"), "user");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn + "\\JXChart", "Installfolder"), "user");
}

TEST_F(SettingsTest, PausingAtTheUserRootIsNotUndoneByTheMachineRoot) {
    // Installed with the machine root writable; later the machine root refuses writes.
    RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder", "C:\\data\\vorn\\jxcalc");
    ReadOnlyMachineRoot readOnly;
    // This first read at the user root also copies the folder there, so the pause below replaces a
    // copy that already exists.
    const std::string folder = jx::GetProductValue("JXCalc", "Installfolder");
    ASSERT_EQ(folder, "C:\\data\\vorn\\jxcalc");
    jx::SetProductValue("JXCalc", "Installfolder", "");  // pause
    jx::SetProductValue("JXCalc", "Installfolder1", folder);
    // The empty text counts as a present value and hides the machine's folder. If an empty value
    // fell back to the machine root, the pause would be undone by the very next read.
    EXPECT_EQ(jx::GetProductValue("JXCalc", "Installfolder"), "");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn + "\\JXCalc", "Installfolder"), "");
    // The alternate read finds Installfolder empty and takes Installfolder1, so the folder of a
    // paused product is not lost.
    EXPECT_EQ(jx::GetProductValueOrAlternate("JXCalc", "Installfolder"), folder);
}

// What a read at the user root answers, and what the user root holds afterwards, for each kind of
// value at either root. Missing: no value; Number: a REG_DWORD.
struct UserRootReadCase {
    const char* name;
    const char* user;     // nullptr missing, "#" a number, else the text
    const char* machine;  // the same
    const char* read;
    const char* userAfter;  // RegGet's answer ("<missing>" when none); "#" still the number
};

// Makes GoogleTest print a case by its name in a failure message and not as raw bytes. It must
// stay in the namespace of the struct, where the lookup finds it.
void PrintTo(const UserRootReadCase& c, std::ostream* out) { *out << c.name; }

// Takes its world from SettingsTest and its row from the parameter, so each row runs as a test of
// its own.
class UserRootRead : public SettingsTest, public ::testing::WithParamInterface<UserRootReadCase> {};

// A text at the user root answers, even an empty one. Otherwise the machine's text answers, and it
// is copied to the user root unless it is empty. For example, a number at the user root with
// "machine" at the machine root reads "machine" and leaves that text in place of the number.
TEST_P(UserRootRead, AnswersAndCopiesAsTheRuleSays) {
    const UserRootReadCase& c = GetParam();
    const std::string key = vorn + "\\JXChart";
    // A null pointer stores nothing, which is the missing case, while "" stores an empty text; the
    // two must stay distinct because they read differently.
    auto seed = [&](HKEY root, const char* value) {
        if (!value) return;
        if (std::string(value) == "#") RegSetDword(root, key, "Installfolder", 1);
        else RegSet(root, key, "Installfolder", value);
    };
    seed(HKEY_CURRENT_USER, c.user);
    seed(HKEY_LOCAL_MACHINE, c.machine);
    // Comes after the seeding, since the machine root could not be filled once it refuses writes.
    ReadOnlyMachineRoot readOnly;
    EXPECT_EQ(jx::GetProductValue("JXChart", "Installfolder"), c.read);
    if (std::string(c.userAfter) == "#") {
        // For a number the type alone is compared: it shows that the value was not overwritten
        // with text.
        EXPECT_EQ(RawType(HKEY_CURRENT_USER, key, "Installfolder"), (DWORD)REG_DWORD);
    } else {
        EXPECT_EQ(RegGet(HKEY_CURRENT_USER, key, "Installfolder"), c.userAfter);
        if (std::string(c.userAfter) != "<missing>") {
            // A copied value must be plain text, in particular where it took the place of a
            // number.
            EXPECT_EQ(RawType(HKEY_CURRENT_USER, key, "Installfolder"), (DWORD)REG_SZ);
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Settings, UserRootRead,
    ::testing::Values(
        UserRootReadCase{"MachineTextIsCopiedOnFirstRead", nullptr, "C:\\m\\vorn\\jxchart", "C:\\m\\vorn\\jxchart",
                         "C:\\m\\vorn\\jxchart"},
        UserRootReadCase{"EmptyMachineValueIsNotCopied", nullptr, "", "", "<missing>"},
        UserRootReadCase{"MissingEverywhereStaysMissing", nullptr, nullptr, "", "<missing>"},
        UserRootReadCase{"MachineNumberReadsEmptyAndIsNotCopied", nullptr, "#", "", "<missing>"},
        UserRootReadCase{"UserTextHidesTheMachine", "user", "machine", "user", "user"},
        UserRootReadCase{"EmptyUserTextHidesTheMachine", "", "machine", "", ""},
        UserRootReadCase{"UserNumberFallsBackAndIsReplaced", "#", "machine", "machine", "machine"},
        UserRootReadCase{"UserNumberStaysWhenTheMachineIsEmpty", "#", "", "", "#"}),
    [](const ::testing::TestParamInfo<UserRootReadCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SettingsTest, MachineRootChangeAfterAnEmptyReadReachesTheUser) {
    // A paused product as an administrator left it; this user's program reads it ...
    RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder", "");
    {
        ReadOnlyMachineRoot readOnly;
        // The empty answer must not be copied to the user root. As an empty text there it would
        // hide the folder that the administrator stores next.
        EXPECT_EQ(jx::GetProductValue("JXCalc", "Installfolder"), "");
    }
    // ... then the administrator activates it again, and this user sees it.
    RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder", "C:\\data\\vorn\\jxcalc");
    ReadOnlyMachineRoot readOnly;
    EXPECT_EQ(jx::GetProductValue("JXCalc", "Installfolder"), "C:\\data\\vorn\\jxcalc");
}

TEST_F(SettingsTest, ValueMissingAtBothRootsReadsEmptyAndIsNotCreated) {
    ReadOnlyMachineRoot readOnly;
    EXPECT_EQ(jx::GetProductValue("JXZevi", "Installfolder"), "");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn + "\\JXZevi", "Installfolder"), "<missing>");
}

TEST_F(SettingsTest, UserRootStaysOnceChosen) {
    {
        ReadOnlyMachineRoot readOnly;
        EXPECT_EQ(jx::DetectSettingsRoot(), 2);
        // Called for its effect on the state and not for its answer: a settings operation records
        // the root decision.
        jx::GetProductValue("JXCalc", "x");
        EXPECT_EQ(jx::Settings().RootMode(), 2);
    }
    // The machine root is writable again, but the answer stays for the rest of the program.
    jx::SetProductValue("JXCalc", "Installfolder", "user-side");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn + "\\JXCalc", "Installfolder"), "user-side");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder"), "<missing>");
}

TEST_F(SettingsTest, RedetectReadsWithAFreshRootDecision) {
    RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXViruv", "Installfolder", "machine-side");
    RegSet(HKEY_CURRENT_USER, vorn + "\\JXViruv", "Installfolder", "user-side");
    // Stands in for an earlier choice without the need to refuse any write, so the machine root is
    // writable when the redetecting read runs.
    jx::Settings().RecordRootDecision(2);  // an earlier user-root answer
    // The recorded user root is dropped and the root tested again; as it is writable, the
    // machine's value answers. An ordinary read would have kept to the user root.
    EXPECT_EQ(jx::GetProductValueRedetect("JXViruv", "Installfolder"), "machine-side");
    EXPECT_EQ(jx::Settings().RootMode(), 0);
    {
        ReadOnlyMachineRoot readOnly;
        EXPECT_EQ(jx::GetProductValueRedetect("JXViruv", "Installfolder"), "user-side");
        EXPECT_EQ(jx::Settings().RootMode(), 0);  // not even this call's user-root answer stays
    }
    // With no decision left behind, an ordinary read makes its own, and the machine root is
    // writable again. Had the 2 from inside the block stayed, this would read "user-side".
    EXPECT_EQ(jx::GetProductValue("JXViruv", "Installfolder"), "machine-side");
}

TEST_F(SettingsTest, CurrentUserSecuritySendsEverythingToTheUserRootForGood) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1");
    EXPECT_EQ(jx::DetectSettingsRoot(), 2);
    // The switch is remembered apart from the root mode, so clearing the mode does not clear it.
    EXPECT_EQ(jx::Settings().UserSecurity(), 1);
    // Gone from the registry, still in force; not even a redetect undoes it.
    DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\Test");
    jx::SetProductValue("", "AutoPause", "0");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn, "AutoPause"), "0");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn, "AutoPause"), "<missing>");
    // Drops the root mode alone. Although the switch is gone from the registry and the machine
    // root is writable, detection still answers 2 because of the remembered switch.
    jx::Settings().ForgetRootDecision();
    EXPECT_EQ(jx::DetectSettingsRoot(), 2);
    RegSet(HKEY_CURRENT_USER, vorn + "\\JXViruv", "Installfolder", "user");
    RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXViruv", "Installfolder", "machine");
    // The same layout reads from the machine root in the redetect test above; here the remembered
    // switch sends it to the user root.
    EXPECT_EQ(jx::GetProductValueRedetect("JXViruv", "Installfolder"), "user");
}

// The switch counts as on for "2" and as off for "0", an empty text and "yes", so it goes by a
// number other than zero and not by mere presence. In the last row a "1" at the user root has no
// effect.
TEST_F(SettingsTest, CurrentUserSecurityIsReadOnlyAtTheMachineRoot) {
    struct Case {
        HKEY root;
        const char* value;
        int expectedRoot;
    };
    // clang-format off
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, "0", 1},
        {HKEY_LOCAL_MACHINE, "", 1},
        {HKEY_LOCAL_MACHINE, "yes", 1},
        {HKEY_LOCAL_MACHINE, "2", 2},
        {HKEY_CURRENT_USER, "1", 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DeleteWorldKeys();
        // Needed for each row, because a switch once seen stays in force after its value is
        // deleted and would decide every later row.
        jx::ResetSettingsState();
        RegSet(c.root, "Software\\Test", "CurrentUserSecurity", c.value);
        EXPECT_EQ(jx::DetectSettingsRoot(), c.expectedRoot);
    }
}

// A number is not turned into text: a stored 5 reads as an empty text and not as "5".
TEST_F(SettingsTest, NumberValueReadsAsEmptyText) {
    RegSetDword(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder", 5);
    EXPECT_EQ(jx::GetProductValue("JXCalc", "Installfolder"), "");
    EXPECT_EQ(jx::GetProductValueOrAlternate("JXCalc", "Installfolder"), "");
    RegSetDword(HKEY_LOCAL_MACHINE, "Software\\Test", "Office12Flag", 1);
    EXPECT_EQ(jx::GetTestValue("Office12Flag"), "");
    // The flag is taken from the value's text, so a stored REG_DWORD of 1 still gives 0.
    EXPECT_EQ(jx::GetOffice12Flag(), 0);
}

TEST_F(SettingsTest, MakerKeyIsTheProductWithTheEmptyName) {
    // The empty product name gives the maker's key without a trailing backslash.
    EXPECT_EQ(jx::ProductKeyPath(""), "Software\\VORN");
    EXPECT_EQ(jx::ProductKeyPath("JXZevi"), "Software\\VORN\\JXZevi");
    RegSet(HKEY_LOCAL_MACHINE, vorn, "AutoPackage", "JXCalc");
    EXPECT_EQ(jx::GetProductValue("", "AutoPackage"), "JXCalc");
    jx::SetProductValue("", "ReturnFile", "");
    // Writing an empty text creates the value; RegGet would answer "<missing>" if the write had
    // been taken as a delete.
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn, "ReturnFile"), "");
}

TEST_F(SettingsTest, DeletingTheMakersKeyTakesEveryProductKey) {
    jx::SetProductValue("", "AutoPause", "1");
    jx::SetProductValue("JXFormat", "Installfolder", "a");
    jx::SetProductValue("JXViruv", "Installfolder", "b");
    // A level below a product key, so that the delete has to go deeper than the products
    // themselves.
    RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXViruv\\Deeper", "v", "c");
    jx::DeleteProductValue("", "");
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, vorn));
    // The parent must survive: the delete starts at the maker's key and not above it.
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software"));
}

TEST_F(SettingsTest, DeleteProductValueTakesOneValueOrOneProductKey) {
    jx::SetProductValue("JXCalc", "Installfolder", "a");
    jx::SetProductValue("JXCalc", "Installfolder1", "b");
    jx::SetProductValue("JXChart", "Installfolder", "c");
    jx::DeleteProductValue("JXCalc", "Installfolder1");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder1"), "<missing>");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder"), "a");
    // An empty value name widens the delete from one value to the whole product key. A caller that
    // passes a name which may be empty has to allow for that.
    jx::DeleteProductValue("JXCalc", "");
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc"));
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn + "\\JXChart", "Installfolder"), "c");
}

TEST_F(SettingsTest, DeleteGoesToTheChosenRoot) {
    RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder", "machine");
    RegSet(HKEY_CURRENT_USER, vorn + "\\JXCalc", "Installfolder", "user");
    ReadOnlyMachineRoot readOnly;
    jx::DeleteProductValue("JXCalc", "Installfolder");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn + "\\JXCalc", "Installfolder"), "<missing>");
    // The machine's value remains, so by the rule in the UserRootRead table a later read at the
    // user root would find it again and copy it back.
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder"), "machine");
}

// The alternate read looks at Installfolder1 when Installfolder is empty, and as soon as
// Installfolder has text again that one wins, though the second value is still stored.
TEST_F(SettingsTest, PausedProductFallsBackToTheSecondFolderValue) {
    jx::SetProductValue("JXPivot", "Installfolder", "");
    jx::SetProductValue("JXPivot", "Installfolder1", "C:\\x\\vorn\\jxpivot");
    EXPECT_EQ(jx::GetProductValue("JXPivot", "Installfolder"), "");
    EXPECT_EQ(jx::GetProductValueOrAlternate("JXPivot", "Installfolder"), "C:\\x\\vorn\\jxpivot");
    jx::SetProductValue("JXPivot", "Installfolder", "active");
    EXPECT_EQ(jx::GetProductValueOrAlternate("JXPivot", "Installfolder"), "active");
}

TEST_F(SettingsTest, LegacyZadavoKeyFallsBackAndMovesTheCurrentKey) {
    jx::SetProductValue("JXFormat", "Installfolder", "C:\\vorn\\jxformat");
    // Sets a known starting point that differs from both product keys, so that a moved current key
    // can be recognised.
    jx::Settings().SelectKey("Software\\VORN\\Lattiform");
    EXPECT_EQ(jx::GetProductValue("Sumora", "Installfolder"), "C:\\vorn\\jxformat");
    // The fallback leaves the current key at JXFormat, so later current-key operations work there.
    // This is the exception to the rule that reads restore the current key.
    EXPECT_EQ(jx::Settings().CurrentKey(), "Software\\VORN\\JXFormat");
}

// The counterpart to the test above: when Sumora has its own value, or when neither key has one,
// the current key comes back unchanged. With both present Sumora's value wins.
TEST_F(SettingsTest, LegacyZadavoKeyRestoresTheCurrentKeyOtherwise) {
    struct Case {
        const char* sumora;  // nullptr: missing
        const char* jxformat;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, ""},
        {"old-folder", "new-folder", "old-folder"},
        {"old-folder", nullptr, "old-folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        DeleteWorldKeys();
        // Clearing the registry is not enough, as the settings state also holds the current key
        // and the root decision from the previous row.
        jx::ResetSettingsState();
        if (c.sumora) RegSet(HKEY_LOCAL_MACHINE, vorn + "\\Sumora", "Installfolder", c.sumora);
        if (c.jxformat) RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXFormat", "Installfolder", c.jxformat);
        jx::Settings().SelectKey("Software\\VORN\\Lattiform");
        EXPECT_EQ(jx::GetProductValue("Sumora", "Installfolder"), c.expected);
        EXPECT_EQ(jx::Settings().CurrentKey(), "Software\\VORN\\Lattiform");
    }
}

TEST_F(SettingsTest, KeyOperationsRestoreTheCurrentKey) {
    // No such key is created here: the current key is a remembered path and is restored whether or
    // not it exists.
    const std::string before = "Software\\VORN\\Somewhere";
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*run)();
    };
    const Case cases[] = {
        {"GetKeyValue", [] { jx::GetKeyValue("Software\\Other", "v"); }},
        {"GetProductValue", [] { jx::GetProductValue("JXCalc", "v"); }},
        {"GetProductValueOrAlternate", [] { jx::GetProductValueOrAlternate("JXCalc", "v"); }},
        {"SetProductValue", [] { jx::SetProductValue("JXCalc", "v", "1"); }},
        {"DeleteProductValue", [] { jx::DeleteProductValue("JXCalc", "v"); }},
        {"GetProductValueRedetect", [] { jx::GetProductValueRedetect("JXCalc", "v"); }},
        {"GetTestValue", [] { jx::GetTestValue("v"); }},
        {"SetTestValue", [] { jx::SetTestValue("v", "1"); }},
        {"GetOffice12Flag", [] { jx::GetOffice12Flag(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Selected again for each row, so one operation that fails to restore the key does not
        // make the following rows fail too.
        jx::Settings().SelectKey(before);
        c.run();
        EXPECT_EQ(jx::Settings().CurrentKey(), before);
    }
}

// Writes, reads and deletes without naming a key; the path comes from SelectKey. The check through
// RegGet and the one through GetKeyValue confirm that the value lies under that path.
TEST_F(SettingsTest, CurrentKeyOperationsUseTheCurrentKey) {
    jx::Settings().SelectKey("Software\\VORN\\Lattiform");
    EXPECT_EQ(jx::SetCurrentKeyValue("JXGP", "1"), 1);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn + "\\Lattiform", "JXGP"), "1");
    EXPECT_EQ(jx::GetCurrentKeyValue("JXGP"), "1");
    EXPECT_EQ(jx::GetKeyValue("Software\\VORN\\Lattiform", "JXGP"), "1");
    EXPECT_EQ(jx::DeleteCurrentKeyValue("JXGP"), 1);
    EXPECT_EQ(jx::GetCurrentKeyValue("JXGP"), "");
    EXPECT_EQ(jx::DeleteCurrentKeyValue("NoSuchValue"), 1);  // failures are not reported
    // An empty name deletes the whole current key, as the check on the next line shows.
    EXPECT_EQ(jx::DeleteCurrentKeyValue(""), 1);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, vorn + "\\Lattiform"));
}

TEST_F(SettingsTest, TestKeyValues) {
    jx::SetTestValue("TamskNoXLA", "1");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, "Software\\Test", "TamskNoXLA"), "1");
    EXPECT_EQ(jx::GetTestValue("TamskNoXLA"), "1");
    struct Case {
        const char* text;
        int number;
    };
    // The text is read as its leading digits: "7x" gives 7, while "x7" and an empty text give 0.
    const Case cases[] = {{"0", 0}, {"1", 1}, {"12", 12}, {"7x", 7}, {"x7", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        jx::SetTestValue("Office12Flag", c.text);
        EXPECT_EQ(jx::GetOffice12Flag(), c.number);
    }
}

TEST_F(SettingsTest, SoftwareValuesAlwaysUseTheMachineRoot) {
    // The switch that sends the other settings to the user root is turned on, to show that the
    // software values do not follow it.
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1");
    EXPECT_EQ(jx::SetSoftwareValue("VORN", "JXCalc", "Installfolder", "m"), 1);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn + "\\JXCalc", "Installfolder"), "m");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn + "\\JXCalc", "Installfolder"), "<missing>");
    EXPECT_EQ(jx::GetSoftwareValue("VORN", "JXCalc", "Installfolder"), "m");
    // An empty product name addresses the maker's key itself, as it does for the product values.
    EXPECT_EQ(jx::SetSoftwareValue("VORN", "", "AutoPause", "3"), 1);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, vorn, "AutoPause"), "3");
    EXPECT_EQ(jx::GetSoftwareValue("VORN", "", "AutoPause"), "3");
    EXPECT_EQ(jx::GetSoftwareValue("VORN", "", "Missing"), "");
    // Present at the user root alone; the empty answer shows that the read has no fallback in that
    // direction.
    RegSet(HKEY_CURRENT_USER, vorn, "OnlyUser", "u");
    EXPECT_EQ(jx::GetSoftwareValue("VORN", "", "OnlyUser"), "");
}

TEST_F(SettingsTest, SoftwareWriteToAReadOnlyMachineRootIsNotReported) {
    ReadOnlyMachineRoot readOnly;
    // The answer is 1 although nothing was stored. A caller that must know whether the write took
    // effect has to read the value back, and the value is not diverted to the user root either.
    EXPECT_EQ(jx::SetSoftwareValue("VORN", "JXCalc", "v", "x"), 1);
    EXPECT_EQ(jx::GetSoftwareValue("VORN", "JXCalc", "v"), "");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, vorn + "\\JXCalc", "v"), "<missing>");
}

// The switch is the value PatchBug in whichever key is current at the time of the call, so
// selecting another key turns the boxes on or off.
TEST_F(SettingsTest, PatchBugMessageFollowsTheCurrentKeysSwitch) {
    jx::Settings().SelectKey("Software\\VORN\\JXViruv");
    jx::PatchBugMessage("step", "1");  // no switch: no box
    EXPECT_TRUE(Boxes().shown().empty());

    RegSet(HKEY_LOCAL_MACHINE, vorn + "\\JXViruv", "PatchBug", "2");
    // One answer is queued for each of the two boxes expected below.
    Boxes().Answer(IDOK);
    Boxes().Answer(IDOK);
    jx::PatchBugMessage("Installfolder", "C:\\x");
    // Without a second argument the text is shown alone, with no equals sign.
    jx::PatchBugMessage("reached");
    ASSERT_EQ(Boxes().shown().size(), 2u);
    EXPECT_EQ(Boxes().shown()[0].text, "Installfolder = C:\\x");
    EXPECT_EQ(Boxes().shown()[0].caption, "JXTest");
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
    EXPECT_EQ(Boxes().shown()[1].text, "reached");

    // Another current key without the switch shows nothing.
    jx::Settings().SelectKey("Software\\VORN\\JXCalc");
    jx::PatchBugMessage("quiet", "1");
    // The list keeps the earlier boxes, so an unchanged count of 2 means that the last call showed
    // none.
    EXPECT_EQ(Boxes().shown().size(), 2u);
}
