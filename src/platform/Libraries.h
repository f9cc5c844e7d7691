#pragma once

namespace quorl::Libraries
{

// Starts libvips and exiv2's XMP parser once, before any thread starts: both keep global state that
// is not safe to set up concurrently. libvips' own operation cache is turned off, because Quorl
// keeps its own caches and would otherwise hold decoded images twice. libvips may load only photo
// formats (see Libraries.cpp). exiv2's console log is muted.
// Returns false when libvips cannot start.
bool initialize(const char *argv0);

// The worker threads libvips gives each decode pipeline (initialize() sets up to 4); the benchmarks vary it.
void setVipsThreads(int threads);
int vipsThreads();

} // namespace quorl::Libraries
