/*
 * Builds the General settings page as two columns of controls above a logo. Each control writes
 * its Prefs key into Defaults as soon as the user changes it. Defaults::changed and
 * Browser::autoAdvanceChanged then run syncFromSettings, which pushes every stored value back into
 * the controls while m_syncing makes the controls' own handlers ignore those updates. Work that
 * touches the disk or the desktop's programs goes through offMain: measuring or clearing the
 * thumbnail cache, reading the default-viewer status, and making Quorl the default. Its results
 * are kept in m_cacheSize, m_viewerStatus and m_defaultStatus and drawn by the show* methods. The
 * constructor draws the initial state, and showEvent and returning to the front ask for fresh
 * figures.
 */
#include "chrome/ui/GeneralSettingsPage.h"

#include "browserstate/Browser.h"
#include "browsing/FolderLoader.h"
#include "chrome/UpdateChecker.h"
#include "chrome/ui/Appearance.h"
#include "commands/KeyHints.h"
#include "platform/ByteCount.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "shell/Desktop.h"
#include "viewer/ThumbnailDiskCache.h"
#include "widgets/BrandViews.h"
#include "widgets/Looks.h"
#include "widgets/SettingsKit.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <utility>

namespace quorl
{

namespace
{

// Delay before the cache is measured again after the limit changes. The trim runs in the
// background and is not awaited, so one second later the figure usually reflects some or all of
// it.
constexpr int kRemeasureAfterLimitMs = 1000;
constexpr int kTintSteps = 1000; // slider positions per 1.0 of tint

// Runs work on the background lane and hands its result to done on the main thread, unless the page went
// meanwhile: measuring the cache and asking the desktop's programs both touch the disk.
template <typename T>
void offMain(const Lanes &lanes, QObject *page, std::function<T()> work, std::function<void(const T &)> done)
{
    // The wrapper drops the QObject argument that Lanes::run hands to its completion, so callers
    // write done over the result alone.
    lanes.run(Lane::background, page, std::move(work), [done = std::move(done)](QObject &, const T &result) {
        done(result);
    });
}

// A switch whose label is its row's.
QCheckBox *makeSwitch()
{
    auto *toggle = new QCheckBox;
    toggle->setText(QString());
    return toggle;
}

// A small label in the secondary tone; here it names the two ends of the tint slider.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(Theme::font(11));
    TextTones::paintText(label, TextTone::secondary);
    return label;
}

// One accent swatch: a filled circle, ringed in white while it is the chosen accent.
class Swatch : public QPushButton
{
public:
    // Checkable so that isChecked drives the white ring in paintEvent. An invalid colour marks the
    // custom swatch, which is painted as a ring of hues.
    Swatch(const QColor &color, QWidget *parent = nullptr)
        : QPushButton(parent)
        , m_color(color)
    {
        setCheckable(true);
        setFlat(true);
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
    }

    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the antialiased 1 px focus ring inside the 18 px widget.
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_color.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_color);
            painter.drawEllipse(circle);
        } else {
            // The custom colour: a ring of hues.
            QConicalGradient hues(circle.center(), 90);
            // Seven stops at i/6 for i = 0..6. Stop 6 sits at position 1.0 and gets hue fmod(1.0,
            // 1.0) = 0, the same as stop 0, so the ring closes without a seam.
            for (int i = 0; i <= 6; ++i)
                hues.setColorAt(i / 6.0, QColor::fromHsvF(std::fmod(i / 6.0, 1.0), 0.75, 0.95));
            painter.setPen(Qt::NoPen);
            painter.setBrush(hues);
            painter.drawEllipse(circle);
        }
        if (isChecked()) {
            painter.setPen(QPen(Qt::white, 2));
            painter.setBrush(Qt::NoBrush);
            // A 4 px inset on each side of the 18 px circle leaves a white ring about 9 px across,
            // drawn 2 px wide.
            painter.drawEllipse(circle.adjusted(4, 4, -4, -4));
        }
        if (hasFocus()) {
            painter.setPen(QPen(Looks::accentMark(palette()), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
        }
    }

private:
    QColor m_color;
};

} // namespace

