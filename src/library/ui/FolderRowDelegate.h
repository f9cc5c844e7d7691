#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace quorl
{

// Draws the sidebar's rows: section headers (the title upper-cased with a fading rule), the hint of an
// empty Favorites section, and folder rows (icon with its cloud badge, name, short photo count, the look of
// the open folder, the look of a missing folder, and the highlight of a drop target). Names are drawn as
// plain text.
class FolderRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Fonts by their size in pixels (the sizes are designed for a 13-pixel list text).
    static QFont font(qreal pixels, QFont::Weight weight = QFont::Normal);

    // The folder icon of a row, from the desktop's icon theme or the style's stand-in.
    static QIcon folderIcon(const QString &name);
    // The icon at size device-independent pixels, every drawn pixel in color (the folder rows' and tiles'
    // tinted glyphs).
    static QPixmap tinted(const QIcon &icon, int size, const QColor &color, qreal dpr);
    // How many tinted glyphs were made in this process (each one a theme lookup and a paint of its own).
    static int tintedCount();

    // The rows' colours changed (palette, enabled state, style): their glyphs are made again on the next paint.
    void forgetGlyphs() { m_glyphs.clear(); }

private:
    // A folder row's glyph: made once per icon, colour and pixel ratio and kept, rather than on every paint. The
    // colour is the one derived from the palette at the paint, so a new palette finds new glyphs at once.
    const QPixmap &glyph(const QString &iconName, const QColor &color, qreal dpr) const;

    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintHint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintFolder(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    mutable QHash<QString, QPixmap> m_glyphs; // by icon name, colour and pixel ratio
};

} // namespace quorl
