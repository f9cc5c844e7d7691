/*
 * Maps the export format and send scope enums to their stored names and back.
 */
#include "send/SendTypes.h"

namespace quorl
{

namespace
{

// Indexed by the enum's underlying value, so each array's order must match its enum's declaration
// order; text not listed parses to none.
constexpr std::array<const char16_t *, 4> kFormatNames{u"jpg", u"png", u"tiff", u"heic"};
constexpr std::array<const char16_t *, 4> kScopeNames{u"picks", u"selected", u"current", u"all"};

} // namespace

QString toString(ExportFormat value)
{
    return QString::fromUtf16(kFormatNames[size_t(value)]);
}

QString toString(SendScope value)
{
    return QString::fromUtf16(kScopeNames[size_t(value)]);
}

std::optional<ExportFormat> exportFormatFromString(const QString &text)
{
    const auto index = rawValueIndex(kFormatNames, text);
    return index ? std::optional(ExportFormat(*index)) : std::nullopt;
}

std::optional<SendScope> sendScopeFromString(const QString &text)
{
    const auto index = rawValueIndex(kScopeNames, text);
    return index ? std::optional(SendScope(*index)) : std::nullopt;
}

} // namespace quorl
