/*
 * Builds the About dialog once and keeps it in a static QPointer, so later calls reuse the same
 * panel. makePanel() stacks the icon, the bold name, the version and a credits column. The last
 * credits line is an empty label named "buildDate", and each show() finds it by that name and
 * fills it through buildDate(). A string build value is shown as it is; any other value falls back
 * to today's date.
 */
#include "app/AboutPanel.h"

#include "shell/AppInfo.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quorl::AboutPanel
{

namespace
{

constexpr int kIconSize = 64;
constexpr int kLineSpacing = 2;
constexpr int kCreditsPointSize = 11;

// Plain text keeps any markup-like characters in the text from being read as rich text.
QLabel *centred(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QDialog *makePanel()
{
    auto *panel = new QDialog;
    panel->setObjectName(QStringLiteral("about"));
    panel->setWindowTitle(QStringLiteral("About Quorl"));
    panel->setAccessibleName(QStringLiteral("About Quorl"));
    // Closing only hides the panel, so the static pointer in show() keeps pointing at it and the
    // next call brings back the same dialog.
    panel->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(8);

    auto *icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setAlignment(Qt::AlignHCenter);
    // The desktop's icon of the application where its theme has one.
    const QIcon appIcon = QIcon::fromTheme(QString::fromLatin1(AppInfo::kDesktopId), QApplication::windowIcon());
    icon->setPixmap(appIcon.pixmap(kIconSize, kIconSize));
    icon->setAccessibleName(QStringLiteral("Quorl icon"));
    // With neither a theme icon nor a window icon, the label is hidden so it leaves no empty gap
    // above the name.
    icon->setVisible(!appIcon.isNull());
    layout->addWidget(icon);

    QLabel *name = centred(QString::fromLatin1(AppInfo::kName), panel);
    QFont bold = name->font();
    bold.setBold(true);
    // A 10-point base font becomes 13 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    layout->addWidget(name);

    QLabel *version = centred(QStringLiteral("Version ") + AppInfo::version(), panel);
    version->setObjectName(QStringLiteral("version"));
    layout->addWidget(version);

    // The credits: small secondary lines, centred, 2 points apart, the build date last.
    auto *credits = new QWidget(panel);
    credits->setObjectName(QStringLiteral("credits"));
    auto *lines = new QVBoxLayout(credits);
    lines->setContentsMargins(0, 8, 0, 0);
    lines->setSpacing(kLineSpacing);
    // The empty second entry becomes the build date line, whose text show() sets later.
    for (const QString &text : {QStringLiteral("A photo browser and culling tool."), QString()}) {
        QLabel *line = centred(text, credits);
        QFont font = line->font();
        font.setPointSize(kCreditsPointSize);
        font.setWeight(QFont::Normal);
        line->setFont(font);
        line->setForegroundRole(QPalette::PlaceholderText);
        lines->addWidget(line);
        // show() finds this line by its object name, so the name and the lookup must match.
        if (text.isEmpty())
            line->setObjectName(QStringLiteral("buildDate"));
    }
    layout->addWidget(credits);
    // The dialog takes its layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return panel;
}

} // namespace

QString buildDate(const QVariant &value, const QDate &today)
{
    // Only the type is checked: an empty string is still returned as it is, while QVariant(42) or
    // a QDate gives today's date.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return today.toString(QStringLiteral("dd-MM-yy"));
}

QWidget *show()
{
    const QString recorded = AppInfo::buildDate();
    // An empty recorded date becomes an invalid QVariant, so the panel shows today's date rather
    // than an empty line.
    return show(recorded.isEmpty() ? QVariant() : QVariant(recorded));
}

QWidget *show(const QVariant &buildValue)
{
    // The QPointer turns null if the dialog is ever destroyed, and the next call then builds a new
    // one.
    static QPointer<QDialog> panel;
    if (!panel)
        panel = makePanel();
    if (auto *line = panel->findChild<QLabel *>(QStringLiteral("buildDate")))
        line->setText(QStringLiteral("Build date: ") + buildDate(buildValue));
    panel->show();
    // Raising and activating bring forward a panel that is already open behind other windows.
    panel->raise();
    panel->activateWindow();
    return panel;
}

} // namespace quorl::AboutPanel
