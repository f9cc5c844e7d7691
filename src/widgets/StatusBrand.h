#pragma once

#include <QWidget>

namespace quorl
{

// The product mark at the end of a status line: the letter mark and the word "quorl" in the status ink,
// one element named "Quorl" for screen readers.
class StatusBrand : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBrand(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A short vertical separator between items of a status line: 1 × 12 in the separator colour.
class StatusDivider : public QWidget
{
    Q_OBJECT
public:
    explicit StatusDivider(QWidget *parent = nullptr);

    // The separator colour of a palette.
    static QColor color(const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorl
