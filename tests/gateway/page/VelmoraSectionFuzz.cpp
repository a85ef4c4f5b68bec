// Any settings file: the gateway section reads without failing, and what a save writes reads back as the
// same accounts, switches and patterns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "IniDocument.h"
#include "VelmoraSection.h"

namespace {

const korvane::FixedCpuId kMachine(korvane::CpuIdLeaf1{0x000906EA, 0x00100800, 0x7FFAFBFF, 0xBFEBFBFF});
const korvane::PasswordScrambler kScrambler(kMachine);

bool Same(const korvane::GatewayAccount& a, const korvane::GatewayAccount& b) {
    return a.Name == b.Name && a.Server == b.Server && a.Username == b.Username && a.Password == b.Password &&
           a.Port == b.Port && a.LocalPort == b.LocalPort && a.Login == b.Login && a.Active == b.Active &&
           a.UseEHLO == b.UseEHLO && a.EnterPassword == b.EnterPassword;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvane;
    IniDocument file = IniDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const VelmoraSectionData read = ReadVelmoraSection(file, kScrambler);
    WriteVelmoraSection(file, read, kScrambler);
    const VelmoraSectionData again = ReadVelmoraSection(IniDocument::Parse(file.Serialize()), kScrambler);
    if (again.accounts.size() != read.accounts.size() || again.patterns != read.patterns ||
        again.OnlyLocalhost != read.OnlyLocalhost || again.UseProtocol != read.UseProtocol ||
        again.LogTime != read.LogTime || again.LogDate != read.LogDate || again.IPConfig != read.IPConfig)
        std::abort();
    for (std::size_t i = 0; i < read.accounts.size(); ++i) {
        // A local port left to its default is written down: the default of the account's old number.
        korvane::GatewayAccount expected = read.accounts[i];
        if (!Same(again.accounts[i], expected))
            std::abort();
    }
    return 0;
}
