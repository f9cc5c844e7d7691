#pragma once

#include <QWidget>

namespace quorl
{

class SymbolLabel;

// A panel's title bar: a symbol and a spaced-out heavy title between two thin rules, as the progress panel
// and the import window show them.
class PanelHeader : public QWidget
{
    Q_OBJECT
public:
    PanelHeader(const QString &title, const QString &symbol, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }

private:
    QString m_title;
    SymbolLabel *m_symbolLabel;
};

} // namespace quorl
