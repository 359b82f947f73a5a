/*
 * Builds and checks attachment names. It splits a name at its last dot and proposes numbered free
 * names such as "name(2).ext". It also strips the characters a typed name may not hold, recognises
 * picture files by extension, and turns a stored name into one that can be written inside a
 * folder.
 */
#include "attachments/AttachNames.h"

#include <QSet>

namespace kv {

// The extension keeps its dot: "a.tar.gz" gives ".gz", and ".bashrc" is all extension with an
// empty base.
QString nameExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString nameBase(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// The Folder form puts the number after the whole name, so "v1.2" gives "v1.2(2)", while the File
// form gives "v1(2).2".
QString numberedName(const QString& name, NameForm form, int k) {
    const QString number = QStringLiteral("(%1)").arg(k);
    if (form == NameForm::Folder)
        return name + number;
    return nameBase(name) + number + nameExtension(name);
}

// Tries k = 2, 3, ... and stops only when isFree answers true, so isFree must accept some
// candidate.
QString ProposeFreeName(const QString& name, NameForm form, const std::function<bool(const QString&)>& isFree) {
    for (int k = 2;; ++k) {
        const QString candidate = numberedName(name, form, k);
        if (isFree(candidate))
            return candidate;
    }
}

// Characters are dropped, not replaced: "a:b?" gives "ab", and a name made only of them becomes
// empty.
QString RemoveForbiddenChars(const QString& name) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString result;
    result.reserve(name.size());
    for (QChar c : name)
        if (!forbidden.contains(c))
            result += c;
    return result;
}

bool IsPictureName(const QString& name) {
    // The common formats and the extra raster formats (TIFF, Targa, Photoshop, Paint Shop Pro,
    // SGI, PCX, Autodesk, Photo CD, portable pixmaps, Dr. Halo, Wavefront, RLE/DIB bitmaps).
    static const QSet<QString> pictures{
        QStringLiteral(".gif"), QStringLiteral(".png"),  QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
        QStringLiteral(".bmp"), QStringLiteral(".ico"),  QStringLiteral(".emf"), QStringLiteral(".wmf"),
        QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".fax"), QStringLiteral(".eps"),
        QStringLiteral(".tga"), QStringLiteral(".vst"),  QStringLiteral(".icb"), QStringLiteral(".vda"),
        QStringLiteral(".win"), QStringLiteral(".psd"),  QStringLiteral(".pdd"), QStringLiteral(".psp"),
        QStringLiteral(".sgi"), QStringLiteral(".rgba"), QStringLiteral(".rgb"), QStringLiteral(".bw"),
        QStringLiteral(".pcx"), QStringLiteral(".pcc"),  QStringLiteral(".scr"), QStringLiteral(".cel"),
        QStringLiteral(".pic"), QStringLiteral(".pcd"),  QStringLiteral(".ppm"), QStringLiteral(".pgm"),
        QStringLiteral(".pbm"), QStringLiteral(".cut"),  QStringLiteral(".rla"), QStringLiteral(".rpf"),
        QStringLiteral(".rle"), QStringLiteral(".dib")};
    // The extension is lower-cased, so "Photo.PNG" counts as a picture; a name without a dot never
    // does.
    return pictures.contains(nameExtension(name).toLower());
}

namespace {
// A backslash separates folders only on Windows; elsewhere it is an ordinary character of a name.
bool isPathSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
    return c == QLatin1Char('/');
#endif
}
}  // namespace

// Bad characters are replaced with '_' rather than dropped, so "a/b" gives "a_b".
QString SafeDiskName(const QString& storedName) {
    QString name;
    name.reserve(storedName.size());
    for (QChar c : storedName)
        name += isPathSeparator(c) || c.unicode() == 0 ? QLatin1Char('_') : c;
    // The names that would mean the folder itself or its parent are prefixed: "" gives "_", "."
    // gives "_." and ".." gives "_..".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_") + name;
    return name;
}

}  // namespace kv
