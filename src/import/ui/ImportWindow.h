#pragma once

#include <QWidget>

namespace quorl
{

class ImportModel;
class ImportSettings;
class Shell;
class ImportView;

// The "import" scene: the import view under a slim title area carrying the product's name, as wide and
// high as the face it shows. Closing it changes nothing in the model: a scan or an import goes on and the
// window shows the current face when it opens again. Another face keeps the window's top edge where the
// user left it, moved up only as far as the screen needs.
class ImportWindow : public QWidget
{
    Q_OBJECT
public:
    ImportWindow(ImportModel &model, ImportSettings &settings, Shell &shell, QWidget *parent = nullptr);

    ImportView *view() const { return m_view; }

protected:
    bool event(QEvent *event) override;

private:
    void keepPlace(const QPoint &place);

    ImportView *m_view;
};

} // namespace quorl
