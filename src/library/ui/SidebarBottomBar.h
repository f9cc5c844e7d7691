#pragma once

#include "browserstate/BrowserTypes.h"
#include "library/BottomBarLooks.h"

#include <QAbstractButton>
#include <QWidget>

namespace quorl
{

class AppCommands;
class Browser;
class Defaults;

// A small symbol button of the bottom bar: the symbol in the accent or the secondary colour, centred in
// 26 × 28 points that all take clicks.
class BarButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol)
    Q_PROPERTY(bool accent READ accent)
public:
    explicit BarButton(QWidget *parent = nullptr);

    void setLook(const BottomBarLooks::Look &look);

    const QString &symbol() const { return m_look.symbol; }

    bool accent() const { return m_look.accent; }

    double opacity() const { return m_look.opacity; }

    QSize sizeHint() const override { return {26, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BottomBarLooks::Look m_look;
};

// Switches the status bar's review meter (Prefs::kShowReviewProgress): a ring on an accent ground while on.
class ReviewProgressButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ReviewProgressButton(Defaults &defaults, QWidget *parent = nullptr);

    bool isOn() const;

    QSize sizeHint() const override { return {26, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Defaults &m_defaults;
};

class ThumbSizeButton;

// The grid's three thumbnail sizes; works in the grid only.
class ThumbSizeSwitch : public QWidget
{
    Q_OBJECT
public:
    explicit ThumbSizeSwitch(Browser &browser, QWidget *parent = nullptr);

    QAbstractButton *button(ThumbSize size) const;

    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Browser &m_browser;
    QList<ThumbSizeButton *> m_buttons;
    double m_opacity = 1.0;
};

// The strip at the bottom of the sidebar: the open folder's favourite star, the thumbnail size switch, and
// the review meter, info panel and full-screen switches.
class SidebarBottomBar : public QWidget
{
    Q_OBJECT
public:
    // The star and the full-screen switch run their commands; the review switch keeps its choice in defaults.
    SidebarBottomBar(Browser &browser, Defaults &defaults, const AppCommands &commands, QWidget *parent = nullptr);

    BarButton *star() const { return m_star; }

    ThumbSizeSwitch *sizeSwitch() const { return m_sizes; }

    ReviewProgressButton *reviewToggle() const { return m_review; }

    BarButton *infoButton() const { return m_info; }

    BarButton *fullScreenButton() const { return m_fullScreen; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Browser &m_browser;
    const AppCommands &m_commands;
    BarButton *m_star;
    ThumbSizeSwitch *m_sizes;
    ReviewProgressButton *m_review;
    BarButton *m_info;
    BarButton *m_fullScreen;
};

} // namespace quorl
