#pragma once
// The question asked when a name is taken, in the store or on disk. The program shows its rename
// window (AskRenameForm); kvrtool takes the proposal; tests script the answers.

#include <QString>

#include <functional>
#include <optional>

namespace kv {

class RenamePrompt {
public:
    virtual ~RenamePrompt() = default;
    // `taken` is the name in use, `proposal` a free name. Answers the name to try next, or
    // nullopt when the user cancelled.
    virtual std::optional<QString> askNewName(const QString& taken, const QString& proposal) = 0;
};

// Takes every proposal; reports each clash through `onClash` when given (kvrtool's stderr note).
class AcceptProposalPrompt : public RenamePrompt {
public:
    explicit AcceptProposalPrompt(std::function<void(const QString& taken, const QString& used)> onClash = {})
        : m_onClash(std::move(onClash)) {}
    std::optional<QString> askNewName(const QString& taken, const QString& proposal) override {
        if (m_onClash)
            m_onClash(taken, proposal);
        return proposal;
    }

private:
    std::function<void(const QString&, const QString&)> m_onClash;
};

// Cancels every clash.
class CancelRenamePrompt : public RenamePrompt {
public:
    std::optional<QString> askNewName(const QString&, const QString&) override { return std::nullopt; }
};

}  // namespace kv
