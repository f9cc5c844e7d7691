#pragma once

#include <QLabel>

namespace quorl
{

// A plain-text label that wraps at its spaces and, where one word is wider than the label (a file name
// without spaces), anywhere inside that word, so that nothing is cut at the label's edge. The breaks are
// invisible marks put into the shown text for the label's present width only; what is selected and copied
// is the text as it was set.
class WrapAnywhereLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrapAnywhereLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setFullText(const QString &text);

    const QString &fullText() const { return m_full; }

    // The text with the marks taken out.
    static QString withoutBreaks(QString text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void reshape();
    void copySelection(bool selectionClipboard);

    QString m_full;
};

} // namespace quorl