QString GeneralSettingsPage::limitText(int megabytes)
{
    // Integer division by 1024 drops any remainder, so 512 gives "512 MB" and 3072 gives "3 GB".
    return megabytes < 1024 ? QStringLiteral("%1 MB").arg(megabytes) : QStringLiteral("%1 GB").arg(megabytes / 1024);
}

QString GeneralSettingsPage::cacheSizeText(std::optional<qint64> bytes)
{
    // An empty optional means no measurement has arrived yet.
    if (!bytes)
        return QStringLiteral("Calculating…");
    return ByteCount::fileText(*bytes)
        + QStringLiteral(
            " used. Folders you’ve seen open instantly; the oldest thumbnails are removed when it’s full.");
}

QString GeneralSettingsPage::viewerStatusText(const Prefs::ViewerStatus &status)
{
    // The checks run in order: an empty Quorl list wins over everything else. For quorl {JPEG,
    // PNG} and others {HEIC} the result is "JPEG, PNG\nNot yet: HEIC".
    if (status.quorl.isEmpty())
        return QStringLiteral("None yet");
    if (status.others.isEmpty())
        return QStringLiteral("All photo types");
    return status.quorl.join(QStringLiteral(", ")) + QStringLiteral("\nNot yet: ")
        + status.others.join(QStringLiteral(", "));
}

QString GeneralSettingsPage::makeDefaultText(const Prefs::MakeDefaultResult &result)
{
    // A failure is reported before the counts are looked at. Otherwise successes equal to total,
    // including zero of zero, reads as done.
    if (result.failure)
        return QStringLiteral("Nothing changed: Quorl could not add itself to the desktop’s applications (%1).")
            .arg(*result.failure);
    if (result.successes == result.total)
        return QStringLiteral("Done. The file manager may take a moment to show the new icons.");
    return QStringLiteral("Quorl is the default for %1 of %2 photo types. The desktop may ask you to confirm the rest.")
        .arg(result.successes)
        .arg(result.total);
}

GeneralSettingsPage::GeneralSettingsPage(Defaults &defaults,
    Browser &browser,
    FolderLoader &loader,
    UpdateChecker &updates,
    ThumbnailDiskCache &cache,
    std::shared_ptr<Desktop> desktop,
    const Lanes &lanes,
    QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_browser(browser)
    , m_loader(loader)
    , m_updates(updates)
    , m_cache(cache)
    , m_desktop(std::move(desktop))
    , m_lanes(lanes)
{
    // Both columns get equal stretch and align to the top. The logo below takes the remaining
    // height, but never less than 110 px.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(18);
    columns->addWidget(leftColumn(), 1, Qt::AlignTop);
    columns->addWidget(rightColumn(), 1, Qt::AlignTop);
    column->addLayout(columns);
    auto *logo = new EmbossedLogo(1.6, this);
    logo->setMinimumHeight(110);
    column->addWidget(logo, 1, Qt::AlignCenter);

    connect(&m_defaults, &Defaults::changed, this, &GeneralSettingsPage::settingChanged);
    connect(&m_browser, &Browser::autoAdvanceChanged, this, &GeneralSettingsPage::syncFromSettings);
    connect(&m_updates, &UpdateChecker::statusChanged, this, &GeneralSettingsPage::showUpdates);
    connect(&m_updates, &UpdateChecker::isCheckingChanged, this, &GeneralSettingsPage::showUpdates);
    // A default changed in the file manager meanwhile shows when Quorl comes back to the front. Only then: the
    // first show reads it already, and each read runs the desktop's programs a dozen times.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            // The OR keeps the flag set across several non-active states in a row. It is cleared
            // only on return to the active state.
            m_leftWhileShown = m_leftWhileShown || isVisible();
            return;
        }
        // std::exchange clears the flag on every activation. A later activation refreshes only if
        // the page was shown again when Quorl left.
        if (std::exchange(m_leftWhileShown, false) && isVisible())
            refreshViewerStatus();
    });
    // These calls need the widgets that leftColumn and rightColumn created. At this point the
    // cache row shows "Calculating…" and the viewer line shows the empty status, because the first
    // measurements start in showEvent.
    syncFromSettings();
    showCacheSize();
    showViewerStatus();
    showUpdates();
}

