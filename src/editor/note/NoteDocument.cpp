/*
 * Turns a NoteDocument into a stored blob and reads it back. SaveNoteDocument packs five tagged
 * sections (properties, page layout, body, header, footer) into a payload, writes a 16-byte header
 * of magic, version, zero flags, payload size and CRC-32, then appends the payload compressed by
 * the codec. LoadNoteDocument checks that header, has the codec expand the rest, verifies the
 * checksum and walks the sections in any order. Properties and layout travel as UTF-8 "name=value"
 * lines, written by lines and read by parseLines, so oneLine keeps each value on a single line.
 */
#include "editor/note/NoteDocument.h"

#include "editor/note/NoteDocumentCodec.h"

#include <QtEndian>

#include <zlib.h>

namespace kv::editor {
namespace {

constexpr char kMagic[4] = {'K', 'V', 'N', 'T'};
constexpr int kHeaderSize = 16;

// Turns each CR and LF into a blank, so "a\r\nb" becomes "a  b" and a value can never start a new
// name=value line.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void appendU32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendSection(QByteArray& out, const char* tag, const QByteArray& content) {
    out.append(tag, 4);
    appendU32(out, quint32(content.size()));
    out.append(content);
}

// Keeps the given order and writes each pair as "name=value\n", which keeps saving deterministic
// for the same list.
QByteArray lines(const QList<QPair<QString, QString>>& pairs) {
    QString text;
    for (const auto& [name, value] : pairs)
        text += name + QLatin1Char('=') + value + QLatin1Char('\n');
    return text.toUtf8();
}

// Splits each line at its first '=', so "a=b=c" gives ("a", "b=c"); lines without '=' or with an
// empty name (eq == 0) are dropped, as are empty lines.
QList<QPair<QString, QString>> parseLines(QByteArrayView bytes) {
    QList<QPair<QString, QString>> pairs;
    const QString text = QString::fromUtf8(bytes);
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            pairs.append({line.left(eq), line.mid(eq + 1)});
    }
    return pairs;
}

// Ten significant digits in 'g' form: 20 gives "20" and 12.5 gives "12.5".
QString number(double value) {
    return QString::number(value, 'g', 10);
}

QByteArray layoutLines(const PageLayout& layout) {
    // Landscape is written as -1 or 0; parseLayout takes any nonzero integer as true.
    return lines({{QStringLiteral("PageFormat"), QString::number(layout.pageFormat)},
                  {QStringLiteral("Landscape"), layout.landscape ? QStringLiteral("-1") : QStringLiteral("0")},
                  {QStringLiteral("MarginLeft"), number(layout.marginLeft)},
                  {QStringLiteral("MarginTop"), number(layout.marginTop)},
                  {QStringLiteral("MarginRight"), number(layout.marginRight)},
                  {QStringLiteral("MarginBottom"), number(layout.marginBottom)},
                  {QStringLiteral("Unit"), QString::number(layout.unit)},
                  {QStringLiteral("Background"), oneLine(layout.background)},
                  {QStringLiteral("DefaultFontName"), oneLine(layout.defaultFontName)},
                  {QStringLiteral("DefaultFontSize"), QString::number(layout.defaultFontSize)}});
}

// Lenient: a value that does not read keeps the default.
PageLayout parseLayout(QByteArrayView bytes) {
    // Starts from PageLayout's defaults, so a missing or rejected line leaves the default; when a
    // name repeats, the last valid value wins.
    PageLayout layout;
    for (const auto& [name, value] : parseLines(bytes)) {
        bool ok = false;
        if (name == QLatin1String("PageFormat")) {
            const int v = value.toInt(&ok);
            if (ok && v >= 0 && v <= 127)
                layout.pageFormat = v;
        } else if (name == QLatin1String("Landscape")) {
            const int v = value.toInt(&ok);
            if (ok)
                layout.landscape = v != 0;
        } else if (name.startsWith(QLatin1String("Margin"))) {
            const double v = value.toDouble(&ok);
            if (!ok || v < 0 || v > 10000)
                continue;
            if (name == QLatin1String("MarginLeft"))
                layout.marginLeft = v;
            else if (name == QLatin1String("MarginTop"))
                layout.marginTop = v;
            else if (name == QLatin1String("MarginRight"))
                layout.marginRight = v;
            else if (name == QLatin1String("MarginBottom"))
                layout.marginBottom = v;
        } else if (name == QLatin1String("Unit")) {
            const int v = value.toInt(&ok);
            if (ok && v >= 0 && v <= 5)
                layout.unit = v;
        } else if (name == QLatin1String("Background")) {
            // Background and font name are taken as they stand, with no check of their form.
            layout.background = value;
        } else if (name == QLatin1String("DefaultFontName")) {
            layout.defaultFontName = value;
        } else if (name == QLatin1String("DefaultFontSize")) {
            const int v = value.toInt(&ok);
            if (ok && v >= 0 && v <= 1638)
                layout.defaultFontSize = v;
        }
    }
    return layout;
}

