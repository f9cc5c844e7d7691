#pragma once

#include <QFrame>

namespace quorl
{

// One line of plain text that is cut with an ellipsis where it does not fit, instead of pushing its
// neighbours aside: in the middle for file names, at the end for hints. Screen readers read the whole text as its
// accessible description, under the name the owner gives it.
class ElidedLabel : public QFrame
{
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }

    void setText(const QString &text);
    // A label that yields asks for no room of its own: it takes what its neighbours leave, so it is the
    // first to be cut when the line gets short. Its text then sits at the right edge.
    void setYieldsRoom(bool yields);
    // What is drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::TextElideMode m_mode;
    QString m_text;
    bool m_yields = false;
};

} // namespace quorl
