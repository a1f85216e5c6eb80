/*
 * Tests a binder that calls C functions by library and export name or by address, and hands out C
 * entry points for callbacks. Arguments travel as pointer-sized integers, and the result is a
 * variant whose index equals the requested return type: 2 is a 32-bit integer, 6 nothing. A binder
 * keeps its library and export bound between calls, which the tests follow through its load and
 * look-up counters. Failures arrive as CallError with a number, source and description. The last
 * tests reach zlib through ZlibApi and switch its availability.
 */
#include "tessel/imaging/c_cdecl.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/zlib_api.h"

#include "tessel/imaging/c_call_probe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

using namespace tessel::imaging;

namespace {

using Arguments = std::vector<std::intptr_t>;

std::intptr_t address(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// Function pointers do not convert implicitly to const void*, so address() cannot take them.
template <class Function>
std::intptr_t functionAddress(Function* f)
{
    return reinterpret_cast<std::intptr_t>(f);
}

// The error the operation raises; a test failure when it raises none.
CallError raisedBy(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const CallError& e) {
        return e;
    }
    ADD_FAILURE() << "no CallError";
    // The failure above does not end the test, so a value is still needed; number 0 matches none
    // of the error numbers expected below.
    return CallError(0, "", "");
}

const char kProbe[] = C_CALL_PROBE_PATH;
const char kAbc[] = "abc";
// The top bit is clear, so the unsigned CRC reads the same as a signed 32-bit result.
constexpr std::int32_t kCrcOfAbc = 0x352441C2;

Arguments crcOfAbcArguments() { return {0, address(kAbc), 3}; }

}  // namespace

TEST(CDeclBinder, Crc32ThroughCallFuncAndCallPointerKeepsWhatItBound)
{
    cCDECL binder;
    const Arguments args = crcOfAbcArguments();
    EXPECT_EQ(std::get<2>(binder.CallFunc("zlib1.dll", 2, "crc32", args)), kCrcOfAbc);
    EXPECT_EQ(std::get<2>(binder.CallFunc("ZLIB1.DLL", 2, "crc32", args)), kCrcOfAbc);
    EXPECT_EQ(binder.libraryLoads(), 1);
    EXPECT_EQ(binder.exportLookups(), 1);

    // CallPointer unbinds the export, not the library.
    EXPECT_EQ(std::get<2>(binder.CallPointer(2, functionAddress(&::crc32), args)), kCrcOfAbc);
    // The library is still bound, so only the export is looked up again: one load, two look-ups.
    EXPECT_EQ(std::get<2>(binder.CallFunc("zlib1.dll", 2, "crc32", args)), kCrcOfAbc);
    EXPECT_EQ(binder.libraryLoads(), 1);
    EXPECT_EQ(binder.exportLookups(), 2);

    // Export names keep their case, and ELF has no ordinals; a failed look-up leaves nothing bound.
    for (const char* missing : {"CRC32", "#1"}) {
        const auto e = raisedBy([&] { binder.CallFunc("zlib1.dll", 2, missing, args); });
        EXPECT_EQ(e.number, 0x80040001u) << missing;
        EXPECT_EQ(e.source, "cCallFunc2.CallFunc");
        EXPECT_EQ(e.description, "Function not found");
    }
    EXPECT_EQ(std::get<2>(binder.CallFunc("zlib1.dll", 2, "crc32", args)), kCrcOfAbc);
    // Failed look-ups count too: two before, one each for CRC32 and #1, and one to bind crc32
    // again.
    EXPECT_EQ(binder.exportLookups(), 5);
}

