#pragma once

// The brand and chrome views other windows place in title areas, status lines and section headers, and
// the colours they are drawn in. Every colour here follows the light or dark palette at paint time, so a
// switch of the appearance repaints them without rebuilding anything.

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QWidget>

class QPainter;

namespace quorl
{

namespace Theme
{

// Whether the palette is a dark one (its window colour is dark).
bool isDark(const QPalette &palette);
// The light colour under a light palette, the dark one under a dark palette.
QColor dynamic(const QPalette &palette, const QColor &light, const QColor &dark);
// The application font at a size in device-independent pixels (the layout unit of the chrome).
QFont font(qreal pixels, QFont::Weight weight = QFont::Normal);

} // namespace Theme

// The two inks of the product mark: faint black on light, faint white on dark.
namespace BrandInk
{

QColor titleBar(const QPalette &palette); // black 0.28 / white 0.30
QColor status(const QPalette &palette); // black 0.32 / white 0.30

} // namespace BrandInk

// Text pressed into the window: a faint ink with a light edge below and a dark one above. Shows one text
// in its font; paintText() draws the same look into any painter.
class Embossed : public QWidget
{
    Q_OBJECT
public:
    explicit Embossed(const QString &text = QString(), double strength = 1.0, QWidget *parent = nullptr);

    void setText(const QString &text);

    QString text() const { return m_text; }

    double strength() const { return m_strength; }

    // The ink at a strength (a factor on its opacity), and the two edges.
    static QColor ink(const QPalette &palette, double strength);
    static QColor highlight(const QPalette &palette);
    static QColor shade(const QPalette &palette);
    static void paintText(QPainter &painter,
        const QRectF &rect,
        int flags,
        const QString &text,
        double strength,
        const QPalette &palette);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    double m_strength;
};

// The mark and the word "quorl" pressed into the window, as one picture; its accessible name is "Quorl".
class EmbossedLogo : public QWidget
{
    Q_OBJECT
public:
    explicit EmbossedLogo(double scale = 1.0, QWidget *parent = nullptr);

    double scale() const { return m_scale; }

    // The logo in the ink alone, before the edges are laid under it.
    QImage inkImage(const QColor &ink, qreal devicePixelRatio) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont wordFont() const;

    double m_scale;
};

// A section title in capitals: small, bold, slightly spaced, in the secondary colour.
class CapsHeader : public QLabel
{
    Q_OBJECT
public:
    explicit CapsHeader(const QString &title = QString(), QWidget *parent = nullptr);

    // Shows title in capitals.
    void setTitle(const QString &title);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyPalette();
};

// The mark in the title-bar ink, 28 × 28, named and tipped "Quorl": the sidebar's title area.
class TitleBarMark : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBarMark(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The mark and the word "Quorl" as a window's title, for windows whose title bar text is not shown.
class WindowBrandTitle : public QWidget
{
    Q_OBJECT
public:
    explicit WindowBrandTitle(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorl
