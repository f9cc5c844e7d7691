/*
 * Shows the outcome of the last import and the actions that follow it, all read from the import
 * state's summary. The constructor builds the fixed parts once: the headline with its symbol, an
 * empty column for result lines, and the button row wired straight to the planner and runner. The
 * state's summaryChanged and sourceChanged both call refresh. refresh deletes every result row and
 * builds them again, and sets the headline, the Eject button's visibility and whether Open can be
 * pressed. title and lineTexts read back what the labels show at that moment.
 */
#include "import/ui/ImportSummaryView.h"

#include "import/ImportPlanner.h"
#include "import/ImportRunner.h"
#include "import/ImportState.h"
#include "import/ImportTexts.h"
#include "widgets/ButtonKeys.h"
#include "widgets/Looks.h"
#include "widgets/SymbolLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorl
{

ImportSummaryView::ImportSummaryView(ImportState &state, ImportPlanner &planner, ImportRunner &runner, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_planner(planner)
    , m_runner(runner)
    , m_symbol(new SymbolLabel(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_lines(new QVBoxLayout)
    , m_eject(new QPushButton(QStringLiteral("Eject Card"), this))
    , m_open(new FilledAccentButton(QStringLiteral("Open in Quorl"), this))
{
    setFixedWidth(kWidth);
    m_title->setObjectName(QStringLiteral("summaryTitle"));
    // The weight comes from the callout font, and then the pixel size is set to 17 on that same
    // font, so the title is a larger DemiBold callout.
    m_title->setFont(Looks::callout(QFont::DemiBold));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(17);
    m_title->setFont(titleFont);
    // Summary texts are shown as plain text, so any markup-like characters in file or folder names
    // stay literal.
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle->setObjectName(QStringLiteral("summarySubtitle"));
    m_subtitle->setFont(Looks::callout());
    m_subtitle->setTextFormat(Qt::PlainText);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    auto *headline = new QHBoxLayout;
    headline->setSpacing(12);
    headline->addWidget(m_symbol);
    headline->addLayout(titles, 1);

    m_lines->setSpacing(6);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);

    auto *more = new QPushButton(QStringLiteral("Import More"), this);
    auto *reveal = new QPushButton(QStringLiteral("Show in File Manager"), this);
    m_open->setSymbol(QStringLiteral("photo.on.rectangle.angled"), 16);
    // The large control size of the window's one prominent action, as the empty window's "Open Folder…".
    m_open->setMinimumHeight(m_open->sizeHint().height() + 8);
    m_open->setDefault(true);
    // Import More, Eject Card and Show in File Manager go straight to planner and runner slots;
    // this view only shows what the state reports afterwards.
    connect(more, &QPushButton::clicked, &m_planner, &ImportPlanner::importMore);
    connect(m_eject, &QPushButton::clicked, &m_runner, &ImportRunner::ejectNow);
    connect(reveal, &QPushButton::clicked, &m_runner, &ImportRunner::showInFileManager);
    connect(m_open, &QPushButton::clicked, this, [this] {
        // This is checked again at click time, not only through the enabled state refresh sets:
        // without an imported photo folder, nothing opens and dismissed is not emitted, so the
        // window stays.
        if (!m_state.importedPhotoFolder())
            return;
        m_runner.openInQuorl();
        Q_EMIT dismissed();
    });
    // Return opens the photos, as the prominent button says.
    ButtonKeys::bind(this, ButtonKeys::defaultAction(), m_open);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(more);
    buttons->addWidget(m_eject);
    buttons->addStretch(1);
    buttons->addWidget(reveal);
    buttons->addWidget(m_open);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addLayout(headline);
    column->addLayout(m_lines);
    column->addWidget(divider);
    column->addLayout(buttons);

    connect(&m_state, &ImportState::summaryChanged, this, &ImportSummaryView::refresh);
    connect(&m_state, &ImportState::sourceChanged, this, &ImportSummaryView::refresh);
    // This first call fills the view from whatever summary the state already holds, before any
    // signal arrives.
    refresh();
}

QString ImportSummaryView::title() const
{
    return m_title->text();
}

QStringList ImportSummaryView::lineTexts() const
{
    QStringList texts;
    for (const QLabel *label : m_lineTexts)
        texts.append(label->text());
    return texts;
}

void ImportSummaryView::refresh()
{
    // Each result row is an inner QHBoxLayout. Its widgets are deleted one by one, because taking
    // the layout item alone would leave the symbol and label alive as children of this view.
    // Spacer items have no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    // The labels listed here were just deleted, so the list is emptied before lineTexts can read
    // them.
    m_lineTexts.clear();

    const std::optional<ImportSummary> &summary = m_state.summary();
    // With no summary, the view is blanked: no symbol or texts, Eject hidden and Open disabled, so
    // nothing from an earlier import remains.
    if (!summary) {
        m_title->clear();
        m_subtitle->clear();
        m_symbol->setSymbol(QString(), nullptr, 34);
        m_eject->hide();
        m_open->setEnabled(false);
        return;
    }
    // Any failure (failed ≥ 1) gives an orange symbol. With failed at 0, the ink is a function of
    // the palette that returns its accent mark.
    SymbolLabel::Ink symbolInk = Looks::orange;
    if (summary->failed < 1)
        symbolInk = [](const QPalette &palette) {
            return Looks::accentMark(palette);
        };
    m_symbol->setSymbol(ImportTexts::summarySymbol(*summary), symbolInk, 34);
    m_title->setText(ImportTexts::summaryTitle(*summary));
    m_subtitle->setText(ImportTexts::summarySubtitle(*summary));
    Looks::paintText(m_subtitle, Looks::secondary);

    // The folder is read once here and used twice: it feeds the result lines and decides below
    // whether Open can be pressed.
    const std::optional<QString> photoFolder = m_state.importedPhotoFolder();
    for (const ImportTexts::ResultLine &line : ImportTexts::resultLines(*summary, photoFolder)) {
        auto *text = new QLabel(line.text, this);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_lineTexts.append(text);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // A line without a symbol gets the smaller caption font and a fixed 26 px indent in place
        // of a symbol.
        if (line.symbol.isEmpty()) {
            // A failure's own text, under the texts of the lines above.
            text->setFont(Looks::caption());
            Looks::paintText(text, Looks::secondary);
            row->addSpacing(26);
        } else {
            text->setFont(Looks::callout());
            // Tint picks the ink: secondary and orange map to those inks, and any other tint stays
            // primary.
            Looks::Ink ink = Looks::primary;
            if (line.tint == ImportTexts::ResultLine::Tint::secondary)
                ink = Looks::secondary;
            else if (line.tint == ImportTexts::ResultLine::Tint::orange)
                ink = Looks::orange;
            Looks::paintText(text, ink);
            auto *symbol = new SymbolLabel(this);
            symbol->setSymbol(line.symbol, Looks::secondary, 14, 18);
            row->addWidget(symbol);
        }
        row->addWidget(text, 1);
        m_lines->addLayout(row);
    }

    // Eject shows only for a card source that the summary does not yet mark as ejected. After an
    // eject, a summaryChanged runs refresh again and the button goes.
    m_eject->setVisible(m_state.source() && m_state.source()->isCard && !summary->ejected);
    // Open is enabled exactly when the state names an imported photo folder, which matches the
    // guard in the click handler.
    m_open->setEnabled(photoFolder.has_value());
}

} // namespace quorl