TEST(CDeclBinder, LibraryThatDoesNotLoadLeavesThePreviousOneBound)
{
    // A copy of the probe library in the working folder, under a name of its own.
    QTemporaryDir workingFolder;
    const auto copy = std::filesystem::path(workingFolder.path().toStdString()) / "libworking_folder_probe.so";
    std::filesystem::copy_file(kProbe, copy);
    const auto savedFolder = std::filesystem::current_path();
    std::filesystem::current_path(copy.parent_path());
    // Destroyed before workingFolder, which is declared earlier, so the process has left the
    // folder when it is removed, also if an assertion ends the test early.
    struct Restore {
        std::filesystem::path folder;
        ~Restore() { std::filesystem::current_path(folder); }
    } restore{savedFolder};

    cCDECL binder;
    const Arguments args = crcOfAbcArguments();
    binder.CallFunc("zlib1.dll", 2, "crc32", args);
    // Bare names never reach the working folder; an empty name would be the program itself.
    for (const char* name : {"nosuch.dll", "libworking_folder_probe.so", ""}) {
        const auto e = raisedBy([&] { binder.CallFunc(name, 2, "crc32", args); });
        EXPECT_EQ(e.number, 0x80040000u) << name;
        EXPECT_EQ(e.source, "cCallFunc2.CallFunc");
        EXPECT_EQ(e.description, "DLL failed load");
    }
    // Served by what was bound before the three failures. The counters stay at one load and one
    // look-up, so a failed load is not counted.
    EXPECT_EQ(std::get<2>(binder.CallFunc("zlib1.dll", 2, "crc32", args)), kCrcOfAbc);
    EXPECT_EQ(binder.libraryLoads(), 1);
    EXPECT_EQ(binder.exportLookups(), 1);

    // A name with a path loads that very file.
    EXPECT_EQ(std::get<2>(binder.CallFunc(copy.string(), 2, "c_call_probe_fail_with", Arguments{0})), -1);
    EXPECT_EQ(binder.libraryLoads(), 2);
}

TEST(CDeclBinder, SixteenArgumentsArriveInOrderAndSeventeenAreRefused)
{
    // Values wider than 32 bits, so that a cut argument shows.
    Arguments args(16);
    // With 64-bit pointers the first value is 0x0000000100000001. Both halves hold the argument's
    // position, so a lost upper half or a swapped argument is visible.
    for (std::size_t i = 0; i < args.size(); ++i)
        args[i] = (std::intptr_t(i + 1) << (sizeof(std::intptr_t) * 4)) | std::intptr_t(i + 1);
    // Called directly and not through the binder, so it sees the recorded values only if the
    // binder loaded the same library instance this program uses.
    const auto recorded = [] { return Arguments(c_call_probe_recorded(), c_call_probe_recorded() + 16); };

    cCDECL binder;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(binder.CallFunc(kProbe, 6, "c_call_probe_record16", args)));
    EXPECT_EQ(recorded(), args);
    // Reversed, so that the record left by the first call cannot pass for that of the second.
    std::reverse(args.begin(), args.end());
    binder.CallPointer(6, functionAddress(&c_call_probe_record16), args);
    EXPECT_EQ(recorded(), args);

    args.push_back(17);
    const std::pair<std::function<void()>, std::pair<std::uint32_t, const char*>> tooMany[] = {
        {[&] { binder.CallFunc(kProbe, 6, "c_call_probe_record16", args); }, {0x80040002u, "cCallFunc2.CallFunc"}},
        {[&] { binder.CallPointer(6, functionAddress(&c_call_probe_record16), args); },
         {0x80040003u, "cCallFunc2.CallPointer"}},
    };
    for (const auto& [call, expected] : tooMany) {
        const auto e = raisedBy(call);
        EXPECT_EQ(e.number, expected.first);
        EXPECT_EQ(e.source, expected.second);
        EXPECT_EQ(e.description, "Too many parameters");
    }
}

