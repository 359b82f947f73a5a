/*
 * Measures and formats the About box figures. The free functions do the arithmetic and the locale
 * formatting. ProcessUsage keeps the processor time of its last sample and a wall-clock timer, so
 * each sampleCpu covers only the interval since the previous one. The static readers ask the
 * platform directly and return 0 when the query fails or the platform has no branch.
 */
#include "app/ProcessUsage.h"

#include <QFile>
#include <QLocale>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_WIN
#include <psapi.h>
#include <windows.h>
#endif

namespace kv {

double cpuPercent(qint64 cpuMs, int processors, qint64 wallMs) {
    if (processors < 1 || wallMs <= 0)
        return 0.0;
    // For example, 500 ms of processor time on 4 processors over 1000 ms of wall time gives 12.5.
    return static_cast<double>(cpuMs) / processors / static_cast<double>(wallMs) * 100.0;
}

QString cpuText(double percent) {
    return QLocale().toString(percent, 'f', 2) + QStringLiteral(" %");
}

QString memoryText(qint64 kilobytes) {
    return QLocale().toString(kilobytes) + QStringLiteral(" KB");
}

// Seeding with the current processor time makes the first sample count only what is used after
// construction.
ProcessUsage::ProcessUsage() : m_lastCpuMs(processCpuMs()) {
    m_wall.start();
}

double ProcessUsage::sampleCpu() {
    const qint64 cpu = processCpuMs();
    // restart returns the elapsed time and starts over, so consecutive samples cover back-to-back
    // intervals.
    const qint64 wall = m_wall.restart();
    const double result = cpuPercent(cpu - m_lastCpuMs, QThread::idealThreadCount(), wall);
    m_lastCpuMs = cpu;
    return result;
}

qint64 ProcessUsage::processCpuMs() {
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    auto ms = [](const timeval& t) { return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
#elif defined(Q_OS_WIN)
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    auto ms = [](const FILETIME& t) {
        // FILETIME counts 100-nanosecond units in two halves, so dividing the joined value by
        // 10000 gives milliseconds.
        return static_cast<qint64>((static_cast<quint64>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000);
    };
    return ms(kernel) + ms(user);
#else
    return 0;
#endif
}

qint64 ProcessUsage::residentKilobytes() {
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    // Files under /proc report size 0, so read to the end rather than test atEnd().
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toLongLong();
    return 0;
#elif defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    // WorkingSetSize is in bytes.
    return static_cast<qint64>(counters.WorkingSetSize / 1024);
#else
    return 0;
#endif
}

}  // namespace kv
