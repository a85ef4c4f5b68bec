/*
 * Draws the program's own picture set in code and hands it out by resource name. Canvas wraps a
 * QPainter on an RGB32 image pre-filled with the mask colour, with smoothing off, and small
 * helpers such as Envelope, Plus, Clock and Plug draw motifs that several pictures share on it.
 * Draw picks one 16-pixel picture by index, and DrawLanguageButton draws the two-glyph strip.
 * DrawnPictures::picture lower-cases the requested name, answers "lngbtn" directly and otherwise
 * turns the digits after "e" into an index for Draw.
 */
#include "ToolbarPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <charconv>

#include "AsciiText.h"
#include "DisabledPictures.h"

namespace korvane {

namespace {

// Colours of the set: few and strong, so the pictures read at 16 pixels.
const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 245);
const QColor kGreen(30, 150, 50);
const QColor kRed(200, 30, 30);
const QColor kBlue(30, 80, 190);
const QColor kGold(230, 170, 20);
const QColor kGrey(130, 130, 130);
const QColor kSky(120, 170, 230);
// Painting with kMask punches a see-through hole into a shape, as in the key's bow and the cog's
// centre.
const QColor kMask(0xFF, 0x00, 0xFF);

// The image has no alpha channel, so every pixel starts as the mask colour and anything left
// undrawn comes out transparent.
QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kMask);
    return image;
}

// A painter on a fresh picture of the transparent colour. Smoothing is off: a blended edge would be
// neither the picture's colour nor transparent.
class Canvas {
public:
    explicit Canvas(int width = kPictureSide, int height = kPictureSide)
        : image_(Blank(width, height)), painter_(&image_) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
    }

    QPainter& p() { return painter_; }

    // The outline drawn by a 1-pixel pen covers exactly w by h pixels once the size is reduced by
    // one: box(2, 2, 12, 12) spans x and y from 2 to 13.
    void box(int x, int y, int w, int h, const QColor& fill, const QColor& edge = kInk) {
        painter_.setPen(edge);
        painter_.setBrush(fill);
        painter_.drawRect(x, y, w - 1, h - 1);
    }
    // Unlike box, this fills with no pen and no outline, over exactly w by h pixels.
    void fill(int x, int y, int w, int h, const QColor& colour) { painter_.fillRect(x, y, w, h, colour); }
    void line(int x1, int y1, int x2, int y2, const QColor& colour, int width = 1) {
        // Square caps extend each end by half the pen width, so a 2-wide line also covers its end
        // points fully.
        painter_.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
        painter_.drawLine(x1, y1, x2, y2);
    }
    void polygon(std::initializer_list<QPoint> points, const QColor& fill, const QColor& edge = kInk) {
        painter_.setPen(edge);
        painter_.setBrush(fill);
        // Passing the same colour as fill and edge gives a solid shape with no dark outline; the
        // arrows are drawn this way.
        painter_.drawPolygon(QPolygon(QList<QPoint>(points)));
    }
    void disc(int x, int y, int w, int h, const QColor& fill, const QColor& edge = kInk) {
        painter_.setPen(edge);
        painter_.setBrush(fill);
        painter_.drawEllipse(x, y, w - 1, h - 1);
    }
    // The glyph is centred over the whole image, in bold, with antialiasing off so that it adds no
    // blended pixels.
    void letter(const QString& text, const QColor& colour, int pixelSize = 11) {
        QFont font;
        font.setPixelSize(pixelSize);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        painter_.setFont(font);
        painter_.setPen(colour);
        painter_.drawText(QRect(0, 0, image_.width(), image_.height()), Qt::AlignCenter, text);
    }

    // The painter is ended before the image is returned, so the copy holds every stroke.
    QImage take() {
        painter_.end();
        return image_;
    }

private:
    QImage image_;
    QPainter painter_;
};

// The body spans 1 to 14 across and 3 to 12 down, and the two flap lines run from the top corners
// to meet at (8, 9).
void Envelope(Canvas& c, const QColor& paper = kPaper) {
    c.box(1, 3, 14, 10, paper);
    c.line(1, 3, 8, 9, kInk);
    c.line(14, 3, 8, 9, kInk);
}

// Two bars 2 pixels thick in a 6 by 6 square: Plus(c, 5, 5) puts the upright bar at x 7 to 8 and y
// 5 to 10, and the crossbar at y 7 to 8.
void Plus(Canvas& c, int x, int y, const QColor& colour) {
    c.fill(x + 2, y, 2, 6, colour);
    c.fill(x, y + 2, 6, 2, colour);
}

void Minus(Canvas& c, int x, int y, const QColor& colour) {
    c.fill(x, y + 2, 6, 2, colour);
}

void Cross(Canvas& c, int x, int y, int size, const QColor& colour) {
    c.line(x, y, x + size, y + size, colour, 2);
    c.line(x + size, y, x, y + size, colour, 2);
}

