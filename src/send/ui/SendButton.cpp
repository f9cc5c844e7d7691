#include "send/ui/SendButton.h"

#include "send/SendStore.h"
#include "send/TransferState.h"
#include "send/ui/SendPanel.h"
#include "widgets/Symbols.h"
#include "widgets/Tip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QToolButton>

namespace quorl
{

SendButton::SendButton(const SendPanelParts &parts, QWidget *parent)
    : QWidget(parent)
    , m_parts(parts)
    , m_button(new QToolButton(this))
{
    setObjectName(QStringLiteral("sendButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button->setText(QStringLiteral("Send"));
    m_button->setIconSize(QSize(18, 18));
    renderIcon();
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setAccessibleName(QStringLiteral("Send"));
    tip(m_button, QStringLiteral("Copy, move, export or back up photos"));
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &SendButton::toggle);
}

void SendButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange)
        renderIcon();
}

void SendButton::renderIcon()
{
    // In the enabled colour whatever the button's state now: the icon fades it itself while disabled. From
    // this widget's palette: the button inside takes a new one only after this widget was told of it.
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    m_button->setIcon(
        Symbols::icon(QStringLiteral("square.and.arrow.up"), palette().color(group, QPalette::ButtonText), 18, 1.25));
}

SendPanel *SendButton::panel() const
{
    return m_panel;
}

void SendButton::toggle()
{
    if (m_panel) {
        m_panel->close();
        return;
    }
    // A fresh panel every time: its scope and target start from their defaults again.
    m_panel = new SendPanel(m_parts, this);
    connect(m_panel, &QObject::destroyed, this, [this] {
        m_panel = nullptr;
    });
    m_panel->popUp(QRect(m_button->mapToGlobal(QPoint(0, 0)), m_button->size()));
}

} // namespace quorl
