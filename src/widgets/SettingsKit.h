#pragma once

// The building blocks of every settings page (General, External Editors, Destinations, Import), so that
// each page has the same fixed size, cards, rows, separators and status line:
//
//     auto *group = new SettingsGroup(QStringLiteral("Photos"));
//     group->addRow(new SettingsRow(QStringLiteral("Show RAW + JPEG pairs as one photo"), detail, toggle));
//     auto *content = new QWidget;  auto *column = new QVBoxLayout(content);  column->addWidget(group);
//     auto *page = new SettingsPage(QStringLiteral("Changes apply right away"), content);
//
// Every control on a page writes its setting the moment it changes, which the note says.

#include <QFrame>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quorl
{

class CapsHeader;

// One page: the content, scrolled when it is taller than the page, above the status line. Always
// 900 × 760, so the Settings window keeps its size from tab to tab.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 760;
    static constexpr const char *kNote = "Changes apply right away";

    // content may be null (a page with nothing on it yet).
    SettingsPage(const QString &note, QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

private:
    QWidget *m_content;
};

// One setting: its title and an optional explanation on the left, its control on the right. The row is
// at least 36 high and grows with a long explanation.
class SettingsRow : public QWidget
{
    Q_OBJECT
public:
    SettingsRow(const QString &label, const QString &detail, QWidget *control, QWidget *parent = nullptr);

    QString label() const;
    QString detail() const;
    // An empty detail hides it.
    void setDetail(const QString &detail);

    QWidget *control() const { return m_control; }

    // A dimmed row (0.4) takes no input; its control keeps its value.
    void setDimmed(bool dimmed);

private:
    QLabel *m_label;
    QLabel *m_detail;
    QWidget *m_control;
};

// The hairline between two rows of a card, in line with the row texts.
class SettingsDivider : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A titled card of rows; a group without a title is the card alone.
class SettingsGroup : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsGroup(const QString &title = QString(), QWidget *parent = nullptr);

    // Appends a row, with a divider before every row but the first.
    SettingsRow *addRow(SettingsRow *row);
    // Appends content a page lays out itself (rows that come and go), with the same divider before it.
    QWidget *addContent(QWidget *content);

    const QString &title() const { return m_title; }

private:
    QString m_title;
    QWidget *m_card;
    QVBoxLayout *m_rows;
};

// The foot of a page: the note, a short credit and the product mark.
class SettingsStatusLine : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsStatusLine(const QString &note, QWidget *parent = nullptr);

    QString note() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_note;
};

} // namespace quorl