QWidget *GeneralSettingsPage::leftColumn()
{
    auto *widget = new QWidget(this);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Appearance: three segments.
    auto *segments = new QWidget;
    segments->setAccessibleName(QStringLiteral("Appearance"));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_appearance = new QButtonGroup(this);

    // The order matters: syncFromSettings falls back to the first entry, System, when the stored
    // value matches no button.
    const struct {
        const char *title;
        QLatin1StringView value;
    } looks[] = {
        {"System", Prefs::kAppearanceSystem}, {"Light", Prefs::kAppearanceLight}, {"Dark", Prefs::kAppearanceDark}};

    for (const auto &look : looks) {
        auto *button = new QPushButton(QString::fromLatin1(look.title), segments);
        button->setCheckable(true);
        // The stored string rides on each button, and syncFromSettings compares it with the value
        // read back.
        button->setProperty("appearance", QString(look.value));
        m_appearance->addButton(button);
        segmentRow->addWidget(button);
    }
    // buttonClicked fires only on user clicks, not on setChecked, so this handler needs no
    // m_syncing guard.
    connect(m_appearance, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *button) {
        Prefs::kAppearance.write(m_defaults, button->property("appearance").toString());
        // The look is applied from the value read back through Prefs::appearance, not from the
        // button's string.
        Prefs::applyAppearance(Prefs::appearance(m_defaults));
    });
    auto *looksGroup = new SettingsGroup(QString(), widget);
    looksGroup->addRow(new SettingsRow(QStringLiteral("Appearance"), QString(), segments));
    column->addWidget(looksGroup);

    // Accent and tint.
    auto *accent = new SettingsGroup(QStringLiteral("Accent"), widget);
    m_systemAccent = makeSwitch();
    // syncFromSettings calls setChecked, which emits toggled. Without the guard, that value would
    // be written straight back and start another round of changes.
    connect(m_systemAccent, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            Prefs::kUseSystemAccent.write(m_defaults, on);
    });
    accent->addRow(new SettingsRow(QStringLiteral("Use the system accent color"), QString(), m_systemAccent));
    // The row is kept so that syncFromSettings can dim the swatches while the system accent is in
    // use.
    m_colorRow = accent->addRow(new SettingsRow(QStringLiteral("Color"), QString(), accentSwatches()));

    auto *tint = new QWidget;
    auto *tintRow = new QHBoxLayout(tint);
    tintRow->setContentsMargins(0, 0, 0, 0);
    tintRow->setSpacing(8);
    m_tint = new QSlider(Qt::Horizontal);
    // The slider works in thousandths, so a tint of 0.35 sits at position 350.
    m_tint->setRange(int(Prefs::kTintAmountMin * kTintSteps), int(Prefs::kTintAmountMax * kTintSteps));
    m_tint->setFixedWidth(200);
    m_tint->setAccessibleName(QStringLiteral("Tint"));
    connect(m_tint, &QSlider::valueChanged, this, [this](int value) {
        if (!m_syncing)
            Prefs::kTintAmount.write(m_defaults, double(value) / kTintSteps);
    });
    tintRow->addWidget(caption(QStringLiteral("Off")));
    tintRow->addWidget(m_tint);
    tintRow->addWidget(caption(QStringLiteral("Strong")));
    accent->addRow(new SettingsRow(QStringLiteral("Tint"), QString(), tint));
    m_tintSidebar = makeSwitch();
    connect(m_tintSidebar, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            Prefs::kTintSidebar.write(m_defaults, on);
    });
    // The two tint rows are kept so that syncFromSettings can disable them while the tint is 0.
    m_tintSidebarRow = accent->addRow(new SettingsRow(QStringLiteral("Tint the sidebar"), QString(), m_tintSidebar));
    m_tintPhotos = makeSwitch();
    connect(m_tintPhotos, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            Prefs::kTintPhotos.write(m_defaults, on);
    });
    m_tintPhotosRow = accent->addRow(
        new SettingsRow(QStringLiteral("Tint the photo background (grid and Loupe)"), QString(), m_tintPhotos));
    column->addWidget(accent);

    auto *culling = new SettingsGroup(QStringLiteral("Culling"), widget);
    m_autoAdvance = makeSwitch();
    connect(m_autoAdvance, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            m_browser.setAutoAdvance(on);
    });
    culling->addRow(new SettingsRow(QStringLiteral("Move to the next photo after flagging or rating"),
        QStringLiteral(
            "After P, X, U or 1–5, Quorl shows the next photo. Turn off to stay on the photo you just marked."),
        m_autoAdvance));
    m_reviewProgress = makeSwitch();
    connect(m_reviewProgress, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            Prefs::kShowReviewProgress.write(m_defaults, on);
    });
    culling->addRow(new SettingsRow(QStringLiteral("Show review progress"),
        QStringLiteral("“428 of 640 reviewed” in the status bar — photos picked, rejected or starred. Turn off when "
                       "you only browse ")
            + CommandSet::keyHint(CommandId::toggleReviewProgress) + QLatin1Char('.'),
        m_reviewProgress));
    column->addWidget(culling);

    auto *keyboard = new SettingsGroup(QStringLiteral("Keyboard"), widget);
    m_escQuits = makeSwitch();
    connect(m_escQuits, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            Prefs::kEscQuitsFromGrid.write(m_defaults, on);
    });
    keyboard->addRow(new SettingsRow(QStringLiteral("Esc in the grid closes Quorl"),
        QStringLiteral("Quits — or, with Quorl kept in the tray, closes the window and keeps watching for cards. In "
                       "Loupe, Esc returns to the grid; in full screen, Esc leaves full screen."),
        m_escQuits));
    column->addWidget(keyboard);
    return widget;
}

