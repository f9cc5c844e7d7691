#include "app/ui/Dialogs.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

struct Shown {
    QString title;
    QString text;
    QString informative;
};

// Runs an alert, notes what its box shows once it is up, and answers it with the button of the given text.
Shown answer(const std::function<void()> &run, const QString &button)
{
    Shown shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        shown = {box->windowTitle(), box->text(), box->informativeText()};
        for (QAbstractButton *choice : box->buttons()) {
            if (choice->text() == button) {
                choice->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    });
    poll.start();
    run();
    return shown;
}

} // namespace

TEST(Dialogs, AlertsCarryTheApplicationsNameAsTitleAndTheWholeMessageInside)
{
    const QString message = QStringLiteral("Move 2 rejected photos to the Trash?");
    const QString info = QStringLiteral("You can put them back from the Trash.");
    bool confirmed = false;
    const Shown asked = answer(
        [&] {
            confirmed = Dialogs::confirm(nullptr, {message, info, QStringLiteral("Move to Trash")});
        },
        QStringLiteral("Move to Trash"));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(asked.title, QStringLiteral("Quorl")) << "a short title, not the message cut in the title bar";
    EXPECT_EQ(asked.text, message);
    EXPECT_EQ(asked.informative, info);

    bool reveal = true;
    const Shown refused = answer(
        [&] {
            reveal = Dialogs::alertFreeUpRefused(nullptr, message, info);
        },
        QStringLiteral("OK"));
    EXPECT_FALSE(reveal);
    EXPECT_EQ(refused.title, QStringLiteral("Quorl"));
    EXPECT_EQ(refused.text, message);
}
