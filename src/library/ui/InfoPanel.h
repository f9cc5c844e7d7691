#pragma once

#include <QWidget>

class QLabel;
class QAbstractButton;
class QScrollArea;

namespace quorl
{

class Browser;
class Desktop;
class ClipTriangle;
class FlagBadgeView;
class HistogramView;
class InfoEmblem;
class InfoFooter;
class InfoPanelModel;
class InfoSection;
class Lanes;
class Culling;
class Shell;
class PickRejectRow;
class PlaceNames;
class CapsHeader;
class ElidedLabel;
class PlainAccentButton;

// The info panel beside the loupe: for the current photo a camera emblem, Pick and Reject toggles, the
// photo's name, flag, rating and pairing, its histogram with clipping marks, the Camera, Location, File and
// Credits sections, and a footer with the file line. Metadata and place names load in the background
// (InfoPanelModel) while the panel is on screen; what comes from the browser (flag, rating, name) shows at
// once.
class InfoPanel : public QWidget
{
    Q_OBJECT
public:
    // The pick and reject buttons flag through culling; the location line is named by place names; the map
    // link opens on the desktop, and the shell tells the user when nothing there could open it.
    InfoPanel(Browser &browser,
        Culling &culling,
        PlaceNames &places,
        const Lanes &lanes,
        Desktop &desktop,
        Shell &shell,
        QWidget *parent = nullptr);

    InfoPanelModel &model() const { return *m_model; }

    PickRejectRow *pickRejectRow() const { return m_pickReject; }

    // Texts as drawn, for tests and screen readers.
    QString placeText() const;
    QStringList sectionTitles() const; // the shown sections' titles in order, as written ("Histogram", …)

    QAbstractButton *mapLink() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildDetails();
    void refreshFromBrowser();
    void refreshInfo();
    void refreshPlace();
    void refreshClipping();
    void toggleClipping();

    Browser &m_browser;
    Desktop &m_desktop;
    Shell &m_shell;
    InfoPanelModel *m_model;

    InfoEmblem *m_emblem;
    PickRejectRow *m_pickReject;
    QWidget *m_pickRejectBox;
    QScrollArea *m_scroll;
    QWidget *m_details;
    InfoFooter *m_footer;

    FlagBadgeView *m_badge = nullptr;
    ElidedLabel *m_name = nullptr;
    QLabel *m_rating = nullptr;
    QLabel *m_pairing = nullptr;
    QLabel *m_captured = nullptr;

    QWidget *m_histogramBlock = nullptr;
    HistogramView *m_histogram = nullptr;
    ClipTriangle *m_shadowMark = nullptr;
    ClipTriangle *m_highlightMark = nullptr;
    QWidget *m_clipCaption = nullptr;
    QLabel *m_shadowText = nullptr;
    QLabel *m_highlightText = nullptr;

    InfoSection *m_camera = nullptr;
    QWidget *m_location = nullptr;
    QLabel *m_place = nullptr;
    QLabel *m_coordinates = nullptr;
    QWidget *m_altitudeRow = nullptr;
    QLabel *m_altitude = nullptr;
    PlainAccentButton *m_mapLink = nullptr;
    InfoSection *m_file = nullptr;
    InfoSection *m_credits = nullptr;
};

} // namespace quorl
