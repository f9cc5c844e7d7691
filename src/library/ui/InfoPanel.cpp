/*
 * Builds the info panel of the current photo: a camera emblem strip, a pick/reject row, a
 * scrolling column of detail blocks (name header, histogram with clipping marks, Camera, Location,
 * File, Credits) and a footer with the file line. Browser signals about selection, photos, flags,
 * ratings and companions call refreshFromBrowser. It shows or hides every detail block by whether
 * there is a current photo, fills the header, then calls refreshInfo. The model's infoChanged and
 * placeChanged call refreshInfo and refreshPlace, and refreshInfo calls both refreshClipping and
 * refreshPlace itself. Clicks on the clipping marks or caption flip the panels' showClipping,
 * which returns through showClippingChanged to refreshClipping.
 */
#include "library/ui/InfoPanel.h"

#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browsing/Culling.h"
#include "commands/KeyHints.h"
#include "library/InfoPanelModel.h"
#include "library/InfoTexts.h"
#include "library/PlaceNames.h"
#include "library/ui/InfoPanelParts.h"
#include "platform/PhotoFiles.h"
#include "shell/OpenLink.h"
#include "viewer/ui/ClippingLegend.h"
#include "widgets/AccentButton.h"
#include "widgets/Badges.h"
#include "widgets/BrandViews.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorl
{

// The photo's flag badge at 18 points; nothing and no room for an unflagged photo.
class FlagBadgeView : public QWidget
{
public:
    explicit FlagBadgeView(QWidget *parent)
        : QWidget(parent)
    {
    }

    // The fixed size comes from the same 18-point size that paintEvent draws at, so the badge
    // fills the widget exactly. Flag::none hides it, so the name row keeps no gap for it. Its
    // accessible name pairs the flag's tooltip with that flag's key hint.
    void setFlag(Flag flag)
    {
        m_flag = flag;
        setFixedSize(FlagBadge::sizeFor(flag, 18).toSize());
        setVisible(flag != Flag::none);
        setAccessibleName(FlagBadge::toolTip(flag, CommandSet::flagKeyHint(flag)));
        update();
    }

protected:
    // Paints at the widget's origin at the size setFixedSize used, so nothing is clipped or
    // offset.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        FlagBadge::paint(&painter, QPointF(0, 0), m_flag, 18);
    }

private:
    // Stays none until setFlag is first called.
    Flag m_flag = Flag::none;
};

namespace
{

// Fixed pixel heights of the histogram view and of the emblem strip at the panel's top.
constexpr int kHistogramHeight = 84;
constexpr int kEmblemHeight = 52;

// A row whose whole rectangle, the space between its texts included, takes a click.
class ClickRow : public QWidget
{
public:
    ClickRow(QWidget *parent, std::function<void()> action)
        : QWidget(parent)
        , m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts only on a left release that is still inside the row. A press dragged off the row and
    // released outside it does nothing, and other buttons are ignored.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action();
    }

private:
    std::function<void()> m_action;
};

// A value under a name of its own ("Rating", "Place"): screen readers read the name, then the value as its
// description, since a label gives them no text of its own to read.
void showValue(QLabel *value, const QString &text)
{
    value->setText(text);
    value->setAccessibleDescription(text);
}

// Sets both text roles, WindowText and Text, to one colour. The emblem's dividing line takes its
// faint grey this way.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// Plain text, so a file name or place holding markup characters is shown as typed and is never
// read as rich text.
QLabel *makeLabel(QWidget *parent, qreal pixels, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(pixels, weight));
    return label;
}

