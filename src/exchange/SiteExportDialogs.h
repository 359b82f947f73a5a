#pragma once
// The dialogs of the web-site and help-file exports: the title (ExportHtmDialog) and the help
// file's settings (ExportChmDialog: title, language, UTF-8 pages, id maps for C and Pascal).

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kv::exchange {

// Windows locale ids offered for help files, with a name to show.
struct HelpLocale {
    int lcid = 0;
    QString code;  // "de_DE"
    QString name;
};
// Sorted by name.
QList<HelpLocale> helpLocales();

struct ChmSettings {
    QString title;
    int lcid = 0x0409;
    bool utf8Pages = false;
    bool cMap = false;
    bool pascalMap = false;
};

class ExportTitleDialog : public QDialog {
    Q_OBJECT
public:
    ExportTitleDialog(const QString& title, bool helpFile, QWidget* parent = nullptr);
    ChmSettings settings() const;

private:
    QLineEdit* m_title;
    QComboBox* m_language = nullptr;
    QCheckBox* m_utf8 = nullptr;
    QCheckBox* m_cMap = nullptr;
    QCheckBox* m_pascalMap = nullptr;
};

}  // namespace kv::exchange
