#pragma once

#include <QAbstractButton>

namespace quorl
{

// A chevron pointing left or right, for the viewers' previous and next controls.
enum class Chevron { left, right };

// The loupe's round previous/next button: a 40 × 40 circle of the window's translucent ground with a
// semibold chevron.
class NavButton : public QAbstractButton
{
    Q_OBJECT
public:
    NavButton(Chevron chevron, const QString &help, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Chevron m_chevron;
};

// The full-screen viewer's previous/next zone: a light white chevron in a 160-point wide, full-height strip
// that takes clicks over its whole area.
class EdgeZone : public QAbstractButton
{
    Q_OBJECT
public:
    EdgeZone(Chevron chevron, const QString &name, QWidget *parent = nullptr);

    static constexpr int kWidth = 160;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Chevron m_chevron;
};

// The chevron's stroke in a square of side size centred in rect.
void paintChevron(
    QPainter &painter, const QRectF &rect, Chevron chevron, qreal size, const QColor &colour, qreal width);

} // namespace quorl
