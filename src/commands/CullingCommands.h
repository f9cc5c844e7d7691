#pragma once

// The commands of culling: flags, ratings, rotation, copying the photo and auto-advance.

#include "commands/CommandModule.h"

namespace quorl
{

class Browser;
class Culling;
class PhotoClipboard;
class Rotation;

namespace CommandTable
{

// The services the culling commands act on, and only those.
struct CullingServices {
    Browser &browser;
    Culling &culling;
    Rotation &rotation;
    PhotoClipboard &clipboard;
};

// Taken from the application's context by the table's installation (CommandTable.cpp); the module itself
// never sees the context.
template <typename Context> CullingServices cullingServices(const Context &context)
{
    return {context.browser(), context.culling(), context.rotation(), context.clipboard()};
}

Declarations<CullingServices> cullingCommands();

} // namespace CommandTable

} // namespace quorl
