#include "import/ImportSettings.h"

#include "platform/Defaults.h"

namespace quorl
{

ImportSettings::ImportSettings(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_menuBar(kImportMenuBar.read(defaults))
{
}

ImportSettings &ImportSettings::shared()
{
    static auto *s = new ImportSettings(Defaults::standard());
    return *s;
}

void ImportSettings::setMenuBar(bool value)
{
    if (value == m_menuBar)
        return;
    m_menuBar = value;
    kImportMenuBar.write(m_defaults, value);
    Q_EMIT menuBarChanged();
}

} // namespace quorl
