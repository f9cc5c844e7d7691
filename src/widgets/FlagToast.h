#pragma once

#include <QStringList>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quorl
{

class Toasts;

// The transient status capsule (the browser's flagToast: "Pick", "Rejected", "3 photos selected"…),
// centred over the widget it overlays. A text fades in with a 0.15 s ease-out, a changed text replaces
// it, and no text fades it out. It never takes clicks: they pass to the views below.
//
// The whole text is always shown: one that is wider than the widget it overlays allows is wrapped to more
// lines, each part of a report (" · ") starting a line where the one before is full, so that the report's count
// stays first. A screen reader gets the whole text as a notification.
class FlagToast : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 150;
    // The room kept free on each side, and the widest a line grows however wide the widget it overlays.
    static constexpr int kMargin = 16;
    static constexpr int kWidestLine = 640;

    // A toast over host, centred and kept centred as host changes size.
    explicit FlagToast(QWidget *host);

    // One that shows the browser's flagToast.
    static FlagToast *attach(Toasts &toasts, QWidget *host);

    // Empty: none (the toast fades out and then takes no space). At once: without the fade in, for a text said
    // while no timer runs.
    void setText(const QString &text, bool atOnce = false);

    const QString &text() const { return m_text; }

    // The lines the text is drawn in now, first to last.
    const QStringList &lines() const { return m_lines; }

    // Opacity of the toast now, 0 to 1.
    qreal opacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void fadeTo(qreal opacity);
    // The widest a line of text may be over the host as it is now.
    qreal lineRoom() const;

    QString m_text; // the text on screen; kept while a cleared toast fades out
    QStringList m_lines;
    bool m_wanted = false;
    QGraphicsOpacityEffect *m_effect;
    QVariantAnimation *m_fade;
};

} // namespace quorl
