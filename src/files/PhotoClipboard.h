#pragma once

// Copying photos to the clipboard: their file URLs at once and, for a single photo, the upright picture
// once a worker has made it.

#include <QString>
#include <QStringList>

namespace quorl
{

class Browser;
class Sound;

class PhotoClipboard
{
public:
    PhotoClipboard(Browser &browser, Sound &sound);

    // Puts the photo (none: the action targets) on the clipboard.
    void copy(const QString &photo = QString());
    // Puts the photos on the clipboard: file URLs, and the picture too for a single photo. A photo whose name
    // is not valid text is refused with a beep and the reason; the others still go.
    void copy(const QStringList &photos);

private:
    Browser &m_browser;
    Sound &m_sound;
};

} // namespace quorl
