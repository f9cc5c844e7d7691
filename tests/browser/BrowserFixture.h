#pragma once

// An application context on its own settings file and a folder of real files, for the browser tests.

#include "TestContext.h"
#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browsing/FolderLoader.h"
#include "metadata/SidecarWriter.h"
#include "platform/Defaults.h"
#include "platform/Dispatch.h"
#include "platform/FileTags.h"
#include "platform/Lanes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <unistd.h>

namespace quorl::test
{

class BrowserFixture : public ::testing::Test
{
protected:
    // How long the toast on screen now stays there, in seconds, as a user would time it; -1 when none is
    // shown or it outstays 5 s.
    double toastSeconds()
    {
        if (browser().toasts().flagToast().isEmpty())
            return -1;
        QElapsedTimer clock;
        clock.start();
        const bool cleared = QTest::qWaitFor(
            [this] {
                return browser().toasts().flagToast().isEmpty();
            },
            5000);
        return cleared ? clock.elapsed() / 1000.0 : -1;
    }

    // The toast on screen was shown for the stated seconds: the toasts' timer takes each away when its time is
    // up (ToastsTest), so a case of what shows a toast reads the time it asked for, exactly and without waiting
    // it out.
    void expectToastFor(double seconds)
    {
        EXPECT_FALSE(browser().toasts().flagToast().isEmpty()) << "no toast on screen";
        EXPECT_EQ(browser().toasts().lasts().count(), std::llround(seconds * 1000))
            << browser().toasts().flagToast().toStdString();
    }

    // Settings and the context are made on first use, so that a test can store settings first.
    Defaults &defaults() { return m_own.defaults(); }

    // What the context is made with (a capture-date reader, a Pictures folder): set before the first use.
    AppContext::Options &contextOptions() { return m_own.options; }

    AppContext &context() { return m_own.context(); }

    Browser &browser() { return context().browser(); }

    RecordingShell &shell() { return m_own.shell(); }

    FakeDesktop &desktop() { return m_own.desktop(); }

    // A file in the photo folder (folders on the way are made); bytes default to a little content.
    QString add(const QString &name, const QByteArray &bytes = QByteArray(64, 'x'))
    {
        const QString path = dir.file(name);
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    QString addTagged(const QString &name, const QStringList &tags)
    {
        const QString path = add(name);
        EXPECT_TRUE(FileTags::write(path, tags));
        return path;
    }

    QString addFolder(const QString &name)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(name));
        return dir.file(name);
    }

    static QString sidecarWithRating(const QString &value)
    {
        return QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                              "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                              "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"%1\"/></rdf:RDF></x:xmpmeta>")
            .arg(value);
    }

    // Names of the shown photos, in order.
    QStringList shownNames()
    {
        QStringList names;
        for (const QString &photo : browser().photos())
            names.append(QFileInfo(photo).fileName());
        return names;
    }

    static QStringList names(const QStringList &paths)
    {
        QStringList out;
        for (const QString &path : paths)
            out.append(QFileInfo(path).fileName());
        return out;
    }

    QString currentName() { return QFileInfo(browser().current()).fileName(); }

    // Waits until the folder being read on a worker (an open, a reload after a file action) has landed.
    void waitForLoad() { QTRY_VERIFY(!context().loader().isLoading()); }

    // Lets the window's looks at the disk answer (none may be held) and their answers reach the window.
    void waitForLooks()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return looks().threads() == 0;
        }));
        QCoreApplication::sendPostedEvents();
    }

    // The context's looks at disks, with their limit and hold.
    DiskLooks &looks() { return context().lanes().looks(); }

    // What a sync client leaves for a file it has not fetched: a size and no blocks.
    static bool makePlaceholder(const QString &path)
    {
        return writeBytes(path, QByteArray()) && ::truncate(QFile::encodeName(path).constData(), 1 << 20) == 0;
    }

    // Lets the browser's background tasks finish and their hand-offs to the main thread run.
    void drainBackgroundWork()
    {
        for (int round = 0; round < 3; ++round) {
            // A folder opened or read again is first looked at on a thread of its own.
            EXPECT_TRUE(QTest::qWaitFor([this] {
                return !context().loader().isLoading();
            }));
            Dispatch::utility().waitForDone();
            Dispatch::userInitiated().waitForDone();
            Lanes().queue(Lane::moves).waitForDone();
            // The long jobs' drivers and their strands, each on a thread of its own.
            Lanes().queue(Lane::jobStrands).waitForDone();
            QCoreApplication::sendPostedEvents();
        }
    }

    // Waits until the sidecar writes (and the turns and moves) asked for so far are on disk and their results
    // reached the browser, and the work those results led to (an undo that waited for them).
    static void settleSidecars() { Dispatch::settle(); }

    void TearDown() override { settleSidecars(); }

    TempDir dir;

private:
    OwnContext m_own;
};

} // namespace quorl::test
