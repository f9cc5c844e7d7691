#pragma once

#include "viewer/ui/PhotoViewParts.h"

#include <QWidget>

class QTimer;

namespace quorl
{

class Browser;
class CloudWatch;
class ClippingLegend;
class Filmstrip;
class NavButton;
class Shell;
class ZoomBadge;
class ZoomableImage;

// The main window's single-photo view: the current photo fitted (or zoomed) on the photo area's ground with
// a soft shadow, the zoom badge bottom right, a status chip top left (flag, "Pick" or "Rejected", stars,
// "RAW+JPG"), the clipping legend top centre while clipping is on, a capsule while the photo is being
// downloaded from cloud storage, round previous/next buttons at the edges, and the filmstrip below when it
// is switched on. A double click opens the full-screen viewer; a right click the photo's menu. It holds no
// state of its own: everything is read from the browser.
//
// While the current photo is an online-only placeholder it looks at the file every 0.4 s (one lstat, on
// the main thread) and asks the browser to refresh the cloud states once the file has arrived.
class LoupeView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 400;

    // A double click asks the shell for full screen; an online-only photo that arrives has the cloud
    // states read again.
    LoupeView(const PhotoViewParts &parts, Shell &shell, CloudWatch &cloud, QWidget *parent = nullptr);

    // The chip's texts for a photo: "Pick"/"Rejected", the stars, "RAW+JPG"; empty parts left out.
    static QString pairLabel(const QString &photo);
    QStringList chipTexts() const;
    bool isChipShown() const;

    // "Downloading from OneDrive…", or empty while no capsule is shown.
    QString downloadText() const;
    bool isPolling() const;

    ZoomableImage *photo() const { return m_photo; }

    Filmstrip *filmstrip() const { return m_filmstrip; }

    ClippingLegend *legend() const { return m_legend; }

    ZoomBadge *zoomBadge() const { return m_badge; }

    NavButton *previousButton() const { return m_previous; }

    NavButton *nextButton() const { return m_next; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void place();
    void poll();

    PhotoViewParts m_parts;
    Shell &m_shell;
    CloudWatch &m_cloud;
    Browser &m_browser;
    QWidget *m_stage;
    ZoomableImage *m_photo;
    ZoomBadge *m_badge;
    QWidget *m_chip;
    QWidget *m_capsule;
    ClippingLegend *m_legend;
    NavButton *m_previous;
    NavButton *m_next;
    QWidget *m_divider;
    Filmstrip *m_filmstrip;
    QTimer *m_poll;
    QString m_polled; // the photo the poll watches
};

} // namespace quorl
