#pragma once

namespace quorl
{

class AppCommands;
class Browser;
class ClippingMask;
class Comparison;
class Defaults;
class ImageLoader;
class Lanes;
class Navigation;
class ThumbnailLoader;

// What a photo on a zoom surface is drawn from: the shared image and thumbnail loaders, the clipping mask,
// and the defaults that hold the clipping overlay's choice.
struct PhotoSources {
    ImageLoader &images;
    ThumbnailLoader &thumbnails;
    ClippingMask &clipping;
    Defaults &defaults;
    const Lanes &lanes;
};

// What the views of photos (the loupe, the compare panes, the full-screen viewer) and their filmstrip show
// and act through: the browser's state, the moves between photos, the compare candidate the filmstrip
// picks, the photos' sources, and the commands of the photo menu.
struct PhotoViewParts {
    Browser &browser;
    Navigation &navigation;
    Comparison &comparison;
    PhotoSources sources;
    const AppCommands &commands;
};

} // namespace quorl
