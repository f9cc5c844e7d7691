#pragma once

#include <QString>
#include <QToolButton>

class QMenu;

namespace quorl
{

class Browser;
class CloudWatch;

// The toolbar's cloud-storage status menu for the open folder: a cloud with the number of photos pending
// download (else online-only), and a menu with the folder's summary, downloading all or the selected photos
// and freeing up space for all. It shows nothing unless the open folder lies in cloud storage.
class CloudStatusMenu : public QToolButton
{
    Q_OBJECT
public:
    CloudStatusMenu(Browser &browser, CloudWatch &cloud, QWidget *parent = nullptr);

    // What the label shows: the symbol's name and the number beside it (empty: none).
    QString symbolName() const { return m_symbol; }

    QString number() const { return m_number; }

    // Fills the menu for the browser's state now (it is filled again each time it opens).
    void fillMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Browser &m_browser;
    CloudWatch &m_cloud;
    QMenu *m_menu;
    QString m_symbol;
    QString m_number;
};

// The texts of the menu, its summary line and its tooltip (platform words as this system shows them).
namespace CloudStatusTexts
{

QString summary(const QString &provider, int onlineOnly, int total);
QString toolTip(const QString &provider, int onlineOnly);
QString downloadSelected(int picked);

} // namespace CloudStatusTexts

} // namespace quorl
