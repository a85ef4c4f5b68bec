#pragma once

#include <QColor>
#include <QProxyStyle>

namespace korvane {

// The widget style under a look: the base style, with two things a look's palette alone cannot make it do.
// Text in a colour fixed for a light window (a caption in navy, a state in green) stays readable on a dark
// one, drawn in a lighter tint of its colour. And where the look names a colour for the edges of fields,
// spin boxes, drop-down lists, check boxes and radio buttons, they are drawn in it, dimmed while disabled,
// so that they stand out from the window in every state.
class LookStyle : public QProxyStyle {
public:
    // `frame`: the edges' colour, or an invalid colour for the base style's own.
    LookStyle(QStyle* base, const QColor& frame);

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // `palette` with its window colour such that the base style draws its edges in the frame colour.
    QPalette framed(const QPalette& palette, bool enabled) const;
    // Draws by `draw` with a copy of `option`, of its own kind, that carries the framed palette.
    template <typename Option, typename Draw>
    void drawEdged(const Option& option, Draw draw) const {
        Option edged(option);
        edged.palette = framed(option.palette, option.state & State_Enabled);
        draw(&edged);
    }

    QColor frame_;
};

}  // namespace korvane
