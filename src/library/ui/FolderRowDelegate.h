#pragma once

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

private:
    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintHint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintFolder(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};

} // namespace quorl
