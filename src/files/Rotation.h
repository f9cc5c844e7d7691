#pragma once

// Lossless quarter turns of photos, on the one rotation queue, with their toasts and undo steps.

#include "browserstate/UndoStep.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorl
{

class Browser;
class Lanes;
class PhotoImages;
class Sound;
class UndoTicket;

class Rotation : public QObject
{
    Q_OBJECT
public:
    Rotation(Browser &browser, const Lanes &lanes, PhotoImages &images, Sound &sound, QObject *parent = nullptr);

    // A lossless quarter turn of the photo (none: the action targets) with its toast and undo step.
    void rotate(bool clockwise, const QString &photo = QString());
    // The list form: the photos turn together, with one toast and one undo step; those that cannot turn
    // losslessly are skipped.
    void rotate(bool clockwise, const QStringList &photos);
    // Rotates the photos on the rotation queue, then (main thread) drops their cached images and hands the
    // photos that turned to done. Turns of one photo never overlap and land in the order asked.
    void turn(const QStringList &photos, bool clockwise, std::function<void(const QStringList &turned)> done = {});
    // The undo step of photos turned: undo turns them back, redo turns them again.
    void registerRotateUndo(const QStringList &photos, bool clockwise);

private:
    // Settles the step whose place rotate() took when the turn was asked for, with the photos that turned.
    void settleRotateUndo(const UndoTicket &place, const QStringList &turned, bool clockwise);
    UndoStep rotateStep(const QStringList &photos, bool clockwise);

    Browser &m_browser;
    const Lanes &m_lanes;
    PhotoImages &m_images;
    Sound &m_sound;
};

} // namespace quorl
