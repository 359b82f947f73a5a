#pragma once
// Spelling Options: the checking options, the active main dictionaries (the first checked is the
// primary), the user's own words and the user's auto-correction entries.

#include "spelling/AutoCorrection.h"
#include "spelling/DictionaryFolders.h"
#include "spelling/SpellConfig.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;

namespace kv::spelling {

class SpellOptionsDialog : public QDialog {
    Q_OBJECT
public:
    SpellOptionsDialog(const QList<DictionaryFile>& dictionaries, const SpellConfig& config,
                       const QStringList& userWords, const QList<Correction>& corrections, QWidget* parent = nullptr);

    SpellConfig config() const;
    QStringList userWords() const;
    QList<Correction> corrections() const;

private:
    SpellConfig m_config;
    QList<QCheckBox*> m_boxes;
    QListWidget* m_dictionaries;
    QPlainTextEdit* m_words;
    QTableWidget* m_corrections;
};

}  // namespace kv::spelling
