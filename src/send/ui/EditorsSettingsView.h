#pragma once

#include "widgets/SymbolButton.h"

#include <QList>
#include <QUuid>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace quorl
{

class EditorStore;
struct ExternalEditor;

// The External Editors page of the Settings window: one row per editor (icon, menu title, application,
// a warning when the application is gone, its shortcut and a remove button) and a row that adds an editor
// while fewer than five exist. Every control writes through to the store at once.
class EditorsSettingsView : public QWidget
{
    Q_OBJECT
public:
    explicit EditorsSettingsView(EditorStore &store, QWidget *parent = nullptr);

    // One editor's row, as a test or a screen reader finds it.
    struct Row {
        QUuid id;
        QLineEdit *name = nullptr;
        QPushButton *app = nullptr; // titled with the application's file name, cut in the middle
        QLabel *warning = nullptr;
        QLabel *shortcut = nullptr;
        SymbolButton *remove = nullptr;
        QLabel *icon = nullptr;
    };

    const QList<Row> &rows() const { return m_rows; }

    QPushButton *addButton() const { return m_add; }

    QLabel *slotsCaption() const { return m_slots; }

    QLabel *emptyText() const { return m_empty; }

    // "All 5 slots used", or "n of 5 slots free".
    static QString slotsText(int editorCount);
    // The shortcut of the editor at a position counted from 1: "Ctrl+Alt+1".
    static QString shortcutText(int position);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    // The colours taken from the palette: the shortcut chips, the remove and add symbols.
    void renderLooks();
    void rebuild();
    void fill(Row &row, const ExternalEditor &editor, int position);
    Row makeRow(const QUuid &id);

    EditorStore &m_store;
    QWidget *m_card;
    QVBoxLayout *m_rowsLayout;
    QList<Row> m_rows;
    QLabel *m_empty;
    QPushButton *m_add;
    QLabel *m_slots;
};

} // namespace quorl
