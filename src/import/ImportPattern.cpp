/*
 * Turns the folder and name patterns into a file's path below the library folder. expand replaces
 * date, name, extension, type and card tokens one after another over the whole text. relativePath
 * expands both patterns, then cleans the folder pieces and the file name so the result stays a
 * relative path that cannot climb out of the library folder.
 */
#include "import/ImportPattern.h"

#include "platform/PhotoFiles.h"

#include <QStringList>

namespace quorl::ImportPattern
{

namespace
{

QString twoDigits(int value)
{
    // Pads to two digits with zeros, e.g. 7 gives "07".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString expand(const QString &pattern, const MediaFile &file, const QString &card)
{
    // Converting to local time first means the folder and file name follow the local clock rather
    // than the stored zone.
    const QDateTime date = file.date.toLocalTime();
    const QDate day = date.date();
    const QTime time = date.time();
    const PhotoName name(file.url);
    // {CARD} comes last, so a card whose name holds a token such as "{DD}" keeps that text
    // literally.
    const std::pair<const char *, QString> tokens[] = {
        {"{YYYY}", QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'))},
        {"{YY}", twoDigits(day.year() % 100)},
        {"{MM}", twoDigits(day.month())},
        {"{DD}", twoDigits(day.day())},
        {"{hh}", twoDigits(time.hour())},
        {"{mm}", twoDigits(time.minute())},
        {"{ss}", twoDigits(time.second())},
        {"{NAME}", name.base()},
        {"{EXT}", name.extension().toUpper()},
        {"{TYPE}", file.kind == MediaKind::video ? QStringLiteral("Videos") : QStringLiteral("Photos")},
        {"{CARD}", card},
    };
    QString text = pattern;
    for (const auto &[token, value] : tokens)
        text.replace(QLatin1String(token), value);
    return text;
}

QString relativePath(
    const MediaFile &file, const QString &folderPattern, const QString &namePattern, const QString &card)
{
    QStringList pieces;
    // Example: "a/ b:c /.." splits into "a", " b:c ", "..", which become "a" and "b-c"; the ".."
    // piece is dropped.
    const QStringList split = expand(folderPattern, file, card).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString piece : split) {
        piece = piece.replace(QLatin1Char(':'), QLatin1Char('-')).trimmed();
        if (piece.isEmpty() || piece == QLatin1String(".") || piece == QLatin1String(".."))
            continue;
        pieces.append(piece);
    }

    const PhotoName own(file.url);
    QString name = expand(namePattern, file, card)
                       .replace(QLatin1Char('/'), QLatin1Char('-'))
                       .replace(QLatin1Char(':'), QLatin1Char('-'))
                       .trimmed();
    // A name that expands to nothing or starts with "." (hidden) falls back to the source file's
    // own base name.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = own.base();
    const QString ext = own.extension();
    // The extension keeps the source's own case, unlike {EXT}, which is upper-cased.
    QString fileName = ext.isEmpty() ? name : name + QLatin1Char('.') + ext;
    // Only a file that no scan lists (a name of dots alone) could get here; it must still stay a file name.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        fileName = QStringLiteral("_") + fileName;
    pieces.append(fileName);
    return pieces.join(QLatin1Char('/'));
}

} // namespace quorl::ImportPattern
