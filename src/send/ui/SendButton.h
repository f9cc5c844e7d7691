#pragma once

#include <QWidget>

class QToolButton;

namespace quorl
{

class AppContext;
class Browser;
class SendPanel;

// The toolbar button that opens the send panel in a popup below it; a second click closes it.
class SendButton : public QWidget
{
    Q_OBJECT
public:
    explicit SendButton(AppContext &context, QWidget *parent = nullptr);

    // The panel while it is shown; none otherwise.
    SendPanel *panel() const;

    void toggle();

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderIcon();

    AppContext &m_context;
    Browser &m_browser;
    QToolButton *m_button;
    SendPanel *m_panel = nullptr;
};

} // namespace quorl
