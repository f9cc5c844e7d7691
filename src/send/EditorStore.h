#pragma once

#include <QObject>

namespace quorl
{

// The external editor applications photos can be opened in, as the menus and the Settings window list
// them. The application creates it at start, after the browser; the list, its loading from
// The external editors setting and its changes come with the external editors feature.
class EditorStore : public QObject
{
    Q_OBJECT
public:
    // Created on first use and never released.
    static EditorStore &shared();
};

} // namespace quorl