QWidget *GeneralSettingsPage::accentSwatches()
{
    auto *swatches = new QWidget;
    auto *row = new QHBoxLayout(swatches);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    for (const Prefs::AccentPreset &preset : Prefs::accentPresets()) {
        auto *swatch = new Swatch(colorFromHex(preset.hex), swatches);
        // One accent of the presets is chosen: read as radio buttons.
        swatch->setAutoExclusive(true);
        swatch->setAccessibleName(preset.name);
        tip(swatch, preset.name);
        connect(swatch, &QPushButton::clicked, this, [this, hex = preset.hex] {
            Prefs::kAccentHex.write(m_defaults, hex);
            syncFromSettings(); // a click on the chosen swatch keeps it chosen
        });
        m_swatches.append(swatch);
        row->addWidget(swatch);
    }
    // The invalid colour gives the hue ring. Not checkable, so it never shows the white ring and
    // takes no part in the presets' exclusivity.
    auto *custom = new Swatch(QColor(), swatches);
    custom->setCheckable(false);
    custom->setAccessibleName(QStringLiteral("Custom"));
    tip(custom, QStringLiteral("Custom color"));
    connect(custom, &QPushButton::clicked, this, [this] {
        const QColor current = colorFromHex(Prefs::kAccentHex.read(m_defaults));
        // QColorDialog::getColor returns an invalid colour when the dialog is cancelled, so a
        // cancel writes nothing.
        const QColor chosen = QColorDialog::getColor(current, this, QStringLiteral("Custom"));
        if (chosen.isValid())
            Prefs::kAccentHex.write(m_defaults, hexString(chosen));
    });
    row->addWidget(custom);
    return swatches;
}

