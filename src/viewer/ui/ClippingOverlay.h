#pragma once

#include "viewer/ui/KeyedLoad.h"

#include <QImage>
#include <QSizeF>
#include <QWidget>

namespace quorl
{

class ClippingMask;

// The clipping warning over a photo view: the photo's clipped highlights in red and shadows in blue, placed
// in the same space as the photo (fitted, then magnified and moved like it) so that mask and image pixels
// coincide. The mask is looked up by the photo's path and revision: a finding in memory shows at once,
// otherwise the overlay is empty until the analysis is done. Clicks pass through to the photo.
class ClippingOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit ClippingOverlay(ClippingMask &masks, QWidget *parent = nullptr);
    ~ClippingOverlay() override;

    void setPhoto(const QString &path, int revision);

    const QString &path() const { return m_path; }

    int revision() const { return m_revision; }

    // The photo view's magnification and pan, applied to the mask as to the photo.
    void setMagnification(double zoom, QSizeF pan);

    // The mask shown now; null while there is none.
    const QImage &mask() const { return m_mask; }

    bool isLoading() const { return m_load.isLoading(); }

Q_SIGNALS:
    void maskChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void reload();
    void showMask(const QImage &mask);

    ClippingMask &m_masks;
    QString m_path;
    int m_revision = 0;
    QString m_key; // of the mask shown or being made
    QImage m_mask;
    double m_zoom = 1;
    QSizeF m_pan{0, 0};
    KeyedLoad m_load{this};
};

} // namespace quorl
