#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quorl
{

class Toasts;

// The transient status capsule (the browser's flagToast: "Pick", "Rejected", "3 photos selected"…),
// centred over the widget it overlays. A text fades in with a 0.15 s ease-out, a changed text replaces
// it, and no text fades it out. It never takes clicks: they pass to the views below.
class FlagToast : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 150;

    // A toast over host, centred and kept centred as host changes size.
    explicit FlagToast(QWidget *host);

    // One that shows the browser's flagToast.
    static FlagToast *attach(Toasts &toasts, QWidget *host);

    // Empty: none (the toast fades out and then takes no space).
    void setText(const QString &text);

    const QString &text() const { return m_text; }

    // Opacity of the toast now, 0 to 1.
    qreal opacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void fadeTo(qreal opacity);

    QString m_text; // the text on screen; kept while a cleared toast fades out
    bool m_wanted = false;
    QGraphicsOpacityEffect *m_effect;
    QVariantAnimation *m_fade;
};

} // namespace quorl
