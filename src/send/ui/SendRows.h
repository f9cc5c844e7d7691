#pragma once

// The small views the send panel is built from: PanelRow for the rows at its foot, ChoiceRow for the
// destination list and BigActionButton for the Copy, Move and Export tiles. They hold no state of their
// own and know nothing of the browser or the send settings: they draw what they are given and run the
// action they are given. The panel keeps them and hands them new values as its model changes.

#include "widgets/Looks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QColor>

#include <functional>
#include <optional>

namespace quorl
{

// A button without bezel that draws its own label. It is reached with Tab (a click does not take the
// focus, as in a popup panel), runs on Space, Return and Enter, and shows a focus ring only while it has
// the keyboard focus. Screen readers see it with the role its subclass gives, its text as name, and the kit's
// actions while it is enabled, which click it (ButtonAccess).
class PlainButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PlainButton(std::function<void()> action, QWidget *parent = nullptr);

    virtual QAccessible::Role accessibleRole() const { return QAccessible::Button; }

    // Lets screen readers see the send panel's own controls as what they are; done by every control here
    // before anything can ask for its accessible interface.
    static void installAccessibility();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // The ring drawn round rect while the button has the keyboard focus.
    void paintFocusRing(QPainter &painter, const QRectF &rect, double radius, const QColor &color) const;
    // Pressed, the label fades a little, as a plain button does.
    double pressedOpacity() const;
};

// The arrow keys in a group of choices: the neighbour by steps of from takes the focus and is chosen; the ends
// do not wrap.
void chooseNeighbour(const QList<PlainButton *> &group, const PlainButton *from, int by);

// A row at the foot of the panel: a symbol, a title and an optional detail, dimmed when it has nothing to act
// on. A tint colours symbol and title; without one the symbol is secondary and the title secondary or primary.
class PanelRow : public PlainButton
{
    Q_OBJECT
public:
    static constexpr int kHeight = 28;

    PanelRow(const QString &icon,
        const QString &title,
        const std::optional<QString> &detail,
        bool dimmed,
        bool secondary,
        Looks::Ink tint,
        std::function<void()> action,
        QWidget *parent = nullptr);

    QString title() const { return text(); }

    void setTitle(const QString &title);

    bool isDimmed() const { return m_dimmed; }

    void setDimmed(bool dimmed);

    // The colour of a row set apart (a destructive one), derived from the palette when the row paints.
    Looks::Ink tint() const { return m_tint; }

    // The colours it draws in with the current palette.
    QColor iconColor() const;
    QColor titleColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    std::optional<QString> m_detail;
    bool m_dimmed;
    bool m_secondary;
    Looks::Ink m_tint;
};

// One destination of the copy/move list: a radio mark, the folder's symbol, its name and, below it, the folder
// or its state. The selected row lies on a faint rounded background; an unavailable row is faded but can still
// be chosen. Screen readers see a radio button. The arrow keys move the choice to the row above or below,
// as in a radio group, and only the chosen row is a Tab stop.
class ChoiceRow : public PlainButton
{
    Q_OBJECT
public:
    ChoiceRow(const QString &icon,
        const QString &title,
        const std::optional<QString> &detail,
        bool isSelected,
        bool isAvailable,
        std::function<void()> action,
        QWidget *parent = nullptr);

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }

    QString title() const { return text(); }

    const std::optional<QString> &detail() const { return m_detail; }

    bool isSelected() const { return isChecked(); }

    bool isAvailable() const { return m_available; }

    void set(const QString &title, const std::optional<QString> &detail, bool isSelected, bool isAvailable);

    QSize sizeHint() const override;

    // Makes the selected row of a list the one Tab stop of the list; the first when none is selected.
    static void updateTabStops(const QList<ChoiceRow *> &rows);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // The owner decides the choice; a click only asks for it.
    void nextCheckState() override { }

private:
    QString m_icon;
    std::optional<QString> m_detail;
    bool m_available;
};

// A Copy, Move or Export tile: the action's symbol above its title and the number of photos it covers, white
// on the accent colour. A tile that cannot run is faded and takes no clicks.
class BigActionButton : public PlainButton
{
    Q_OBJECT
public:
    static constexpr QSize kSize{92, 62};

    BigActionButton(const QString &title,
        int count,
        const QString &systemImage,
        bool enabled,
        std::function<void()> action,
        QWidget *parent = nullptr);

    const QString &title() const { return m_title; }

    int count() const { return m_count; }

    void set(int count, bool enabled);

    // "Copy 12 photos", "Export 1 photo".
    static QString tipFor(const QString &title, int count);

    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    int m_count;
    QString m_systemImage;
};

} // namespace quorl
