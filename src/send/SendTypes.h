#pragma once

// The two choices a send action is made of: the format an export writes and the photos an action covers.

#include <QString>

#include <array>
#include <optional>

namespace quorl
{

enum class ExportFormat { jpg, png, tiff, heic };
enum class SendScope { picks, selected, current, all };

// Cases in the order every list of them shows.
inline constexpr std::array kAllExportFormats{
    ExportFormat::jpg, ExportFormat::png, ExportFormat::tiff, ExportFormat::heic};
inline constexpr std::array kAllSendScopes{SendScope::picks, SendScope::selected, SendScope::current, SendScope::all};

// Raw values: what the settings store and the file extension of an export use. fromString compares the
// whole text with each case's raw value, case-sensitively, in case order; any other text is no case.
QString toString(ExportFormat value);
QString toString(SendScope value);
std::optional<ExportFormat> exportFormatFromString(const QString &text);
std::optional<SendScope> sendScopeFromString(const QString &text);

// The first of candidates whose raw value is text exactly, or none: the one parsing rule of every raw value
// of this subsystem (the formats, the scopes, the member names of a stored location).
template <typename Range> std::optional<int> rawValueIndex(const Range &candidates, const QString &text)
{
    int index = 0;
    for (const auto &candidate : candidates) {
        if (QStringView(candidate) == text)
            return index;
        ++index;
    }
    return std::nullopt;
}

} // namespace quorl
