/*
 * Rewrites attachment picture sources in HTML by walking each match. Each distinct attachment is
 * written once to the folder, and the new path is spliced in place of the matched source, while
 * the text between matches is copied unchanged.
 */
#include "editor/note/PictureFiles.h"

#include "editor/note/NotePictures.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace kv::editor {

Result<QString> WritePicturesBeside(KnowledgeBase& kb, const QString& html, const QString& folder) {
    // The attachment name as the HTML writer puts it into src="...": digits and an extension.
    static const QRegularExpression source(QStringLiteral("src=\"(Attach:\\\\(\\d+)(\\.[A-Za-z0-9]{1,10})?)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype copied = 0;
    QSet<QString> written;
    QString prefix = QDir::fromNativeSeparators(folder);
    // Trailing slashes go so that the joined path has exactly one: "C:\out\" becomes "C:/out".
    while (prefix.endsWith(u'/') && prefix.size() > 1)
        prefix.chop(1);
    for (const QRegularExpressionMatch& match : source.globalMatch(html)) {
        const qint64 id = match.captured(2).toLongLong();
        const QString fileName = match.captured(2) + match.captured(3).toLower();
        // written holds the names already saved, so a picture named twice is written once, but
        // both sources are rewritten.
        if (!written.contains(fileName)) {
            auto data = readAttachmentFile(kb, id);
            // A missing attachment is skipped; any other read error ends the whole call.
            if (!data && data.error().code != NotFound)
                return data.error();
            if (!data || data->isEmpty())
                continue;  // the picture is gone (or empty); its source stays as it was
            // The folder is made only once there is a picture to write.
            if (!QDir().mkpath(folder))
                return makeError(Failed, QStringLiteral("%1: the folder cannot be made.").arg(folder));
            QSaveFile file(QDir(folder).filePath(fileName));
            // QSaveFile replaces the target only on commit, so a failed write leaves no partial
            // file.
            if (!file.open(QIODevice::WriteOnly) || file.write(*data) != data->size() || !file.commit())
                return makeError(Failed, QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
            written.insert(fileName);
        }
        out += QStringView(html).mid(copied, match.capturedStart(1) - copied);
        out += prefix + u'/' + fileName;
        // Only group 1 is replaced, so the closing quote stays in the copied text.
        copied = match.capturedEnd(1);
    }
    out += QStringView(html).mid(copied);
    return out;
}

}  // namespace kv::editor
