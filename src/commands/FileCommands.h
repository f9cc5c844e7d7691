#pragma once

// The commands of the files: new, renamed and trashed folders and photos, the desktop picture, the file
// manager and cloud storage.

#include "commands/CommandModule.h"

namespace quorl
{

class Browser;
class CloudWatch;
class FolderActions;
class PhotoFileActions;

namespace CommandTable
{

// The services the files commands act on, and only those.
struct FileServices {
    Browser &browser;
    FolderActions &folderActions;
    PhotoFileActions &fileActions;
    CloudWatch &cloud;
};

// Taken from the application's context by the table's installation (CommandTable.cpp); the module itself
// never sees the context.
template <typename Context> FileServices fileServices(const Context &context)
{
    return {context.browser(), context.folderActions(), context.fileActions(), context.cloud()};
}

Declarations<FileServices> fileCommands();

} // namespace CommandTable

} // namespace quorl
