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
// window shows the current face when it opens again.
class ImportWindow : public QWidget
{
    Q_OBJECT
public:
    ImportWindow(ImportModel &model, ImportSettings &settings, Shell &shell, QWidget *parent = nullptr);

    ImportView *view() const { return m_view; }

private:
    ImportView *m_view;
};

} // namespace quorl