QWidget *GeneralSettingsPage::rightColumn()
{
    auto *widget = new QWidget(this);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *photos = new SettingsGroup(QStringLiteral("Photos"), widget);
    m_pairRawJpeg = makeSwitch();
    connect(m_pairRawJpeg, &QCheckBox::toggled, this, [this](bool on) {
        if (m_syncing)
            return;
        Prefs::kPairRawJpeg.write(m_defaults, on);
        // The open folder is listed again, grouped or apart, on the same photo.
        m_loader.reload();
    });
    photos->addRow(new SettingsRow(QStringLiteral("Show RAW + JPEG pairs as one photo"),
        QStringLiteral("Flags, ratings and Move to Trash apply to both files; external editors open the RAW."),
        m_pairRawJpeg));
    // No display path for high dynamic range exists here: the switch shows the stored setting, unavailable.
    auto *hdr = makeSwitch();
    // This switch is not a member, so it is read once here and never resynced.
    hdr->setChecked(Prefs::showHDR(m_defaults));
    hdr->setEnabled(false);
    photos->addRow(new SettingsRow(QStringLiteral("Show HDR photos in HDR"),
        QStringLiteral("Photos with HDR (iPhone and many newer cameras) show their full brightness on HDR screens. "
                       "Not available on this system."),
        hdr));
    m_cacheLimit = new QComboBox;
    m_cacheLimit->setAccessibleName(QStringLiteral("Thumbnail cache size"));
    // Each item carries its megabytes as data, which syncFromSettings looks up with findData.
    for (const int megabytes : ThumbnailDiskCache::kLimitChoicesMB)
        m_cacheLimit->addItem(limitText(megabytes), megabytes);
    // activated fires only on a user's choice, unlike currentIndexChanged, so setCurrentIndex in
    // syncFromSettings writes nothing back.
    connect(m_cacheLimit, &QComboBox::activated, this, [this](int index) {
        Prefs::kThumbnailCacheLimitMB.write(m_defaults, m_cacheLimit->itemData(index).toInt());
        m_cache.trimInBackground();
        // Measured again a moment later, without waiting for the trim.
        QTimer::singleShot(kRemeasureAfterLimitMs, this, &GeneralSettingsPage::refreshCacheSize);
    });
    photos->addRow(new SettingsRow(QStringLiteral("Thumbnail cache size"),
        QStringLiteral("About 15,000 thumbnails per GB. Lowering it removes the oldest thumbnails right away."),
        m_cacheLimit));
    m_clear = new QPushButton(QStringLiteral("Clear"));
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // The worker captures only the cache, not the page.
        ThumbnailDiskCache *cache = &m_cache;
        offMain<bool>(
            m_lanes,
            this,
            [cache] {
                cache->clear();
                return true;
            },
            [this](const bool &) {
                // The size is measured again only after the clear has finished on the background
                // lane.
                refreshCacheSize();
            });
    });
    m_cacheRow = photos->addRow(new SettingsRow(QStringLiteral("Thumbnail cache"), QString(), m_clear));
    column->addWidget(photos);

    auto *updates = new SettingsGroup(QStringLiteral("Updates"), widget);
    m_checkUpdates = makeSwitch();
    connect(m_checkUpdates, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            Prefs::kUpdateCheckAutomatically.write(m_defaults, on);
    });
    updates->addRow(new SettingsRow(QStringLiteral("Check for updates automatically"),
        QStringLiteral("Once a day, from %1. Nothing about you is sent.").arg(m_updates.config().versionUrl.host()),
        m_checkUpdates));
    m_checkNow = new QPushButton(QStringLiteral("Check Now"));
    connect(m_checkNow, &QPushButton::clicked, this, [this] {
        m_updates.check(true);
    });
    m_versionRow = updates->addRow(
        new SettingsRow(QStringLiteral("Quorl ") + UpdateChecker::shortVersion(m_updates.config().currentVersion),
            QString(),
            m_checkNow));
    column->addWidget(updates);

    auto *viewer = new SettingsGroup(QStringLiteral("Default Viewer"), widget);
    m_viewerLine = new QLabel;
    m_viewerLine->setObjectName(QStringLiteral("viewerStatus"));
    // Plain text, so the type names appear literally and are never read as markup.
    m_viewerLine->setTextFormat(Qt::PlainText);
    m_viewerLine->setWordWrap(true);
    m_viewerLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_viewerLine->setMaximumWidth(260);
    TextTones::paintText(m_viewerLine, TextTone::secondary);
    viewer->addRow(new SettingsRow(QStringLiteral("Opens in Quorl"), QString(), m_viewerLine));
    m_makeDefault = new QPushButton;
    connect(m_makeDefault, &QPushButton::clicked, this, &GeneralSettingsPage::makeDefault);
    m_defaultRow = viewer->addRow(new SettingsRow(QStringLiteral("Default app"), QString(), m_makeDefault));
    column->addWidget(viewer);
    return widget;
}

