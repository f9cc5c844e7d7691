/*
 * Keeps the text as set in m_full and rebuilds the shown text from it on each set and each resize.
 * Words wider than the contents width get a zero-width space between every two of their graphemes.
 * Other words pass unchanged. The label's selection therefore holds those marks, so Ctrl+C, the
 * context menu's Copy and the mouse-release copy all go through copySelection. copySelection
 * strips the marks before anything reaches a clipboard.
 */
#include "widgets/WrapAnywhereLabel.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBoundaryFinder>

namespace quorl
{

namespace
{

// The zero-width space: a place to break that draws nothing.
constexpr QChar kBreak(0x200B);

// The word with a break between every two of its characters as the reader sees them.
QString breakable(const QString &word)
{
    QString result;
    // Grapheme boundaries keep a letter with its accents, or a surrogate pair, in one piece, so no
    // mark ever splits what reads as one character; "abc" becomes a, mark, b, mark, c.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    qsizetype start = 0;
    while (graphemes.toNextBoundary() != -1) {
        const qsizetype end = graphemes.position();
        // The first boundary lies after the first grapheme, so the result never starts with a
        // mark.
        if (start > 0)
            result.append(kBreak);
        result.append(QStringView(word).mid(start, end - start));
        start = end;
    }
    return result;
}

} // namespace

WrapAnywhereLabel::WrapAnywhereLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    // Plain text, so a name containing "<b>" shows as written; word wrap must be on for the marks
    // to become break points.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFullText(text);
}

void WrapAnywhereLabel::setFullText(const QString &text)
{
    m_full = text;
    reshape();
}

QString WrapAnywhereLabel::withoutBreaks(QString text)
{
    return text.remove(kBreak);
}

void WrapAnywhereLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    reshape();
}

void WrapAnywhereLabel::reshape()
{
    // Only the words too wide for the label get breaks: the others still wrap at their spaces.
    const int width = contentsRect().width();
    const QFontMetrics metrics(font());
    QString shown;
    shown.reserve(m_full.size());
    qsizetype start = 0;
    // The "<=" gives a text that ends in a separator, or an empty one, a final pass with an empty
    // word. "a b" (size 3) yields "a" and the space, then "b", then start 4 ends the loop.
    while (start <= m_full.size()) {
        qsizetype end = start;
        while (end < m_full.size() && !m_full.at(end).isSpace())
            ++end;
        const QString word = m_full.mid(start, end - start);
        // Before layout the width is 0, and no word gets marks yet.
        shown.append(width > 0 && metrics.horizontalAdvance(word) > width ? breakable(word) : word);
        if (end < m_full.size())
            shown.append(m_full.at(end));
        start = end + 1;
    }
    // A resize that leaves every word on the same side of the width keeps the text, and setText's
    // relayout is skipped.
    if (shown != text())
        setText(shown);
}

void WrapAnywhereLabel::copySelection(bool selectionClipboard)
{
    if (!hasSelectedText())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QClipboard::Mode mode = selectionClipboard ? QClipboard::Selection : QClipboard::Clipboard;
    // Platforms without a selection clipboard have nothing to overwrite.
    if (selectionClipboard && !clipboard->supportsSelection())
        return;
    clipboard->setText(withoutBreaks(selectedText()), mode);
}

void WrapAnywhereLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && hasSelectedText()) {
        copySelection(false);
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void WrapAnywhereLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class runs first, so the selection is final; the cleaned copy then replaces the
    // marked one it left.
    QLabel::mouseReleaseEvent(event);
    // The label put the selection on the desktop's selection clipboard, breaks and all.
    copySelection(true);
}

void WrapAnywhereLabel::contextMenuEvent(QContextMenuEvent *event)
{
    // Without mouse selection there is nothing to copy, and the base class's own menu applies.
    if (!(textInteractionFlags() & Qt::TextSelectableByMouse)) {
        QLabel::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("Copy"), this, [this] {
        copySelection(false);
    });
    copy->setEnabled(hasSelectedText());
    menu.addAction(QStringLiteral("Select All"), this, [this] {
        // The selection indexes the shown text, so its length includes the marks.
        setSelection(0, int(text().size()));
    });
    menu.exec(event->globalPos());
}

} // namespace quorl
