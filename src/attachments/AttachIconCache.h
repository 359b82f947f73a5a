#pragma once
// Icons and type names of attachment names as the system shows them, cached by lower-cased
// extension (".***" for names without one). Index 0 is the generic file, 1 the folder.

#include "attachments/AttachListModel.h"

#include <QHash>
#include <QList>

namespace kv {

class AttachIconCache : public AttachIconSource {
public:
    AttachIconCache();

    int iconIndex(const QString& name, bool folder) override;
    QIcon icon(int index) const override;
    QString typeName(const QString& name, bool folder) override;
    // The icon the cache keeps for a name's extension, or the generic one.
    QIcon iconForName(const QString& name);

    static QString extensionKey(const QString& name);

private:
    QList<QIcon> m_icons;
    QHash<QString, int> m_byExtension;
    QHash<QString, QString> m_typeNames;
    QString m_folderType;
};

}  // namespace kv
