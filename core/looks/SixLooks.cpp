#include "SixLooks.h"

#include <QColor>

#include "ColourContrast.h"

namespace korvane {

namespace {

// The colours a look chooses; the rest of the palette follows from them.
struct Colours {
    QColor window;
    QColor text;
    QColor base;
    QColor button;
    QColor highlight;
    QColor highlightedText;
    QColor link;
    QColor linkVisited;
    QColor disabledText;
};

// `ground`, or where `ink` (black or white) stands out less from it than a small text wants to be read at
// ease, the nearest blend of it with the opposite of `ink` that it stands out from that much. At ease is far
// above the 4.5:1 of text colours: the edges of a small text's letters blend into their ground, and taken
// over all its pixels such a text stands out less than half as much as its colour does.
QColor ReadableGround(const QColor& ground, const QColor& ink) {
    constexpr double kAtEase = 12.0;
    constexpr int kSteps = 50;
    const double away = ink.lightness() < 128 ? 1.0 : 0.0;
    QColor blend = ground;
    for (int step = 1; step <= kSteps && ContrastRatio(ink, blend) < kAtEase; ++step) {
        const double t = static_cast<double>(step) / kSteps;
        blend = QColor::fromRgbF(static_cast<float>(ground.redF() + (away - ground.redF()) * t),
                                 static_cast<float>(ground.greenF() + (away - ground.greenF()) * t),
                                 static_cast<float>(ground.blueF() + (away - ground.blueF()) * t));
    }
    return blend;
}

QPalette MakePalette(const Colours& c) {
    QPalette palette(c.button, c.window);
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase,
                     c.base.lightness() < 128 ? c.base.lighter(130) : c.window.lighter(104));
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.button);
    palette.setColor(QPalette::ButtonText, c.text);
    palette.setColor(QPalette::BrightText, c.highlightedText);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlightedText);
    palette.setColor(QPalette::ToolTipBase, c.base);
    palette.setColor(QPalette::ToolTipText, c.text);
    palette.setColor(QPalette::PlaceholderText, c.disabledText);
    palette.setColor(QPalette::Link, c.link);
    palette.setColor(QPalette::LinkVisited, c.linkVisited);
    palette.setColor(QPalette::Light, c.button.lighter(140));
    palette.setColor(QPalette::Midlight, c.button.lighter(115));
    palette.setColor(QPalette::Mid, c.button.darker(130));
    palette.setColor(QPalette::Dark, c.button.darker(170));
    palette.setColor(QPalette::Shadow, c.button.darker(300));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, c.window);
    // The chosen row of a greyed list is the account its editor shows meanwhile, so it is read: in black or
    // white, as the look's text is dark or light, on the greyed highlight made as much lighter or darker as
    // that takes.
    const QColor chosenInk = c.text.lightness() < 128 ? QColor(Qt::black) : QColor(Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Highlight,
                     ReadableGround(c.button.darker(120), chosenInk));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, chosenInk);
    return palette;
}

