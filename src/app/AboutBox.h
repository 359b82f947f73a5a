#pragma once
// The About box: program name, version, home page, and two live figures refreshed once a
// second while it is open: the process's processor usage and its resident memory.

#include "app/ProcessUsage.h"

#include <QDialog>

class QLabel;
class QTimer;

namespace kv {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    static QString homepageUrl();
    QString cpuFigure() const;
    QString memoryFigure() const;

private:
    void refreshFigures();

    ProcessUsage m_usage;
    QLabel* m_cpu = nullptr;
    QLabel* m_memory = nullptr;
    QTimer* m_timer = nullptr;
};

}  // namespace kv
