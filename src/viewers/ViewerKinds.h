#pragma once
// Which built-in viewer serves a file, decided from the extension of its name (compared in
// lower case, tested in a fixed order), and whether that viewer can be offered: its component
// must be present at run time and a viewer class must be registered for the kind. A name
// without an offered viewer opens in another program.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace kv {

enum class ViewerKind { None, RichText, PlainText, Picture, WebPage, Pdf, Zip, Rar, Spreadsheet, Word };
constexpr int kViewerKindCount = 10;

class ViewerKinds {
public:
    // Probes the real components (libraries that can be loaded, programs on the PATH).
    ViewerKinds();
    static ViewerKinds& instance();

    // The kind the name's extension belongs to, whether offered or not.
    ViewerKind kindOf(const QString& name) const;
    QStringList extensions(ViewerKind kind) const;

    // Tests and other hosts replace how a kind's component is found.
    void setProbe(ViewerKind kind, std::function<bool()> probe);
    bool componentPresent(ViewerKind kind) const;
    // Set by the viewer window for each kind it has a viewer class for.
    void setViewerRegistered(ViewerKind kind, bool registered);
    bool viewerRegistered(ViewerKind kind) const;

    // The kind whose viewer is offered for the name, else None.
    ViewerKind offeredKind(const QString& name) const;
    bool HasBuiltInViewer(const QString& name) const { return offeredKind(name) != ViewerKind::None; }
    bool IsPictureName(const QString& name) const { return kindOf(name) == ViewerKind::Picture; }

    // The probes the program uses: a shared library that loads, a program on the PATH.
    static bool libraryLoads(const QString& name, int version);
    static bool programOnPath(const QString& program);

private:
    std::array<std::function<bool()>, kViewerKindCount> m_probes;
    mutable std::array<std::optional<bool>, kViewerKindCount> m_present;
    std::array<bool, kViewerKindCount> m_registered{};
    QStringList m_pictureExtensions;
};

}  // namespace kv
