/*
 * Maps Windows language identifiers to caption-table folders and Language-menu entries, and loads
 * the viewer's caption tables. The identifier's low byte picks the language; Chinese and
 * Portuguese are split further by sub-language, and any other language takes the first menu entry
 * with the same low byte. ViewerCaptions reads the English table once and the chosen language's
 * table on each load. It looks texts up through the keys array, whose order must follow
 * ViewerText.
 */
#include "viewerlib/ViewerLanguage.h"

#include "common/DataPaths.h"
#include "i18n/Translator.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace kv::viewerlib {
namespace {
// The menu's first 24 entries are the viewer's own languages; the program's four further ones
// follow, so that every language of the program can be chosen here too.
constexpr ViewerLanguageItem menu[] = {
    {"English", 9, "en"},
    {"Deutsch", 7, "de"},
    {"Русский", 25, "ru"},
    {"Svenska", 29, "sv"},
    {"Norsk", 20, "nb"},
    {"Italiano", 16, "it"},
    {"Français", 12, "fr"},
    {"Português", 22, "pt_PT"},
    {"Češka", 5, "cs"},
    {"Nederlands", 19, "nl"},
    {"Slovák", 27, "sk"},
    {"الفارسية", 41, "fa"},
    {"Lietuvos", 39, "lt"},
    {"Español", 10, "es"},
    {"Українець", 34, "uk"},
    {"Türkçe", 31, "tr"},
    {"Беларускі", 35, "be"},
    {"中文（简体）", 516, "zh_CN"},
    {"中文（繁體）", 260, "zh_TW"},
    {"Magyar", 14, "hu"},
    {"Polski", 21, "pl"},
    {"Român", 24, "ro"},
    {"Suomi", 11, "fi"},
    {"българин", 2, "bg"},
    {"Português (Brasil)", 0x0416, "pt_BR"},
    {"Català", 3, "ca"},
    {"हिन्दी", 57, "hi"},
    {"ไทย", 30, "th"},
};
// Primary-language bytes whose folder depends on the sub-language as well.
constexpr int chinese = 4;
constexpr int portuguese = 22;

// Sub-languages 1, 3 and 4 take the traditional folder; any other, such as 2, takes the simplified
// one.
bool traditionalChinese(int sub) {
    return sub == 1 || sub == 3 || sub == 4;
}

// Indexed by ViewerText; the static_assert below catches a change in the count, not a change in
// the order.
const char* const keys[] = {"ok",      "cancel",   "file",      "open",        "export",    "print",         "close",
                            "edit",    "copy",     "selectAll", "search",      "zoom",      "language",      "info",
                            "content", "charCase", "onlyWords", "onlyInTitle", "options",   "seekDown",      "seekUp",
                            "found",   "password", "damaged",   "idNotFound",  "loadError", "saveAttachment"};
static_assert(std::size(keys) == std::size_t(ViewerText::Count));

// Only the first '=' splits a line, so a text may contain '=' itself. Blank lines, lines starting
// with '#' and lines with no key before '=' are skipped. Trimming also drops a trailing carriage
// return, and escaped \n and \t become real ones. A file that cannot be opened gives an empty
// table.
QHash<QString, QString> readTable(const QString& path) {
    QHash<QString, QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QString content = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(content).split(u'\n')) {
        line = line.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.isEmpty() || line.startsWith(u'#') || equals <= 0)
            continue;
        QString text = line.mid(equals + 1).toString();
        text.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\t"), QLatin1String("\t"));
        texts.insert(line.left(equals).toString(), text);
    }
    return texts;
}
}  // namespace

std::span<const ViewerLanguageItem> viewerLanguageMenu() {
    return menu;
}

int subLanguageOf(int languageId) {
    // For 0x0416 the bits from 10 up give 1, the Windows form; for 516 (0x0204) they give 0, so
    // the high byte, 2, is used instead.
    const int windowsForm = (languageId >> 10) & 0x3F;
    return windowsForm != 0 ? windowsForm : (languageId >> 8) & 0xFF;
}

QString viewerLanguageFolder(int languageId) {
    const int primary = languageId & 0xFF;
    const int sub = subLanguageOf(languageId);
    if (primary == chinese)
        return QString::fromLatin1(traditionalChinese(sub) ? "zh_TW" : "zh_CN");
    if (primary == portuguese)
        return QString::fromLatin1(sub == 1 ? "pt_BR" : "pt_PT");
    // Every other language takes the folder of the first entry whose identifier has the same low
    // byte.
    for (const ViewerLanguageItem& item : menu)
        if ((item.id & 0xFF) == primary)
            return QString::fromLatin1(item.folder);
    return QStringLiteral("en");
}

int checkedLanguageItem(int languageId) {
    const int primary = languageId & 0xFF;
    const int sub = subLanguageOf(languageId);
    const QString folder = viewerLanguageFolder(languageId);
    // Chinese: the simplified entry for sub-language 2 only, the traditional one for 1, 3 and 4.
    if (primary == chinese && sub != 2 && !traditionalChinese(sub))
        return -1;
    // Because any identifier outside the menu maps to "en", it checks the English entry; for
    // example, 0x0416 gives pt_BR, which checks index 24.
    for (int i = 0; i < int(std::size(menu)); ++i)
        if (folder == QLatin1String(menu[i].folder))
            return i;
    return -1;
}

int defaultViewerLanguage() {
    const QString name = QLocale::system().name();  // "de_DE", "zh_TW", "pt_BR"
    // An exact locale name comes first; then the first entry with the same language part is used,
    // so "de_DE" gets Deutsch and "pt_AO" gets pt_PT, which stands ahead of pt_BR.
    for (const ViewerLanguageItem& item : menu)
        if (name == QLatin1String(item.folder))
            return item.id;
    for (const ViewerLanguageItem& item : menu)
        if (name.section(u'_', 0, 0) == QString::fromLatin1(item.folder).section(u'_', 0, 0))
            return item.id;
    // 9 is the English entry's identifier.
    return 9;
}

// On Unix, dladdr on one of this library's own functions yields the library's file path, and
// findDataPath looks for "lang" from that file's folder. Otherwise, or when that finds nothing,
// the program's default data folder is used.
QString ViewerCaptions::dataDir() {
#if defined(Q_OS_UNIX)
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&defaultViewerLanguage), &info) && info.dli_fname) {
        const QString found =
            findDataPath(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath(), QStringLiteral("lang"));
        if (!found.isEmpty())
            return found;
    }
#endif
    return i18n::Translator::defaultDataDir();
}

void ViewerCaptions::load(const QString& dataDir, const QString& folder) {
    const auto table = [&dataDir](const QString& name) {
        return dataDir + u'/' + name + QStringLiteral("/viewer.txt");
    };
    // English is read only on the first load and kept as the fallback for all later languages; the
    // chosen language's table is replaced each time.
    if (m_english.isEmpty())
        m_english = readTable(table(QStringLiteral("en")));
    m_folder = folder;
    m_texts = readTable(table(folder));
}

const char* ViewerCaptions::keyOf(ViewerText index) {
    return keys[int(index)];
}

// A text comes from the language's own non-empty entry, then from English, and as a last resort is
// the key itself, such as "viewer.ok".
QString ViewerCaptions::text(ViewerText index) const {
    const QString key = QStringLiteral("viewer.") + QLatin1String(keyOf(index));
    const QString own = m_texts.value(key);
    if (!own.isEmpty())
        return own;
    return m_english.value(key, key);
}

}  // namespace kv::viewerlib