TEST(CDeclBinder, EachReturnTypeIsTakenFromWhereCReturnsIt)
{
    struct Case {
        int returnType;
        const char* function;
        // Holds the type as well as the value: the low 16 bits, 0xCDEF, are -12817 as a signed
        // integer, and Currency takes all 64 bits.
        CallResult expected;
    };
    // The integer types take the low 8, 16, 32 or all 64 bits of one 64-bit result.
    const Case cases[] = {
        {0, "c_call_probe_wide", std::uint8_t(0xEF)},
        {1, "c_call_probe_wide", std::int16_t(std::uint16_t(0xCDEF))},
        {2, "c_call_probe_wide", std::int32_t(std::uint32_t(0x89ABCDEF))},
        {3, "c_call_probe_wide", Currency{0x0123456789ABCDEF}},
        {4, "c_call_probe_single", 1.5f},
        {5, "c_call_probe_double", -2.25},
        {6, "c_call_probe_double", std::monostate{}},
    };
    cCDECL binder;
    for (const auto& c : cases) {
        const CallResult result = binder.CallFunc(kProbe, c.returnType, c.function, {});
        // The return type number doubles as the variant index, so a right value in the wrong
        // alternative fails here.
        EXPECT_EQ(result.index(), std::size_t(c.returnType));
        EXPECT_TRUE(result == c.expected) << "return type " << c.returnType;
    }

    // The neighbours of the valid range 0 to 6. Here the error's source is CallCommon, although
    // the call went through CallFunc.
    for (int unknown : {-1, 7}) {
        const auto e = raisedBy([&] { binder.CallFunc(kProbe, unknown, "c_call_probe_wide", {}); });
        EXPECT_EQ(e.number, 0x80040004u);
        EXPECT_EQ(e.source, "cCallFunc2.CallCommon");
        EXPECT_EQ(e.description, "Unknown return type");
    }
}

TEST(CDeclBinder, LastErrorIsTheErrnoOfTheLatestCall)
{
    cCDECL binder;
    EXPECT_EQ(std::get<2>(binder.CallFunc(kProbe, 2, "c_call_probe_fail_with", Arguments{ERANGE})), -1);
    EXPECT_EQ(binder.LastError(), ERANGE);
    errno = EINVAL;  // cleared before the next call, which leaves errno alone
    binder.CallFunc(kProbe, 2, "c_call_probe_wide", {});
    // 0 shows that neither ERANGE from the first call nor EINVAL from this program is carried
    // over.
    EXPECT_EQ(binder.LastError(), 0);
}

TEST(CDeclBinder, FastCallIsAProperty)
{
    cCDECL binder;
    EXPECT_FALSE(binder.FastCall());
    binder.setFastCall(true);
    EXPECT_TRUE(binder.FastCall());
#if defined(__x86_64__)
    // One C convention: the call is made as without it.
    EXPECT_EQ(std::get<2>(binder.CallFunc("zlib1.dll", 2, "crc32", crcOfAbcArguments())), kCrcOfAbc);
#endif
}

namespace {

std::intptr_t compareInts(std::intptr_t a, std::intptr_t b)
{
    // qsort passes the addresses of two elements, which arrive as integers and are turned back
    // into pointers.
    const int x = *reinterpret_cast<const int*>(a);
    const int y = *reinterpret_cast<const int*>(b);
    // Gives -1, 0 or 1 without a subtraction of the values, which could overflow: -8 against 9 is
    // 0 - 1 = -1.
    return (x > y) - (x < y);
}

std::intptr_t compareIntsDescending(std::intptr_t a, std::intptr_t b) { return compareInts(b, a); }

// Two method lists: list 4 ends with `weigh`, list 6 holds an empty entry, lists 8 and 9 are
// 512 and 511 long. Other lists are empty.
class Scales : public CallbackObject {
public:
    // The span returned is a view and not a copy, so the lists are static and outlive the call.
    std::span<const Method> callbackMethods(int listType) const override
    {
        static const Method kWeighing[] = {static_cast<Method>(&Scales::add), static_cast<Method>(&Scales::weigh)};
        static const Method kWithAHole[] = {nullptr, static_cast<Method>(&Scales::weigh)};
        static const std::vector<Method> kLong(512, static_cast<Method>(&Scales::add));
        switch (listType) {
        case 4: return kWeighing;
        case 6: return kWithAHole;
        case 8: return kLong;
        case 9: return std::span(kLong).first(511);
        default: return {};
        }
    }

    // Adds its arguments to a running total, so that the object called is seen.
    std::intptr_t add(std::span<const std::intptr_t> arguments) noexcept
    {
        total = std::accumulate(arguments.begin(), arguments.end(), total);
        return total;
    }
    // Reads its three arguments as decimal digits, so that their order is seen.
    std::intptr_t weigh(std::span<const std::intptr_t> arguments) noexcept
    {
        // Needs at least three arguments, so it has to be bound with a count of 3 or more.
        return arguments[0] * 100 + arguments[1] * 10 + arguments[2];
    }

