#pragma once

// The questions services put to the user, as they phrase them; the shell answers each with a modal dialog
// (Shell), and every one of them can be cancelled.

#include <QString>

namespace quorl
{

// A name to type: renaming a photo or a folder, naming a new folder.
struct NameRequest {
    QString title;
    QString current;
    QString info;
    QString button;
};

// A destructive change to confirm.
struct Confirmation {
    QString message;
    QString info;
    QString button; // the first, default button; the second is "Cancel"
};

// A folder to choose: where a copy, move or export goes, a destination or backup location, the import's
// source and library folders.
struct FolderRequest {
    QString title;
    QString prompt;
    QString message;
    QString startFolder; // empty: the dialog's own default
};

} // namespace quorl
