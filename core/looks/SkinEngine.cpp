#include "SkinEngine.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "LookStyle.h"

namespace korvane {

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
