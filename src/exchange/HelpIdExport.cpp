/*
 * Produces the help-ID text for a selection and writes it to a file. HelpIdText writes the opening
 * lines of the chosen form and walks the tops that KvrExport::topsOf returns. It adds each top
 * through Lines::entry, descends into folders through addBranch, and then writes the closing
 * lines. ExportHelpIds names the Pascal unit after the path and writes the result through
 * QSaveFile.
 */
#include "exchange/HelpIdExport.h"

#include "exchange/KvrExport.h"
#include "tree/NodeStore.h"

#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace kv {
namespace {

// A title as one line of a comment.
QString commentText(QString title, HelpIdForm form) {
    // Besides CR and LF, U+2028, U+2029 and U+0085 also count as line breaks here.
    for (const QChar breaker : {QChar(u'\r'), QChar(u'\n'), QChar(0x2028), QChar(0x2029), QChar(0x85)})
        title.replace(breaker, u' ');
    if (form == HelpIdForm::C)
        title.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    return title;
}

class Lines {
public:
    explicit Lines(HelpIdForm form) : m_form(form) {}

    void add(const QString& line) {
        m_text += line.toUtf8();
        m_text += "\r\n";
    }
    // Each entry is a blank line, the title comment and the constant. Id 12 gives "  HelpID12 =
    // 12;" in Pascal and "#define HelpID12 12" in C.
    void entry(qint64 id, const QString& title) {
        const QString number = QString::number(id);
        add({});
        if (m_form == HelpIdForm::Pascal) {
            add(QStringLiteral("// ") + commentText(title, m_form));
            add(QStringLiteral("  HelpID%1 = %1;").arg(number));
        } else {
            add(QStringLiteral("/* ") + commentText(title, m_form) + QStringLiteral(" */"));
            add(QStringLiteral("#define HelpID%1 %1").arg(number));
        }
    }
    const QByteArray& text() const { return m_text; }

private:
    HelpIdForm m_form;
    QByteArray m_text;
};

// Every node below `parentId`, depth first in tree order.
Status addBranch(NodeStore& store, Lines& lines, qint64 parentId) {
    // Uses an explicit stack. Children are pushed last first, so the first child is popped next,
    // which keeps tree order depth first. Only folders are descended into.
    std::vector<NodeRecord> pending;
    const auto pushChildren = [&](qint64 id) -> Status {
        auto children = store.children(id);
        if (!children)
            return children.error();
        for (qsizetype i = children->size() - 1; i >= 0; --i)
            pending.push_back(children->at(i));
        return {};
    };
    KV_TRY(pushChildren(parentId));
    while (!pending.empty()) {
        const NodeRecord node = pending.back();
        pending.pop_back();
        lines.entry(node.id, node.name);
        if (node.kind == NodeKind::Folder)
            KV_TRY(pushChildren(node.id));
    }
    return {};
}

}  // namespace

QString helpIdUnitName(const QString& path) {
    QString name = QFileInfo(path).completeBaseName();
    for (QChar& c : name)
        if (!(c.isDigit() || c == u'_' || (c.unicode() < 128 && c.isLetter())))
            c = u'_';
    // "C:/x/My-Notes 2.pas" gives "My_Notes_2", "a.b.pas" gives "a_b", and "3d.pas" gives "_3d".
    if (name.isEmpty() || name.front().isDigit())
        name.prepend(u'_');
    return name;
}

HelpIdForm helpIdFormForPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("h"), Qt::CaseInsensitive) == 0 ? HelpIdForm::C
                                                                                          : HelpIdForm::Pascal;
}

Result<QByteArray> HelpIdText(KnowledgeBase& kb, const HelpIdRequest& request) {
    Lines lines(request.form);
    if (request.form == HelpIdForm::Pascal) {
        lines.add(QStringLiteral("unit %1;").arg(request.unitName));
        lines.add({});
        lines.add(QStringLiteral("interface"));
        lines.add({});
        lines.add(QStringLiteral("const"));
    } else {
        // The C form opens with three empty lines instead of a preamble.
        lines.add({});
        lines.add({});
        lines.add({});
    }
    auto tops = KvrExport::topsOf(kb, request.selection);
    if (!tops)
        return tops.error();
    NodeStore store(kb);
    for (qint64 id : *tops) {
        // The root stands for the whole tree. It is written under rootCaption with every node
        // after it, and any later top is ignored.
        if (id == RootNodeId) {
            lines.entry(RootNodeId, request.rootCaption);
            KV_TRY(addBranch(store, lines, RootNodeId));
            break;
        }
        auto node = store.node(id);
        if (!node) {
            // A top that no longer exists is skipped. Any other read error ends the export.
            if (node.error().code == NotFound)
                continue;
            return node.error();
        }
        lines.entry(node->id, node->name);
        if (node->kind == NodeKind::Folder)
            KV_TRY(addBranch(store, lines, node->id));
    }
    if (request.form == HelpIdForm::Pascal) {
        lines.add({});
        lines.add(QStringLiteral("implementation"));
        lines.add({});
        lines.add(QStringLiteral("end."));
    } else {
        lines.add({});
    }
    return lines.text();
}

Status ExportHelpIds(KnowledgeBase& kb, HelpIdRequest request, const QString& path) {
    // For Pascal, the unit name always comes from the path, whatever the request held.
    if (request.form == HelpIdForm::Pascal)
        request.unitName = helpIdUnitName(path);
    auto text = HelpIdText(kb, request);
    if (!text)
        return text.error();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*text) != text->size() || !file.commit())
        return makeError(Failed, QStringLiteral("%1: %2").arg(path, file.errorString())).withPath(path);
    return {};
}

}  // namespace kv
