#pragma once

// An application context over a folder of real files with the window chrome's widgets on it, for the widget
// tests.

#include "browser/BrowserFixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace quorl::test
{

class BarsFixture : public BrowserFixture
{
protected:
    // The menu's rows as the user reads them: "—" for a divider, "✓ " before a checked row.
    static QStringList menuTexts(QMenu *menu)
    {
        QStringList texts;
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->isSeparator())
                texts.append(QStringLiteral("\u2014"));
            else
                texts.append((action->isChecked() ? QStringLiteral("\u2713 ") : QString()) + shown(action->text()));
        }
        return texts;
    }

    static QAction *menuItem(QMenu *menu, const QString &text)
    {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (shown(action->text()) == text)
                return action;
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }

    // Opens the menu as a click would, so that it fills itself, and closes it again.
    static void openAndClose(QMenu *menu)
    {
        menu->popup(QPoint(0, 0));
        menu->close();
    }

    // A label text without the "&&" that keeps a "&" from marking a shortcut.
    static QString shown(QString text) { return text.replace(QStringLiteral("&&"), QStringLiteral("&")); }

    // The widget shown in a window of its own, as the user would see it.
    template <typename W> static void show(W &widget, QSize size = QSize(900, 60))
    {
        widget.resize(size);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
};

} // namespace quorl::test
