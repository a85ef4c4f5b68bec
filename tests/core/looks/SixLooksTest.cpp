// The six looks' colours: whatever a look draws text on, the text stays readable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>
#include <set>

#include "ColourContrast.h"
#include "SixLooks.h"

namespace korvane {
namespace {

// Checks every look against the table of text and background roles below. EXPECT_GE keeps going
// after a failure, so one run reports every failing look and pair, each named by the look's name
// and the pair's label.
TEST(SixLooks, EveryTextColourStandsOutFromWhatItIsWrittenOn) {
    struct Pair {
        const char* what;
        QPalette::ColorGroup group;
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
        double least;
    };
    // Both colours of a pair come from the same colour group. Disabled text is therefore measured
    // against the disabled background, and inactive text against the inactive one. The plain text
    // pairs must reach 4.5; the two disabled pairs need only 2.0.
    const Pair pairs[] = {
        {"window text", QPalette::Active, QPalette::WindowText, QPalette::Window, 4.5},
        {"text in fields and lists", QPalette::Active, QPalette::Text, QPalette::Base, 4.5},
        {"text in alternate rows", QPalette::Active, QPalette::Text, QPalette::AlternateBase, 4.5},
        {"button text", QPalette::Active, QPalette::ButtonText, QPalette::Button, 4.5},
        {"chosen text", QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, 4.5},
        {"links on the window", QPalette::Active, QPalette::Link, QPalette::Window, 4.5},
        {"links in fields", QPalette::Active, QPalette::Link, QPalette::Base, 4.5},
        {"followed links on the window", QPalette::Active, QPalette::LinkVisited, QPalette::Window, 4.5},
        {"tool tips", QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, 4.5},
        {"text of a window in the background", QPalette::Inactive, QPalette::WindowText, QPalette::Window,
         4.5},
        // Greyed out on purpose, but still there to read.
        {"disabled window text", QPalette::Disabled, QPalette::WindowText, QPalette::Window, 2.0},
        {"disabled field text", QPalette::Disabled, QPalette::Text, QPalette::Base, 2.0},
    };
    for (int look = 0; look < kLookCount; ++look) {
        const Look chosen = LookNumber(look);
        for (const Pair& pair : pairs) {
            // ContrastRatio takes the text colour first and the background second, and the
            // threshold applies to its result.
            const double contrast = ContrastRatio(chosen.palette.color(pair.group, pair.text),
                                                  chosen.palette.color(pair.group, pair.ground));
            EXPECT_GE(contrast, pair.least) << chosen.name.toStdString() << ": " << pair.what;
        }
    }
}

// Checks that each look names a base style the running Qt offers, and that no two looks share a
// window colour or a style sheet.
TEST(SixLooks, EachHasItsOwnColoursShapesAndAStyleThereIs) {
    const QStringList styles = QStyleFactory::keys();
    std::set<QRgb> windows;
    std::set<QString> sheets;
    for (int look = 0; look < kLookCount; ++look) {
        const Look chosen = LookNumber(look);
        // The match ignores case, so a base style written in lower case still matches the
        // capitalised key QStyleFactory reports.
        EXPECT_TRUE(styles.contains(chosen.baseStyle, Qt::CaseInsensitive)) << chosen.name.toStdString();
        windows.insert(chosen.palette.color(QPalette::Window).rgb());
        sheets.insert(chosen.styleSheet);
    }
    // The sets drop duplicates. If two of six looks shared a window colour, the set would hold 5
    // and this check would fail; the same holds for the style sheets.
    EXPECT_EQ(windows.size(), static_cast<std::size_t>(kLookCount));
    EXPECT_EQ(sheets.size(), static_cast<std::size_t>(kLookCount));
}

}  // namespace
}  // namespace korvane
