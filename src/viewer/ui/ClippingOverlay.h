#pragma once

#include <QWidget>

namespace quorl
{

// The clipping warning over a photo view: the photo's clipped highlights and shadows, fitted into the
// same space as the photo so that mask and image pixels coincide. Clicks pass through to the photo.
class ClippingOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit ClippingOverlay(QWidget *parent = nullptr);

    void setPhoto(const QString &path, int revision);

    const QString &path() const { return m_path; }

    int revision() const { return m_revision; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    int m_revision = 0;
};

} // namespace quorl
