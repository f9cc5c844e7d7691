/*
 * Builds a one-row banner offering a newer version and passes its What's New, Download and hide
 * buttons on to the update checker. follow reads the checker's available version on construction
 * and on each availableChanged signal: it rewrites both labels and the accessible name, and it
 * hides the banner while that version is empty. renderLook recolours the mark and the two icons
 * now and after every palette change, and paintEvent fills the accent coat and its bottom rule.
 * installUpdateAlerts stands apart: it turns one checker's alert requests into modal message
 * boxes.
 */
#include "chrome/ui/UpdateBanner.h"

#include "chrome/UpdateChecker.h"
#include "widgets/BrandViews.h"
#include "widgets/LensQMark.h"
#include "widgets/Looks.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace quorl
{

namespace
{

// Keeps the accent's colour and replaces its alpha, e.g. 0.14 for the coat and 0.4 for the rule.
QColor accentOf(const QWidget *widget, double opacity)
{
    QColor color = Looks::accent(widget->palette());
    color.setAlphaF(opacity);
    return color;
}

// The banner's faint coat of the accent, and the line along its foot.
constexpr double kCoat = 0.14;
constexpr double kRule = 0.4;

void useSecondary(QWidget *widget)
{
    TextTones::paintText(widget, TextTone::secondary);
}

} // namespace

UpdateBanner::UpdateBanner(UpdateChecker &checker, QWidget *parent)
    : QWidget(parent)
    , m_checker(checker)
    , m_mark(new LensQMark(this))
    , m_title(new QLabel(this))
    , m_yours(new QLabel(this))
    , m_download(new QPushButton(QStringLiteral("Download"), this))
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("updateBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 7, 14, 8); // the rule along the bottom takes one more
    row->setSpacing(10);

    m_mark->setFixedSize(16, 16);
    row->addWidget(m_mark);
    m_title->setFont(Theme::font(12, QFont::DemiBold));
    m_yours->setFont(Theme::font(12));
    useSecondary(m_yours);
    row->addWidget(m_title);
    row->addWidget(m_yours);
    row->addStretch(1);

    auto *whatsNew = new QPushButton(QStringLiteral("What’s New"), this);
    whatsNew->setObjectName(QStringLiteral("whatsNew"));
    whatsNew->setFlat(true);
    useSecondary(whatsNew);
    connect(whatsNew, &QPushButton::clicked, this, [this] {
        m_checker.openWhatsNew();
    });
    row->addWidget(whatsNew);

    m_download->setObjectName(QStringLiteral("download"));
    m_download->setDefault(true);
    connect(m_download, &QPushButton::clicked, this, [this] {
        m_checker.download();
    });
    row->addWidget(m_download);

    m_close->setObjectName(QStringLiteral("hideUpdate"));
    m_close->setAutoRaise(true);
    tip(m_close, QStringLiteral("Hide until the next version"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        m_checker.dismiss();
    });
    row->addWidget(m_close);
    // Called once here for the palette in force; changeEvent repeats it only when the palette
    // later changes.
    renderLook();

    connect(&checker, &UpdateChecker::availableChanged, this, &UpdateBanner::follow);
    // The first call sets visibility too, so a banner built with nothing on offer starts hidden.
    follow();
}

QString UpdateBanner::text() const
{
    return m_title->text() + QLatin1Char(' ') + m_yours->text();
}

void UpdateBanner::follow()
{
    const QString version = m_checker.available();
    m_title->setText(QStringLiteral("Quorl %1 is available").arg(version));
    m_yours->setText(QStringLiteral("— you have ") + UpdateChecker::shortVersion(m_checker.config().currentVersion));
    setAccessibleName(text());
    // A hidden widget takes no room in its layout, which is how the banner vanishes once the
    // checker offers nothing newer.
    setVisible(!version.isEmpty());
}

void UpdateBanner::renderLook()
{
    // The mark stands apart from the banner's coat, whichever accent it is.
    const QColor coat = TextTones::over(accentOf(this, kCoat), palette().color(QPalette::Window));
    m_mark->setColor(Looks::accentMark(palette(), {coat}));
    m_download->setIcon(Symbols::icon(QStringLiteral("arrow.down.circle"), palette().color(QPalette::ButtonText)));
    m_close->setIcon(Symbols::icon(QStringLiteral("xmark"), Symbols::secondaryColor(palette()), 11, 1.25));
}

void UpdateBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        renderLook();
}

void UpdateBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The coat covers the whole banner, and the rule then takes the last pixel row, which the
    // extra bottom margin keeps clear of the buttons.
    painter.fillRect(rect(), accentOf(this, kCoat));
    painter.fillRect(QRect(0, height() - 1, width(), 1), accentOf(this, kRule));
}

void installUpdateAlerts(UpdateChecker &checker)
{
    // This static list lasts for the run and records each checker already hooked, so a second call
    // for the same checker adds no second handler and so no second alert box.
    static QList<const UpdateChecker *> installed;
    if (installed.contains(&checker))
        return;
    installed.append(&checker);
    // qApp is the context object, so the connection lasts as long as the application rather than
    // any one window.
    QObject::connect(
        &checker, &UpdateChecker::alertRequested, qApp, [](const QString &message, const QString &informative) {
            // The alert is parented to whichever window is active when it arrives, possibly none,
            // and exec blocks until it is dismissed.
            QMessageBox box(QMessageBox::Information,
                QStringLiteral("Quorl"),
                message,
                QMessageBox::Ok,
                QApplication::activeWindow());
            box.setInformativeText(informative);
            box.exec();
        });
}

} // namespace quorl
