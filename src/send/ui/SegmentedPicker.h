#pragma once

#include "send/ui/SendRows.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace quorl
{

// One segment of a SegmentedPicker; screen readers see a radio button.
class Segment : public PlainButton
{
    Q_OBJECT
public:
    Segment(const QString &title, std::function<void()> action, QWidget *parent = nullptr);

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    void nextCheckState() override { }
};

// A segmented control: one segment per choice, side by side in one rounded frame, the chosen one filled. Its
// label is not shown but names the control for screen readers. It always shows the value it was last given;
// a click or an arrow key asks for another through the choose action, whose owner then shows the new value.
// Only the chosen segment is a Tab stop; Left and Right (or Up and Down) move the choice.
class SegmentedPicker : public QWidget
{
    Q_OBJECT
public:
    SegmentedPicker(const QString &label, std::function<void(int index)> choose, QWidget *parent = nullptr);

    // Replaces the segments, keeping the keyboard focus on the segment at the same place.
    void setTitles(const QStringList &titles);
    QStringList titles() const;
    void setCurrentIndex(int index);
    int currentIndex() const;

    Segment *segment(int index) const;

    int count() const { return int(m_segments.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class Segment;
    void step(Segment *from, int by);

    std::function<void(int)> m_choose;
    QHBoxLayout *m_row;
    QList<Segment *> m_segments;
    int m_current = -1;
};

} // namespace quorl
