/*
 * PatternRow pairs a label, a monospaced pattern field and a Presets menu. Typing in the field and
 * choosing a preset both end in patternEdited. setPattern changes only the field's text, so it
 * emits nothing. PatternExample shows a sample path that is elided from the left, with the token
 * reference below it.
 */
#include "import/ui/PatternRow.h"

#include "import/ImportTexts.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Looks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorl
{

PatternRow::PatternRow(const QString &label, const QList<PatternPreset> &presets, QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_presets(new QToolButton(this))
{
    auto *title = new QLabel(label, this);
    title->setFixedWidth(90);
    m_field->setFont(Looks::monospacedCallout());
    m_field->setAccessibleName(label);
    m_field->setClearButtonEnabled(false);
    // textEdited fires only on user edits, so setPattern and the preset's setText do not emit
    // through this connection. The preset action therefore emits patternEdited itself.
    connect(m_field, &QLineEdit::textEdited, this, &PatternRow::patternEdited);

    m_presets->setText(QStringLiteral("Presets"));
    m_presets->setAccessibleName(label + QStringLiteral(" presets"));
    m_presets->setPopupMode(QToolButton::InstantPopup);
    m_presets->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *menu = new QMenu(m_presets);
    for (const PatternPreset &preset : presets) {
        // The pattern is captured by value, so each action keeps its own text after the presets
        // list is gone.
        menu->addAction(presetTitle(preset), this, [this, pattern = preset.pattern] {
            m_field->setText(pattern);
            Q_EMIT patternEdited(pattern);
        });
    }
    m_presets->setMenu(menu);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(title);
    row->addWidget(m_field, 1);
    row->addWidget(m_presets);
}

QString PatternRow::pattern() const
{
    return m_field->text();
}

void PatternRow::setPattern(const QString &pattern)
{
    if (m_field->text() != pattern)
        m_field->setText(pattern);
}

QString PatternRow::presetTitle(const PatternPreset &preset)
{
    // For example, a preset titled "None" with an empty pattern reads "None   —".
    return preset.title + QStringLiteral("   ") + (preset.pattern.isEmpty() ? QStringLiteral("—") : preset.pattern);
}

PatternExample::PatternExample(QWidget *parent)
    : QWidget(parent)
    , m_example(new ElidedLabel(Qt::ElideLeft, this))
{
    m_example->setObjectName(QStringLiteral("examplePath"));
    m_example->setFont(Looks::monospacedCallout());
    Looks::paintText(m_example, Looks::secondary);
    m_example->setAccessibleName(QStringLiteral("Example"));

    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Example"), this));
    line->addStretch(1);
    line->addWidget(m_example, 0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 9, 14, 9);
    column->setSpacing(4);
    column->addLayout(line);
    column->addWidget(makeTokenHelp(this));
    // The sample text is shown until the first setExample call.
    setExample(QString::fromUtf8(ImportTexts::kSampleExample));
}

void PatternExample::setExample(const QString &path)
{
    m_example->setText(path);
    // The description holds the full path, because the text on screen may be elided.
    m_example->setAccessibleDescription(path);
}

QString PatternExample::example() const
{
    return m_example->text();
}

QLabel *makeTokenHelp(QWidget *parent)
{
    auto *help = new QLabel(QString::fromUtf8(ImportTexts::kTokenHelp), parent);
    help->setObjectName(QStringLiteral("tokenHelp"));
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    help->setFont(Looks::caption());
    Looks::paintText(help, Looks::secondary);
    return help;
}

} // namespace quorl