// A shaft 3 wide and 4 tall, then a head from y+4 to y+7 over 7 pixels of width: DownArrow(c, 5,
// 1) has its shaft at x 7 to 9 and its tip at (8, 8).
void DownArrow(Canvas& c, int x, int y, const QColor& colour) {
    c.fill(x + 2, y, 3, 4, colour);
    c.polygon({{x, y + 4}, {x + 6, y + 4}, {x + 3, y + 7}}, colour, colour);
}

// The same arrow mirrored top to bottom, with its tip at the top (x+3, y).
void UpArrow(Canvas& c, int x, int y, const QColor& colour) {
    c.polygon({{x, y + 3}, {x + 6, y + 3}, {x + 3, y}}, colour, colour);
    c.fill(x + 2, y + 3, 3, 4, colour);
}

// The paper disc inside leaves a ring of the face colour about 2 pixels wide, and the hands run
// from the centre (8, 8) upward and to the right.
void Clock(Canvas& c, const QColor& face) {
    c.disc(1, 1, 14, 14, face);
    c.disc(3, 3, 10, 10, kPaper, kPaper);
    c.line(8, 4, 8, 8, kInk);
    c.line(8, 8, 11, 8, kInk);
}

void Page(Canvas& c) {
    c.polygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}, kPaper);
}

void Plug(Canvas& c, const QColor& colour) {
    c.fill(4, 1, 2, 4, kInk);
    c.fill(10, 1, 2, 4, kInk);
    c.box(2, 5, 12, 6, colour);
    c.fill(7, 11, 2, 4, kInk);
}

void Key(Canvas& c, const QColor& colour) {
    c.disc(1, 4, 7, 7, colour);
    // A mask-coloured square cuts a see-through hole into the bow.
    c.fill(3, 6, 3, 3, kMask);
    c.fill(7, 7, 8, 2, colour);
    c.fill(12, 9, 2, 3, colour);
    c.fill(9, 9, 2, 2, colour);
}

void Monitor(Canvas& c) {
    c.box(1, 2, 14, 9, kSky);
    c.fill(6, 11, 4, 2, kInk);
    c.fill(4, 13, 8, 2, kInk);
}

