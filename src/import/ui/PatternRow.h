#pragma once

#include "import/ImportSettings.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quorl
{

class ElidedLabel;

// A folder or file-name pattern: its label, a field that writes through at every keystroke (any text is
// taken; the import understands its tokens) and a Presets menu that replaces the whole pattern.
class PatternRow : public QWidget
{
    Q_OBJECT
public:
    PatternRow(const QString &label, const QList<PatternPreset> &presets, QWidget *parent = nullptr);

    QString pattern() const;
    // Shows a pattern changed elsewhere; the field keeps its cursor when it shows that text already.
    void setPattern(const QString &pattern);

    QLineEdit *field() const { return m_field; }

    QToolButton *presetsButton() const { return m_presets; }

    // A preset's menu title: its title, three spaces and its pattern, or an em dash for the empty one.
    static QString presetTitle(const PatternPreset &preset);

Q_SIGNALS:
    // The user typed or chose a preset.
    void patternEdited(const QString &pattern);

private:
    QLineEdit *m_field;
    QToolButton *m_presets;
};

// What the patterns make of the first planned file, and the short reference of the pattern tokens.
class PatternExample : public QWidget
{
    Q_OBJECT
public:
    explicit PatternExample(QWidget *parent = nullptr);

    void setExample(const QString &path);
    QString example() const;

private:
    ElidedLabel *m_example;
};

// The token reference alone, wrapping onto as many lines as it needs, in the caption's secondary ink.
QLabel *makeTokenHelp(QWidget *parent);

} // namespace quorl
