#pragma once

// The compare view's choices: which photo the right-hand pane shows, how the arrow keys move it, and how
// the view is entered and left.

#include <QString>

namespace quorl
{

class Browser;
class Sound;

class Comparison
{
public:
    Comparison(Browser &browser, Sound &sound);

    // Makes a photo other than the current one the candidate, its pane active.
    void setCandidate(const QString &photo);
    // Steps the candidate by -1 or +1, skipping the current photo.
    void moveCandidate(int step);
    // The right-hand photo wins and becomes current.
    void promoteCandidate();
    // Leaves the compare view for the loupe, or enters it with a chosen right-hand photo; refused with a
    // beep and a toast without a current photo or with fewer than two shown photos.
    void toggleCompare();

private:
    Browser &m_browser;
    Sound &m_sound;
};

} // namespace quorl