// Each index is drawn on a fresh Canvas; an index outside 0 to 35 returns a null image without
// calling take.
QImage Draw(int index) {
    Canvas c;
    switch (index) {
        case 0:  // Exit: a door with an arrow leaving it
            c.box(2, 1, 8, 14, QColor(150, 90, 40));
            c.fill(7, 8, 1, 1, kGold);
            c.fill(9, 7, 4, 2, kRed);
            c.polygon({{12, 4}, {15, 8}, {12, 11}}, kRed, kRed);
            break;
        case 1:  // pull timer on
            Clock(c, kGreen);
            break;
        case 2:  // About
            c.disc(1, 1, 14, 14, kBlue);
            c.letter("i", kPaper);
            break;
        case 3:  // Import: an arrow into a tray
            c.box(1, 10, 14, 5, kGrey);
            DownArrow(c, 5, 1, kGreen);
            c.fill(7, 8, 3, 1, kGreen);
            break;
        case 4:  // pull account active
            Envelope(c);
            c.line(9, 12, 11, 14, kGreen, 2);
            c.line(11, 14, 15, 9, kGreen, 2);
            break;
        case 5:  // pull account inactive
            Envelope(c, QColor(200, 200, 200));
            Cross(c, 9, 9, 5, kRed);
            break;
        case 6:  // Add
            c.box(2, 2, 12, 12, kPaper, kGreen);
            Plus(c, 5, 5, kGreen);
            break;
        case 7:  // Edit: a pencil
            c.polygon({{3, 12}, {11, 4}, {13, 6}, {5, 14}, {2, 15}}, kGold);
            c.fill(11, 2, 3, 3, kRed);
            break;
        case 8:  // Remove
            c.box(2, 2, 12, 12, kPaper, kRed);
            Minus(c, 5, 5, kRed);
            break;
        case 9:
            c.disc(4, 4, 8, 8, kGrey);
            break;
        case 10:  // settings: a cog
            c.fill(7, 0, 2, 16, kGrey);
            c.fill(0, 7, 16, 2, kGrey);
            c.line(2, 2, 13, 13, kGrey, 2);
            c.line(13, 2, 2, 13, kGrey, 2);
            c.disc(3, 3, 10, 10, kGrey);
            // The centre disc is filled with the mask colour, so it becomes a see-through hole
            // edged in ink.
            c.disc(6, 6, 4, 4, kMask, kInk);
            break;
        case 11:
            c.box(4, 4, 8, 8, kSky);
            break;
        case 12:  // Save: a disk
            c.box(1, 1, 14, 14, kBlue);
            c.fill(4, 2, 8, 5, kPaper);
            c.fill(5, 10, 6, 4, kGrey);
            break;
        case 13:  // service Install
            c.box(2, 8, 12, 7, QColor(190, 150, 90));
            DownArrow(c, 5, 0, kGreen);
            break;
        case 14:  // service Uninstall
            c.box(2, 8, 12, 7, QColor(190, 150, 90));
            UpArrow(c, 5, 0, kRed);
            break;
        case 15:  // service Run
            c.polygon({{4, 2}, {13, 8}, {4, 14}}, kGreen);
            break;
        case 16:  // service Stop
            c.box(3, 3, 10, 10, kRed);
            break;
        case 17:  // Test: fetch mail now
            Envelope(c);
            // A gold lightning bolt over the envelope's lower right.
            c.polygon({{9, 8}, {12, 8}, {10, 11}, {13, 11}, {8, 16}, {9, 12}, {7, 12}}, kGold);
            break;
        case 18:  // Show the window
            c.box(1, 2, 14, 12, kPaper);
            c.fill(2, 3, 12, 3, kBlue);
            break;
        case 19:  // gateway inactive
            Plug(c, kGrey);
            break;
        case 20:  // gateway waiting
            Plug(c, kGold);
            break;
        case 21:  // gateway sending
            Plug(c, kGreen);
            break;
        case 22:  // Cancel
            Cross(c, 3, 3, 9, kRed);
            break;
        case 23:  // add an address pattern
            Monitor(c);
            Plus(c, 9, 9, kGreen);
            break;
        case 24:  // delete an address pattern
            Monitor(c);
            Minus(c, 9, 9, kRed);
            break;
        case 25:  // clear the log
            Page(c);
            Cross(c, 6, 6, 5, kRed);
            break;
        case 26:  // pull accounts page
            Envelope(c);
            DownArrow(c, 9, 8, kBlue);
            break;
        case 27:
            c.disc(5, 5, 6, 6, kSky);
            break;
        case 28:  // gateway account inactive
            Key(c, kGrey);
            break;
        case 29:  // gateway account active
            Key(c, kGold);
            break;
        case 30:
            c.box(5, 5, 6, 6, kGrey);
            break;
        case 31:  // pull timer off
            Clock(c, kGrey);
            break;
        case 32:  // Help
            c.disc(1, 1, 14, 14, kBlue);
            c.letter("?", kPaper);
            break;
        case 33:  // log page
            Page(c);
            // Five text rows, at y 4, 6, 8, 10 and 12.
            for (int y = 4; y <= 12; y += 2)
                c.line(5, y, 11, y, kGrey);
            break;
        case 34:  // an address pattern row
            Monitor(c);
            break;
        case 35:  // get mail
            Envelope(c);
            DownArrow(c, 9, 8, kGreen);
            break;
        default:
            return {};
    }
    return c.take();
}

QImage DrawLanguageButton() {
    // A globe, and beside it the same globe in its disabled look.
    Canvas c(2 * kPictureSide, kPictureSide);
    // Half 0 is drawn in colour at x 0 and half 1 in greys at x kPictureSide, giving the strip's
    // normal and disabled glyphs side by side.
    for (int half = 0; half < 2; ++half) {
        const int x = half * kPictureSide;
        const QColor sea = half == 0 ? kSky : QColor(200, 200, 200);
        const QColor land = half == 0 ? kGreen : QColor(160, 160, 160);
        c.disc(x + 1, 1, 14, 14, sea, half == 0 ? kBlue : kGrey);
        c.fill(x + 4, 4, 4, 3, land);
        c.fill(x + 8, 8, 4, 4, land);
    }
    return c.take();
}

}  // namespace

QImage DrawToolbarPicture(int index) {
    return Draw(index);
}

std::optional<QImage> DrawnPictures::picture(std::string_view name) {
    // Matching on the lower-cased name makes "E7" and "LNGBTN" find the same pictures as "e7" and
    // "lngbtn".
    const std::string lower = ToAsciiLower(name);
    if (lower == "lngbtn")
        return DrawLanguageButton();
    // A name must be "e" followed by at least one more character; "e" alone and every other name
    // find nothing.
    if (lower.size() < 2 || lower[0] != 'e')
        return std::nullopt;
    int index = -1;
    // All characters after the "e" must parse as one integer: "e7x" stops early and fails the end
    // check, and a number too large for int fails with an error.
    const auto [end, error] = std::from_chars(lower.data() + 1, lower.data() + lower.size(), index);
    // The range check rejects "e36", and the leading-zero check rejects "e05" while still
    // accepting "e0".
    if (error != std::errc{} || end != lower.data() + lower.size() || index < 0 ||
        index >= kToolbarPictureCount || (lower[1] == '0' && lower.size() > 2))
        return std::nullopt;
    return Draw(index);
}

}  // namespace korvane
