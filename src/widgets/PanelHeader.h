#pragma once

#include <QWidget>

class QLabel;

namespace quorl
{

// A panel's title bar: a symbol and a spaced-out heavy title between two thin rules, as the progress panel
// and the import window show them.
class PanelHeader : public QWidget
{
    Q_OBJECT
public:
    PanelHeader(const QString &title, const QString &symbol, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderSymbol();

    QString m_title;
    QString m_symbol;
    QLabel *m_symbolLabel;
};

} // namespace quorl
