#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace quorl
{

class Browser;

// The zoom factor of a magnified photo ("2.0×") with a Fit button back to the fitted view, on a dark
// capsule. It shows only while the photo is zoomed beyond 1.001 and goes with the reset; it has no timer.
// Its host places it.
class ZoomBadge : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomBadge(Browser &browser, QWidget *parent = nullptr);

    // "%.1f×": 2 reads "2.0×", 16 reads "16.0×".
    static QString text(double zoom);

    static bool isShown(double zoom) { return zoom > 1.001; }

    // The factor as the badge reads it now.
    QString label() const;

    QToolButton *fitButton() const { return m_fit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    Browser &m_browser;
    QLabel *m_label;
    QToolButton *m_fit;
};

} // namespace quorl