void GeneralSettingsPage::showEvent(QShowEvent *event)
{
    // Each show measures the cache and reads the viewer status again. This is where the first
    // figures come from.
    QWidget::showEvent(event);
    refreshViewerStatus();
    refreshCacheSize();
}

void GeneralSettingsPage::settingChanged(const QString &key)
{
    // Any key resyncs every control, so one handler covers every setting.
    Q_UNUSED(key);
    syncFromSettings();
}

void GeneralSettingsPage::syncFromSettings()
{
    // m_syncing stays set for the whole method, so each setChecked, setValue and setCurrentIndex
    // below is ignored by the controls' handlers.
    m_syncing = true;
    const QString appearance = Prefs::kAppearance.read(m_defaults);
    const QList<QAbstractButton *> looks = m_appearance->buttons();
    for (QAbstractButton *button : looks)
        button->setChecked(button->property("appearance").toString() == appearance);
    // An unknown stored value leaves no button checked, and this catch falls back to System.
    if (!m_appearance->checkedButton() && !looks.isEmpty())
        looks.first()->setChecked(true); // an unknown value follows the system

    const bool systemAccent = Prefs::kUseSystemAccent.read(m_defaults);
    m_systemAccent->setChecked(systemAccent);
    m_colorRow->setDimmed(systemAccent);
    // Uppercasing both sides makes the match case-insensitive: "#ff8800" matches a preset
    // "#FF8800". m_swatches follows the order of accentPresets, so index i pairs each swatch with
    // its preset.
    const QString accent = Prefs::kAccentHex.read(m_defaults).toUpper();
    // A colour of the user's own is none of the presets: the swatches let go of their one choice while they are
    // set.
    for (int i = 0; i < m_swatches.size(); ++i) {
        QPushButton *swatch = m_swatches.at(i);
        // With auto-exclusive on, Qt will not uncheck the one checked button. Turning it off for
        // the setChecked lets every swatch go unchecked.
        swatch->setAutoExclusive(false);
        swatch->setChecked(Prefs::accentPresets().at(i).hex.toUpper() == accent);
        swatch->setAutoExclusive(true);
    }

    const double tint = Prefs::kTintAmount.read(m_defaults);
    // The stored value is clamped to the slider's range and rounded: 0.1234 becomes position 123,
    // and a value above the maximum goes to the top position.
    m_tint->setValue(int(std::lround(std::clamp(tint, Prefs::kTintAmountMin, Prefs::kTintAmountMax) * kTintSteps)));
    m_tintSidebar->setChecked(Prefs::kTintSidebar.read(m_defaults));
    m_tintPhotos->setChecked(Prefs::kTintPhotos.read(m_defaults));
    // The enable test uses the stored, unclamped tint.
    m_tintSidebarRow->setEnabled(tint > 0);
    m_tintPhotosRow->setEnabled(tint > 0);

    m_autoAdvance->setChecked(m_browser.autoAdvance());
    m_reviewProgress->setChecked(Prefs::kShowReviewProgress.read(m_defaults));
    m_escQuits->setChecked(Prefs::escQuits(m_defaults));
    m_pairRawJpeg->setChecked(Prefs::pairRawJpeg(m_defaults));
    // findData returns -1 for a limit that is not among the choices, which leaves the combo box
    // showing no selection.
    m_cacheLimit->setCurrentIndex(m_cacheLimit->findData(m_cache.limitMB()));
    m_checkUpdates->setChecked(Prefs::kUpdateCheckAutomatically.read(m_defaults));
    m_syncing = false;
}

