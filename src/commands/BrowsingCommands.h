#pragma once

// The commands of browsing: selection and navigation, the open folder and the favourites, the folder menus'
// opening and refreshing, and the browser's choices of filter and order.

#include "commands/CommandModule.h"

namespace quorl
{

class Browser;
class Favorites;
class FolderLoader;
class FolderOpener;
class FolderTree;
class Navigation;

namespace CommandTable
{

// The services the browsing commands act on, and only those.
struct BrowsingServices {
    Browser &browser;
    Navigation &navigation;
    FolderOpener &opener;
    FolderLoader &loader;
    Favorites &favorites;
    FolderTree &folderTree;
};

// Taken from the application's context by the table's installation (CommandTable.cpp); the module itself
// never sees the context.
template <typename Context> BrowsingServices browsingServices(const Context &context)
{
    return {context.browser(),
        context.navigation(),
        context.opener(),
        context.loader(),
        context.favorites(),
        context.folderTree()};
}

Declarations<BrowsingServices> browsingCommands();

} // namespace CommandTable

} // namespace quorl
