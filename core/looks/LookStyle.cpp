/*
 * Wraps a base style and changes two things before handing over to it. First, item text that
 * stands out too little from its ground is redrawn through a palette copy holding the lighter tint
 * from ReadableOn. Second, line-edit frames and panels, spin boxes, combo boxes and check and
 * radio indicators get a copied option whose window colour is set so that the base style's
 * darkened edge comes out in the frame colour. The ground for a text role comes from the palette;
 * when the brush is a gradient, its stops are averaged. With an invalid frame colour, every
 * primitive and complex control goes straight to the base style.
 */
#include "LookStyle.h"

#include <QStyleOption>
#include <algorithm>

#include "ColourContrast.h"

namespace korvane {

namespace {

// The base style of the looks that name a frame colour (the toolkit's Fusion) draws the edges of fields and
// boxes in its window colour darkened by this factor (in percent, as QColor::darker takes it).
constexpr int kEdgeDarkening = 140;

// What a text of `role` is written on.
QColor GroundOf(const QPalette& palette, QPalette::ColorRole role) {
    // Roles that are not listed, WindowText among them, are measured against the window colour.
    QPalette::ColorRole ground = QPalette::Window;
    switch (role) {
        case QPalette::Text:
        case QPalette::PlaceholderText:
            ground = QPalette::Base;
            break;
        case QPalette::ButtonText:
            ground = QPalette::Button;
            break;
        case QPalette::HighlightedText:
            ground = QPalette::Highlight;
            break;
        case QPalette::ToolTipText:
            ground = QPalette::ToolTipBase;
            break;
        default:
            break;
    }
    const QBrush& brush = palette.brush(ground);
    const QGradient* shade = brush.gradient();
    // A gradient without stops has no colour to average, so the brush colour is used. This also
    // keeps count below from being zero.
    if (shade == nullptr || shade->stops().isEmpty())
        return brush.color();
    // A shaded ground (a button face in a look's gradient): its average colour.
    double red = 0, green = 0, blue = 0;
    for (const auto& stop : shade->stops()) {
        red += stop.second.redF();
        green += stop.second.greenF();
        blue += stop.second.blueF();
    }
    // This is the plain mean of the stop colours, ignoring their positions: stops of grey 200 and
    // grey 100 give grey 150.
    const double count = shade->stops().size();
    return QColor::fromRgbF(static_cast<float>(red / count), static_cast<float>(green / count),
                            static_cast<float>(blue / count));
}

}  // namespace

LookStyle::LookStyle(QStyle* base, const QColor& frame) : QProxyStyle(base), frame_(frame) {}

void LookStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                             bool enabled, const QString& text, QPalette::ColorRole textRole) const {
    // With NoRole the base style draws with the painter's current pen, so there is no palette
    // colour to adjust.
    if (textRole == QPalette::NoRole) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const QColor ink = palette.color(textRole);
    const QColor readable = ReadableOn(ink, GroundOf(palette, textRole));
    // The palette is copied only when ReadableOn changed the colour. On a light ground, or where
    // the contrast is already enough, the caller's palette is passed on as it is.
    if (readable == ink) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    QPalette tinted(palette);
    // Only the current colour group is tinted, because that is the group QPalette::color and brush
    // read without an explicit group.
    tinted.setColor(palette.currentColorGroup(), textRole, readable);
    QProxyStyle::drawItemText(painter, rect, flags, tinted, enabled, text, textRole);
}

QPalette LookStyle::framed(const QPalette& palette, bool enabled) const {
    // Disabled edges lie halfway between the frame colour and the window.
    const QColor window = palette.color(QPalette::Window);
    const QColor edge = enabled
                            ? frame_
                            : QColor((frame_.red() + window.red()) / 2, (frame_.green() + window.green()) / 2,
                                     (frame_.blue() + window.blue()) / 2);
    QColor seen = edge.toHsv();
    // The window colour is set lighter so that the base style's darkening by 140 lands back on the
    // edge colour. Value V becomes min(255, V * 140 / 100), so V = 181 gives 253, and any V above
    // 182 is capped at 255. Hue and saturation are kept.
    seen.setHsv(seen.hsvHue(), seen.hsvSaturation(), std::min(255, seen.value() * kEdgeDarkening / 100));
    QPalette result(palette);
    result.setColor(palette.currentColorGroup(), QPalette::Window, seen.toRgb());
    return result;
}

void LookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    // An invalid frame_ means the look names no edge colour; then every element falls through to
    // the base style unchanged.
    if (frame_.isValid() && option != nullptr) {
        // The base style reads more than the plain option from a field's frame and a box's indicator.
        const auto* field = qstyleoption_cast<const QStyleOptionFrame*>(option);
        const auto* box = qstyleoption_cast<const QStyleOptionButton*>(option);
        // The element must match as well as the option type: other primitives can also carry a
        // QStyleOptionFrame, and they keep their palette.
        if ((element == PE_FrameLineEdit || element == PE_PanelLineEdit) && field != nullptr) {
            drawEdged(*field, [&](const QStyleOption* edged) {
                QProxyStyle::drawPrimitive(element, edged, painter, widget);
            });
            return;
        }
        if ((element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) && box != nullptr) {
            drawEdged(*box, [&](const QStyleOption* edged) {
                QProxyStyle::drawPrimitive(element, edged, painter, widget);
            });
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void LookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (frame_.isValid() && option != nullptr) {
        // drawEdged passes a copy of the spin-box or combo-box option, both of which are
        // QStyleOptionComplex subclasses, so the cast back holds.
        auto draw = [&](const QStyleOption* edged) {
            QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(edged), painter,
                                            widget);
        };
        // Spin boxes and combo boxes are recognised by their option type alone, whatever the
        // control value.
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            drawEdged(*spin, draw);
            return;
        }
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            drawEdged(*combo, draw);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace korvane
