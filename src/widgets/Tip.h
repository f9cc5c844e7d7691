#pragma once

// The application's own tooltips. Every control with a help text attaches it with tip(); Qt's tooltips
// are never shown. One shared TipCenter shows at most one bubble at a time: after 0.6 s of hovering, at
// once when the pointer moves on from a visible bubble or within 0.5 s after the last one went, beside
// the pointer and kept on the screen. A text ending in a short key in parentheses ("Zoom In (Ctrl+=)")
// shows the key as a chip. Main thread only.

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;

namespace quorl
{

// Attaches (or changes) the help text of a widget. The text is also what screen readers read: the
// widget's accessible name, or its accessible description when it shows a name of its own (a button
// with visible text, a label, a control someone else named). An empty text shows no bubble.
void tip(QWidget *widget, const QString &text);
// The help text attached to a widget; empty without one.
QString tipText(const QWidget *widget);

// One place of a widget with a help text of its own (a badge in a grid cell, a row of a list).
struct TipSpot {
    QString text; // empty: no tooltip here
    QRect rect; // where this text holds, in the widget's coordinates
};

// Help texts that depend on where the pointer is within one widget: spotAt tells the text at a position.
// Moving onto another spot is moving onto another control.
void tipAreas(QWidget *widget, std::function<TipSpot(const QPoint &)> spotAt);
// The widget's places changed under a still pointer (its items reloaded, renamed, moved or scrolled): the
// bubble of a place that is now another thing, or nothing, goes.
void recheckTipAreas(QWidget *widget);

// The bubble: the main text in a column at most 320 wide, and the key chip beside it.
class TipBubble : public QWidget
{
    Q_OBJECT
public:
    struct Parts {
        QString text;
        QString shortcut; // empty: none
    };

    explicit TipBubble(QWidget *parent = nullptr);

    // Splits a trailing key in parentheses off a text. The key is one when it has no space and either
    // has at most 6 characters and no lower-case letter ("P", "F11", "←"), or is modifiers joined by "+"
    // ending in one key ("Ctrl+0", "Alt+Ctrl+P"); anything else stays in the text.
    static Parts split(const QString &text);
    // The width of the main text's column: its width on one line, rounded up, plus 2; at most 320.
    static int width(const QString &mainText);

    void setText(const QString &text);

    QString text() const { return m_text; }

    const Parts &parts() const { return m_parts; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Parts m_parts;
};

class TipCenter : public QObject
{
    Q_OBJECT
public:
    using Owner = quint64;

    static constexpr int kDelayMs = 600;
    static constexpr int kQuickSwitchMs = 500;

    // Created on first use and never released.
    static TipCenter &shared();
    // A fresh owner identity for a control or spot with a tooltip.
    static Owner newOwner();

    // The pointer entered a control with this text.
    void hover(const QString &text, Owner owner);
    // The pointer left the control, or it went away; only its own tooltip is hidden.
    void leave(Owner owner);
    // The control's text changed: a shown bubble redraws in place, a pending one will show the new text.
    void update(const QString &text, Owner owner);
    // Cancels a pending show and takes the bubble off the screen.
    void hide();
    // Shows the bubble for the current text, beside the pointer or where it is.
    void show(bool keepPosition);
    // The global hide triggers (clicks, keys, scrolling, deactivation) and the silencing of Qt's own
    // tooltips, once for the run.
    void install();

    bool isShown() const;

    bool isPending() const;

    // Whether hovering a control now shows its bubble without the delay: one is shown, or the last one
    // went less than kQuickSwitchMs ago.
    bool showsAtOnce() const;

    Owner owner() const { return m_owner; }

    QString text() const { return m_text; }

    // The bubble window; null until the first show.
    TipBubble *bubble() const { return m_bubble; }

    // Where a bubble of size goes for the pointer, within the visible screen area (none: no screen):
    // 6 right of the pointer and 24 below it, kept 4 from the right and left edges; when it would come
    // within 4 of the bottom it goes above the pointer, its lower edge 18 above.
    static QPoint place(const QPoint &pointer, const QSize &size, const std::optional<QRect> &visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TipCenter();
    void dismiss();

    TipBubble *m_bubble = nullptr;
    Owner m_owner = 0;
    QString m_text;
    QTimer *m_pending;
    Owner m_pendingOwner = 0;
    QElapsedTimer m_lastHidden; // invalid: never hidden (the distant past)
    bool m_installed = false;
};

} // namespace quorl
