#pragma once

#include <QColor>
#include <QWidget>

namespace quorl
{

// What the clipping colours mean: a red swatch "Highlights", a blue one "Shadows" and the hint "J to hide",
// on a translucent capsule. It takes no clicks. The two colours are also the histogram's clipping marks.
class ClippingLegend : public QWidget
{
    Q_OBJECT
public:
    explicit ClippingLegend(QWidget *parent = nullptr);

    static QColor red() { return QColor::fromRgbF(0.95f, 0.24f, 0.19f); }

    static QColor blue() { return QColor::fromRgbF(0.18f, 0.48f, 1.0f); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};

} // namespace quorl
