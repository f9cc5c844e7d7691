#include "files/FilePrompts.h"

#include "model/Browser.h"

namespace quorl
{

FilePrompts &Browser::filePrompts() const
{
    return facet(m_filePrompts);
}

FilePrompts::FilePrompts(Browser &browser)
    : QObject(&browser)
{
}

std::optional<QString> FilePrompts::askRaw(const NameRequest &request) const
{
    return m_nameAsker ? m_nameAsker(request) : std::nullopt;
}

bool FilePrompts::confirm(const Confirmation &confirmation) const
{
    return m_confirmer && m_confirmer(confirmation);
}

} // namespace quorl
