// A command file is whatever the user picks, so a line may hold any bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ImportLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto account = korvane::ParseImportLine(line);
    if (!account)
        return 0;
    // A row is made only with all three values, and the options are part of the line as it stands.
    if (account->server.empty() || account->account.empty() || account->password.empty() ||
        line.find(account->options) == std::string_view::npos)
        std::abort();
    return 0;
}