    std::intptr_t total = 0;
};

std::vector<int> sortedThroughQsort(cCDECL& binder, std::intptr_t comparator)
{
    std::vector<int> values{5, -3, 9, 0, 7, -8, 2};
    // Base address, element count, element size and comparator, in qsort's order. The sort works
    // in place, so `values` must live through the call.
    const Arguments args{address(values.data()), std::intptr_t(values.size()), sizeof(int), comparator};
    binder.CallFunc("libc.so.6", 6, "qsort", args);
    return values;
}

}  // namespace

TEST(CDeclCallbacks, QsortSortsThroughCdeclEntries)
{
    const std::vector<int> ascending{-8, -3, 0, 2, 5, 7, 9};
    const std::vector<int> descending(ascending.rbegin(), ascending.rend());
    cCDECL binder;
    const std::intptr_t first = binder.CallbackCdecl(functionAddress(&compareInts), 2, 1);
    // Slots 1 and 60 are the lowest and highest accepted, bound here together to different
    // routines.
    const std::intptr_t last = binder.CallbackCdecl(functionAddress(&compareIntsDescending), 2, 60);
    EXPECT_EQ(sortedThroughQsort(binder, first), ascending);
    EXPECT_EQ(sortedThroughQsort(binder, last), descending);

    // A slot bound again keeps its address and calls the new routine.
    EXPECT_EQ(binder.CallbackCdecl(functionAddress(&compareIntsDescending), 2, 1), first);
    EXPECT_EQ(sortedThroughQsort(binder, first), descending);
}

TEST(CDeclCallbacks, ObjectEntriesCallTheMethodCountedFromTheListEnd)
{
    Scales scales;
    cCDECL binder;
    // List 4 is add, weigh, so ordinal 1 is its last entry, weigh, and ordinal 2 is add.
    const std::intptr_t weigh = binder.CallbackObj(4, scales, 3, 1, true, 7);
    const std::intptr_t add = binder.CallbackObj(4, scales, 3, 2, false, 8);
    // 1 * 100 + 2 * 10 + 3 = 123; another order of the arguments would give another number.
    EXPECT_EQ(c_call_probe_call3(weigh, 1, 2, 3), 123);
    EXPECT_EQ(c_call_probe_call3(add, 1, 2, 3), 6);
    EXPECT_EQ(c_call_probe_call3(add, 10, 20, 30), 66);
    // The sum is found in this very object, so the callback does not work on a copy.
    EXPECT_EQ(scales.total, 66);

    // 511 methods are searched; the ordinal 511 is the first of them.
    const std::intptr_t firstOfLong = binder.CallbackObj(9, scales, 3, 511, true, 60);
    // The entry reached is add, so 1 + 1 + 1 goes on top of the 66 from before.
    EXPECT_EQ(c_call_probe_call3(firstOfLong, 1, 1, 1), 69);
}

TEST(CDeclCallbacks, RefusedSlotsCountsAndOrdinals)
{
    Scales scales;
    cCDECL binder;
    // Each pair breaks one limit: slots 0 and 61, then 61 and -1 parameters.
    const std::pair<int, int> invalid[] = {{2, 0}, {2, 61}, {61, 1}, {-1, 1}};  // nParams, nIndex
    for (const auto& [nParams, nIndex] : invalid) {
        auto e = raisedBy([&] { binder.CallbackCdecl(functionAddress(&compareInts), nParams, nIndex); });
        EXPECT_EQ(e.number, 0x80040005u) << nParams << " parameters, slot " << nIndex;
        EXPECT_EQ(e.source, "cCallFunc2.CallbackCdecl");
        EXPECT_EQ(e.description, "Invalid parameter");
        e = raisedBy([&] { binder.CallbackObj(4, scales, nParams, 1, true, nIndex); });
        EXPECT_EQ(e.number, 0x80040006u) << nParams << " parameters, slot " << nIndex;
        EXPECT_EQ(e.source, "cCallFunc2.CallbackObj");
        EXPECT_EQ(e.description, "Invalid parameter");
    }
    EXPECT_NE(binder.CallbackCdecl(functionAddress(&compareInts), 60, 60), 0);

    // Past either end of the list, an empty entry, a list without one, a list too long to search.
    const std::pair<int, int> notFound[] = {{4, 0}, {4, 3}, {4, -1}, {6, 2}, {5, 1}, {8, 1}};  // objType, nOrdinal
    // The slot and the parameter count are valid here, so the ordinal or list is what gets
    // refused. {6, 2} reaches the empty entry, the first of two; {8, 1} would name an existing
    // method, but 512 entries are one over the limit.
    for (const auto& [objType, nOrdinal] : notFound) {
        const auto e = raisedBy([&] { binder.CallbackObj(objType, scales, 3, nOrdinal, true, 1); });
        EXPECT_EQ(e.number, 0x80040007u) << "list " << objType << ", ordinal " << nOrdinal;
        EXPECT_EQ(e.source, "cCallFunc2.CallbackObj");
        EXPECT_EQ(e.description, "Ordinal not found");
    }
}

