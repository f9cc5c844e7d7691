#pragma once

#include <QWidget>

namespace quorl
{

class Connections;
class ImportPlanner;
class ImportRunner;
class ImportSettings;
class ImportState;
class Shell;
class ImportView;

// The "import" scene: the import view under a slim title area carrying the product's name, as wide and
// high as the face it shows. Closing it changes nothing in the import: a scan or an import goes on and the
// window shows the current face when it opens again. Another face keeps the window's top edge where the
// user left it, moved up only as far as the screen needs.
class ImportWindow : public QWidget
{
    Q_OBJECT
public:
    ImportWindow(ImportState &state,
        ImportPlanner &planner,
        ImportRunner &runner,
        ImportSettings &settings,
        Connections &connections,
        Shell &shell,
        QWidget *parent = nullptr);

    ImportView *view() const { return m_view; }

protected:
    bool event(QEvent *event) override;

private:
    void keepPlace(const QPoint &place);

    ImportView *m_view;
};

} // namespace quorl
