#include "SkinEngine.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace korvane {

namespace {

QPalette MakePalette(QColor window, QColor text, QColor base, QColor button, QColor highlight,
                     QColor highlightedText = Qt::white) {
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window.lighter(104));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, button.lighter(130));
    palette.setColor(QPalette::Dark, button.darker(160));
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     text.lightness() < 128 ? QColor(150, 150, 150) : QColor(110, 110, 110));
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     palette.color(QPalette::Disabled, QPalette::WindowText));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     palette.color(QPalette::Disabled, QPalette::WindowText));
    return palette;
}

}  // namespace

Look LookNumber(int look) {
    switch (look) {
        case 0:
            return {"Lotus Notes",
                    MakePalette(QColor(0xF3, 0xEE, 0xDC), Qt::black, QColor(0xFF, 0xFD, 0xF5),
                                QColor(0xE8, 0xDF, 0xC2), QColor(0x9C, 0x6B, 0x12)),
                    "QGroupBox { font-weight: bold; color: #6B4A0C; }"};
        case 1:
            return {"Mediaplayer10",
                    MakePalette(QColor(0x1E, 0x2A, 0x38), QColor(0xE6, 0xEE, 0xF5), QColor(0x0F, 0x17, 0x20),
                                QColor(0x2B, 0x3B, 0x4E), QColor(0x3A, 0x8D, 0xDE)),
                    "QTabBar::tab:selected { color: #7FC3FF; }"};
        case 2:
            return {"MSN",
                    MakePalette(QColor(0xEA, 0xF3, 0xFF), QColor(0x0A, 0x2A, 0x5A), Qt::white,
                                QColor(0xD6, 0xE8, 0xFF), QColor(0x2F, 0x6F, 0xD6)),
                    "QGroupBox { color: #1D4F9C; }"};
        case 3:
            return {"XP-Blue",
                    MakePalette(QColor(0xEC, 0xE9, 0xD8), Qt::black, Qt::white, QColor(0xF4, 0xF3, 0xEE),
                                QColor(0x31, 0x6A, 0xC5)),
                    "QGroupBox { color: #0046D5; }"};
        case 4:
            return {"XP-Silver",
                    MakePalette(QColor(0xE0, 0xDF, 0xE3), Qt::black, Qt::white, QColor(0xF1, 0xF1, 0xF3),
                                QColor(0x7F, 0x8C, 0xA8)),
                    "QGroupBox { color: #3F3F5F; }"};
        case 5:
            return {"Mac-OS",
                    MakePalette(QColor(0xEC, 0xEC, 0xEC), Qt::black, Qt::white, QColor(0xF6, 0xF6, 0xF6),
                                QColor(0x38, 0x75, 0xD7)),
                    "QPushButton { border: 1px solid #9A9A9A; border-radius: 6px; padding: 3px 12px;"
                    " background: #FAFAFA; }"
                    "QPushButton:pressed { background: #D8E6FA; }"};
        default:
            return {};
    }
}

SkinEngine::SkinEngine()
    : ownPalette_(QApplication::palette()),
      ownStyleSheet_(qApp->styleSheet()),
      ownStyleName_(QApplication::style()->name()) {}

SkinEngine::~SkinEngine() {
    if (current_ < 0)
        return;
    // A style sheet hides the style's name behind its own; the toolkit's usual style stands in then.
    QApplication::setStyle(
        QStyleFactory::create(ownStyleName_.isEmpty() ? QString("Fusion") : ownStyleName_));
    QApplication::setPalette(ownPalette_);
    qApp->setStyleSheet(ownStyleSheet_);
}

void SkinEngine::useMainSkin() {
    use(0);
}

void SkinEngine::useAdditionalSkin(int i) {
    if (i < 0 || i >= kAdditionalSkins)
        return;
    use(i + 1);
}

void SkinEngine::use(int look) {
    if (look == current_)
        return;
    const Look chosen = LookNumber(look);
    if (current_ < 0)
        QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(chosen.palette);
    qApp->setStyleSheet(chosen.styleSheet);
    current_ = look;
}

void SkinEngine::skinWindow(QWidget* window) {
    if (window == nullptr || current_ < 0)
        return;
    // A window that carries colours of its own follows the look instead, now and at later changes.
    window->setPalette(QPalette());
    window->style()->unpolish(window);
    window->style()->polish(window);
    window->update();
}

void SkinEngine::redraw(QWidget* owner) {
    if (owner != nullptr)
        owner->update();
}

}  // namespace korvane