TEST(CDeclBinder, AvailabilityOverride)
{
    {
        // Lasts until the end of the block and hides zlib from each way of asking: the export
        // check, ZlibApi and the binder, which reports a failed load.
        ImagingEnvironment::Override none({.zlib = ZlibAvailability::None});
        EXPECT_FALSE(runtimeExportExists("zlib1.dll", "crc32"));
        EXPECT_FALSE(runtimeExportExists("zlib.dll", "uncompress"));
        EXPECT_FALSE(ZlibApi::find("uncompress"));
        cCDECL binder;
        EXPECT_EQ(raisedBy([&] { binder.CallFunc("zlib1.dll", 2, "crc32", crcOfAbcArguments()); }).number,
                  0x80040000u);
    }
    {
        ImagingEnvironment::Override compressOnly({.zlib = ZlibAvailability::CompressOnly});
        EXPECT_FALSE(ZlibApi::find("compress2"));
        // Whether zlib is found depends on the export asked for: the search for compress2 fails,
        // this one succeeds.
        auto zlib = ZlibApi::find("compress");
        ASSERT_TRUE(zlib);
        EXPECT_TRUE(zlib->exports("crc32"));
        EXPECT_FALSE(zlib->exports("compress2"));
    }
    EXPECT_TRUE(runtimeExportExists("ZLIB.DLL", "compress2"));
    EXPECT_FALSE(runtimeExportExists("gdiplus.dll", "GdiplusStartup"));
}

TEST(ZlibApi, CompressesAndUncompressesThroughTheBinder)
{
    auto zlib = ZlibApi::find("uncompress");
    ASSERT_TRUE(zlib);
    EXPECT_EQ(zlib->libraryName(), "zlib1.dll");
    std::vector<std::uint8_t> data(5000);
    // Counts from 0 to 255 and wraps round, so the 5000 bytes repeat one pattern and compress
    // well.
    std::iota(data.begin(), data.end(), std::uint8_t(0));

    for (bool withLevel : {true, false}) {
        std::vector<std::uint8_t> packed(6000);
        // zlib's own functions read the buffer size from this length on entry. It starts at 0
        // here, so the wrapper has to take the room from the span.
        unsigned long packedLength = 0;
        const int rc = withLevel ? zlib->compress2(packed, packedLength, data, 9) : zlib->compress(packed, packedLength, data);
        ASSERT_EQ(rc, ZlibApi::kOk);
        // Data merely stored would come out longer than the input, so this shows real compression.
        ASSERT_LT(packedLength, data.size());
        packed.resize(packedLength);

        std::vector<std::uint8_t> unpacked(data.size());
        unsigned long unpackedLength = 0;
        ASSERT_EQ(zlib->uncompress(unpacked, unpackedLength, packed), ZlibApi::kOk);
        EXPECT_EQ(unpackedLength, data.size());
        EXPECT_EQ(unpacked, data);
    }
    // The same checksum as kCrcOfAbc, unsigned this time, again without the terminating zero.
    EXPECT_EQ(zlib->crc32(0, std::span(reinterpret_cast<const std::uint8_t*>(kAbc), 3)), 0x352441C2u);
}
