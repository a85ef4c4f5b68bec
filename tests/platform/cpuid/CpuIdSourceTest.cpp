#include <gtest/gtest.h>
#include <sched.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "CpuIdSource.h"

namespace korvane {
namespace {

#if defined(__i386__) || defined(__x86_64__)

// Runs `body` on each processor this process may use, one at a time, and restores the affinity.
template <typename Body>
void OnEveryAllowedProcessor(Body body) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int visited = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        body(cpu);
        ++visited;
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_GE(visited, 1);
}

TEST(HostCpuId, GivesTheSameValuesOnEveryProcessorOfTheMachine) {
    const std::optional<CpuIdLeaf1> reference = HostCpuId().ReadLeaf1();
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->ebx & 0xFF000000u, 0u);  // the processor number is never part of the key
    OnEveryAllowedProcessor(
        [&](int cpu) { EXPECT_EQ(HostCpuId().ReadLeaf1(), reference) << "processor " << cpu; });
}

// The kernel decodes the same leaf into family, model and stepping; agreeing with it shows that leaf 1
// itself was read, and EAX in its place.
TEST(HostCpuId, EaxCarriesTheSignatureTheKernelReports) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    if (!cpuinfo)
        GTEST_SKIP() << "no /proc/cpuinfo";
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(cpuinfo, line) && !line.empty();) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        fields[name] = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    }
    if (!fields.count("cpu family") || !fields.count("model") || !fields.count("stepping")) {
        GTEST_SKIP() << "the kernel does not report the signature";
    }
    const std::uint32_t eax = HostCpuId().ReadLeaf1()->eax;
    const std::uint32_t baseFamily = (eax >> 8) & 0xF;
    const std::uint32_t family = baseFamily == 0xF ? baseFamily + ((eax >> 20) & 0xFF) : baseFamily;
    const std::uint32_t baseModel = (eax >> 4) & 0xF;
    const std::uint32_t model =
        (baseFamily == 0x6 || baseFamily == 0xF) ? (((eax >> 16) & 0xF) << 4) + baseModel : baseModel;
    EXPECT_EQ(std::to_string(family), fields["cpu family"]);
    EXPECT_EQ(std::to_string(model), fields["model"]);
    EXPECT_EQ(std::to_string(eax & 0xF), fields["stepping"]);
}

#else

TEST(HostCpuId, HasNoValuesWithoutTheInstruction) {
    EXPECT_FALSE(CpuIdSupported());
    EXPECT_EQ(HostCpuId().ReadLeaf1(), std::nullopt);
}

#endif

}  // namespace
}  // namespace korvane
