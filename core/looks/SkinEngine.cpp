#include "SkinEngine.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "LookStyle.h"

namespace korvane {

namespace {

// Makes the typeface and size of every control of `window` that takes them from what holds it its own, as
// it shows them now. Under a look's sheet the toolkit no longer hands a window's font down to its controls:
// at a change of sheet it gives each such control the program's default font back, or one that it took
// from a control around it that had just been given that default font. A window designed in a small
// typeface would then show its texts in the larger default one after the first change of look, on pages
// that may have no room for them. A sheet's own touches (a bold title) still come and go with the look.
void KeepTypefaces(QWidget& window) {
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->isWindow() || control->testAttribute(Qt::WA_SetFont))
            continue;
        const QFont shown = control->font();
        QFont own;
        own.setFamily(shown.family());
        own.setFamilies(shown.families());
        if (shown.pointSizeF() > 0)
            own.setPointSizeF(shown.pointSizeF());
        else
            own.setPixelSize(shown.pixelSize());
        control->setFont(own);
    }
}

}  // namespace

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
    for (QWidget* window : QApplication::topLevelWidgets())
        KeepTypefaces(*window);
    // A new style puts its own palette in place, so the look's palette comes after it.
    QApplication::setStyle(new LookStyle(QStyleFactory::create(chosen.baseStyle), chosen.frame));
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
