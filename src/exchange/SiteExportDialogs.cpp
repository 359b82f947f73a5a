/*
 * Builds the dialog that asks for an export's title and, for a help file, its language and three
 * options, and supplies the list of languages it offers. helpLocales pairs each known locale id
 * with its code and a readable name; the dialog fills its combo box from that list, and settings()
 * reads the chosen values back into ChmSettings.
 */
#include "exchange/SiteExportDialogs.h"

#include "i18n/DialogButtons.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

namespace kv::exchange {

QList<HelpLocale> helpLocales() {
    // Locale ids the help viewer knows, for the languages our users write in most.
    static const std::pair<int, const char*> known[] = {
        {0x0401, "ar_SA"}, {0x0402, "bg_BG"}, {0x0403, "ca_ES"}, {0x0404, "zh_TW"}, {0x0405, "cs_CZ"},
        {0x0406, "da_DK"}, {0x0407, "de_DE"}, {0x0408, "el_GR"}, {0x0409, "en_US"}, {0x040b, "fi_FI"},
        {0x040c, "fr_FR"}, {0x040d, "he_IL"}, {0x040e, "hu_HU"}, {0x0410, "it_IT"}, {0x0411, "ja_JP"},
        {0x0412, "ko_KR"}, {0x0413, "nl_NL"}, {0x0414, "nb_NO"}, {0x0415, "pl_PL"}, {0x0416, "pt_BR"},
        {0x0418, "ro_RO"}, {0x0419, "ru_RU"}, {0x041a, "hr_HR"}, {0x041b, "sk_SK"}, {0x041d, "sv_SE"},
        {0x041e, "th_TH"}, {0x041f, "tr_TR"}, {0x0422, "uk_UA"}, {0x0423, "be_BY"}, {0x0424, "sl_SI"},
        {0x0425, "et_EE"}, {0x0426, "lv_LV"}, {0x0427, "lt_LT"}, {0x0429, "fa_IR"}, {0x042a, "vi_VN"},
        {0x0439, "hi_IN"}, {0x0804, "zh_CN"}, {0x0809, "en_GB"}, {0x0807, "de_CH"}, {0x080c, "fr_BE"},
        {0x0816, "pt_PT"}, {0x0c0a, "es_ES"}, {0x0c07, "de_AT"}, {0x0c09, "en_AU"}, {0x0c0c, "fr_CA"},
    };
    QList<HelpLocale> locales;
    // Each name is the language and territory Qt reports for the code, for example "English
    // (United States)".
    for (const auto& [lcid, code] : known) {
        const QLocale locale(QString::fromLatin1(code));
        locales.append({lcid, QString::fromLatin1(code),
                        QStringLiteral("%1 (%2)").arg(QLocale::languageToString(locale.language()),
                                                      QLocale::territoryToString(locale.territory()))});
    }
    // Sorted by name with the user's collation, so the combo box lists the languages
    // alphabetically while each keeps its locale id.
    std::sort(locales.begin(), locales.end(),
              [](const HelpLocale& a, const HelpLocale& b) { return a.name.localeAwareCompare(b.name) < 0; });
    return locales;
}

ExportTitleDialog::ExportTitleDialog(const QString& title, bool helpFile, QWidget* parent) : QDialog(parent) {
    setWindowTitle(i18n::asTitle(i18n::cmd(69)));
    setObjectName(helpFile ? QStringLiteral("ExportChmDialog") : QStringLiteral("ExportHtmDialog"));
    auto* form = new QFormLayout;
    m_title = new QLineEdit(title, this);
    m_title->setObjectName(QStringLiteral("TitleEdit"));
    m_title->setMinimumWidth(280);
    form->addRow(i18n::own(i18n::OwnText::Title) + u':', m_title);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (helpFile) {
        m_language = new QComboBox(this);
        m_language->setObjectName(QStringLiteral("LCIDComboBox"));
        // The user's own locale when the list has it, else English (United States).
        int preselected = -1;
        for (const HelpLocale& locale : helpLocales()) {
            // The locale id is stored as the item's data, which settings() reads back.
            m_language->addItem(locale.name, locale.lcid);
            // The system locale wins wherever it appears, while en_US is taken only when nothing
            // is chosen yet; for a de_DE system, English (United States) sorts first and is
            // picked, then German (Germany) replaces it.
            if (locale.code == QLocale::system().name() || (preselected < 0 && locale.code == QLatin1String("en_US")))
                preselected = m_language->count() - 1;
        }
        // If neither locale is in the list, the first entry is selected.
        m_language->setCurrentIndex(qMax(0, preselected));
        form->addRow(i18n::own(i18n::OwnText::Language) + u':', m_language);
        m_utf8 = new QCheckBox(QStringLiteral("HTML as UTF8"), this);
        m_utf8->setObjectName(QStringLiteral("HTMLasUTF8ChkBx"));
        m_cMap = new QCheckBox(i18n::own(i18n::OwnText::GenerateCMap), this);
        m_cMap->setObjectName(QStringLiteral("GenerateCMapChkBx"));
        m_pascalMap = new QCheckBox(i18n::own(i18n::OwnText::GeneratePascalMap), this);
        m_pascalMap->setObjectName(QStringLiteral("GenerateDelphiMapChkBx"));
        for (QCheckBox* box : {m_utf8, m_cMap, m_pascalMap})
            layout->addWidget(box);
    }
    layout->addWidget(i18n::OkCancelButtons(this));
}

ChmSettings ExportTitleDialog::settings() const {
    ChmSettings settings;
    settings.title = m_title->text();
    // The language box exists only in help-file mode, so otherwise the help-file fields keep the
    // defaults of ChmSettings.
    if (m_language) {
        // The current item's data is the locale id that the constructor stored.
        settings.lcid = m_language->currentData().toInt();
        settings.utf8Pages = m_utf8->isChecked();
        settings.cMap = m_cMap->isChecked();
        settings.pascalMap = m_pascalMap->isChecked();
    }
    return settings;
}

}  // namespace kv::exchange
