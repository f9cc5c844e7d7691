// The commands of the open folder and the favourites, of the photos' files (editors, the file manager, cloud
// storage, copies, moves and the Trash), and of the folder menus of the grid's tiles and the sidebar.

#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "browsing/Favorites.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "commands/CommandTable.h"
#include "files/CloudWatch.h"
#include "files/FolderActions.h"
#include "files/PhotoFileActions.h"
#include "library/FolderTree.h"
#include "send/EditorStore.h"
#include "send/Transfers.h"
#include "shell/Desktop.h"
#include "shell/Shell.h"

namespace quorl::CommandTable
{

namespace
{

bool hasFolder(const S &s)
{
    return s.hasFolder;
}

bool hasPhoto(const S &s)
{
    return onPhoto(s) || s.hasCurrent;
}

// Ctrl+Alt and the editor's position from 1; none from the tenth on, where the position is no single key.
QKeySequence editorShortcut(int index)
{
    if (index < 0 || index >= 9)
        return {};
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_1 + index));
}

void addFolders(Commands &list)
{
    list.append({.id = Id::enclosingFolder,
        .title = titled("Enclosing Folder"),
        .shortcut = QKeySequence(Qt::ALT | Qt::Key_Up),
        .enabled =
            [](const S &s) {
                return s.hasParentFolder;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                const QString parent = h.browser().parentFolder();
                if (parent.isEmpty())
                    return;
                // Read on a worker like any folder opened; the grid shows it once it is read.
                h.loader().open(parent, {}, [&browser = h.browser()] {
                    browser.setMode(ViewMode::grid);
                });
            }});
    list.append({.id = Id::toggleFavorite,
        .title =
            [](const S &s, int) {
                const bool favorite = onFolder(s) ? s.target.isFavorite : s.hasFolder && s.folderIsFavorite;
                return favorite ? fixed("Remove from Favorites") : fixed("Add to Favorites");
            },
        .shortcut = QKeySequence(Qt::CTRL | Qt::META | Qt::Key_T),
        .enabled =
            [](const S &s) {
                return onFolder(s) || s.hasFolder;
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                Browser &b = h.browser();
                // A folder menu does what its title said when it opened; adding tests again, so that a folder
                // that became a favourite meanwhile is not added twice.
                if (onFolder(s)) {
                    if (s.target.isFavorite)
                        h.favorites().removeFavorite(s.target.item);
                    else
                        h.favorites().addFavorite(s.target.item);
                    return;
                }
                const QString folder = b.folder();
                if (folder.isEmpty())
                    return;
                // Asked again at the click: the list may have changed since the title was drawn.
                if (b.isFavorite(folder))
                    h.favorites().removeFavorite(folder);
                else
                    h.favorites().addFavorite(folder);
            }});
    list.append({.id = Id::addFavorite,
        .title = titled("Add Favorite…"),
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.favorites().chooseFavorite();
        }});
    list.append({.id = Id::refresh,
        .title = titled("Refresh"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_R),
        .enabled = hasFolder,
        .perform = [](AppContext &h, const S &, int) {
            h.loader().reload();
        }});
    list.append({.id = Id::openFolder,
        .title = titled("Open…"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.opener().chooseFolder();
        }});
    list.append({.id = Id::importPhotos,
        .title = titled("Import Photos…"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
        .scope = Scope::application,
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.shell().openImportWindow();
        }});
    list.append({.id = Id::newFolder,
        .title = titled("New Folder…"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
        .enabled = hasFolder,
        .perform = [](AppContext &h, const S &, int) {
            h.folderActions().createFolder(std::nullopt);
        }});
    list.append({.id = Id::moveFolderToTrash,
        .title = titled("Move Folder to Trash…"),
        .enabled = hasFolder,
        .perform = [](AppContext &h, const S &, int) {
            h.folderActions().trashFolder(std::nullopt);
        }});
    // The Edit menu offers the folder pair while tiles are selected in the grid and the photo pair otherwise;
    // both are there, one of them hidden, so that Delete and Ctrl+Shift+R keep one owner each.
    list.append({.id = Id::trashSelectedFolders,
        .title =
            [](const S &s, int) {
                return s.folderTileCount == 1 ? fixed("Move Folder to Trash…")
                                              : QStringLiteral("Move %1 Folders to Trash…").arg(s.folderTileCount);
            },
        .shortcut = QKeySequence(Qt::Key_Delete),
        .shown =
            [](const S &s) {
                return s.folderContext();
            },
        .enabled =
            [](const S &s) {
                return s.folderContext();
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.folderActions().trashFolders(h.browser().folderTiles().selectedFolders());
            }});
    list.append({.id = Id::renameSelectedFolder,
        .title = titled("Rename Folder…"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        .shown =
            [](const S &s) {
                return s.folderContext();
            },
        .enabled =
            [](const S &s) {
                return s.folderContext() && s.folderTileCount == 1;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                if (const QStringList folders = h.browser().folderTiles().selectedFolders(); folders.size() == 1)
                    h.folderActions().renameFolder(folders.first());
            }});
    list.append({.id = Id::moveToTrash,
        .title =
            [](const S &s, int) {
                return fixed("Move") + countSuffix(s) + fixed(" to Trash");
            },
        .shortcut = QKeySequence(Qt::Key_Delete),
        .shown =
            [](const S &s) {
                return onPhoto(s) || !s.folderContext();
            },
        .enabled =
            [](const S &s) {
                return onPhoto(s) || (!s.folderContext() && s.hasCurrent);
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                if (!onPhoto(s))
                    h.fileActions().moveToTrash();
                else if (const QStringList list = many(s); !list.isEmpty())
                    h.fileActions().moveToTrash(list);
                else
                    h.fileActions().moveToTrash(s.target.item);
            }});
    list.append({.id = Id::renamePhoto,
        .title = titled("Rename…"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        .shown =
            [](const S &s) {
                return onPhoto(s) ? s.target.count() <= 1 : !s.folderContext();
            },
        .enabled =
            [](const S &s) {
                return onPhoto(s) || (!s.folderContext() && s.hasCurrent && s.pickedCount <= 1);
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                h.folderActions().renamePhoto(s.target.item);
            }});
}

void addPhotoFiles(Commands &list)
{
    list.append({.id = Id::setDesktopPicture,
        .title = titled("Set as Desktop Picture"),
        .shown =
            [](const S &s) {
                return !onPhoto(s) || s.target.count() <= 1;
            },
        .enabled = hasPhoto,
        .perform =
            [](AppContext &h, const S &s, int) {
                h.fileActions().setAsDesktopPicture(s.target.item);
            }});
    list.append({.id = Id::openWithEditor,
        .title =
            [](const S &s, int editor) {
                return s.editorNames.value(editor);
            },
        .argShortcut = editorShortcut,
        .enabled = hasPhoto,
        .perform =
            [](AppContext &h, const S &s, int editor) {
                const auto &editors = h.editors().editors();
                if (editor >= 0 && editor < editors.size())
                    h.editors().open(onPhoto(s) ? s.target.items : h.browser().actionTargets(), editors[editor]);
            }});
    list.append({.id = Id::configureEditors,
        .title =
            [](const S &s, int) {
                return onPhoto(s) ? fixed("Configure Editors…") : fixed("Configure External Editors…");
            },
        .enabled = always,
        .perform =
            [](AppContext &h, const S &, int) {
                h.shell().showWindow(Scene::settings, true);
            }});
    list.append({.id = Id::showInFileManager,
        .title = titled("Show in File Manager"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
        .enabled =
            [](const S &s) {
                return onFolder(s) || hasPhoto(s);
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                if (onFolder(s))
                    h.desktop().showItems({s.target.item});
                else if (onPhoto(s))
                    h.fileActions().showInFileManager(s.target.items);
                else
                    h.fileActions().showInFileManager();
            }});
    list.append({.id = Id::downloadPhotos,
        .title =
            [](const S &s, int) {
                return fixed("Download") + countSuffix(s) + fixed(" to This Computer");
            },
        .shown =
            [](const S &s) {
                return onPhoto(s) && s.target.cloudFolder && s.target.anyCloudOnly;
            },
        .enabled = onPhoto,
        .perform =
            [](AppContext &h, const S &s, int) {
                h.cloud().downloadLocally(s.target.items);
            }});
    list.append({.id = Id::freeUpSpace,
        .title =
            [](const S &s, int) {
                return s.target.count() > 1 ? fixed("Free Up Space for") + countSuffix(s) : fixed("Free Up Space");
            },
        .shown =
            [](const S &s) {
                return onPhoto(s) && s.target.cloudFolder && s.target.anyLocal;
            },
        .enabled = onPhoto,
        .perform =
            [](AppContext &h, const S &s, int) {
                h.cloud().freeUpSpace(s.target.items);
            }});
    for (const bool move : {false, true}) {
        list.append({.id = move ? Id::moveTo : Id::copyTo,
            .title =
                [move](const S &s, int) {
                    return (move ? fixed("Move") : fixed("Copy")) + countSuffix(s) + fixed(" to…");
                },
            .shown = onPhoto,
            .enabled = onPhoto,
            .perform =
                [move](AppContext &h, const S &s, int) {
                    h.transfers().transfer(s.target.items, move, QStringLiteral("photo"));
                }});
    }
    for (const bool move : {false, true}) {
        list.append({.id = move ? Id::moveSelectedTo : Id::copySelectedTo,
            .title =
                [move](const S &s, int) {
                    const QString selected = s.pickedCount >= 2
                        ? QStringLiteral(" %1 Selected Photos to…").arg(s.pickedCount)
                        : QStringLiteral(" Selected Photo to…");
                    return (move ? fixed("Move") : fixed("Copy")) + selected;
                },
            .enabled =
                [](const S &s) {
                    return s.hasCurrent && !s.isTransferring;
                },
            .perform =
                [move](AppContext &h, const S &, int) {
                    h.transfers().transfer(h.browser().selectedPhotos(), move, QStringLiteral("photo"));
                }});
    }
    for (const bool move : {false, true}) {
        list.append({.id = move ? Id::movePicksTo : Id::copyPicksTo,
            .title = move ? titled("Move Picks to…") : titled("Copy Picks to…"),
            .shortcut = move ? QKeySequence() : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
            .enabled =
                [](const S &s) {
                    return s.pickCount > 0 && !s.isTransferring;
                },
            .perform =
                [move](AppContext &h, const S &, int) {
                    h.transfers().transferPicks(move);
                }});
    }
    // The cloud status menu acts on the photos of an open folder in cloud storage, all of them or the
    // selected ones; the selected ones are offered only while there are several.
    const auto severalPicked = [](const S &s) {
        return s.pickedCount >= 2;
    };
    list.append({.id = Id::downloadAll,
        .title = titled("Download All to This Computer"),
        .enabled =
            [](const S &s) {
                return s.cloudFolder && s.cloudOnlyCount != 0;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.cloud().downloadLocally(h.browser().allPhotos());
            }});
    list.append({.id = Id::downloadSelected,
        .title =
            [](const S &s, int) {
                return QStringLiteral("Download %1 Selected").arg(s.pickedCount);
            },
        .shown = severalPicked,
        .enabled =
            [severalPicked](const S &s) {
                return s.cloudFolder && severalPicked(s);
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.cloud().downloadLocally(h.browser().selectedPhotos());
            }});
    list.append({.id = Id::freeUpSpaceForAll,
        .title = titled("Free Up Space for All…"),
        .enabled =
            [](const S &s) {
                return s.cloudFolder && s.cloudOnlyCount != s.allPhotoCount;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.cloud().freeUpSpace(h.browser().allPhotos());
            }});
    // The send panel's buttons act on the photos of its scope and the destination it chose (none: a folder
    // panel asks), with the backup locations in parallel. Their titles are the buttons' own.
    const auto sendsNow = [](const S &s) {
        return s.target.kind == MenuTarget::Kind::sendPanel && s.target.count() > 0;
    };
    for (const bool move : {false, true}) {
        list.append({.id = move ? Id::sendMove : Id::sendCopy,
            .title = move ? titled("Move") : titled("Copy"),
            .enabled =
                [sendsNow](const S &s) {
                    return sendsNow(s) && s.target.exists;
                },
            .perform =
                [move](AppContext &h, const S &s, int) {
                    h.transfers().transfer(s.target.items, move, s.target.noun, s.target.item, true);
                }});
    }
    list.append({.id = Id::sendExport,
        .title = titled("Export"),
        .enabled = sendsNow,
        .perform = [](AppContext &h, const S &s, int) {
            h.transfers().export_(s.target.items);
        }});
    list.append({.id = Id::trashRejects,
        .title = titled("Move Rejects to Trash…"),
        .enabled =
            [](const S &s) {
                return s.rejectCount > 0;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.fileActions().trashRejects();
            }});
}

// A tile's menu and a sidebar row's share their rows; "Open" is the tile's, "Refresh Subfolders" the row's,
// and a location of the sidebar (a fixed title) can be neither renamed nor trashed.
void addFolderMenuRows(Commands &list)
{
    const auto usable = [](const S &s) {
        return onFolder(s) && s.target.exists;
    };
    const auto changeable = [](const S &s) {
        return onFolder(s) && s.target.exists && !s.target.fixedTitle;
    };
    list.append({.id = Id::openFolderItem,
        .title = titled("Open"),
        .shown =
            [](const S &s) {
                return s.target.kind == MenuTarget::Kind::folderTile;
            },
        .enabled = onFolder,
        .perform =
            [](AppContext &h, const S &s, int) {
                h.opener().goTo(s.target.item);
            }});
    list.append({.id = Id::newFolderInside,
        .title = titled("New Folder Inside…"),
        .enabled = usable,
        .perform = [](AppContext &h, const S &s, int) {
            h.folderActions().createFolder(s.target.item);
        }});
    list.append({.id = Id::renameFolder,
        .title = titled("Rename…"),
        .enabled = changeable,
        .perform = [](AppContext &h, const S &s, int) {
            h.folderActions().renameFolder(s.target.item);
        }});
    // A tile among two or more selected tiles trashes them all; every other row acts on its own folder.
    list.append({.id = Id::trashFolder,
        .title =
            [](const S &s, int) {
                return s.target.count() < 2 ? fixed("Move to Trash…")
                                            : QStringLiteral("Move %1 Folders to Trash…").arg(s.target.count());
            },
        .enabled = changeable,
        .perform =
            [](AppContext &h, const S &s, int) {
                if (s.target.count() < 2)
                    h.folderActions().trashFolder(s.target.item);
                else
                    h.folderActions().trashFolders(s.target.items);
            }});
    list.append({.id = Id::refreshSubfolders,
        .title = titled("Refresh Subfolders"),
        .shown =
            [](const S &s) {
                return s.target.kind == MenuTarget::Kind::sidebarRow;
            },
        .enabled = onFolder,
        .perform =
            [](AppContext &h, const S &s, int) {
                FolderNode *node = h.folderTree().node(s.target.item);
                node->loadChildren(true);
                node->loadCloudState(true);
                node->loadCount(true);
                node->refreshExists();
            }});
}

} // namespace

void addFileCommands(Commands &list)
{
    addFolders(list);
    addPhotoFiles(list);
    addFolderMenuRows(list);
}

} // namespace quorl::CommandTable
