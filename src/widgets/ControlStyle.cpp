#include "widgets/ControlStyle.h"

#include "widgets/Looks.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace quorl
{

namespace
{

constexpr qreal kChosenRadius = 4;

bool chosen(const QStyleOption *option)
{
    return (option->state & QStyle::State_On) && (option->state & QStyle::State_Enabled);
}

bool keyboardFocus(const QStyleOption *option)
{
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

// A chosen row of a list drawn by the style: Fusion fills it with the accent as it is and writes on it in
// white, which neither stands apart from a light list nor reads on a light accent. Here the fill stands 3:1
// apart from the list and carries its label, as a chosen segment does.
const QStyleOptionViewItem *chosenRow(const QStyleOption *option)
{
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    return item && (item->state & QStyle::State_Selected) ? item : nullptr;
}

QColor chosenRowFill(const QPalette &palette)
{
    return Looks::chosenFill(palette, {palette.color(QPalette::Base)});
}

QStyleOptionViewItem onChosenFill(const QStyleOptionViewItem &item)
{
    QStyleOptionViewItem chosen = item;
    const QColor fill = chosenRowFill(item.palette);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        chosen.palette.setColor(group, QPalette::Highlight, fill);
        chosen.palette.setColor(group, QPalette::HighlightedText, Looks::chosenLabel(fill));
    }
    return chosen;
}

} // namespace

ControlStyle::ControlStyle(QStyle *base)
    : QProxyStyle(base)
{
}

QString ControlStyle::baseName() const
{
    return baseStyle() ? baseStyle()->name() : QString();
}

bool ControlStyle::overFusion() const
{
    return baseName().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

QList<QColor> ControlStyle::unchosenGrounds(const QPalette &palette)
{
    // Fusion lightens a dark button face by up to a third and fades it in a gradient; the window is around it.
    const QColor button = palette.color(QPalette::Button);
    return {button, button.lighter(135), palette.color(QPalette::Window)};
}

void ControlStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (!overFusion()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (keyboardFocus(option))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        const QColor edge = Looks::controlEdge(option->palette);
        if (element == PE_IndicatorCheckBox) {
            // Over Fusion's own edge: the same crisp one-pixel square.
            painter->translate(0.5, 0.5);
            painter->setPen(QPen(edge, 1));
            painter->drawRect(QRectF(option->rect.adjusted(0, 0, -1, -1)));
        } else {
            const QPointF center = QPointF(option->rect.center()) + QPointF(1, 1);
            const qreal radius = (option->rect.width() + (option->rect.width() + 1) % 2) / 2.0 - 1;
            painter->setPen(QPen(edge, 1.2));
            painter->drawEllipse(center, radius, radius);
        }
        painter->restore();
        return;
    }
    case PE_FrameFocusRect:
        // Fusion lays a pale wash of the accent over the focused row of a list, which fades the chosen
        // row's fill and its label: a plain ring instead, in the label's colour on a chosen row and as an
        // accent mark on the list elsewhere.
        if (widget && widget->inherits("QAbstractItemView")) {
            if (!(option->state & State_KeyboardFocusChange))
                return;
            const QColor ring = (option->state & State_Selected)
                ? Looks::chosenLabel(chosenRowFill(option->palette))
                : Looks::accentMark(option->palette, {option->palette.color(QPalette::Base)});
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(ring, 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
            painter->restore();
            return;
        }
        break;
    case PE_PanelItemViewItem:
    case PE_PanelItemViewRow:
        if (const QStyleOptionViewItem *item = chosenRow(option)) {
            const QStyleOptionViewItem chosen = onChosenFill(*item);
            QProxyStyle::drawPrimitive(element, &chosen, painter, widget);
            return;
        }
        break;
    case PE_PanelButtonCommand:
    case PE_PanelButtonTool:
        if (chosen(option)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(Qt::NoPen);
            painter->setBrush(Looks::chosenFill(option->palette, unchosenGrounds(option->palette)));
            painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), kChosenRadius, kChosenRadius);
            painter->restore();
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ControlStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (overFusion() && element == CE_ItemViewItem) {
        if (const QStyleOptionViewItem *item = chosenRow(option)) {
            const QStyleOptionViewItem chosen = onChosenFill(*item);
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
    }
    if (overFusion() && chosen(option)) {
        const QColor label = Looks::chosenLabel(Looks::chosenFill(option->palette, unchosenGrounds(option->palette)));
        if (element == CE_PushButtonLabel) {
            if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
                QStyleOptionButton onFill = *button;
                onFill.palette.setColor(QPalette::ButtonText, label);
                QProxyStyle::drawControl(element, &onFill, painter, widget);
                return;
            }
        }
        if (element == CE_ToolButtonLabel) {
            if (const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
                QStyleOptionToolButton onFill = *tool;
                onFill.palette.setColor(QPalette::ButtonText, label);
                onFill.palette.setColor(QPalette::WindowText, label);
                QProxyStyle::drawControl(element, &onFill, painter, widget);
                return;
            }
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace quorl
