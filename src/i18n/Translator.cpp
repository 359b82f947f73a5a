/*
 * Loads the key=text tables of the English folder and of the selected language, and answers
 * lookups from them, falling back to English and then to the key. A single instance, made on first
 * use, reads its data folder in the constructor. setDataDir and selectLanguage refill the two
 * hashes, and selectLanguage announces the change with languageChanged. The free functions own,
 * cmd and text build keys and go through that instance.
 */
#include "i18n/Translator.h"

#include "common/DataPaths.h"
#include "i18n/OwnText.h"

#include "i18n/Languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace kv::i18n {
namespace {

// Backslash escapes: \n and \t become newline and tab, and any other escaped character stands for
// itself, so a doubled backslash yields one. A backslash at the very end is kept. Example: a\qb
// reads as aqb.
QString unescape(QStringView raw) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size()) {
            const QChar next = raw[++i];
            out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            out += raw[i];
        }
    }
    return out;
}

}  // namespace

Translator& Translator::instance() {
    static Translator translator;
    return translator;
}

Translator::Translator() {
    setDataDir(defaultDataDir());
}

QString Translator::defaultDataDir() {
    // Beside the program or in the share/kelvora folder of an installed tree (common/DataPaths.h).
    const QString shipped = dataPath(QStringLiteral("lang"));
    if (!shipped.isEmpty())
        return shipped;
    return QStringLiteral(KV_SOURCE_DATA_DIR "/lang");
}

void Translator::setDataDir(const QString& dir) {
    m_dataDir = dir;
    // English is reloaded from the default language's folder on every data-folder change, because
    // text() falls back to it.
    m_english = loadFolder(QString::fromLatin1(defaultLanguage().folder));
    const LanguageInfo* current = findLanguage(m_current);
    m_texts = current ? loadFolder(QString::fromLatin1(current->folder)) : QHash<QString, QString>();
}

QHash<QString, QString> Translator::loadFolder(const QString& folder) const {
    QHash<QString, QString> texts;
    const QDir dir(m_dataDir + u'/' + folder);
    // Files are read in name order, so when two files of one folder give the same key, the later
    // file's text wins.
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString content = QString::fromUtf8(file.readAll());
        for (QStringView line : QStringView(content).split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const qsizetype eq = line.indexOf(u'=');
            // A line without '=', or one starting with it, has no key and is skipped; the key is
            // trimmed, while the text after '=' is kept as written.
            if (eq <= 0)
                continue;
            texts.insert(line.left(eq).trimmed().toString(), unescape(line.mid(eq + 1)));
        }
    }
    return texts;
}

Status Translator::selectLanguage(const QString& name) {
    const LanguageInfo* language = findLanguage(name);
    // An unknown name leaves the current language and its texts untouched and emits nothing.
    if (!language)
        return makeError(InvalidArgument, QStringLiteral("Invalid language: ") + name);
    m_current = name;
    m_texts = loadFolder(QString::fromLatin1(language->folder));
    emit languageChanged();
    return {};
}

int Translator::currentCharset() const {
    const LanguageInfo* language = findLanguage(m_current);
    return language ? language->charset : 0;
}

QString Translator::text(const QString& key) const {
    // An empty translation counts as missing. Example: "tree.newFolder=" in the current language
    // falls back to the English text.
    if (auto it = m_texts.constFind(key); it != m_texts.cend() && !it->isEmpty())
        return *it;
    if (auto it = m_english.constFind(key); it != m_english.cend())
        return *it;
    return key;
}

bool Translator::contains(const QString& key) const {
    return m_english.contains(key);
}

QString own(int index) {
    return Translator::instance().text(QStringLiteral("own.") + QString::number(index));
}

QString own(OwnText text) {
    return own(int(text));
}

QString cmd(int index) {
    return Translator::instance().text(QStringLiteral("cmd.") + QString::number(index));
}

QString text(const char* key) {
    return Translator::instance().text(QString::fromLatin1(key));
}

QString asTitle(QString caption) {
    // Languages without Latin letters mark the access key in brackets ("文件(&F)"); it goes with them.
    static const QRegularExpression bracketedKey(QStringLiteral("\\s*\\(&[^)]\\)"));
    caption.remove(bracketedKey);
    caption.remove(u'&');
    caption = caption.trimmed();
    while (caption.endsWith(u':') || caption.endsWith(QChar(0xFF1A))) {
        caption.chop(1);
        caption = caption.trimmed();
    }
    // "Paragraph..." in a menu says a dialog follows; the dialog itself is "Paragraph".
    if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);
    else if (caption.endsWith(QChar(0x2026)))
        caption.chop(1);
    return caption.trimmed();
}

}  // namespace kv::i18n
