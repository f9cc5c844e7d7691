#pragma once

#include "widgets/AccentButton.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorl
{

class ImportPlanner;
class ImportRunner;
class ImportState;
class SymbolLabel;

// The import window's face after an import: the headline with size and duration, one line per result
// (skipped, failed with the failure texts, each backup location, the eject, the photo folder) and the
// buttons Import More, Eject Card, Show in File Manager and Open in Quorl. It follows the state's summary,
// so that an eject from here shows at once.
class ImportSummaryView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 720;

    ImportSummaryView(ImportState &state, ImportPlanner &planner, ImportRunner &runner, QWidget *parent = nullptr);

    QString title() const;
    // The texts of the result lines, in order.
    QStringList lineTexts() const;

    QPushButton *ejectButton() const { return m_eject; }

    QPushButton *openButton() const { return m_open; }

    // Reads the state's summary again.
    void refresh();

Q_SIGNALS:
    // "Open in Quorl" opened the photos: the window closes.
    void dismissed();

private:
    ImportState &m_state;
    ImportPlanner &m_planner;
    ImportRunner &m_runner;
    SymbolLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_subtitle;
    QVBoxLayout *m_lines;
    QList<QLabel *> m_lineTexts;
    QPushButton *m_eject;
    FilledAccentButton *m_open;
};

} // namespace quorl
