/*
 * Checks the about box through its buttons and labels with a recording opener: the readme and
 * licence buttons each write their bundled text into the given folder and hand that file's path to
 * the opener, and the three link labels open their addresses in order and draw in the palette's
 * link colour. No test uses a real browser or editor; every target ends up in the recorder's list.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <string>
#include <vector>

#include "AboutTexts.h"
#include "TInfoForm.h"
#include "TempDir.h"
#include "ui_TInfoForm.h"

namespace korvane {
namespace {

// Keeps every target in call order instead of opening it, so a test can compare the whole
// sequence.
class RecordingOpener final : public Opener {
public:
    void open(const std::string& target) override { opened.push_back(target); }
    std::vector<std::string> opened;
};

// The notice comes first, then three addresses; the link test expects Label3, Label6 and Label7 to
// open the second, third and fourth entries in that order.
const AboutAddresses kAddresses{"(C) Someone", "http://www.korvane.test/", "http://oskelt.test/",
                                "http://velmora.test/"};

TEST(AboutDocuments, AreTheReadmeAndTheLesserGplText) {
    EXPECT_NE(PullToolReadme().find("Oskelt"), std::string::npos);
    EXPECT_NE(GatewayLicence().find("GNU LESSER GENERAL PUBLIC LICENSE"), std::string::npos);
}

TEST(TInfoForm, EachPressWritesTheReadmeAnewAndOpensIt) {
    test::TempDir folder;
    RecordingOpener opener;
    TInfoForm box(kAddresses, folder.path(), opener);
    box.ui().BitBtn2->click();
    // The hand-made change is overwritten by the next press: the file read afterwards equals the
    // bundled readme again.
    folder.write("readme.txt", "edited by hand");
    box.ui().BitBtn2->click();
    const std::string path = (folder / "readme.txt").string();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{path, path}));
    EXPECT_EQ(test::TempDir::read(folder / "readme.txt"), PullToolReadme());

    box.ui().BitBtn3->click();
    EXPECT_EQ(opener.opened.back(), (folder / "lgpl.txt").string());
    EXPECT_EQ(test::TempDir::read(folder / "lgpl.txt"), GatewayLicence());
}

TEST(TInfoForm, AFolderThatCannotBeWrittenOpensNothingWhenNoOlderCopyIsThere) {
    test::TempDir folder;
    RecordingOpener opener;
    // This folder does not exist, so writing fails and, with no earlier copy there, the opener is
    // never called.
    TInfoForm box(kAddresses, folder / "gone", opener);
    box.ui().BitBtn2->click();
    EXPECT_TRUE(opener.opened.empty());
}

TEST(TInfoForm, EachLinkOpensItsOwnAddress) {
    test::TempDir folder;
    RecordingOpener opener;
    TInfoForm box(kAddresses, folder.path(), opener);
    box.show();
    EXPECT_EQ(box.ui().Label2->text(), "(C) Someone");
    for (QLabel* link : {box.ui().Label3, box.ui().Label6, box.ui().Label7}) {
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        // The links react to a left-button release; the global position is mapped from the same
        // local point (2, 2).
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(link, &release);
    }
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"http://www.korvane.test/", "http://oskelt.test/",
                                                       "http://velmora.test/"}));
}

// The links take the colour that the look gives links, so each look can keep them readable on its window
// colour.
TEST(TInfoForm, TheLinksAreDrawnInTheLooksLinkColour) {
    test::TempDir folder;
    RecordingOpener opener;
    TInfoForm box(kAddresses, folder.path(), opener);
    QPalette palette = box.palette();
    // An exact pixel match with this colour, set only in the box's palette, shows that the label
    // text follows the Link role.
    const QColor link(0x20, 0xC0, 0x40);
    palette.setColor(QPalette::Link, link);
    box.setPalette(palette);
    box.show();
    for (QLabel* label : {box.ui().Label3, box.ui().Label6, box.ui().Label7}) {
        const QImage drawn = label->grab().toImage();
        bool inLinkColour = false;
        // The scan stops at the first matching pixel.
        for (int y = 0; y < drawn.height() && !inLinkColour; ++y) {
            for (int x = 0; x < drawn.width() && !inLinkColour; ++x)
                inLinkColour = QColor(drawn.pixel(x, y)) == link;
        }
        EXPECT_TRUE(inLinkColour) << label->objectName().toStdString();
        EXPECT_TRUE(label->font().underline());
    }
}

}  // namespace
}  // namespace korvane
