#pragma once
// How a long operation reports how far it is and learns that the user cancelled. The program's
// progress window implements it; tests and kvrtool use quiet or printing versions. Operations
// call isCancelled() after each step and stop, leaving the knowledge base as it was before the
// step, when it answers true.

#include <QString>

namespace kv {

class Progress {
public:
    virtual ~Progress() = default;

    // A new item (a file, a table): records its start time, clears the cancel flag, and sets
    // maximum and position to 0. `label` is usually a path, shown shortened to fit.
    virtual void startItem(const QString& label) {}
    virtual void setMaximum(qint64 maximum) {}
    virtual void setPosition(qint64 position) {}
    // Operations of two or more steps show an overall bar too; steps count from 1.
    virtual void setSteps(int steps) {}
    virtual void setStep(int step) {}
    // A moving bar without percentage and times, for work of unknown length.
    virtual void setMarquee(bool on) {}
    virtual bool isCancelled() const { return false; }
};

// Reports nowhere and never cancels.
inline Progress& noProgress() {
    static Progress quiet;
    return quiet;
}

}  // namespace kv
