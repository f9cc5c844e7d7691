/*
 * Paints the sidebar's three kinds of row and sizes them, choosing by the Kind role read from each
 * index. Every colour is derived at paint time from the option's palette: the primary text colour,
 * fainter tones of it, and accent marks checked against the fill they sit on, so a palette change
 * shows at the next paint. Folder glyphs are theme icons recoloured by tinted() and cached in
 * m_glyphs by icon name, colour and pixel ratio. paintFolder draws in layers: selection fill and
 * bar, drop highlight, icon with cloud badge, right-aligned count, then the name elided into
 * whatever width is left.
 */
#include "library/ui/FolderRowDelegate.h"

#include "library/ShortCount.h"
#include "library/SidebarModel.h"
#include "library/ui/SidebarTree.h"
#include "platform/CloudFiles.h"
#include "widgets/Alpha.h"
#include "widgets/FolderCloudBadge.h"
#include "widgets/Looks.h"
#include "widgets/TextTone.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace quorl
{

namespace
{

// The folder name's size in pixels; font() turns it into points.
constexpr qreal kListPixels = 13;
constexpr int kRowHeight = 26; // 20 of content, 3 above and below
// sizeHint picks one of these heights per row kind; every other kind gets kRowHeight.
constexpr int kHeaderHeight = 30;
constexpr int kHintHeight = 24;
constexpr qreal kCornerRadius = 6;
constexpr int kGlyphPixels = 16;

// Process-wide tally read by tintedCount(); every tinted() call adds one, including calls whose
// pixmap comes back null.
int tintsMade = 0;

// Always taken from the Active group, whatever the option's state, so rows of an unfocused window
// keep the same tones.
QColor primary(const QStyleOptionViewItem &option)
{
    return option.palette.color(QPalette::Active, QPalette::WindowText);
}

// The fainter tone used for header titles, hint text and unselected folder glyphs.
QColor secondary(const QStyleOptionViewItem &option)
{
    return scaledAlpha(primary(option), 0.6);
}

// The faintest tone, used for the photo count at a row's right end.
QColor tertiary(const QStyleOptionViewItem &option)
{
    return scaledAlpha(primary(option), 0.35);
}

// A copy switched to the Active group, so helpers that read colours without naming a group get the
// active ones.
QPalette activePalette(const QStyleOptionViewItem &option)
{
    QPalette palette = option.palette;
    palette.setCurrentColorGroup(QPalette::Active);
    return palette;
}

// The name of a folder out of reach (gone, or its disk asleep): set back from the others, yet read at 4.5:1 as
// every text; the warning mark beside it and its help text say why.
QColor unreachable(const QStyleOptionViewItem &option)
{
    return TextTones::color(activePalette(option), TextTone::tertiary);
}

QColor accent(const QStyleOptionViewItem &option)
{
    return Looks::accent(option.palette);
}

// The accent as the symbol and bar of the selected row: standing 3:1 apart from the row's faint fill and the
// list around it, whichever accent the user picked.
QColor selectedAccent(const QStyleOptionViewItem &option)
{
    const QPalette palette = activePalette(option);
    // The fill must be the same 0.08 coat that paintFolder draws behind a selected row, laid over
    // the window colour, so accentMark judges the mark against the colour that is really behind
    // it; change both together.
    const QColor fill = TextTones::over(scaledAlpha(primary(option), 0.08), palette.color(QPalette::Window));
    return Looks::accentMark(palette, {fill});
}

// The outline of the row a drop would land on: a mark apart from its faint accent coat.
QColor dropOutline(const QStyleOptionViewItem &option)
{
    const QPalette palette = activePalette(option);
    // Mirrors the 0.16 accent brush paintFolder uses for the drop row, composited over the window
    // colour, so the outline is chosen against that coat.
    const QColor coat = TextTones::over(scaledAlpha(accent(option), 0.16), palette.color(QPalette::Window));
    return Looks::accentMark(palette, {coat});
}

const SidebarTree *treeOf(const QStyleOptionViewItem &option)
{
    // Null when the option has no widget or the widget is not a SidebarTree; paintFolder then
    // draws no drop highlight.
    return qobject_cast<const SidebarTree *>(option.widget);
}

} // namespace

QFont FolderRowDelegate::font(qreal pixels, QFont::Weight weight)
{
    // Starts from the application font so the family follows the desktop; a 13-pixel list text
    // becomes 9.75 points.
    QFont f = QApplication::font();
    // Points at the usual 96 dpi: the desktop's font scaling still applies.
    f.setPointSizeF(pixels * 0.75);
    f.setWeight(weight);
    return f;
}

QPixmap FolderRowDelegate::tinted(const QIcon &icon, int size, const QColor &color, qreal dpr)
{
    // Counted before the null check, so a failed theme lookup still counts as a made glyph.
    ++tintsMade;
    // Requested at the device pixel ratio, so at dpr 2 a 16-pixel glyph has 32 physical pixels per
    // side.
    QPixmap pixmap = icon.pixmap(QSize(size, size), dpr);
    // An icon with no pixmap comes back null and untinted; drawing a null pixmap paints nothing.
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    // SourceIn keeps each pixel's alpha and replaces its colour, so antialiased edges stay soft
    // while the whole shape takes the one colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

int FolderRowDelegate::tintedCount()
{
    return tintsMade;
}

const QPixmap &FolderRowDelegate::glyph(const QString &iconName, const QColor &color, qreal dpr) const
{
    // The key spells out icon, ARGB colour in hex and ratio: "folder-pictures" in opaque grey
    // 0xff808080 at dpr 2 becomes "folder-pictures ff808080 2", so the same icon at 1 and 1.25
    // gets two entries.
    const QString key =
        iconName + QLatin1Char(' ') + QString::number(color.rgba(), 16) + QLatin1Char(' ') + QString::number(dpr);
    auto found = m_glyphs.constFind(key);
    if (found == m_glyphs.constEnd())
        found = m_glyphs.insert(key, tinted(folderIcon(iconName), kGlyphPixels, color, dpr));
    return *found;
}

QIcon FolderRowDelegate::folderIcon(const QString &name)
{
    // Maps theme icon names to style icons used when the theme lacks them; a name not in the table
    // falls back to SP_DirIcon.
    const struct {
        const char *theme;
        QStyle::StandardPixmap standIn;
    } icons[] = {
        {"folder", QStyle::SP_DirIcon},
        {"user-home", QStyle::SP_DirHomeIcon},
        {"user-desktop", QStyle::SP_DesktopIcon},
        {"folder-documents", QStyle::SP_DirIcon},
        {"folder-download", QStyle::SP_DirIcon},
        {"folder-pictures", QStyle::SP_DirIcon},
        {"drive-removable-media", QStyle::SP_DriveHDIcon},
        {"dialog-warning", QStyle::SP_MessageBoxWarning},
    };

    QStyle::StandardPixmap standIn = QStyle::SP_DirIcon;
    // The loop has no break, so the last matching entry would win; the names are distinct, so at
    // most one matches.
    for (const auto &icon : icons) {
        if (name == QLatin1String(icon.theme))
            standIn = icon.standIn;
    }
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(standIn));
}

QSize FolderRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto kind = SidebarModel::Kind(index.data(SidebarModel::KindRole).toInt());
    const int height = kind == SidebarModel::Kind::header ? kHeaderHeight
        : kind == SidebarModel::Kind::hint                ? kHintHeight
                                                          : kRowHeight;
    // Falls back to a width of 180 when the option carries no width yet.
    return {option.rect.width() > 0 ? option.rect.width() : 180, height};
}

void FolderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Saving and restoring around the switch keeps the fonts, pens, brushes and antialiasing set
    // by one row's painter from leaking into the next row; a kind outside the three cases draws
    // nothing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (SidebarModel::Kind(index.data(SidebarModel::KindRole).toInt())) {
    case SidebarModel::Kind::header:
        paintHeader(painter, option, index);
        break;
    case SidebarModel::Kind::hint:
        paintHint(painter, option, index);
        break;
    case SidebarModel::Kind::folder:
        paintFolder(painter, option, index);
        break;
    }
    painter->restore();
}

void FolderRowDelegate::paintHeader(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QFont f = font(10.5, QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const QString title = index.data(Qt::DisplayRole).toString();
    const QFontMetricsF metrics(f);
    // Insets 10 at each side, 8 at the top and 2 at the bottom, which leaves a 20-pixel band in a
    // 30-pixel header.
    const QRectF area = QRectF(option.rect).adjusted(10, 8, -10, -2);
    const qreal textWidth = metrics.horizontalAdvance(title);
    painter->setFont(f);
    painter->setPen(secondary(option));
    // The title box is the measured advance plus 2 pixels, and the rule starts 10 pixels past that
    // advance.
    painter->drawText(QRectF(area.left(), area.top(), textWidth + 2, area.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        title);
    // A thin rule fading towards the trailing edge fills the rest of the line.
    const QRectF rule(area.left() + textWidth + 10, area.center().y() - 0.75, 0, 1.5);
    QRectF ruleRect = rule;
    ruleRect.setRight(area.right());
    if (ruleRect.width() > 0) {
        QLinearGradient gradient(ruleRect.topLeft(), ruleRect.topRight());
        gradient.setColorAt(0, scaledAlpha(primary(option), 0.28));
        gradient.setColorAt(1, scaledAlpha(primary(option), 0.0));
        painter->setPen(Qt::NoPen);
        painter->setBrush(gradient);
        painter->drawRoundedRect(ruleRect, 0.75, 0.75);
    }
}

void FolderRowDelegate::paintHint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The hint text is 11 pixels, set before fontMetrics() is read below so the elision measures
    // this font; it is inset 12 on the left and 8 on the right, with an ellipsis at the end.
    painter->setFont(font(11));
    painter->setPen(secondary(option));
    const QRectF area = QRectF(option.rect).adjusted(12, 0, -8, 0);
    const QString text =
        painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(area.width()));
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void FolderRowDelegate::paintFolder(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Taken from the model's SelectedRole, not from the view's selection state in the option.
    const bool selected = index.data(SidebarModel::SelectedRole).toBool();
    const bool exists = index.data(SidebarModel::ExistsRole).toBool();
    // The half-pixel insets at top and bottom keep the rounded fills of neighbouring rows from
    // touching; 6 pixels are kept clear on the right.
    const QRectF row = QRectF(option.rect).adjusted(0, 0.5, -6, -0.5);

    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(scaledAlpha(primary(option), 0.08));
        painter->drawRoundedRect(row, kCornerRadius, kCornerRadius);
        painter->setBrush(selectedAccent(option));
        // The bar is 2.5 pixels wide at the row's left edge, 3 pixels short at each end: in a
        // 26-pixel row (25 after the insets) it is 19 tall.
        painter->drawRoundedRect(QRectF(row.left(), row.top() + 3, 2.5, row.height() - 6), 1, 1);
    }
    const SidebarTree *tree = treeOf(option);
    // Drawn over any selection fill; the 1-pixel inset keeps the 2-pixel pen inside the row's
    // rounded shape.
    if (tree && tree->dropTarget() == index) {
        painter->setBrush(scaledAlpha(accent(option), 0.16));
        painter->setPen(QPen(dropOutline(option), 2));
        painter->drawRoundedRect(row.adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    }

    const QRectF content = row.adjusted(6, 3, -6, -3);
    // The 16-pixel glyph is centred vertically in the content; kGlyphPixels / 2 is integer 8.
    const QRectF iconRect(content.left(), content.center().y() - kGlyphPixels / 2, kGlyphPixels, kGlyphPixels);
    const QString iconName =
        exists ? index.data(SidebarModel::IconNameRole).toString() : QStringLiteral("dialog-warning");
    // The glyph is made at the paint device's ratio so it maps one-to-one onto physical pixels, or
    // at 1 when there is no device.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(
        iconRect.topLeft(), glyph(iconName, selected ? selectedAccent(option) : secondary(option), dpr));
    const QVariant cloud = index.data(SidebarModel::CloudStateRole);
    // The badge overlaps the icon, shifted 4 right and 3 down at size 8; an invalid CloudStateRole
    // becomes std::nullopt.
    FolderCloudBadge::paint(painter,
        iconRect.translated(4, 3),
        cloud.isValid() ? std::optional(FolderCloudState(cloud.toInt())) : std::nullopt,
        8);

    qreal right = content.right();
    const QVariant count = index.data(SidebarModel::CountRole);
    // The count is optional; without it the name runs to the content's right edge.
    if (count.isValid()) {
        const QFont countFont = font(11);
        const QString text = shortCount(count.toInt());
        const qreal width = QFontMetricsF(countFont).horizontalAdvance(text);
        painter->setFont(countFont);
        painter->setPen(tertiary(option));
        painter->drawText(QRectF(right - width, content.top(), width, content.height()),
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
            text);
        // Moves the name's right limit past the count and a 7-pixel gap: with the content ending
        // at 168 and a 20-pixel count, the count spans 148 to 168 and the name must end by 141.
        right -= width + 7;
    }

    const QFont nameFont = font(kListPixels, selected ? QFont::DemiBold : QFont::Normal);
    const QRectF nameRect(
        iconRect.right() + 7, content.top(), qMax<qreal>(0, right - iconRect.right() - 7), content.height());
    painter->setFont(nameFont);
    // A missing folder's name uses the tertiary text tone instead of the primary colour.
    painter->setPen(exists ? primary(option) : unreachable(option));
    // ElideMiddle keeps both the start and the end of a long name, cutting from the middle.
    const QString name = QFontMetrics(nameFont).elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, int(nameRect.width()));
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
}

} // namespace quorl