// A database client of the nineties: warm khaki paper, folder tabs, square bevelled buttons, bold brown
// section titles.
Look LotusNotes() {
    return {"Lotus Notes", "Fusion",
            MakePalette({QColor(0xE9, 0xDC, 0xB2), Qt::black, QColor(0xFF, 0xFD, 0xF5),
                         QColor(0xDD, 0xCD, 0x9E), QColor(0x8A, 0x5A, 0x00), Qt::white,
                         QColor(0x6E, 0x38, 0x00), QColor(0x5C, 0x2E, 0x5C), QColor(0x85, 0x7A, 0x60)}),
            R"(
QGroupBox { font-weight: bold; color: #5C3D00; border: 1px solid #B8A878; margin-top: 1.3em; padding-top: 2px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 3px; }
QTabWidget::pane { border: 1px solid #A8946A; background: #E9DCB2; }
QTabBar::tab { background: #D8C68F; border: 1px solid #A8946A; border-bottom: none; padding: 4px 10px;
    margin-right: 2px; border-top-left-radius: 7px; border-top-right-radius: 1px; }
QTabBar::tab:selected { background: #E9DCB2; }
QTabBar::tab:!selected { margin-top: 3px; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F6EED2, stop:1 #CDB987);
    border: 1px solid #8C7A50; border-bottom-color: #5E5030; border-right-color: #5E5030; padding: 3px 12px; }
QPushButton:pressed { background: #CDB987; }
QToolButton { border: 1px solid transparent; padding: 2px 4px; }
QToolButton:hover { border: 1px solid #A8946A; background: #F2E8C6; }
QToolButton:pressed, QToolButton:checked { border: 1px solid #8C7A50; background: #D8C68F; }
QHeaderView::section { background: #D8C68F; color: black; border: none; border-right: 1px solid #B8A878;
    border-bottom: 1px solid #A8946A; padding: 2px 5px; }
QMenuBar { background: #D8C68F; }
)"};
}

// A media player's dark skin: blue-black panels, glossy rounded pills with a blue rim, light text, and
// fields and boxes edged in a light steel blue. Texts whose colour the program fixes itself (the service
// state, the log's header switches, the password prompt) are drawn in lighter tints of their colours by the
// look's style.
Look MediaPlayer() {
    Look look{"Mediaplayer10", "Fusion",
              MakePalette({QColor(0x1E, 0x27, 0x34), QColor(0xE8, 0xEE, 0xF6), QColor(0x10, 0x16, 0x1E),
                           QColor(0x2C, 0x3A, 0x4D), QColor(0x26, 0x68, 0xBC), Qt::white,
                           QColor(0x8F, 0xC7, 0xFF), QColor(0xD0, 0xB0, 0xFF), QColor(0x8A, 0x97, 0xA8)}),
              R"(
QGroupBox { color: #9CCBFF; border: 1px solid #3E5673; border-radius: 8px; margin-top: 1.3em; padding-top: 2px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 4px; }
QTabWidget::pane { border: 1px solid #3E5673; border-radius: 6px; background: #1E2734; }
QTabBar::tab { color: #C9D6E6; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #465A74, stop:0.5 #2A394C,
    stop:1 #1B2533); border: 1px solid #0B1016; border-radius: 10px; padding: 3px 12px; margin: 2px 2px 3px 0; }
QTabBar::tab:selected { color: white; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6FB0F5,
    stop:0.5 #2F7BD6, stop:1 #1B56A0); border-color: #8FC7FF; }
QPushButton { color: #E8EEF6; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4E6482, stop:0.5 #2C3A4D,
    stop:1 #1B2533); border: 1px solid #5F86B5; border-radius: 11px; padding: 3px 14px; }
QPushButton:hover { border-color: #8FC7FF; }
QPushButton:pressed { background: #1B56A0; }
QToolButton { color: #E8EEF6; border: 1px solid transparent; border-radius: 9px; padding: 2px 6px; }
QToolButton:hover { border: 1px solid #5F86B5; background: #2C3A4D; }
QToolButton:pressed, QToolButton:checked { border: 1px solid #8FC7FF; background: #1B56A0; }
QToolButton:disabled { color: #8A97A8; }
QHeaderView::section { color: #E8EEF6; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3A4B61,
    stop:1 #223042); border: none; border-right: 1px solid #10161E; padding: 2px 5px; }
QMenuBar { background: #141B24; color: #E8EEF6; }
)"};
    look.frame = QColor(0x7F, 0x96, 0xB5);
    return look;
}

// An instant messenger: white and sky blue, soft rounded panels and buttons, navy text, fields and lists of
// a sky-tinted white.
Look Messenger() {
    return {"MSN", "Fusion",
            MakePalette({QColor(0xC6, 0xDB, 0xF7), QColor(0x0B, 0x24, 0x47), QColor(0xF0, 0xF7, 0xFF),
                         QColor(0xC8, 0xDC, 0xF6), QColor(0x2A, 0x5F, 0xB0), Qt::white,
                         QColor(0x05, 0x3E, 0x9C), QColor(0x52, 0x27, 0x8E), QColor(0x6E, 0x82, 0x9E)}),
            R"(
QGroupBox { color: #1D4F9C; background: #FFFFFF; border: 1px solid #9EBBE3; border-radius: 6px; margin-top: 1.4em;
    padding-top: 2px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 4px; }
QTabWidget::pane { border: 1px solid #9EBBE3; border-radius: 4px; background: #C6DBF7; }
QTabBar::tab { color: #1D4F9C; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #D4E4F9);
    border: 1px solid #9EBBE3; border-bottom: none; border-top-left-radius: 9px; border-top-right-radius: 9px;
    padding: 4px 12px; margin-right: 1px; }
QTabBar::tab:selected { background: #C6DBF7; }
QPushButton { color: #0B2447; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #D6E6FA);
    border: 1px solid #7FA6DA; border-radius: 5px; padding: 3px 12px; }
QPushButton:hover { background: #EAF3FF; }
QPushButton:pressed { background: #C6DCF7; }
QToolButton { border: 1px solid transparent; border-radius: 5px; padding: 2px 5px; }
QToolButton:hover { border: 1px solid #7FA6DA; background: #FFFFFF; }
QToolButton:pressed, QToolButton:checked { border: 1px solid #7FA6DA; background: #C6DCF7; }
QHeaderView::section { color: #0B2447; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF,
    stop:1 #DCE9FA); border: none; border-right: 1px solid #B7CDEB; border-bottom: 1px solid #9EBBE3;
    padding: 2px 5px; }
QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #C2D8F4); }
)"};
}

// The blue theme of a desktop of 2001: beige dialogs, white tab sheets with an orange rim on the chosen
// tab, rounded buttons with a dark blue border, blue section titles.
Look BlueDesktop() {
    return {"XP-Blue", "Windows",
            MakePalette({QColor(0xEC, 0xE9, 0xD8), Qt::black, Qt::white, QColor(0xF4, 0xF3, 0xEE),
                         QColor(0x31, 0x6A, 0xC5), Qt::white, QColor(0x00, 0x46, 0xD5),
                         QColor(0x6A, 0x1B, 0x9A), QColor(0x8E, 0x8A, 0x7A)}),
            R"(
QGroupBox { color: #0046D5; border: 1px solid #D0D0BF; border-radius: 4px; margin-top: 1.3em; padding-top: 2px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 2px; }
QTabWidget::pane { border: 1px solid #919B9C; background: #FCFCFE; }
QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #ECEBE6);
    border: 1px solid #919B9C; border-top: 3px solid #ECEBE6; border-bottom: none; border-top-left-radius: 3px;
    border-top-right-radius: 3px; padding: 2px 9px; margin-right: -1px; }
QTabBar::tab:selected { background: #FCFCFE; border-top-color: #FFC83C; }
QTabBar::tab:hover { border-top-color: #F8B33F; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:0.85 #ECEBE6,
    stop:1 #D6D0C5); border: 1px solid #003C74; border-radius: 3px; padding: 3px 12px; }
QPushButton:hover { border: 2px solid #F8B33F; padding: 2px 11px; }
QPushButton:pressed { background: #E3E2DA; }
QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; }
QToolButton:hover { border: 1px solid #316AC5; background: #C1D2EE; }
QToolButton:pressed, QToolButton:checked { border: 1px solid #316AC5; background: #98B5E2; }
QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #EBEADB);
    border: none; border-right: 1px solid #C7C5B2; border-bottom: 2px solid #D6D2C2; padding: 2px 5px; }
QLineEdit { border: 1px solid #7F9DB9; background: white; padding: 1px 2px; }
QLineEdit:disabled { background: #F4F3EE; }
QMenuBar { color: white; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3D8AF2, stop:0.15 #2E72E6,
    stop:1 #0B4FD2); }
QMenuBar::item { background: transparent; color: white; }
QMenuBar::item:selected { background: #1941A5; color: white; }
)"};
}

// The silver theme of the same desktop: cool metallic greys, silver gradients, a lilac rim.
Look SilverDesktop() {
    return {"XP-Silver", "Windows",
            MakePalette({QColor(0xCE, 0xCE, 0xDB), Qt::black, Qt::white, QColor(0xE8, 0xE8, 0xF0),
                         QColor(0x5E, 0x62, 0x84), Qt::white, QColor(0x2E, 0x3A, 0x8C),
                         QColor(0x6A, 0x2E, 0x7A), QColor(0x8C, 0x8C, 0x9A)}),
            R"(
QGroupBox { color: #3F3F5F; border: 1px solid #B5B5C8; border-radius: 4px; margin-top: 1.3em; padding-top: 2px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 2px; }
QTabWidget::pane { border: 1px solid #8D8DA3; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FAFAFC,
    stop:1 #ECECF2); }
QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #DADAE3);
    border: 1px solid #8D8DA3; border-top: 3px solid #DADAE3; border-bottom: none; border-top-left-radius: 3px;
    border-top-right-radius: 3px; padding: 2px 9px; margin-right: -1px; }
QTabBar::tab:selected { background: #FAFAFC; border-top-color: #9C9CC8; }
QTabBar::tab:hover { border-top-color: #B8B8DA; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:0.8 #E7E7EE, stop:1 #C9C9D6);
    border: 1px solid #6E6E85; border-radius: 3px; padding: 3px 12px; }
QPushButton:hover { border: 2px solid #9C9CC8; padding: 2px 11px; }
QPushButton:pressed { background: #D8D8E2; }
QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; }
QToolButton:hover { border: 1px solid #8D8DA3; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF,
    stop:1 #DCDCE6); }
QToolButton:pressed, QToolButton:checked { border: 1px solid #6E6E85; background: #CFCFDC; }
QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #E2E2EA);
    border: none; border-right: 1px solid #C4C4D2; border-bottom: 2px solid #B5B5C8; padding: 2px 5px; }
QLineEdit { border: 1px solid #8E96A2; background: white; padding: 1px 2px; }
QLineEdit:disabled { background: #E4E4EC; }
QMenuBar { color: #1E1E32; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FCFCFE, stop:0.5 #D6D6E2,
    stop:1 #A9A9BE); }
QMenuBar::item { background: transparent; }
QMenuBar::item:selected { background: #5E6284; color: white; }
)"};
}

// A fruit-coloured desktop: light grey, tabs joined into one centred segmented control, pill buttons,
// rounded inset boxes with their titles above them.
Look AquaDesktop() {
    return {"Mac-OS", "Fusion",
            MakePalette({QColor(0xF7, 0xF7, 0xF7), Qt::black, Qt::white, QColor(0xFC, 0xFC, 0xFC),
                         QColor(0x2B, 0x5F, 0xB8), Qt::white, QColor(0x0B, 0x57, 0xD0),
                         QColor(0x55, 0x1A, 0x8B), QColor(0x8E, 0x8E, 0x8E)}),
            R"(
QGroupBox { background: #E4E4E4; border: 1px solid #C2C2C2; border-radius: 7px; margin-top: 1.5em; padding-top: 4px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 4px; padding: 0; }
QTabWidget::tab-bar { alignment: center; }
QTabWidget::pane { border: 1px solid #B5B5B5; border-radius: 6px; background: #F7F7F7; }
QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:0.5 #EDEDED,
    stop:0.51 #E0E0E0, stop:1 #F4F4F4); border: 1px solid #8E8E8E; border-left: none; padding: 3px 12px; }
QTabBar::tab:first { border-left: 1px solid #8E8E8E; border-top-left-radius: 10px; border-bottom-left-radius: 10px; }
QTabBar::tab:last { border-top-right-radius: 10px; border-bottom-right-radius: 10px; }
QTabBar::tab:selected { color: white; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #A9CCF7,
    stop:0.5 #4C94EA, stop:0.51 #2F7FE4, stop:1 #6DB0F4); border-color: #2A5DA8; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:0.5 #EDEDED,
    stop:0.51 #DEDEDE, stop:1 #F5F5F5); border: 1px solid #8A8A8A; border-radius: 10px; padding: 3px 16px; }
QPushButton:default { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #CFE4FB, stop:0.5 #7DB5F2,
    stop:0.51 #5E9FEE, stop:1 #A8D1F9); border-color: #3B6EB4; }
QPushButton:pressed { background: #5E9FEE; }
QToolButton { border: none; padding: 3px 5px; }
QToolButton:hover { background: #DCDCDC; border-radius: 5px; }
QToolButton:pressed, QToolButton:checked { background: #C8C8C8; border-radius: 5px; }
QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #E3E3E3);
    border: none; border-right: 1px solid #C8C8C8; border-bottom: 1px solid #A8A8A8; padding: 2px 6px; }
QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FAFAFA, stop:1 #DCDCDC); }
QMenuBar::item:selected { background: #3875D7; color: white; }
)"};
}

}  // namespace

Look LookNumber(int look) {
    Look chosen;
    switch (look) {
        case 0:
            chosen = LotusNotes();
            break;
        case 1:
            chosen = MediaPlayer();
            break;
        case 2:
            chosen = Messenger();
            break;
        case 3:
            chosen = BlueDesktop();
            break;
        case 4:
            chosen = SilverDesktop();
            break;
        case 5:
            chosen = AquaDesktop();
            break;
        default:
            return {};
    }
    // The looks shape the program's own tool-bar buttons, a picture with its caption beside it; the
    // toolkit's small buttons (a tab bar's arrows, a file dialog's tools) keep the room their style gives
    // them, which the shapes' padding would squeeze their pictures into.
    chosen.styleSheet.replace("QToolButton", R"(QToolButton[toolButtonStyle="ToolButtonTextBesideIcon"])");
    // The service's state, in the colour its part fixes (red, green, olive), stands in a panel of the field
    // colour, so it reads alike on every look's window.
    chosen.styleSheet +=
        "QLabel#Panel1 { background: palette(base); border: 1px solid palette(mid); "
        "border-radius: 3px; padding: 2px; }\n";
    // A group box whose caption its page marks inactive shows it greyed. It has to be a rule here: the
    // looks colour captions through their sheets, and a sheet outdoes any palette set on the box.
    chosen.styleSheet += QString("QGroupBox[captionActive=\"false\"] { color: %1; }\n")
                             .arg(chosen.palette.color(QPalette::Disabled, QPalette::WindowText).name());
    return chosen;
}

}  // namespace korvane
