#include "tessel/imaging/c_cdecl.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/zlib_api.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace tessel::imaging;

namespace {

std::intptr_t address(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

CallError callError(cCDECL& binder, std::string_view library, int returnType, std::string_view function,
                    std::vector<std::intptr_t> params)
{
    try {
        binder.CallFunc(library, returnType, function, params);
    } catch (const CallError& e) {
        return e;
    }
    ADD_FAILURE() << "no CallError";
    return CallError(0, "", "");
}

const char kAbc[] = "abc";

}  // namespace

TEST(CDeclBinder, CallsCrc32AndKeepsTheBindingForRepeatedCalls)
{
    cCDECL binder;
    const std::vector<std::intptr_t> args{0, address(kAbc), 3};
    EXPECT_EQ(std::get<2>(binder.CallFunc("zlib1.dll", 2, "crc32", args)), std::int32_t(0x352441C2));
    EXPECT_EQ(std::get<2>(binder.CallFunc("ZLIB1.DLL", 2, "crc32", args)), std::int32_t(0x352441C2));
    EXPECT_EQ(binder.libraryLoads(), 1);
    EXPECT_EQ(binder.exportLookups(), 1);
    EXPECT_EQ(binder.LastError(), 0);

    // Other return types cut or widen the same result.
    EXPECT_EQ(std::get<0>(binder.CallFunc("zlib1.dll", 0, "crc32", args)), 0xC2);
    EXPECT_EQ(std::get<3>(binder.CallFunc("zlib1.dll", 3, "crc32", args)).tenThousandths, 0x352441C2);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(binder.CallFunc("zlib1.dll", 6, "crc32", args)));
}

TEST(CDeclBinder, NumberedErrors)
{
    cCDECL binder;
    const std::vector<std::intptr_t> args{0, address(kAbc), 3};

    auto e = callError(binder, "zlib1.dll", 2, "CRC32", args);  // export names keep their case
    EXPECT_EQ(e.number, 0x80040001u);
    EXPECT_EQ(e.source, "cCallFunc2.CallFunc");
    EXPECT_EQ(e.description, "Function not found");
    EXPECT_EQ(callError(binder, "zlib1.dll", 2, "#1", args).number, 0x80040001u);

    binder.CallFunc("zlib1.dll", 2, "crc32", args);
    e = callError(binder, "nosuch.dll", 2, "crc32", args);
    EXPECT_EQ(e.number, 0x80040000u);
    EXPECT_EQ(e.description, "DLL failed load");
    const int loads = binder.libraryLoads();
    EXPECT_EQ(std::get<2>(binder.CallFunc("zlib1.dll", 2, "crc32", args)), std::int32_t(0x352441C2));
    EXPECT_EQ(binder.libraryLoads(), loads);  // the previous library stayed bound

    std::vector<std::intptr_t> sixteen(16, 0);
    sixteen[1] = address(kAbc);
    sixteen[2] = 3;
    EXPECT_EQ(std::get<2>(binder.CallFunc("zlib1.dll", 2, "crc32", sixteen)), std::int32_t(0x352441C2));
    sixteen.push_back(0);
    e = callError(binder, "zlib1.dll", 2, "crc32", sixteen);
    EXPECT_EQ(e.number, 0x80040002u);
    EXPECT_EQ(e.description, "Too many parameters");

    e = callError(binder, "zlib1.dll", 7, "crc32", args);
    EXPECT_EQ(e.number, 0x80040004u);
    EXPECT_EQ(e.source, "cCallFunc2.CallCommon");
    EXPECT_EQ(e.description, "Unknown return type");
}

TEST(CDeclBinder, AvailabilityOverride)
{
    {
        ImagingEnvironment::Override none({.zlib = ZlibAvailability::None});
        EXPECT_FALSE(runtimeExportExists("zlib1.dll", "crc32"));
        EXPECT_FALSE(runtimeExportExists("zlib.dll", "uncompress"));
        EXPECT_FALSE(ZlibApi::find("uncompress"));
        cCDECL binder;
        EXPECT_EQ(callError(binder, "zlib1.dll", 2, "crc32", {0, address(kAbc), 3}).number, 0x80040000u);
    }
    {
        ImagingEnvironment::Override compressOnly({.zlib = ZlibAvailability::CompressOnly});
        EXPECT_FALSE(ZlibApi::find("compress2"));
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
    std::iota(data.begin(), data.end(), std::uint8_t(0));

    for (bool withLevel : {true, false}) {
        std::vector<std::uint8_t> packed(6000);
        unsigned long packedLength = 0;
        const int rc = withLevel ? zlib->compress2(packed, packedLength, data, 9) : zlib->compress(packed, packedLength, data);
        ASSERT_EQ(rc, ZlibApi::kOk);
        ASSERT_LT(packedLength, data.size());
        packed.resize(packedLength);

        std::vector<std::uint8_t> unpacked(data.size());
        unsigned long unpackedLength = 0;
        ASSERT_EQ(zlib->uncompress(unpacked, unpackedLength, packed), ZlibApi::kOk);
        EXPECT_EQ(unpackedLength, data.size());
        EXPECT_EQ(unpacked, data);
    }
    EXPECT_EQ(zlib->crc32(0, std::span(reinterpret_cast<const std::uint8_t*>(kAbc), 3)), 0x352441C2u);
}
