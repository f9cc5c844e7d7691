#pragma once

#include "browserstate/BrowserTypes.h"
#include "viewer/ui/PhotoViewParts.h"

#include <QWidget>

#include <optional>

namespace quorl
{

class Browser;
class Filmstrip;
class ZoomBadge;
class ZoomableImage;

// One side of the compare view: the photo on its own zoom surface, a header capsule ("Left"/"Right" in the
// accent colour while this pane is the active one, the flag, the stars, the file name) and an accent border
// round the active pane. A click anywhere in it (not a drag, which pans) makes it the active pane.
class ComparePaneView : public QWidget
{
    Q_OBJECT
public:
    // Of its parts it uses the browser, the photo's sources and the photo menu's commands.
    ComparePaneView(const PhotoViewParts &parts, ComparePane pane, QWidget *parent = nullptr);

    ComparePane pane() const { return m_pane; }

    void setPhoto(const QString &photo);

    const QString &photo() const { return m_photo; }

    // What the header says in words: the label, the stars, the file name; empty parts left out. The flag
    // shows as its badge between the label and the stars.
    QStringList headerTexts() const;
    Flag headerFlag() const;

    bool isActive() const;

    ZoomableImage *image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Browser &m_browser;
    const AppCommands &m_commands;
    ComparePane m_pane;
    QString m_photo;
    ZoomableImage *m_image;
    QWidget *m_overlay;
    std::optional<QPoint> m_press;
};

// The main window's compare mode: the current photo on the left, the compare candidate on the right (or
// "Pick a second photo in the filmstrip"), the key hints with the zoom badge at the bottom, and the filmstrip
// below when it is switched on. The zoom is the browser's, shared by both panes.
class CompareView : public QWidget
{
    Q_OBJECT
public:
    // Its panes and filmstrip take their parts from parts.
    explicit CompareView(const PhotoViewParts &parts, QWidget *parent = nullptr);

    static QString hints();

    ComparePaneView *leftPane() const { return m_left; }

    ComparePaneView *rightPane() const { return m_right; }

    QWidget *placeholder() const { return m_placeholder; }

    Filmstrip *filmstrip() const { return m_filmstrip; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow();
    void place();

    Browser &m_browser;
    QWidget *m_row;
    ComparePaneView *m_left;
    ComparePaneView *m_right;
    QWidget *m_placeholder;
    QWidget *m_hints;
    ZoomBadge *m_badge;
    QWidget *m_divider;
    Filmstrip *m_filmstrip;
};

} // namespace quorl
