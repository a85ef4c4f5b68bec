/*
 * Checks StripMenuCaption against a table where each row pairs a menu caption with the expected
 * window caption, covering "&" markers, trailing dots, surrounding whitespace and UTF-8 letters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StripMenuCaption.h"

namespace korvane {
namespace {

TEST(StripMenuCaption, TurnsAMenuCaptionIntoAWindowCaption) {
    struct Row {
        std::string caption;
        std::string stripped;
    };
    // Only a run of three dots is dropped: "Info.." keeps both dots, and "x......" loses three and
    // keeps three.
    for (const Row& row : std::vector<Row>{
             {"&Hilfe...", "Hilfe"},
             {" \xC3\x9C&ber... ",
              "\xC3\x9C"
              "ber"},
             {"Hilfe ...", "Hilfe"},
             {"a&&b", "ab"},
             {"...", ""},
             {"Info..", "Info.."},
             {"x......", "x..."},
             {"\t&Help\r\n", "Help"},
             {"..", ".."},
             {"", ""},
         }) {
        EXPECT_EQ(StripMenuCaption(row.caption), row.stripped) << row.caption;
    }
}

}  // namespace
}  // namespace korvane