void GeneralSettingsPage::refreshCacheSize()
{
    const ThumbnailDiskCache *cache = &m_cache;
    offMain<qint64>(
        m_lanes,
        this,
        [cache] {
            return cache->size();
        },
        [this](const qint64 &size) {
            // The result lands on the main thread. It is stored first so that showCacheSize and
            // anyone reacting to cacheSizeMeasured see the new figure.
            m_cacheSize = size;
            showCacheSize();
            Q_EMIT cacheSizeMeasured();
        });
}

void GeneralSettingsPage::showCacheSize()
{
    m_cacheRow->setDetail(cacheSizeText(m_cacheSize));
    // Usable before the first measurement arrives; nothing to clear once it says 0.
    m_clear->setEnabled(!m_cacheSize || *m_cacheSize > 0);
}

void GeneralSettingsPage::refreshViewerStatus()
{
    // The desktop's programs answer: never on the UI thread.
    offMain<Prefs::ViewerStatus>(
        m_lanes,
        this,
        [desktop = m_desktop] {
            // The worker dereferences its own copy of the shared pointer, so the Desktop lives as
            // long as the work does.
            return Prefs::defaultViewerStatus(*desktop);
        },
        [this](const Prefs::ViewerStatus &status) {
            m_viewerStatus = status;
            showViewerStatus();
            Q_EMIT viewerStatusRead();
        });
}

void GeneralSettingsPage::showViewerStatus()
{
    m_viewerLine->setText(viewerStatusText(m_viewerStatus));
    m_viewerLine->setAccessibleName(m_viewerLine->text());
    // The button is disabled once no photo types remain outside Quorl.
    const bool allMine = m_viewerStatus.others.isEmpty();
    m_makeDefault->setText(allMine ? QStringLiteral("Quorl Is the Default Viewer")
                                   : QStringLiteral("Make Quorl the Default Photo Viewer"));
    m_makeDefault->setEnabled(!allMine);
    // m_defaultStatus stays empty until a make-default attempt. From then on, the row shows that
    // attempt's outcome.
    m_defaultRow->setDetail(m_defaultStatus.isEmpty() ? QStringLiteral("Double-clicking a photo in the file manager "
                                                                       "opens it in Quorl, and the file manager "
                                                                       "shows Quorl’s file icons.")
                                                      : m_defaultStatus);
}

void GeneralSettingsPage::makeDefault()
{
    offMain<Prefs::MakeDefaultResult>(
        m_lanes,
        this,
        [desktop = m_desktop] {
            return Prefs::makeDefaultViewer(*desktop);
        },
        [this](const Prefs::MakeDefaultResult &result) {
            m_defaultStatus = makeDefaultText(result);
            // The result carries a fresh viewer status, so no separate read is needed after making
            // Quorl the default.
            m_viewerStatus = result.status;
            showViewerStatus();
            Q_EMIT madeDefault();
        });
}

void GeneralSettingsPage::showUpdates()
{
    m_versionRow->setDetail(m_updates.status());
    // The button is disabled while a check runs, so a second check cannot start on top of it.
    // showUpdates runs again on isCheckingChanged.
    m_checkNow->setText(m_updates.isChecking() ? QStringLiteral("Checking…") : QStringLiteral("Check Now"));
    m_checkNow->setEnabled(!m_updates.isChecking());
}

} // namespace quorl
