#pragma once
// Pictures named by web addresses, kept once fetched for as long as the program runs, so that
// showing a note again does not fetch them again. Bounded in size: the pictures used least
// recently make room for new ones.

#include <QCache>
#include <QImage>
#include <QString>

#include <optional>

namespace kv::editor {

class RemotePictureCache {
public:
    explicit RemotePictureCache(qint64 maxBytes);

    // The one cache of the program's run, shared by every editor.
    static RemotePictureCache& instance();
    static constexpr qint64 kDefaultBytes = 64 * 1024 * 1024;

    std::optional<QImage> find(const QString& address);
    // A picture larger than the whole cache is not kept.
    void insert(const QString& address, const QImage& picture);
    void clear() { m_pictures.clear(); }

private:
    QCache<QString, QImage> m_pictures;  // cost in KB
};

}  // namespace kv::editor
