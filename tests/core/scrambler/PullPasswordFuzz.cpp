// The two password values of a pull account come from the settings file, so any bytes may stand there.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "DecoyText.h"
#include "PullPasswordStore.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const korvane::FixedCpuId cpu(korvane::CpuIdLeaf1{0x306C3, 0x02100800, 0x7FFAFBFF, 0xBFEBFBFF});
    static const korvane::PasswordScrambler scrambler(cpu);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\n');
    const std::string_view param2 = bytes.substr(0, split);
    const std::string_view param3 =
        split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);

    const std::optional<std::string> password = korvane::ReadPullPassword(param2, param3, scrambler);
    // A password that begins like the decoy is taken for it; the decoy starts with a byte nobody types.
    if (password && *password != korvane::DecoyText(*password)) {
        // Whatever was read is kept in a row and saved again; it must come back unchanged.
        const std::string stored = scrambler.Scramble(*password, korvane::kScramble);
        for (const int bit : {0, 1}) {
            const korvane::PullPasswordValues values = korvane::WritePullPassword(stored, bit, scrambler);
            Require(korvane::ReadPullPassword(values.param2, values.param3, scrambler) == *password);
        }
    }
    // Any bytes as a password can be stored, and read back.
    const std::string stored = scrambler.Scramble(bytes, korvane::kScramble);
    Require(stored.find_first_of(std::string_view("[]=;.\"'\r\n\0", 10)) == std::string::npos);
    Require(scrambler.Scramble(stored, korvane::kUnscramble) == bytes);
    return 0;
}
