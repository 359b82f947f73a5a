#pragma once
// Small dictionaries and thesauri written into a test folder, so that checking, suggestions and
// look-ups are tested the same on every machine, whatever dictionaries it has installed.

#include <QDir>
#include <QFile>
#include <QString>

namespace kv::test {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A Hunspell pair "<folder>/<name>.aff/.dic" knowing `words` (one per line), in UTF-8.
inline void writeDictionary(const QString& folder, const QString& name, const QByteArray& words) {
    writeFile(folder + u'/' + name + QStringLiteral(".aff"),
              "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n");
    writeFile(folder + u'/' + name + QStringLiteral(".dic"), QByteArray::number(words.count('\n')) + '\n' + words);
}

// A MyThes pair "<folder>/th_<name>_v2.idx/.dat" with the meanings of "house".
inline void writeThesaurus(const QString& folder, const QString& name) {
    const QByteArray dat =
        "UTF-8\nhouse|2\n(noun)|home (generic term)|dwelling|abode|hovel (antonym)\n(verb)|shelter|lodge\n";
    writeFile(folder + QStringLiteral("/th_") + name + QStringLiteral("_v2.dat"), dat);
    writeFile(folder + QStringLiteral("/th_") + name + QStringLiteral("_v2.idx"),
              "UTF-8\n1\nhouse|" + QByteArray::number(dat.indexOf("house|")) + '\n');
}

}  // namespace kv::test
