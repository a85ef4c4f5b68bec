// A message header from outside: the chosen addresses can never carry anything that would change the
// SMTP dialogue, and what is sent holds no bare CR or LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "HeaderScan.h"
#include "SmtpLineEncoder.h"

namespace {

void CheckAddress(const std::string& address) {
    if (address.size() > 80)
        std::abort();
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 128 || c == ' ' || c == '>' || c == ',')
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvane::oskelt;
    const std::string input(reinterpret_cast<const char*>(data), size);
    HeaderScan scan("x-deliver-to:");
    SmtpLineEncoder encoder;
    std::string wire;
    // Lines end at CR LF as the POP3 server sends them; each is cut into pieces of at most 255 bytes.
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find("\r\n", start);
        const bool terminated = end != std::string::npos;
        if (!terminated)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        for (size_t at = 0; at == 0 || at < line.size(); at += 255) {
            const std::string piece = line.substr(at, 255);
            const bool last = at + 255 >= line.size();
            if (at == 0)
                scan.Line(piece);
            encoder.Append(wire, piece, at == 0, last && terminated);
        }
        if (!terminated)
            break;
        start = end + 2;
    }
    CheckAddress(scan.sender());
    CheckAddress(scan.Recipient(""));
    for (size_t i = 0; i < wire.size(); ++i) {
        if (wire[i] == '\r' && (i + 1 >= wire.size() || wire[i + 1] != '\n'))
            std::abort();
        if (wire[i] == '\n' && (i == 0 || wire[i - 1] != '\r'))
            std::abort();
    }
    return 0;
}
