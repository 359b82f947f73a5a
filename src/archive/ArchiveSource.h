#pragma once
// What the archive viewers read from an archive, whatever library reads it: the entries, and
// the data of the file entries one wants, in archive order. Passwords are asked through a
// prompt that the window sets; an empty answer means the user cancelled.

#include "archive/ArchiveEntry.h"
#include "common/Result.h"

#include <functional>
#include <optional>

namespace kv {

// Asked for the password of an entry (or of the whole archive); nullopt when cancelled.
using EntryPasswordPrompt = std::function<std::optional<QString>(const QString& entryName)>;

class ArchiveSource {
public:
    virtual ~ArchiveSource() = default;

    // Reads up to size bytes; 0 at the end, -1 on a failure.
    using ReadChunk = std::function<qint64(char* buffer, qint64 size)>;
    using Wanted = std::function<bool(const ArchiveEntry&)>;
    using Consume = std::function<Status(const ArchiveEntry&, const ReadChunk&)>;
    using Skipped = std::function<void(const ArchiveEntry&, const Error&)>;

    virtual Result<QList<ArchiveEntry>> entries() = 0;
    // The archive's own size, the base of the expansion ratio.
    virtual qint64 archiveSize() const = 0;
    // Hands the data of every wanted entry to consume. An entry that cannot be read (its
    // password was cancelled) goes to skipped and the others continue; a failure of consume
    // or of the archive ends the walk.
    virtual Status readFiles(const Wanted& wanted, const Consume& consume, const Skipped& skipped) = 0;

    void setPasswordPrompt(EntryPasswordPrompt prompt) { m_prompt = std::move(prompt); }

protected:
    std::optional<QString> askPassword(const QString& name) const { return m_prompt ? m_prompt(name) : std::nullopt; }

private:
    EntryPasswordPrompt m_prompt;
};

}  // namespace kv
