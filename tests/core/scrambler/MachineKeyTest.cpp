/*
 * Checks how the ten-character machine key is built from the first CPUID leaf. AbsInt turns each
 * register, read as a signed 32-bit value, into its decimal text. MachineKeyFrom joins the four
 * values in EAX, EBX, ECX, EDX order and brings the result to kMachineKeyLength. MachineKey does
 * the same for whatever CPU source it is handed, using kFillerDigit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "MachineKey.h"

namespace korvane {
namespace {

TEST(AbsInt, MakesPositiveExceptTheValueThatHasNoAbsolute) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(AbsInt(0), 0);
    EXPECT_EQ(AbsInt(5), 5);
    EXPECT_EQ(AbsInt(-5), 5);
    EXPECT_EQ(AbsInt(kMax), kMax);
    EXPECT_EQ(AbsInt(-kMax), kMax);
    // The most negative int32 has no positive counterpart, so it comes back unchanged and keeps
    // its minus sign.
    EXPECT_EQ(AbsInt(kMin), kMin);
}

struct KeyCase {
    std::optional<CpuIdLeaf1> leaf1;
    std::string key;
};

TEST(MachineKeyFrom, TakesFillerDigitsOutFromTheLeftThenCutsAndPads) {
    // Worked case: EAX 0x80000000 reads as INT_MIN, so the joined text is "-2147483648000". With
    // the '7' taken out it is 13 characters, and keeping the last ten drops the sign.
    const KeyCase cases[] = {
        {std::nullopt, "7777777777"},                      // no CPUID
        {CpuIdLeaf1{0, 0, 0, 0}, "7777770000"},            // padded in front
        {CpuIdLeaf1{1, 2, 3, 4}, "7777771234"},            // joined EAX, EBX, ECX, EDX
        {CpuIdLeaf1{0x80000000u, 0, 0, 0}, "4483648000"},  // no absolute: the sign is cut off here
        {CpuIdLeaf1{0, 0, 0, 0x80000000u}, "-214483648"},  // ... and stays in the key here
        {CpuIdLeaf1{0x306C3, 0x02100800, 0x7FFAFBFF, 0xBFEBFBFF}, "3105053569"},
        {CpuIdLeaf1{0xA20F10, 0x00000800, 0x7ED8320B, 0x178BFBFF}, "3395049983"},
        {CpuIdLeaf1{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, "7777771111"},  // -1 four times
    };
    for (const KeyCase& c : cases) {
        const std::string key = MachineKeyFrom(c.leaf1, '7');
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(key.size(), kMachineKeyLength);
    }
    EXPECT_EQ(MachineKeyFrom(CpuIdLeaf1{1, 2, 3, 4}, '0'), "0000001234");
}

TEST(MachineKey, IsBuiltFromTheSourcesValuesWithTheProgramsFiller) {
    EXPECT_EQ(MachineKey(FixedCpuId(CpuIdLeaf1{1, 2, 3, 4})),
              MachineKeyFrom(CpuIdLeaf1{1, 2, 3, 4}, kFillerDigit));
    EXPECT_EQ(MachineKey(FixedCpuId(std::nullopt)), std::string(10, kFillerDigit));
    EXPECT_EQ(MachineKey(HostCpuId()).size(), kMachineKeyLength);
    EXPECT_EQ(MachineKey(HostCpuId()), MachineKey(HostCpuId()));
}

}  // namespace
}  // namespace korvane
