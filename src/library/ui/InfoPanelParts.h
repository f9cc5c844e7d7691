#pragma once

// The small views the info panel is composed of. Each shows what it is given; only PickRejectRow reads
// and changes the browser.

#include "browserstate/BrowserTypes.h"
#include "commands/CommandId.h"
#include "library/PhotoInfo.h"

#include <QAbstractButton>
#include <QPainterPath>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;

namespace quorl
{

class Browser;
class Culling;
class CapsHeader;
class Embossed;
class ElidedLabel;

// The camera symbol and name at the top of the panel, pressed into the window; "Photo" without a camera.
class InfoEmblem : public QWidget
{
    Q_OBJECT
public:
    explicit InfoEmblem(QWidget *parent = nullptr);

    void setCamera(const std::optional<QString> &camera);

    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_camera;
};

// A Pick or Reject switch: the accent colour behind white semibold text while on, a thin border around
// regular text while off.
class FlagToggle : public QAbstractButton
{
    Q_OBJECT
public:
    FlagToggle(const QString &title, const QString &symbol, CommandId command, QWidget *parent = nullptr);

    bool isOn() const { return m_on; }

    void setOn(bool on);

    // "Remove the pick flag (U)" while on, "Pick (P)" while off.
    static QString tipText(const QString &title, CommandId command, bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_symbol;
    CommandId m_command;
    bool m_on = false;
};

// Pick and Reject for one photo: each press sets its flag, or takes it away when it is the photo's flag.
class PickRejectRow : public QWidget
{
    Q_OBJECT
public:
    PickRejectRow(Browser &browser, Culling &culling, QWidget *parent = nullptr);

    void setPhoto(const QString &photo);

    FlagToggle *pickToggle() const { return m_pick; }

    FlagToggle *rejectToggle() const { return m_reject; }

private:
    void refresh();
    void toggle(Flag flag);

    Browser &m_browser;
    Culling &m_culling;
    QString m_photo;
    FlagToggle *m_pick;
    FlagToggle *m_reject;
};

// A titled list of label and value rows; the values wrap and can be selected.
class InfoSection : public QWidget
{
    Q_OBJECT
public:
    explicit InfoSection(const QString &title, QWidget *parent = nullptr);

    void setRows(const QList<InfoRow> &rows);

    const QList<InfoRow> &rows() const { return m_rows; }

    // The value label of a row, or null.
    QLabel *valueLabel(const QString &label) const;

private:
    QGridLayout *m_grid;
    QList<InfoRow> m_rows;
};

// A small right triangle in a corner of the histogram that lights when that end clips; a press shows or
// hides clipping on the photo.
class ClipTriangle : public QAbstractButton
{
    Q_OBJECT
public:
    ClipTriangle(const QColor &color, bool leading, QWidget *parent = nullptr);

    void setState(bool lit, bool on);

    bool isLit() const { return m_lit; }

    // The fill as drawn: the colour while lit (75 % while clipping is not shown), else faint white.
    QColor fill() const;
    QPainterPath triangle() const; // in the 11-point frame, 4 points in from the button's edges

    QSize sizeHint() const override { return {19, 19}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_leading;
    bool m_lit = false;
    bool m_on = false;
};

// Red, green and blue areas added up towards white, with the luma line over them, on black.
class HistogramView : public QWidget
{
    Q_OBJECT
public:
    explicit HistogramView(QWidget *parent = nullptr);

    void setHistogram(const Histogram &histogram);

    const Histogram &histogram() const { return m_histogram; }

    // The path of one bin list in a w × h area: bins spread from the left to the right edge, a value of 1
    // 6 % below the top. A closed curve runs down to the bottom corners so that it can be filled. Fewer
    // than 2 bins give an empty path.
    static QPainterPath curve(const QList<double> &bins, const QSizeF &size, bool closed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Histogram m_histogram;
};

// The divider, the word mark and the one-line file summary at the foot of the panel.
class InfoFooter : public QWidget
{
    Q_OBJECT
public:
    explicit InfoFooter(QWidget *parent = nullptr);

    void setFileLine(const QString &line);
    QString fileLine() const;

private:
    ElidedLabel *m_fileLine;
};

} // namespace quorl
