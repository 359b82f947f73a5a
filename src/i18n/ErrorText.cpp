/*
 * Turns an Error into window text. captionFor picks a translated caption by code, and errorText
 * prefixes it with the file path or the attachment id. When no caption applies, it falls back to
 * the error's own message.
 */
#include "i18n/ErrorText.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QDir>

namespace kv::i18n {
namespace {

QString captionFor(const Error& error) {
    switch (error.code) {
        case Busy:
            return text("errors.busy");
        case TooLarge:
            return own(OwnText::FilesTo2GbOnly);
        case FolderExists:
            return text("attachments.folderExists");
        case LinkExists:
            return text("attachments.linkExists");
        case FolderNotCreated:
            return text("attachments.folderNotCreated");
        case OutsideFolder:
            return text("attachments.outsideFolder");
        case FileShrank:
            return text("attachments.fileShrank");
        case ReadOnlyFile:
            return text("attachments.readOnly");
        case NotFound:
            // NotFound depends on context: an attachment id means the attachment is not a file,
            // and otherwise a path means the file is missing. With neither, the caption stays
            // empty and the stored message is shown.
            if (error.attachId != 0)
                return text("attachments.notAFile");
            if (!error.path.isEmpty())
                return text("attachments.noSuchFile");
            return {};
        default:
            return {};
    }
}

}  // namespace

QString errorText(const Error& error) {
    const QString caption = captionFor(error);
    if (caption.isEmpty())
        return error.message;
    // The path takes precedence over the attachment id. For example, attachment 42 with
    // ReadOnlyFile and no path gives "42: " followed by the read-only caption.
    if (!error.path.isEmpty())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(error.path), caption);
    if (error.attachId != 0)
        return QStringLiteral("%1: %2").arg(error.attachId).arg(caption);
    return caption;
}

}  // namespace kv::i18n