// A label and value row of the Location section; the value is selectable and wraps right-aligned.
QLabel *addValueRow(QWidget *section, QVBoxLayout *column, const QString &title, QWidget **rowOut = nullptr)
{
    // rowOut hands back the whole row so a caller can hide label and value together; the Altitude
    // row is hidden this way when a location has no altitude.
    auto *row = new QWidget(section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel *label = makeLabel(row, 12);
    label->setText(title);
    TextTones::paintText(label, TextTone::secondary);
    QLabel *value = makeLabel(row, 12);
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setAccessibleName(title);
    // Asks for no width of its own: a value without a place to wrap is cut, never pushed past the panel.
    value->setMinimumWidth(1);
    // The title keeps its own width at the top, and the value takes every remaining pixel (stretch
    // 1) to wrap in.
    layout->addWidget(label, 0, Qt::AlignTop);
    layout->addWidget(value, 1);
    column->addWidget(row);
    if (rowOut)
        *rowOut = row;
    return value;
}

} // namespace

// Top to bottom: emblem, a one-pixel line, the pick/reject box, the scrolling details (stretch 1,
// so they take the spare height) and the footer. The details widget is made without a parent;
// setWidget gives it to the scroll area.
InfoPanel::InfoPanel(Browser &browser,
    Culling &culling,
    PlaceNames &places,
    const Lanes &lanes,
    Desktop &desktop,
    Shell &shell,
    QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_desktop(desktop)
    , m_shell(shell)
    , m_model(new InfoPanelModel(browser, places, lanes, &InfoPanelModel::readPhoto, this))
    , m_emblem(new InfoEmblem(this))
    , m_pickReject(new PickRejectRow(browser, culling, this))
    , m_scroll(new QScrollArea(this))
    , m_details(new QWidget)
    , m_footer(new InfoFooter(this))
{
    setObjectName(QStringLiteral("infoPanel"));
    setAccessibleName(QStringLiteral("Info"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_emblem->setFixedHeight(kEmblemHeight);
    column->addWidget(m_emblem);
    auto *emblemLine = new QFrame(this);
    emblemLine->setFrameShape(QFrame::HLine);
    emblemLine->setFrameShadow(QFrame::Plain);
    emblemLine->setFixedHeight(1);
    setTextColor(emblemLine, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.3f));
    column->addWidget(emblemLine);

    m_pickRejectBox = new QWidget(this);
    auto *pickRejectLayout = new QVBoxLayout(m_pickRejectBox);
    // The 14 px top and 2 px bottom margins space the row from the line above and the details
    // below. The whole box is hidden when there is no current photo.
    pickRejectLayout->setContentsMargins(0, 14, 0, 2);
    pickRejectLayout->addWidget(m_pickReject);
    column->addWidget(m_pickRejectBox);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setAccessibleName(QStringLiteral("Photo details"));
    buildDetails();
    m_scroll->setWidget(m_details);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_footer);

    connect(m_model, &InfoPanelModel::infoChanged, this, &InfoPanel::refreshInfo);
    connect(m_model, &InfoPanelModel::placeChanged, this, &InfoPanel::refreshPlace);
    // Each of these five browser signals triggers the same full refresh of the header and details.
    for (auto signal : {&Browser::selectionChanged,
             &Browser::photosChanged,
             &Browser::flagsChanged,
             &Browser::ratingsChanged,
             &Browser::companionsChanged})
        connect(&m_browser, signal, this, &InfoPanel::refreshFromBrowser);
    connect(&m_browser.panels(), &Panels::showClippingChanged, this, &InfoPanel::refreshClipping);

    // Fills the panel from the state at construction, before any signal fires. refreshFromBrowser
    // runs last, so with no current photo the details end up hidden.
    refreshInfo();
    refreshFromBrowser();
}

void InfoPanel::buildDetails()
{
    auto *stack = new QVBoxLayout(m_details);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(20);

    // Photo header: flag badge and name, rating and pairing, capture date.
    auto *header = new QWidget(m_details);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(3);
    // The badge keeps its fixed size and the name takes every remaining width.
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_badge = new FlagBadgeView(header);
    // A name without spaces has no place to wrap: it is cut in the middle, whole in its tooltip.
    m_name = new ElidedLabel(Qt::ElideMiddle, header);
    m_name->setFont(Theme::font(13, QFont::Bold));
    m_name->setAccessibleName(QStringLiteral("Name"));
    nameRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    nameRow->addWidget(m_name, 1);
    headerColumn->addLayout(nameRow);
    auto *ratingRow = new QHBoxLayout;
    ratingRow->setSpacing(8);
    m_rating = makeLabel(header, 10);
    m_rating->setAccessibleName(QStringLiteral("Rating"));
    m_pairing = makeLabel(header, 10);
    m_pairing->setAccessibleName(QStringLiteral("Files"));
    TextTones::paintText(m_pairing, TextTone::secondary);
    ratingRow->addWidget(m_rating);
    ratingRow->addWidget(m_pairing);
    ratingRow->addStretch();
    headerColumn->addLayout(ratingRow);
    m_captured = makeLabel(header, 10);
    TextTones::paintText(m_captured, TextTone::secondary);
    headerColumn->addWidget(m_captured);
    stack->addWidget(header);

    // Histogram with its clipping marks and caption.
    m_histogramBlock = new QWidget(m_details);
    auto *histogramColumn = new QVBoxLayout(m_histogramBlock);
    histogramColumn->setContentsMargins(0, 0, 0, 0);
    histogramColumn->setSpacing(8);
    histogramColumn->addWidget(new CapsHeader(QStringLiteral("Histogram"), m_histogramBlock));
    m_histogram = new HistogramView(m_histogramBlock);
    m_histogram->setFixedHeight(kHistogramHeight);
    // A grid layout on the histogram itself places the two clipping triangles over its top-left
    // and top-right corners.
    auto *histogramGrid = new QGridLayout(m_histogram);
    histogramGrid->setContentsMargins(0, 0, 0, 0);
    m_shadowMark = new ClipTriangle(ClippingLegend::blue(), true, m_histogram);
    m_highlightMark = new ClipTriangle(ClippingLegend::red(), false, m_histogram);
    histogramGrid->addWidget(m_shadowMark, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    histogramGrid->addWidget(m_highlightMark, 0, 1, Qt::AlignTop | Qt::AlignRight);
    // Both marks flip the same single showClipping setting; neither one switches its own side
    // alone.
    for (ClipTriangle *mark : {m_shadowMark, m_highlightMark})
        connect(mark, &QAbstractButton::clicked, this, &InfoPanel::toggleClipping);
    histogramColumn->addWidget(m_histogram);
    // The whole caption row, the space between its two texts included, takes the same click as the
    // marks.
    m_clipCaption = new ClickRow(m_histogramBlock, [this] {
        toggleClipping();
    });
    m_clipCaption->setAccessibleName(QStringLiteral("Clipping"));
    auto *captionRow = new QHBoxLayout(m_clipCaption);
    captionRow->setContentsMargins(0, 0, 0, 0);
    m_shadowText = makeLabel(m_clipCaption, 10);
    m_highlightText = makeLabel(m_clipCaption, 10);
    captionRow->addWidget(m_shadowText);
    captionRow->addStretch();
    captionRow->addWidget(m_highlightText);
    histogramColumn->addWidget(m_clipCaption);
    stack->addWidget(m_histogramBlock);

    m_camera = new InfoSection(QStringLiteral("Camera"), m_details);
    stack->addWidget(m_camera);

    m_location = new QWidget(m_details);
    auto *locationColumn = new QVBoxLayout(m_location);
    locationColumn->setContentsMargins(0, 0, 0, 0);
    locationColumn->setSpacing(9);
    locationColumn->addWidget(new CapsHeader(QStringLiteral("Location"), m_location));
    m_place = addValueRow(m_location, locationColumn, QStringLiteral("Place"));
    m_coordinates = addValueRow(m_location, locationColumn, QStringLiteral("Coordinates"));
    m_altitude = addValueRow(m_location, locationColumn, QStringLiteral("Altitude"), &m_altitudeRow);
    // A link in the accent, in the tone of it that reads on the panel, taken when it paints.
    m_mapLink = new PlainAccentButton(m_location);
    m_mapLink->setText(QStringLiteral("Open in Google Maps"));
    m_mapLink->setFont(Theme::font(12));
    m_mapLink->setSymbol(QStringLiteral("map"), 14);
    // The endpoint is read from the defaults at click time. With no location, or when mapUrl gives
    // no URL, the click does nothing.
    connect(m_mapLink, &QAbstractButton::clicked, this, [this] {
        const PhotoInfo &info = m_model->info();
        if (!info.location)
            return;
        if (const auto url = InfoTexts::mapUrl(kInfoMapEndpoint.read(m_browser.defaults()), *info.location))
            OpenLink::open(m_desktop, m_shell, *url, this);
    });
    locationColumn->addWidget(m_mapLink, 0, Qt::AlignLeft);
    stack->addWidget(m_location);

    m_file = new InfoSection(QStringLiteral("File"), m_details);
    stack->addWidget(m_file);
    m_credits = new InfoSection(QStringLiteral("Credits"), m_details);
    stack->addWidget(m_credits);
    stack->addStretch();
}

void InfoPanel::refreshFromBrowser()
{
    const QString photo = m_browser.current();
    const bool hasPhoto = !photo.isEmpty();
    m_pickRejectBox->setVisible(hasPhoto);
    m_pickReject->setPhoto(photo);
    // The details are empty without a current photo.
    for (QWidget *child : m_details->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(hasPhoto);
    if (!hasPhoto)
        return;
    refreshInfo(); // the blocks that depend on the info keep their own rules
    m_badge->setFlag(m_browser.flag(photo));
    const QString name = PhotoName(photo).base();
    m_name->setText(name);
    tip(m_name, name);
    const int rating = m_browser.rating(photo);
    showValue(m_rating, InfoTexts::ratingText(rating));
    // Any rating of 1 or more reads in the primary tone; 0 or less reads in the secondary tone.
    TextTones::paintText(m_rating, rating >= 1 ? TextTone::primary : TextTone::secondary);
    // A photo kept as a pair lists each of its files' extensions, joined by " + ", so two files
    // give two extensions. A single file hides the label altogether.
    if (m_browser.isPair(photo)) {
        QStringList extensions;
        for (const QString &file : m_browser.files(photo))
            extensions.append(PhotoName(file).upperExtension());
        showValue(m_pairing, extensions.join(QStringLiteral(" + ")));
        m_pairing->show();
    } else {
        m_pairing->hide();
    }
}

void InfoPanel::refreshInfo()
{
    const PhotoInfo &info = m_model->info();
    // The emblem and footer are updated even without a current photo. The details below are then
    // hidden by refreshFromBrowser, so they are left as they are.
    m_emblem->setCamera(InfoTexts::cameraName(info));
    m_footer->setFileLine(InfoTexts::fileLine(info.rows));
    if (m_browser.current().isEmpty())
        return;

    m_captured->setText(InfoTexts::capturedLine(info));
    m_captured->setVisible(info.captured.has_value());
    m_histogram->setHistogram(info.histogram);
    refreshClipping();
    m_camera->setRows(info.shooting);
    m_camera->setVisible(!info.shooting.isEmpty());
    // Coordinates, altitude and the map link are only refreshed when a location exists; otherwise
    // the whole section is hidden and keeps its old text.
    m_location->setVisible(info.location.has_value());
    if (info.location) {
        showValue(m_coordinates, info.location->text());
        m_altitudeRow->setVisible(info.location->altitude.has_value());
        if (info.location->altitude)
            showValue(m_altitude, InfoTexts::altitudeText(*info.location->altitude));
        // The link shows only when the configured endpoint yields a URL for this location. This is
        // the same test the click handler makes.
        m_mapLink->setVisible(
            InfoTexts::mapUrl(kInfoMapEndpoint.read(m_browser.defaults()), *info.location).has_value());
    }
    // Runs whether or not there is a location; without one the place label sits in the hidden
    // section.
    refreshPlace();
    m_file->setRows(info.rows);
    m_credits->setRows(info.credits);
    m_credits->setVisible(!info.credits.isEmpty());
}

void InfoPanel::refreshPlace()
{
    // No place yet shows "Looking up…" in the secondary tone. Once the model publishes a place,
    // placeChanged repaints it in the primary tone.
    const std::optional<QString> &place = m_model->place();
    showValue(m_place, place.value_or(QStringLiteral("Looking up…")));
    TextTones::paintText(m_place, place ? TextTone::primary : TextTone::secondary);
}

void InfoPanel::refreshClipping()
{
    const Histogram &histogram = m_model->info().histogram;
    const bool on = m_browser.panels().showClipping();
    const bool shadows = InfoTexts::isClipped(histogram.shadowsClipped);
    const bool highlights = InfoTexts::isClipped(histogram.highlightsClipped);
    m_shadowMark->setState(shadows, on);
    m_highlightMark->setState(highlights, on);
    // The caption needs a current photo as well as some clipping, since showClippingChanged can
    // call this while no photo is shown.
    m_clipCaption->setVisible(!m_browser.current().isEmpty() && (shadows || highlights));
    m_shadowText->setText(
        shadows ? QStringLiteral("Shadows clipped ") + InfoTexts::percent(histogram.shadowsClipped) : QString());
    m_highlightText->setText(highlights
            ? QStringLiteral("Highlights clipped ") + InfoTexts::percent(histogram.highlightsClipped)
            : QString());
    // Returns a function of the palette rather than a colour, so the tone is worked out against
    // the palette when the text paints. With clipping shown, each text takes its mark's colour;
    // otherwise it takes the secondary tone.
    auto clipInk = [on](const QColor &mark) {
        return [on, mark](const QPalette &palette) {
            return on ? mark : TextTones::color(palette, TextTone::secondary);
        };
    };
    TextTones::paintText(m_shadowText, clipInk(ClippingLegend::blue()));
    TextTones::paintText(m_highlightText, clipInk(ClippingLegend::red()));
    // The tip depends on whether clipping is shown, and names the toggle's current key hint.
    tip(m_clipCaption, InfoTexts::clippingTip(on, CommandSet::keyHint(CommandId::toggleClipping)));
}

void InfoPanel::toggleClipping()
{
    // Only flips the setting; the redraw comes back through showClippingChanged to
    // refreshClipping.
    m_browser.panels().setShowClipping(!m_browser.panels().showClipping());
}

QAbstractButton *InfoPanel::mapLink() const
{
    return m_mapLink;
}

QString InfoPanel::placeText() const
{
    // isVisibleTo(this) looks only up to the panel, so the answer holds even while the panel
    // itself is hidden. The cast is there because isVisibleTo takes a non-const pointer. The
    // result is empty whenever the Location section is hidden.
    return m_location->isVisibleTo(const_cast<InfoPanel *>(this)) ? m_place->text() : QString();
}

QStringList InfoPanel::sectionTitles() const
{
    QStringList titles;
    // Collects every CapsHeader anywhere under the details, in findChildren order, and keeps those
    // not hidden on the way up to the panel.
    for (CapsHeader *header : m_details->findChildren<CapsHeader *>()) {
        if (header->isVisibleTo(const_cast<InfoPanel *>(this)))
            titles.append(header->text());
    }
    return titles;
}

void InfoPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The model is switched on here and off again in hideEvent, so it is active only between a
    // show and the next hide.
    m_model->setActive(true);
}

void InfoPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setActive(false);
}

} // namespace quorl
