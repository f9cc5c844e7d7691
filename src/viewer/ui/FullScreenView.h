#pragma once

#include "viewer/ui/PhotoViewParts.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QTimer;
class QToolButton;
class QVariantAnimation;

namespace quorl
{

class Browser;
class ClippingLegend;
class EdgeZone;
class Shell;
class ZoomBadge;
class ZoomableImage;

// The full-screen viewer's content: the current photo alone on black, with its flag and stars, the zoom
// badge, the clipping legend and the flag toast over it. Its controls stay out of sight until the mouse
// moves: then the bottom HUD (file name, position, key hints, Exit) and the previous/next edge zones fade
// in, and they fade out 1.8 s after the last movement or at once when the photo changes.
class FullScreenView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHudHideMs = 1800;
    static constexpr int kHudFadeMs = 250;
    static constexpr const char *kKeyHints = "\u2190 \u2192 browse \u00b7 Z 100% \u00b7 P/X flag \u00b7 1\u20135 stars "
                                             "\u00b7 Esc exit";

    // Exit asks the shell to leave full screen.
    FullScreenView(const PhotoViewParts &parts, Shell &shell, QWidget *parent = nullptr);

    // "7 / 120": the current photo's position among the shown photos.
    static QString positionText(int selection, int count);

    bool isHudVisible() const { return m_hudVisible; }

    // The HUD's texts as shown now: name, position, hints.
    QStringList hudTexts() const;

    QToolButton *exitButton() const { return m_exit; }

    ZoomableImage *photo() const { return m_photo; }

    // Shows the HUD and restarts its 1.8 s.
    void revealHud();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void follow();
    void place();
    void setHudVisible(bool visible);
    void trackMouse(QWidget *widget);

    PhotoViewParts m_parts;
    Shell &m_shell;
    Browser &m_browser;
    ZoomableImage *m_photo;
    ZoomBadge *m_badge;
    ClippingLegend *m_legend;
    EdgeZone *m_previous;
    EdgeZone *m_next;
    QWidget *m_status;
    QWidget *m_hud;
    QLabel *m_name;
    QLabel *m_position;
    QLabel *m_hints;
    QToolButton *m_exit;
    QTimer *m_hideTimer;
    QVariantAnimation *m_fade;
    QList<QGraphicsOpacityEffect *> m_fading;
    bool m_hudVisible = false;
};

} // namespace quorl
