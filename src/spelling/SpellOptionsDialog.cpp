/*
 * Edits a SpellConfig, the user's word list and the correction pairs on three tabs. Results come
 * back only through config, userWords and corrections, which read the widgets' state when called,
 * so Cancel simply leaves them unread. kOptions ties each checkbox caption to a SpellOptions
 * field. The constructor creates the boxes in table order, and config reads them back by the same
 * index.
 */
#include "spelling/SpellOptionsDialog.h"

#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::spelling {
namespace {

// Entry order is checkbox order in m_boxes, which config relies on when it maps index i back to a
// field.
const struct {
    const char* caption;
    bool SpellOptions::*field;
} kOptions[] = {
    {"spelling.optLiveSpelling", &SpellOptions::liveSpelling},
    {"spelling.optLiveCorrection", &SpellOptions::liveCorrection},
    {"spelling.optIgnoreCapitals", &SpellOptions::ignoreCapitals},
    {"spelling.optIgnoreNumbers", &SpellOptions::ignoreNumbers},
    {"spelling.optIgnoreHtml", &SpellOptions::ignoreHtml},
    {"spelling.optIgnoreInternet", &SpellOptions::ignoreInternet},
    {"spelling.optIgnoreQuoted", &SpellOptions::ignoreQuoted},
    {"spelling.optIgnoreAbbreviations", &SpellOptions::ignoreAbbreviations},
    {"spelling.optPrimaryOnly", &SpellOptions::primaryOnly},
    {"spelling.optReportRepeated", &SpellOptions::reportRepeated},
    {"spelling.optReportDoubleCapitals", &SpellOptions::reportDoubleCapitals},
};

}  // namespace

SpellOptionsDialog::SpellOptionsDialog(const QList<DictionaryFile>& dictionaries, const SpellConfig& config,
                                       const QStringList& userWords, const QList<Correction>& corrections,
                                       QWidget* parent)
    : QDialog(parent), m_config(config) {
    setObjectName(QStringLiteral("SpellOptionsDialog"));
    setWindowTitle(i18n::asTitle(i18n::text("spelling.optionsTitle")));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto* options = new QWidget(tabs);
    auto* optionsLayout = new QVBoxLayout(options);
    for (const auto& option : kOptions) {
        auto* box = new QCheckBox(i18n::text(option.caption), options);
        box->setChecked(config.options.*option.field);
        optionsLayout->addWidget(box);
        m_boxes.append(box);
    }
    optionsLayout->addStretch();
    tabs->addTab(options, i18n::text("spelling.tabOptions"));

    auto* lists = new QWidget(tabs);
    auto* listsLayout = new QVBoxLayout(lists);
    listsLayout->addWidget(new QLabel(i18n::text("spelling.mainDictionaries"), lists));
    m_dictionaries = new QListWidget(lists);
    // Rows can be dragged; config reads the checked rows top to bottom, so the top checked row
    // becomes the primary.
    m_dictionaries->setDragDropMode(QAbstractItemView::InternalMove);
    // The active ones first, in their order, then the others.
    QList<DictionaryFile> ordered;
    // Each active name pulls in its file, so a name with no matching file is dropped. For example,
    // active [de, en] with files en, fr, de lists de, en, fr.
    for (const QString& name : config.dictionaries)
        for (const DictionaryFile& file : dictionaries)
            if (file.name == name)
                ordered.append(file);
    for (const DictionaryFile& file : dictionaries)
        if (!config.dictionaries.contains(file.name))
            ordered.append(file);
    for (const DictionaryFile& file : ordered) {
        auto* item = new QListWidgetItem(file.title() + QStringLiteral("  (") + file.fileName() + QLatin1Char(')'),
                                         m_dictionaries);
        item->setData(Qt::UserRole, file.name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Checked means active; unchecking removes the dictionary from the list config returns.
        item->setCheckState(config.dictionaries.contains(file.name) ? Qt::Checked : Qt::Unchecked);
    }
    listsLayout->addWidget(m_dictionaries, 2);
    listsLayout->addWidget(new QLabel(i18n::text("spelling.customWords"), lists));
    m_words = new QPlainTextEdit(userWords.join(QLatin1Char('\n')), lists);
    listsLayout->addWidget(m_words, 1);
    tabs->addTab(lists, i18n::text("spelling.tabDictionaries"));

    auto* correction = new QWidget(tabs);
    auto* correctionLayout = new QVBoxLayout(correction);
    // One row more than the entries, left empty for a new pair.
    m_corrections = new QTableWidget(int(corrections.size()) + 1, 2, correction);
    m_corrections->setHorizontalHeaderLabels({i18n::text("spelling.typed"), i18n::text("spelling.replacement")});
    m_corrections->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_corrections->verticalHeader()->hide();
    for (int row = 0; row < corrections.size(); ++row) {
        m_corrections->setItem(row, 0, new QTableWidgetItem(corrections.at(row).first));
        m_corrections->setItem(row, 1, new QTableWidgetItem(corrections.at(row).second));
    }
    // There is always an empty row at the end to type a new entry into.
    connect(m_corrections, &QTableWidget::cellChanged, this, [this](int row, int) {
        // Typing into the last row adds another empty row below it.
        if (row == m_corrections->rowCount() - 1)
            m_corrections->insertRow(m_corrections->rowCount());
    });
    auto* remove = new QPushButton(i18n::text("spelling.removeEntry"), correction);
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_corrections->currentRow();
        // The last, empty row cannot be removed, so a row to type into always remains.
        if (row >= 0 && row < m_corrections->rowCount() - 1)
            m_corrections->removeRow(row);
    });
    correctionLayout->addWidget(new QLabel(i18n::text("spelling.autoCorrections"), correction));
    correctionLayout->addWidget(m_corrections);
    correctionLayout->addWidget(remove, 0, Qt::AlignLeft);
    tabs->addTab(correction, i18n::text("spelling.tabCorrection"));

    layout->addWidget(i18n::OkCancelButtons(this));
    resize(520, 460);
}

// Starts from the config given, so fields not on the form are kept. The dictionary list is rebuilt
// from the checked rows in their current order.
SpellConfig SpellOptionsDialog::config() const {
    SpellConfig config = m_config;
    for (int i = 0; i < m_boxes.size(); ++i)
        config.options.*kOptions[i].field = m_boxes.at(i)->isChecked();
    config.dictionaries.clear();
    for (int row = 0; row < m_dictionaries->count(); ++row) {
        const QListWidgetItem* item = m_dictionaries->item(row);
        if (item->checkState() == Qt::Checked)
            config.dictionaries.append(item->data(Qt::UserRole).toString());
    }
    return config;
}

// One word per line, trimmed, with blank lines dropped; duplicates pass through here and are
// removed by the checker's setUserWords.
QStringList SpellOptionsDialog::userWords() const {
    QStringList words;
    for (const QString& line : m_words->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            words.append(line.trimmed());
    return words;
}

// Skips rows with either cell missing or blank, which includes the trailing empty row; both cells
// are trimmed.
QList<Correction> SpellOptionsDialog::corrections() const {
    QList<Correction> out;
    for (int row = 0; row < m_corrections->rowCount(); ++row) {
        const QTableWidgetItem* typed = m_corrections->item(row, 0);
        const QTableWidgetItem* replacement = m_corrections->item(row, 1);
        if (typed && replacement && !typed->text().trimmed().isEmpty() && !replacement->text().trimmed().isEmpty())
            out.append({typed->text().trimmed(), replacement->text().trimmed()});
    }
    return out;
}

}  // namespace kv::spelling
