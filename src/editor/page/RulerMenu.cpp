/*
 * Builds the two ruler checks and an exclusive group of six unit entries, and turns their triggers
 * into rulersChoiceChanged and unitChosen. The unit actions appear in kMenuOrder but are stored in
 * m_unitActions by unit code, so setUnit, unitAction and retranslate all index by code.
 */
#include "editor/page/RulerMenu.h"

#include "editor/layout/MeasureUnits.h"
#include "i18n/Translator.h"

#include <QActionGroup>

namespace kv::editor {

namespace {
// The units in menu order, smallest familiar unit first.
constexpr MeasureUnit kMenuOrder[] = {MeasureUnit::Millimetres, MeasureUnit::Centimetres, MeasureUnit::Inches,
                                      MeasureUnit::Picas,       MeasureUnit::Pixels,      MeasureUnit::Points};
}  // namespace

RulerMenu::RulerMenu(QWidget* parent)
    : QMenu(parent)
    , m_horizontal(addAction(QString()))
    , m_vertical(addAction(QString()))
    , m_units(new QActionGroup(this)) {
    m_horizontal->setCheckable(true);
    m_vertical->setCheckable(true);
    m_horizontal->setChecked(true);
    m_vertical->setChecked(true);
    addSeparator();
    // The list is sized first, so each action can be stored at its code's slot whatever its place
    // in the menu.
    m_unitActions.resize(kMeasureUnitCount);
    for (MeasureUnit unit : kMenuOrder) {
        QAction* action = addAction(QString());
        action->setCheckable(true);
        action->setData(UnitCode(unit));
        m_units->addAction(action);
        m_unitActions[UnitCode(unit)] = action;
    }
    // In an exclusive group, checking one unit unchecks the others, which setUnit relies on.
    m_units->setExclusive(true);
    setUnit(UnitCode(MeasureUnit::Centimetres));
    retranslate();

    // A triggered check has already flipped itself: the choice is the checks as they now stand.
    // They are put back at once so that only the owner's setRulers() changes what is shown.
    auto report = [this](QAction* flipped) {
        // Example: both are checked and the user clicks Vertical; it turns off, asked becomes
        // {true, false}, Vertical is checked again, and only the signal carries the change.
        const Rulers asked{m_horizontal->isChecked(), m_vertical->isChecked()};
        flipped->setChecked(!flipped->isChecked());
        emit rulersChoiceChanged(asked);
    };
    connect(m_horizontal, &QAction::triggered, this, [this, report] { report(m_horizontal); });
    connect(m_vertical, &QAction::triggered, this, [this, report] { report(m_vertical); });
    // A unit choice is not undone like a ruler check: the clicked entry stays checked.
    connect(m_units, &QActionGroup::triggered, this,
            [this](QAction* action) { emit unitChosen(action->data().toInt()); });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &RulerMenu::retranslate);
}

void RulerMenu::setRulers(Rulers rulers) {
    m_horizontal->setChecked(rulers.horizontal);
    m_vertical->setChecked(rulers.vertical);
}

void RulerMenu::setUnit(int code) {
    m_unitActions[UnitCode(MeasureUnitOf(code))]->setChecked(true);
}

QAction* RulerMenu::unitAction(int code) const {
    // Codes outside 0 to kMeasureUnitCount − 1 give nullptr rather than an index past the list.
    return code >= 0 && code < kMeasureUnitCount ? m_unitActions[code] : nullptr;
}

void RulerMenu::retranslate() {
    m_horizontal->setText(i18n::text("panels.horizontal"));
    m_vertical->setText(i18n::text("panels.vertical"));
    for (int code = 0; code < kMeasureUnitCount; ++code)
        m_unitActions[code]->setText(UnitWord(MeasureUnit(code)));
}

}  // namespace kv::editor
