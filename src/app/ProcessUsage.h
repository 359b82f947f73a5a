#pragma once
// The two live figures of the About box: the process's processor usage since the previous
// sample, and its resident memory.

#include <QElapsedTimer>
#include <QString>

namespace kv {

// processor ms used / processors / wall ms elapsed * 100.
double cpuPercent(qint64 cpuMs, int processors, qint64 wallMs);
// "%.2f %" and ",0 Kb" in the given locale's digits and group separators.
QString cpuText(double percent);
QString memoryText(qint64 kilobytes);

class ProcessUsage {
public:
    ProcessUsage();
    // Processor usage since the previous call (or construction), in percent.
    double sampleCpu();
    static qint64 processCpuMs();
    static qint64 residentKilobytes();

private:
    QElapsedTimer m_wall;
    qint64 m_lastCpuMs = 0;
};

}  // namespace kv
