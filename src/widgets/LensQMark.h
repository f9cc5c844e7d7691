#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

namespace quorl
{

// The product's letter mark, a lower-case q drawn as a lens: a stem, a ring and a glint inside the ring,
// all vector shapes in one colour, so it is sharp at every size. It scales with the smaller side of its
// frame and is anchored at the frame's top-left corner (a frame wider than high does not centre it).
class LensQMark : public QWidget
{
    Q_OBJECT
public:
    explicit LensQMark(QWidget *parent = nullptr);

    // An invalid colour (the default) draws in the palette's window text colour.
    void setColor(const QColor &color);

    QColor color() const { return m_color; }

    // Draws the mark into frame.
    static void paint(QPainter &painter, const QRectF &frame, const QColor &color);
    // The mark of side × side followed after spacing by a word, both in one colour and centred vertically
    // in rect: the brand rows of status lines and window titles.
    static void paintWithWord(QPainter &painter,
        const QRectF &rect,
        int side,
        int spacing,
        const QFont &font,
        const QString &word,
        const QColor &color);
    static QSize sizeWithWord(int side, int spacing, const QFont &font, const QString &word);
    // The mark alone on a transparent square image of side pixels.
    static QImage render(int side, const QColor &color);

    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace quorl
