#pragma once
// The PDF export's dialog (ExportPdfDialog): document information, the user and owner password
// pairs, whether the notes' attachments are embedded, and "Extended Settings" (our own: PDF/A
// output, page thumbnails and opening the file when written). Start stays disabled while a password and its
// confirmation differ.

#include "exchange/PdfExport.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::exchange {

// The options of "Extended Settings", kept in the settings store between runs.
struct PdfExtendedSettings {
    bool pdfA = false;
    bool openWhenWritten = false;
    bool thumbnails = false;

    static PdfExtendedSettings load();
    void save() const;
};

class PdfExtendedSettingsDialog : public QDialog {
    Q_OBJECT
public:
    PdfExtendedSettingsDialog(const PdfExtendedSettings& settings, QWidget* parent);
    PdfExtendedSettings settings() const;

    QCheckBox* pdfABox() const { return m_pdfA; }
    QCheckBox* openBox() const { return m_open; }
    QCheckBox* thumbnailsBox() const { return m_thumbnails; }

private:
    QCheckBox* m_pdfA = nullptr;
    QCheckBox* m_open = nullptr;
    QCheckBox* m_thumbnails = nullptr;
};

class PdfExportDialog : public QDialog {
    Q_OBJECT
public:
    // `targetPath` gives the title's start value.
    PdfExportDialog(const QString& targetPath, QWidget* parent);

    PdfExportOptions options() const;
    PdfExtendedSettings extendedSettings() const { return m_extended; }
    void setExtendedSettings(const PdfExtendedSettings& settings);

    // The login name of the user, "Unknown" when none can be read.
    static QString userName();

    QLineEdit* field(const char* objectName) const;
    QPushButton* startButton() const { return m_start; }
    QPushButton* extendedButton() const { return m_extendedButton; }

private:
    void updateState();
    void editExtendedSettings();

    QLineEdit *m_title, *m_author, *m_keywords, *m_producer, *m_subject;
    QLineEdit *m_user1, *m_user2, *m_owner1, *m_owner2;
    QGroupBox *m_userGroup, *m_ownerGroup;
    QCheckBox* m_attachments = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_extendedButton = nullptr;
    PdfExtendedSettings m_extended;
};

}  // namespace kv::exchange
