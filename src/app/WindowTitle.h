#pragma once

// The main window's title and subtitle. The title names the open folder; the subtitle says where it lies
// and what it holds: "Pictures · 3 folders · 12 photos".

#include <QString>

namespace quorl
{

class Browser;

namespace WindowTitle
{

// The open folder's own name ("/" for the root); "Quorl" when no folder is open (empty text).
QString title(const QString &folder);

// The parts that are present, joined by " · ": the parent folder's name (empty: none), the subfolder count
// followed by " folders" when above 0, the shown photo count followed by " photos" when above 0. The count
// words stay plural, also for one. Empty when no part is present.
QString subtitle(const QString &parentName, int subfolders, int shownPhotos);

// The same from the browser: the parent of the open folder (none for the root or no folder), its
// subfolders and its shown (filtered) photos.
QString subtitle(const Browser &browser);

} // namespace WindowTitle

} // namespace quorl
