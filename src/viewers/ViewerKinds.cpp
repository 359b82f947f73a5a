/*
 * Maps a file name to a ViewerKind by its lower-cased extension and decides whether that kind can
 * be offered. kTable lists the kinds in test order with their fixed extensions, and the picture
 * kind also gains every format QImageReader reports. A kind is offered only when a viewer class is
 * registered for it and its probe, run once and cached, finds the component. setProbe swaps a
 * probe and clears the cached answer.
 */
#include "viewers/ViewerKinds.h"

#include "viewers/OfficeConversion.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLibrary>
#include <QStandardPaths>

namespace kv {
namespace {

// The enum value is the array index: None takes index 0, and kViewerKindCount covers all ten
// values.
int slot(ViewerKind kind) {
    return static_cast<int>(kind);
}

QString extensionOf(const QString& name) {
    // Only the last path part counts, so a dot in a folder name is ignored. "dir.v2/readme" gives
    // an empty extension, "a.tar.gz" gives ".gz", and ".profile" gives the whole name.
    const QString base = QFileInfo(name).fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : base.mid(dot).toLower();
}

// The kinds in the order they are tested, with their fixed extensions.
struct KindRow {
    ViewerKind kind;
    const char* extensions;
};
// kindOf walks these rows in order and returns the first match, so an extension listed in two rows
// belongs to the earlier kind.
constexpr KindRow kTable[] = {
    {ViewerKind::RichText, ".rtf .rvf"},
    {ViewerKind::PlainText, ".txt .text .log"},
    {ViewerKind::Picture, ".gif .png .jpg .jpeg .bmp .ico .emf .wmf"},
    {ViewerKind::WebPage, ".htm .htx .html .xhtml .mht .mhtml"},
    {ViewerKind::Pdf, ".pdf"},
    {ViewerKind::Zip, ".zip"},
    // libarchive reads these as it reads RAR; ".gz" and the like are mostly compressed tar files.
    {ViewerKind::Rar, ".rar .7z .tar .tgz .tbz .tbz2 .txz .tzst .gz .bz2 .xz .zst .iso .cab .cpio .lzh .lha .xar"},
    {ViewerKind::Spreadsheet, ".xl .xls .xla .xlt .xlm .xlc .xlw .odc .uxdc .csv .xlsx .xlsm .ods .ots"},
    {ViewerKind::Word, ".doc .dot .docx .docm .dotx .odt .ott"},
};

}  // namespace

ViewerKinds::ViewerKinds() {
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        m_pictureExtensions << QLatin1Char('.') + QString::fromLatin1(format).toLower();
    // These three kinds need nothing beyond the program itself. None keeps an empty probe.
    auto always = [] { return true; };
    m_probes[slot(ViewerKind::RichText)] = always;
    m_probes[slot(ViewerKind::PlainText)] = always;
    m_probes[slot(ViewerKind::Picture)] = always;
    m_probes[slot(ViewerKind::WebPage)] = [] { return libraryLoads(QStringLiteral("Qt6WebEngineWidgets"), 6); };
    m_probes[slot(ViewerKind::Pdf)] = [] { return libraryLoads(QStringLiteral("Qt6Pdf"), 6); };
    m_probes[slot(ViewerKind::Zip)] = [] { return libraryLoads(QStringLiteral("zip"), 4); };
    m_probes[slot(ViewerKind::Rar)] = [] { return libraryLoads(QStringLiteral("archive"), 13); };
    m_probes[slot(ViewerKind::Spreadsheet)] = [] { return officeModulePresent(QStringLiteral("sc")); };
    m_probes[slot(ViewerKind::Word)] = [] { return officeModulePresent(QStringLiteral("sw")); };
}

ViewerKinds& ViewerKinds::instance() {
    static ViewerKinds kinds;
    return kinds;
}

QStringList ViewerKinds::extensions(ViewerKind kind) const {
    QStringList list;
    for (const KindRow& row : kTable) {
        if (row.kind == kind)
            list = QString::fromLatin1(row.extensions).split(QLatin1Char(' '));
    }
    if (kind == ViewerKind::Picture) {
        for (const QString& extension : m_pictureExtensions) {
            if (!list.contains(extension))
                list << extension;
        }
    }
    return list;
}

ViewerKind ViewerKinds::kindOf(const QString& name) const {
    const QString extension = extensionOf(name);
    // A name without a dot never maps to a viewer.
    if (extension.isEmpty())
        return ViewerKind::None;
    for (const KindRow& row : kTable) {
        if (extensions(row.kind).contains(extension))
            return row.kind;
    }
    return ViewerKind::None;
}

void ViewerKinds::setProbe(ViewerKind kind, std::function<bool()> probe) {
    m_probes[slot(kind)] = std::move(probe);
    m_present[slot(kind)].reset();
}

bool ViewerKinds::componentPresent(ViewerKind kind) const {
    // Loading a library takes a moment: each component is looked for once per run.
    auto& known = m_present[slot(kind)];
    if (!known) {
        const auto& probe = m_probes[slot(kind)];
        // None and an empty probe both count as absent without calling anything.
        known = kind != ViewerKind::None && probe && probe();
    }
    return *known;
}

void ViewerKinds::setViewerRegistered(ViewerKind kind, bool registered) {
    m_registered[slot(kind)] = registered;
}

bool ViewerKinds::viewerRegistered(ViewerKind kind) const {
    return m_registered[slot(kind)];
}

ViewerKind ViewerKinds::offeredKind(const QString& name) const {
    const ViewerKind kind = kindOf(name);
    // Registration is checked before the probe, so a kind with no viewer class never triggers a
    // library load.
    if (kind == ViewerKind::None || !viewerRegistered(kind) || !componentPresent(kind))
        return ViewerKind::None;
    return kind;
}

bool ViewerKinds::libraryLoads(const QString& name, int version) {
    QLibrary library(name, version);
    const bool loaded = library.load();
    // The library is only tested for loading and is released again at once.
    if (loaded)
        library.unload();
    return loaded;
}

bool ViewerKinds::programOnPath(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

}  // namespace kv
