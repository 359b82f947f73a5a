/*
 * Reads and writes the tool bar arrangement in the settings store and checks names for new tool
 * bars. readLayout takes the tool bar names stored in the bars section and puts them in the order
 * kept in the place section. It then fills each bar's items and shown state, and uses
 * defaultLayout when nothing is stored. writeLayout empties the style and bars sections and
 * rewrites them together with the order, so a later readLayout returns the same bars in the same
 * order. The window placement is a separate base64 string in the place section, which writeLayout
 * leaves alone.
 */
#include "app/toolbars/ToolBarLayout.h"

#include "common/SettingsStore.h"

#include <QRegularExpression>

namespace kv::toolbars {

const QString kBarsSection = QStringLiteral("TooolBars");
const QString kStyleSection = QStringLiteral("ToolBarStyle");
const QString kFormSection = QStringLiteral("ToolBarForm");
const QString kPlaceSection = QStringLiteral("ToolBarPlace");

namespace {
const QString kFirst = QStringLiteral("ToolBar1");
const QString kSecond = QStringLiteral("ToolBar2");
const QString kOrder = QStringLiteral("Order");
const QString kState = QStringLiteral("State");

// The stored names in the stored order; names the order does not know (a layout written
// before the order was kept) follow in the store's order.
QStringList orderedNames(QStringList names) {
    // Parts are trimmed before matching, so a stored order " B,A" still finds "B". For order "B,A"
    // and stored names {A, C, B}, the result is [B, A] + [C] = [B, A, C]. Order names with no
    // stored bar are dropped, because removeOne fails for them.
    const QStringList order = settings::ReadString(kPlaceSection, kOrder, {}).split(u',', Qt::SkipEmptyParts);
    QStringList ordered;
    for (const QString& name : order)
        if (names.removeOne(name.trimmed()))
            ordered.append(name.trimmed());
    return ordered + names;
}
}  // namespace

QList<ToolBarEntry> defaultLayout() {
    static const QString first = QStringLiteral(
        "ToolButton6,ToolButton9,ToolButton7,ToolButton11,ToolButton3,ToolButton2,ToolButton1,ToolButton22,"
        "ToolButton15,ToolButton23,ToolButton24,ToolButton26,ToolButton27,ToolButton29,ToolButton16,ToolButton42,"
        "ToolButton44,ToolButton43,ToolButton33,ToolButton34,ToolButton35,ToolButton36,ToolButton38,PageFormatCmb,"
        "ToolButton56,ZoomModeCmb,ToolButton39,ToolButton40,ToolButton17,ToolButton46,ToolButton48,ToolButton50,"
        "ToolButton62,ToolButton61,ToolButton69,ToolButton65,ToolButton58,ToolButton149,ToolButton150,"
        "ToolButton154,ToolButton57,ToolButton157");
    static const QString second = QStringLiteral(
        "StyleCmb,FontNameCmb,FontSizeCmb,ToolButton78,ToolButton79,ToolButton14,ToolButton80,ToolButton81,"
        "ToolButton82,ToolButton83,ToolButton84,ToolButton85,ToolButton86,ToolButton52,ToolButton94,ToolButton95,"
        "ToolButton96,ToolButton53,ToolButton97,ToolButton98,ToolButton99,ToolButton100,ToolButton54,"
        "ToolButton101,ToolButton107,ToolButton108,ToolButton55,ToolButton116,ToolButton117,ToolButton118,"
        "ToolButton119,ToolButton120,ToolButton121");
    // Both default bars start as shown; readLayout replaces that with the stored state.
    return {{kFirst, first.split(u','), true}, {kSecond, second.split(u','), true}};
}

QList<ToolBarEntry> readLayout() {
    // Only when the style section holds no value at all: the two default names are then stored as
    // shown, and a partly filled section is left as it is.
    if (settings::ListValueNames(kStyleSection).isEmpty()) {
        settings::WriteBool(kStyleSection, kFirst, true);
        settings::WriteBool(kStyleSection, kSecond, true);
    }
    // Names come only from the bars section, and writeLayout writes no value there for a bar
    // without items, so such a bar is not read back.
    const QStringList names = orderedNames(settings::ListValueNames(kBarsSection));
    QList<ToolBarEntry> bars;
    for (const QString& name : names) {
        ToolBarEntry bar;
        bar.name = name;
        const QString list = settings::ReadString(kBarsSection, name, {});
        // Empty parts are skipped and identifiers trimmed: "a, ,b" gives [a, b].
        for (const QString& id : list.split(u',', Qt::SkipEmptyParts))
            bar.items.append(id.trimmed());
        bar.shown = storedShown(name);
        bars.append(bar);
    }
    // The defaults still take their stored shown state, so a default bar hidden earlier stays
    // hidden.
    if (bars.isEmpty()) {
        bars = defaultLayout();
        for (ToolBarEntry& bar : bars)
            bar.shown = storedShown(bar.name);
    }
    return bars;
}

void writeLayout(const QList<ToolBarEntry>& bars) {
    // Both sections are emptied first, so a bar removed from `bars` leaves no stale list or shown
    // flag behind.
    settings::DeleteSection(kStyleSection);
    settings::DeleteSection(kBarsSection);
    QList<QPair<QString, QString>> lists;
    QStringList order;
    for (const ToolBarEntry& bar : bars) {
        writeShown(bar.name, bar.shown);
        if (!bar.items.isEmpty())
            lists.append({bar.name, bar.items.join(u',')});
        order.append(bar.name);
    }
    // The order lists every bar, including bars with no items, while only bars with items get a
    // list.
    if (!lists.isEmpty())
        settings::WriteStrings(kBarsSection, lists);
    settings::WriteString(kPlaceSection, kOrder, order.join(u','));
}

QByteArray readPlacement() {
    // A missing value reads as an empty string, which decodes to an empty array.
    return QByteArray::fromBase64(settings::ReadString(kPlaceSection, kState, {}).toLatin1());
}

void writePlacement(const QByteArray& state) {
    settings::WriteString(kPlaceSection, kState, QString::fromLatin1(state.toBase64()));
}

bool storedShown(const QString& name) {
    return settings::ReadBool(kStyleSection, name, true);
}

void writeShown(const QString& name, bool shown) {
    settings::WriteBool(kStyleSection, name, shown);
}

bool isValidName(const QString& name) {
    // "_x" and "Bar2" match; "2Bar", "my bar" and "" do not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

QString proposeName(const QStringList& taken) {
    // For taken {"toolbar1", "ToolBar2"}, the comparison ignores case, so 1 and 2 are taken and
    // "ToolBar3" is returned.
    for (int i = 1; i <= 100; ++i) {
        const QString name = QStringLiteral("ToolBar%1").arg(i);
        if (!taken.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return {};
}

}  // namespace kv::toolbars
