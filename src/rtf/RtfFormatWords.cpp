/*
 * Applies single RTF control words to the reader's per-group state. Character words change a
 * CharState's QTextCharFormat, paragraph words change the group's ParaState and block format, and
 * row words build a RowDef cell by cell. Each apply function returns whether it recognised the
 * word, so a caller can offer a word to each in turn. Border style words (BrdrStyle, BrdrNone,
 * BrdrW, BrdrCf) have no target of their own; they edit whichever border the group's borderTarget
 * last named. Paragraph border words and cell border words set that target, and \pard, \trowd and
 * \cellx clear it. Lengths arrive in twips, are clamped, and are stored as pixels.
 */
#include "rtf/RtfFormatWords.h"

#include "rtf/RtfDocument.h"

namespace kv::rtf {
namespace {

// Lengths beyond a page are damage: 22 inches in twips.
constexpr int kMaxTwips = 31680;

// Clamps a signed length to ±31680 twips; for example, \li99999 becomes 31680 twips, which is 2112
// pixels.
int twips(int value) {
    return std::clamp(value, -kMaxTwips, kMaxTwips);
}

// Resolves borderTarget to the BorderDef to edit: either the paragraph's border or one side of the
// cell being defined in row.pending. None yields null, and the style words are then still consumed
// but change nothing.
BorderDef* borderOf(GroupState& group, RowDef& row) {
    switch (group.borderTarget) {
        case BorderTarget::Paragraph:
            return &group.para.border;
        case BorderTarget::CellTop:
            return &row.pending.top;
        case BorderTarget::CellLeft:
            return &row.pending.left;
        case BorderTarget::CellBottom:
            return &row.pending.bottom;
        case BorderTarget::CellRight:
            return &row.pending.right_;
        case BorderTarget::None:
            break;
    }
    return nullptr;
}

// Border style words describe the border named last (a paragraph side or a cell side).
bool applyBorderWord(GroupState& group, RowDef& row, const Word& word) {
    BorderDef* border = borderOf(group, row);
    switch (word.keyword) {
        case Kw::BrdrStyle:
            if (border)
                border->on = true;
            return true;
        case Kw::BrdrNone:
            if (border)
                border->on = false;
            return true;
        case Kw::BrdrW:
            if (border)
                border->width = std::clamp(word.param, 1, 1000);
            return true;
        case Kw::BrdrCf:
            if (border)
                border->color = word.param;
            return true;
        default:
            return false;
    }
}

}  // namespace

void resetCharacter(CharState& chr, const RtfTables& tables) {
    // Starts from an empty format, so every earlier attribute is dropped, then applies 12 points
    // and the default font. font and codePage are reset first, so an unknown default font leaves
    // them at -1 and 0.
    chr.format = QTextCharFormat();
    chr.format.setFontPointSize(12);
    chr.font = -1;
    chr.codePage = 0;
    setCharacterFont(chr, tables.defaultFont, tables);
}

void setCharacterFont(CharState& chr, int font, const RtfTables& tables) {
    const auto it = tables.fonts.constFind(font);
    // A font number missing from the font table changes nothing, keeping the previous font and
    // code page.
    if (it == tables.fonts.constEnd())
        return;
    chr.font = font;
    chr.codePage = it->codePage;
    // A font with no name still switches chr.codePage.
    if (!it->name.isEmpty())
        chr.format.setFontFamilies(QStringList{it->name});
}

bool applyCharacterWord(CharState& chr, const Word& word, const RtfTables& tables) {
    QTextCharFormat& f = chr.format;
    switch (word.keyword) {
        case Kw::Plain:
            resetCharacter(chr, tables);
            return true;
        case Kw::Bold:
            f.setFontWeight(word.on() ? QFont::Bold : QFont::Normal);
            return true;
        case Kw::Italic:
            f.setFontItalic(word.on());
            return true;
        case Kw::Underline:
        // Double and word underlines have no Qt style of their own and are shown as a single
        // underline.
        case Kw::UlDouble:
        case Kw::UlWord:
            f.setUnderlineStyle(word.on() ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
            return true;
        case Kw::UlNone:
            f.setUnderlineStyle(QTextCharFormat::NoUnderline);
            return true;
        case Kw::UlDotted:
            f.setUnderlineStyle(QTextCharFormat::DotLine);
            return true;
        case Kw::UlDash:
            f.setUnderlineStyle(QTextCharFormat::DashUnderline);
            return true;
        case Kw::UlDashDot:
            f.setUnderlineStyle(QTextCharFormat::DashDotLine);
            return true;
        case Kw::UlDashDotDot:
            f.setUnderlineStyle(QTextCharFormat::DashDotDotLine);
            return true;
        case Kw::UlWave:
            f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            return true;
        case Kw::Strike:
            f.setFontStrikeOut(word.on());
            return true;
        case Kw::Sub:
            f.setVerticalAlignment(word.on() ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
            return true;
        case Kw::Super:
            f.setVerticalAlignment(word.on() ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
            return true;
        case Kw::NoSuperSub:
            f.setVerticalAlignment(QTextCharFormat::AlignNormal);
            return true;
        case Kw::Up:
        case Kw::Down: {
            const bool raised = word.keyword == Kw::Up;
            // An explicit 0 ends the raise or lowering. Any other amount, or none, only picks
            // superscript or subscript; the amount itself is dropped.
            if (word.hasParam && word.param == 0)
                f.setVerticalAlignment(QTextCharFormat::AlignNormal);
            else
                f.setVerticalAlignment(raised ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
            return true;
        }
        case Kw::Cf: {
            const QColor color = tables.color(word.param);
            // An invalid color, whether out of range or the automatic entry, removes the
            // foreground so the default text color shows.
            if (color.isValid())
                f.setForeground(color);
            else
                f.clearForeground();
            return true;
        }
        case Kw::Cb:
        case Kw::Highlight:
        case Kw::ChCbPat: {
            const QColor color = tables.color(word.param);
            // Index 0 counts as no background, just like an invalid entry, so \cb0 clears the
            // shading.
            if (color.isValid() && word.param > 0)
                f.setBackground(color);
            else
                f.clearBackground();
            return true;
        }
        case Kw::Hidden:
            if (word.on())
                f.setProperty(kHiddenProperty, true);
            else
                f.clearProperty(kHiddenProperty);
            return true;
        case Kw::Caps:
            // Caps and SmallCaps share one capitalization property, so turning either off also
            // ends the other.
            f.setFontCapitalization(word.on() ? QFont::AllUppercase : QFont::MixedCase);
            return true;
        case Kw::SmallCaps:
            f.setFontCapitalization(word.on() ? QFont::SmallCaps : QFont::MixedCase);
            return true;
        case Kw::Font:
            setCharacterFont(chr, word.param, tables);
            return true;
        case Kw::FontSize:
            // Half points; 0 and absurd sizes fall back to the nearest sensible one.
            f.setFontPointSize(std::clamp(word.hasParam ? word.param : 24, 2, 3276) / 2.0);
            return true;
        case Kw::Uc:
            chr.unicodeSkip = std::clamp(word.param, 0, 16);
            return true;
        default:
            return false;
    }
}

bool applyParagraphWord(GroupState& group, const Word& word, const RtfTables& tables) {
    ParaState& p = group.para;
    QTextBlockFormat& f = p.format;
    switch (word.keyword) {
        case Kw::Pard: {
            // Table membership is reset too; \intbl after \pard sets it again.
            p = ParaState();
            // With no target, border style words that follow without a new side word are ignored.
            group.borderTarget = BorderTarget::None;
            return true;
        }
        case Kw::Ql:
            // AlignAbsolute keeps left and right fixed instead of flipping them in right-to-left
            // paragraphs.
            f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            return true;
        case Kw::Qc:
            f.setAlignment(Qt::AlignHCenter);
            return true;
        case Kw::Qr:
            f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            return true;
        case Kw::Qj:
            f.setAlignment(Qt::AlignJustify);
            return true;
        case Kw::Li:
            f.setLeftMargin(twipsToPixels(twips(word.param)));
            return true;
        case Kw::Ri:
            f.setRightMargin(twipsToPixels(twips(word.param)));
            return true;
        case Kw::Fi:
            f.setTextIndent(twipsToPixels(twips(word.param)));
            return true;
        case Kw::Sb:
            // Space before and after may not be negative, so they clamp to 0..31680 twips.
            f.setTopMargin(twipsToPixels(std::clamp(word.param, 0, kMaxTwips)));
            return true;
        case Kw::Sa:
            f.setBottomMargin(twipsToPixels(std::clamp(word.param, 0, kMaxTwips)));
            return true;
        case Kw::Sl: {
            const int sl = twips(word.param);
            // Example: \sl360 gives at least 24 pixels and \sl-360 exactly 24; \sl0 or a bare \sl
            // restores single spacing.
            if (sl == 0 || !word.hasParam)
                f.setLineHeight(100, QTextBlockFormat::SingleHeight);
            else if (sl > 0)
                f.setLineHeight(twipsToPixels(sl), QTextBlockFormat::MinimumHeight);
            else
                f.setLineHeight(twipsToPixels(-sl), QTextBlockFormat::FixedHeight);
            return true;
        }
        case Kw::SlMult:
            // \sl's value counts in 240ths of a line when \slmult1 follows.
            if (word.on() && f.lineHeightType() == QTextBlockFormat::MinimumHeight)
                f.setLineHeight(std::clamp(f.lineHeight() * 15.0 / 240.0 * 100.0, 10.0, 1000.0),
                                QTextBlockFormat::ProportionalHeight);
            return true;
        case Kw::Tqr:
            p.nextTabType = QTextOption::RightTab;
            return true;
        case Kw::Tqc:
            p.nextTabType = QTextOption::CenterTab;
            return true;
        case Kw::Tqdec:
            p.nextTabType = QTextOption::DelimiterTab;
            return true;
        case Kw::Tx:
            // At most 64 stops are kept. Further \tx words are dropped, but they still reset the
            // pending tab type.
            if (p.tabs.size() < 64) {
                QTextOption::Tab tab(twipsToPixels(std::clamp(word.param, 0, kMaxTwips)), p.nextTabType);
                if (p.nextTabType == QTextOption::DelimiterTab)
                    tab.delimiter = QLatin1Char('.');
                p.tabs.append(tab);
            }
            // The type set by \tqr, \tqc or \tqdec applies only to the next \tx stop.
            p.nextTabType = QTextOption::LeftTab;
            return true;
        case Kw::Keep:
            f.setNonBreakableLines(word.on());
            return true;
        case Kw::KeepN:
            f.setProperty(kKeepWithNextProperty, word.on());
            return true;
        case Kw::PageBb:
            f.setPageBreakPolicy(word.on() ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
            return true;
        case Kw::InTable:
            p.inTable = true;
            return true;
        case Kw::Itap:
            // \itap0 takes the paragraph out of a table, and any positive depth puts it in one.
            p.inTable = word.param > 0;
            return true;
        case Kw::Ls:
            p.list = word.param;
            return true;
        case Kw::Ilvl:
            p.level = std::clamp(word.param, 0, 8);
            return true;
        case Kw::CbPat: {
            const QColor color = tables.color(word.param);
            if (color.isValid())
                f.setBackground(color);
            return true;
        }
        case Kw::BrdrT:
        case Kw::BrdrL:
        case Kw::BrdrB:
        case Kw::BrdrR:
        case Kw::Box: {
            static constexpr int bits[] = {2, 8, 1, 4, 15};  // in keyword order; left 1, top 2, right 4, bottom 8
            // The lookup relies on these five keywords being consecutive in Kw, starting at BrdrT.
            // \box sets all four bits. Sides accumulate until \pard.
            p.borderSides |= bits[int(word.keyword) - int(Kw::BrdrT)];
            group.borderTarget = BorderTarget::Paragraph;
            return true;
        }
        case Kw::RtlPar:
            f.setLayoutDirection(Qt::RightToLeft);
            return true;
        case Kw::LtrPar:
            f.setLayoutDirection(Qt::LeftToRight);
            return true;
        default:
            break;
    }
    RowDef none;
    // Border style words reach the paragraph only while it is the target. The throwaway RowDef is
    // never touched, because borderOf returns the paragraph border in that case.
    return group.borderTarget == BorderTarget::Paragraph && applyBorderWord(group, none, word);
}

bool applyRowWord(RowDef& row, GroupState& group, const Word& word) {
    switch (word.keyword) {
        case Kw::TRowD:
            // A new row definition drops all earlier cells and the half-built pending cell.
            row = RowDef();
            group.borderTarget = BorderTarget::None;
            return true;
        case Kw::TRLeft:
            row.left = twips(word.param);
            return true;
        case Kw::TRGapH:
            row.gap = std::clamp(word.param, 0, 1440);
            return true;
        case Kw::CellX:
            if (row.cells.size() < 64) {
                // Cell words seen since the last \cellx describe this cell; \cellx fixes its right
                // edge and closes it. Beyond 64 cells the definition is discarded, but pending is
                // still cleared.
                row.pending.right = twips(word.param);
                row.cells.append(row.pending);
            }
            row.pending = CellDef();
            // The next cell starts with no border target, so its border style words need their own
            // cell side word first.
            group.borderTarget = BorderTarget::None;
            return true;
        case Kw::ClMgf:
            row.pending.mergeFirst = true;
            return true;
        case Kw::ClMrg:
            row.pending.merged = true;
            return true;
        case Kw::ClVMgf:
            row.pending.vMergeFirst = true;
            return true;
        case Kw::ClVMrg:
            row.pending.vMerged = true;
            return true;
        case Kw::ClCbPat:
            row.pending.shading = word.param;
            return true;
        case Kw::ClVertAlT:
            row.pending.verticalAlign = 0;
            return true;
        case Kw::ClVertAlC:
            row.pending.verticalAlign = 1;
            return true;
        case Kw::ClVertAlB:
            row.pending.verticalAlign = 2;
            return true;
        case Kw::ClBrdrT:
            group.borderTarget = BorderTarget::CellTop;
            return true;
        case Kw::ClBrdrL:
            group.borderTarget = BorderTarget::CellLeft;
            return true;
        case Kw::ClBrdrB:
            group.borderTarget = BorderTarget::CellBottom;
            return true;
        case Kw::ClBrdrR:
            group.borderTarget = BorderTarget::CellRight;
            return true;
        default:
            break;
    }
    // Cell border style words apply only while a cell side is the target; paragraph targets are
    // left to applyParagraphWord.
    if (group.borderTarget == BorderTarget::None || group.borderTarget == BorderTarget::Paragraph)
        return false;
    return applyBorderWord(group, row, word);
}

}  // namespace kv::rtf
