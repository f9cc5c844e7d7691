#pragma once

#include <QAbstractButton>

#include <functional>

class QLabel;

namespace quorl
{

class ElidedLabel;

// One radio-style choice of the import window's From group: a mounted card or the chosen folder. The radio
// mark and the title's weight show whether it is the import's source; the whole row, empty space included,
// is the click target. A row without an action is disabled, yet drawn in the same tones as any other.
class SourceRow : public QAbstractButton
{
    Q_OBJECT
public:
    SourceRow(const QString &icon,
        const QString &title,
        const QString &detail,
        bool isSelected,
        std::function<void()> action,
        QWidget *parent = nullptr);

    bool isSelected() const { return isChecked(); }

    QString title() const;
    QString detail() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The planner decides the selection; a click only asks for it.
    void nextCheckState() override { }

private:
    static constexpr int kSymbolSize = 16;
    static constexpr int kSymbolWidth = 18;

    QString m_icon;
    QWidget *m_mark;
    QWidget *m_symbol;
    QLabel *m_title;
    ElidedLabel *m_detail;
};

} // namespace quorl
