#pragma once

#include "appwidgets/GridAccessible.h"
#include "viewer/ui/PhotoViewParts.h"

#include <QAbstractScrollArea>

#include <memory>
#include <optional>

class QVariantAnimation;

namespace quorl
{

class Browser;
class ThumbnailBand;
class ThumbnailImage;
class ThumbnailLoader;

// The strip of small thumbnails below the loupe: every shown photo in order, the current one ringed in the
// accent colour and the compare candidate with a dashed ring, rejected and other photos faded, each with its
// flag badge and stars. It keeps the photo at the browser's filmstrip anchor centred (the current photo, or
// where the wheel moved the anchor) with a short animation. A click selects the photo, or in the compare
// view makes it the candidate. The strip reports its frame to the scroll router while it is shown.
//
// Only the cells on screen and one screen to either side hold a ThumbnailImage (160 pixels), so only they
// ask for thumbnails, those off screen once the screen has its own (ThumbnailBand); a cell that leaves
// that band cancels its request.
class Filmstrip : public QAbstractScrollArea, public PhotoCells
{
    Q_OBJECT
public:
    static constexpr int kHeight = 86;
    static constexpr int kCellWidth = 88;
    static constexpr int kCellHeight = 58;
    static constexpr int kSpacing = 8;
    static constexpr int kPadX = 16;
    static constexpr int kThumbnailPixels = 160;
    static constexpr qreal kRejectedOpacity = 0.35;
    static constexpr qreal kOtherOpacity = 0.72;

    // Of its parts it uses the browser, the moves between photos, the compare candidate, the thumbnails and
    // the photo menu's commands.
    explicit Filmstrip(const PhotoViewParts &parts, QWidget *parent = nullptr);
    ~Filmstrip() override;

    Browser &browser() const override { return m_browser; }

    // The cell of the photo at index in viewport coordinates.
    QRect cellRect(int index) const override;

    QWidget *cellArea() const override { return viewport(); }

    // A click: the current photo, or in the compare view the candidate.
    void pressCell(int index) override;
    // The index of the cell under a viewport point, or none.
    std::optional<int> indexAt(QPoint point) const;
    // How a cell is drawn: its opacity, and which rings it has.
    qreal opacityOf(int index) const;
    bool hasCurrentRing(int index) const;
    bool hasCandidateRing(int index) const;

    // The thumbnail of a photo whose cell is on screen or near it; null for any other photo.
    const ThumbnailImage *thumbnail(const QString &photo) const;
    // The photos that hold a thumbnail now, in no particular order.
    QStringList photosWithThumbnails() const;

    // The index centred now, once a running scroll has ended.
    int centredIndex() const;
    bool isScrolling() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void updateThumbnails();
    void scrollToIndex(int index, int durationMs);
    void reportFrame();
    void watchAncestors();

    PhotoViewParts m_parts;
    Browser &m_browser;
    ThumbnailBand *m_band;
    QVariantAnimation *m_scroll;
    int m_target = -1;
    QList<QObject *> m_watched;
};

} // namespace quorl
