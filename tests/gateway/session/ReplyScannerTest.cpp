/*
 * Checks that the scanner finds the same reply ends and codes however the stream is cut into two
 * reads. Each step's consumed count moves an offset, and each reply end records that offset with
 * the last code.
 */
#include "ReplyScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// Where replies end and what their codes are does not depend on how the stream was cut into reads.
TEST(ReplyScanner, ReplyEndsAtEverySplitPosition) {
    const std::string stream =
        "220 ready\r\n250-host\r\n250-AUTH PLAIN\r\n250 HELP\r\n334 VXNlcm5hbWU6\r\n235 ok\r\n\r\n";
    const std::vector<std::string> expectedCodes = {"220", "250", "334", "235", "\r"};
    // The offsets are the bytes read so far: 11 after "220 ready\r\n", then 47 after "250
    // HELP\r\n". The three 250 lines make one reply that ends only at its last line.
    const std::vector<size_t> expectedEnds = {11, 47, 65, 73, 75};
    // The cut runs to the stream's size, so a read may be empty. The inner loop then makes no
    // call.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        ReplyScanner scanner;
        std::vector<std::string> codes;
        std::vector<size_t> ends;
        size_t offset = 0;
        for (const std::string& read : {stream.substr(0, cut), stream.substr(cut)}) {
            std::string_view rest = read;
            while (!rest.empty()) {
                const auto step = scanner.scan(rest);
                offset += step.consumed;
                rest.remove_prefix(step.consumed);
                if (step.replyEnded) {
                    codes.push_back(scanner.lastCode());
                    ends.push_back(offset);
                }
            }
        }
        EXPECT_EQ(codes, expectedCodes) << cut;
        EXPECT_EQ(ends, expectedEnds) << cut;
        // The count covers both reads of the same scanner.
        EXPECT_EQ(scanner.completedReplies(), expectedCodes.size());
    }
}

}  // namespace
}  // namespace korvane
