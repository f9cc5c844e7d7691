/*
 * Forwards questions to installed functions; without them a name request gives none and a
 * confirmation false.
 */
#include "files/FilePrompts.h"

namespace quorl
{

FilePrompts::FilePrompts(QObject *parent)
    : QObject(parent)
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
