#pragma once
// The current language's texts. Tables are UTF-8 files under data/lang/<folder>/, any number
// per language, each line "key=text" ("#" starts a comment, "\n" and "\t" are escapes).
// Keys: "own.N" for own message N, "cmd.N" for command text N, and dotted names such as
// "tree.newFolder" for other captions. A key the current language lacks falls back to English;
// a key English lacks too comes back as the key itself, so a caption is never blank by mistake.

#include "common/Result.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace kv::i18n {

class Translator : public QObject {
    Q_OBJECT
public:
    static Translator& instance();

    // Where the tables are: the folder beside the program, else the source tree's data folder.
    static QString defaultDataDir();
    void setDataDir(const QString& dir);

    // Selects a language by its exact name; fails with "Invalid language: <name>".
    Status selectLanguage(const QString& name);
    QString currentLanguage() const { return m_current; }
    int currentCharset() const;

    QString text(const QString& key) const;
    bool contains(const QString& key) const;

signals:
    // Every open window re-reads its captions on this.
    void languageChanged();

private:
    Translator();
    QHash<QString, QString> loadFolder(const QString& folder) const;

    QString m_dataDir;
    QString m_current;
    QHash<QString, QString> m_english;
    QHash<QString, QString> m_texts;
};

// Own message N.
QString own(int index);
// Command text N (menus, editing commands, standard buttons).
QString cmd(int index);
// Any other caption by key.
QString text(const char* key);
// A caption reused as a title: without its access key ("&", or "(&F)" after the text) and without
// a trailing colon or "...".
QString asTitle(QString caption);

}  // namespace kv::i18n
