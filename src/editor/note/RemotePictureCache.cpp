#include "editor/note/RemotePictureCache.h"

namespace kv::editor {

RemotePictureCache::RemotePictureCache(qint64 maxBytes) : m_pictures(maxBytes / 1024) {}

RemotePictureCache& RemotePictureCache::instance() {
    static RemotePictureCache cache(kDefaultBytes);
    return cache;
}

std::optional<QImage> RemotePictureCache::find(const QString& address) {
    if (const QImage* picture = m_pictures.object(address))
        return *picture;
    return std::nullopt;
}

void RemotePictureCache::insert(const QString& address, const QImage& picture) {
    // At least 1 KB each, so that a bound on the cost is also a bound on the count.
    const qsizetype cost = qMax<qsizetype>(1, picture.sizeInBytes() / 1024);
    m_pictures.insert(address, new QImage(picture), cost);
}

}  // namespace kv::editor
