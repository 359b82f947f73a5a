#include "app/FileAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kv::association {

namespace {
const QString kMimeType = QStringLiteral("application/x-kelvora");
const QString kEntryName = QStringLiteral("kelvora.desktop");
const QString kDefaults = QStringLiteral("[Default Applications]");

QString mimeFile(const Places& p) {
    return p.dataHome + QStringLiteral("/mime/packages/kelvora.xml");
}
QString entryFile(const Places& p) {
    return p.dataHome + QStringLiteral("/applications/") + kEntryName;
}
QString listFile(const Places& p) {
    return p.configHome + QStringLiteral("/mimeapps.list");
}

bool writeText(const QString& path, const QString& text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// The line "<type>=..." inside [Default Applications]: its index, or -1; `sectionEnd` gets the
// index after the section's last line (-1 without the section).
qsizetype findDefault(const QStringList& lines, qsizetype& sectionEnd) {
    sectionEnd = -1;
    bool inside = false;
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'[')) {
            inside = line == kDefaults;
            if (inside)
                sectionEnd = i + 1;
            continue;
        }
        if (!inside)
            continue;
        if (!line.isEmpty())
            sectionEnd = i + 1;
        if (line.section(u'=', 0, 0).trimmed() == kMimeType)
            found = i;
    }
    return found;
}

QString entryExec(const Places& places) {
    for (const QString& line : readLines(entryFile(places)))
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    return {};
}
}  // namespace

Places defaultPlaces() {
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

QString execLine(const QString& program) {
    // Inside the quotes, ", `, $ and \ take a backslash; the entry's own string escaping then
    // doubles every backslash.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + QStringLiteral("\" %f");
}

bool isAssociated(const QString& program, const Places& places) {
    qsizetype sectionEnd = -1;
    const QStringList lines = readLines(listFile(places));
    const qsizetype at = findDefault(lines, sectionEnd);
    if (at < 0 || lines[at].section(u'=', 1).trimmed().section(u';', 0, 0) != kEntryName)
        return false;
    return entryExec(places).compare(execLine(program), Qt::CaseInsensitive) == 0;
}

bool associate(const QString& program, const Places& places) {
    const QString mime = QStringLiteral(
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"%1\">\n"
                             "    <comment>Kelvora</comment>\n"
                             "    <glob pattern=\"*.kvr\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n")
                             .arg(kMimeType);
    if (!writeText(mimeFile(places), mime))
        return false;
    const QString entry = QStringLiteral(
                              "[Desktop Entry]\nType=Application\nName=Kelvora\nExec=%1\nMimeType=%2;\n"
                              "Terminal=false\nNoDisplay=true\n")
                              .arg(execLine(program), kMimeType);
    if (!writeText(entryFile(places), entry))
        return false;
    QStringList lines = readLines(listFile(places));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype sectionEnd = -1;
    const qsizetype at = findDefault(lines, sectionEnd);
    const QString line = kMimeType + u'=' + kEntryName;
    if (at >= 0)
        lines[at] = line;
    else if (sectionEnd >= 0)
        lines.insert(sectionEnd, line);
    else
        lines << kDefaults << line;
    return writeText(listFile(places), lines.join(u'\n') + u'\n');
}

void dissociate(const QString& program, const Places& places) {
    QFile::remove(mimeFile(places));
    if (entryExec(places).compare(execLine(program), Qt::CaseInsensitive) == 0)
        QFile::remove(entryFile(places));
    QStringList lines = readLines(listFile(places));
    qsizetype sectionEnd = -1;
    const qsizetype at = findDefault(lines, sectionEnd);
    if (at >= 0 && lines[at].section(u'=', 1).trimmed().section(u';', 0, 0) == kEntryName) {
        lines.removeAt(at);
        writeText(listFile(places), lines.join(u'\n'));
    }
}

}  // namespace kv::association