Error damaged(const QString& why) {
    return makeError(Damaged, QStringLiteral("The note text is damaged (%1).").arg(why));
}

}  // namespace

// Linear search where the first match wins; an empty result cannot tell a missing name from an
// empty value, so use hasProperty for that.
QString NoteDocument::property(const QString& name) const {
    for (const auto& [key, value] : properties)
        if (key == name)
            return value;
    return {};
}

bool NoteDocument::hasProperty(const QString& name) const {
    for (const auto& entry : properties)
        if (entry.first == name)
            return true;
    return false;
}

void NoteDocument::setProperty(const QString& name, const QString& value) {
    // The key also loses every '=': parseLines splits at the first '=', so "a=b" would otherwise
    // come back as name "a" with "b" in front of its value. It is stored as "ab".
    QString key = oneLine(name);
    key.remove(QLatin1Char('='));
    for (auto& entry : properties) {
        if (entry.first == key) {
            entry.second = oneLine(value);
            return;
        }
    }
    properties.append({key, oneLine(value)});
}

QByteArray SaveNoteDocument(const NoteDocument& note) {
    QByteArray payload;
    // The section order is fixed here, but the loader accepts any order.
    appendSection(payload, "PROP", lines(note.properties));
    appendSection(payload, "PAGE", layoutLines(note.layout));
    appendSection(payload, "BODY", note.bodyHtml.toUtf8());
    appendSection(payload, "HEAD", note.headerHtml.toUtf8());
    appendSection(payload, "FOOT", note.footerHtml.toUtf8());

    QByteArray blob(kMagic, 4);
    char word[2];
    qToLittleEndian(kNoteVersionCurrent, word);
    blob.append(word, 2);
    qToLittleEndian(quint16(0), word);
    blob.append(word, 2);
    appendU32(blob, quint32(payload.size()));
    // The CRC covers the uncompressed payload, which is what LoadNoteDocument checks after
    // expanding.
    appendU32(blob, quint32(crc32(0, reinterpret_cast<const Bytef*>(payload.constData()), uInt(payload.size()))));

    blob.append(compressNotePayload(payload));
    return blob;
}

Result<NoteDocument> LoadNoteDocument(const QByteArray& blob) {
    // Anything shorter than the header, including an empty blob, fails here before the header is
    // read.
    if (blob.size() < kHeaderSize || !blob.startsWith(QByteArray(kMagic, 4)))
        return damaged(QStringLiteral("not a note document"));
    const uchar* head = reinterpret_cast<const uchar*>(blob.constData());
    const quint16 version = qFromLittleEndian<quint16>(head + 4);
    if (version != kNoteVersionZlib && version != kNoteVersionZstd)
        return damaged(QStringLiteral("unknown version %1").arg(version));
    // The flags word at offset 6 is not read.
    const quint32 size = qFromLittleEndian<quint32>(head + 8);
    const quint32 crc = qFromLittleEndian<quint32>(head + 12);
    // The size limit is checked before the codec allocates a buffer of that size.
    if (size > kMaxNotePayload)
        return damaged(QStringLiteral("size"));
    auto payload = expandNotePayload(version, blob.constData() + kHeaderSize, blob.size() - kHeaderSize, size);
    if (!payload)
        return payload.error();
    if (crc32(0, reinterpret_cast<const Bytef*>(payload->constData()), uInt(payload->size())) != crc)
        return damaged(QStringLiteral("checksum"));

    NoteDocument note;
    const QByteArray& bytes = *payload;
    qsizetype at = 0;
    bool seenBody = false;
    while (at < bytes.size()) {
        // Each section needs 8 bytes of tag and length; leftover bytes fewer than that mean a
        // cut-off section.
        if (bytes.size() - at < 8)
            return damaged(QStringLiteral("section header"));
        const QByteArrayView tag(bytes.constData() + at, 4);
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        at += 8;
        // Compared in 64 bits, so a length close to 2^32 cannot wrap past the check.
        if (quint64(length) > quint64(bytes.size() - at))
            return damaged(QStringLiteral("section length"));
        // A view, not a copy: a large body is held once as bytes and once as text.
        const QByteArrayView content(bytes.constData() + at, qsizetype(length));
        at += qsizetype(length);
        // A tag that repeats replaces what the earlier section set; any other tag is skipped.
        if (tag == "PROP") {
            note.properties = parseLines(content);
        } else if (tag == "PAGE") {
            note.layout = parseLayout(content);
        } else if (tag == "BODY") {
            note.bodyHtml = QString::fromUtf8(content);
            seenBody = true;
        } else if (tag == "HEAD") {
            note.headerHtml = QString::fromUtf8(content);
        } else if (tag == "FOOT") {
            note.footerHtml = QString::fromUtf8(content);
        }
    }
    // A BODY section must be present, even if empty; every other section may be missing and keeps
    // its default.
    if (!seenBody)
        return damaged(QStringLiteral("no body"));
    return note;
}

}  // namespace kv::editor
