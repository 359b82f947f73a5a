#include "editor/DefaultFontDialog.h"

#include "common/SettingsStore.h"
#include "i18n/Translator.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>

namespace kv::editor {

namespace {
const QString kSection = QStringLiteral("DefaultFont");

// What Qt answers for the general font when the desktop names none.
constexpr int kToolkitFallbackSize = 9;
// A comfortable size for reading documents where the desktop says nothing.
constexpr int kDocumentSize = 11;

QFont systemFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A platform that sizes its font in pixels has no point size to offer.
    if (font.family().isEmpty() || font.pointSize() <= 0)
        font = QApplication::font();
    // The toolkit's own fallback is a size for controls, too small for a page of text.
    if (font.pointSize() <= kToolkitFallbackSize)
        font.setPointSize(kDocumentSize);
    return font;
}

// Whole points: the stored size is an integer.
int pointSizeOf(const QFont& font) {
    if (font.pointSizeF() > 0)
        return std::max(1, qRound(font.pointSizeF()));
    return std::max(1, qRound(font.pixelSize() * 72.0 / 96.0));
}

std::optional<QFont> askWithDialog(const QFont& initial, QWidget* owner) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, owner, i18n::asTitle(i18n::text("panels.defaultFont")));
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}
}  // namespace

QFont ReadDefaultFont() {
    const QFont fallback = systemFont();
    QFont font = fallback;
    const QString name = settings::ReadString(kSection, QStringLiteral("Name"), QString()).trimmed();
    if (!name.isEmpty())
        font.setFamilies({name});
    const int size = settings::ReadInteger(kSection, QStringLiteral("Size"), 0);
    // Nonsense sizes (0, negative, absurdly large) fall back rather than make text unreadable.
    font.setPointSize(size > 0 && size <= 1638 ? size : pointSizeOf(fallback));
    font.setBold(settings::ReadBool(kSection, QStringLiteral("Bold"), false));
    font.setItalic(settings::ReadBool(kSection, QStringLiteral("Italic"), false));
    font.setUnderline(settings::ReadBool(kSection, QStringLiteral("Underline"), false));
    font.setStrikeOut(settings::ReadBool(kSection, QStringLiteral("StrikeOut"), false));
    return font;
}

void WriteDefaultFont(const QFont& font) {
    settings::WriteString(kSection, QStringLiteral("Name"), font.family());
    settings::WriteInteger(kSection, QStringLiteral("Size"), pointSizeOf(font));
    settings::WriteBool(kSection, QStringLiteral("Bold"), font.bold());
    settings::WriteBool(kSection, QStringLiteral("Italic"), font.italic());
    settings::WriteBool(kSection, QStringLiteral("Underline"), font.underline());
    settings::WriteBool(kSection, QStringLiteral("StrikeOut"), font.strikeOut());
}

bool ChooseDefaultFont(QWidget* owner) {
    return ChooseDefaultFont(owner, askWithDialog);
}

bool ChooseDefaultFont(QWidget* owner, const AskFont& ask) {
    const std::optional<QFont> chosen = ask ? ask(ReadDefaultFont(), owner) : std::nullopt;
    if (!chosen)
        return false;
    WriteDefaultFont(*chosen);
    return true;
}

}  // namespace kv::editor
