#pragma once
// CherryTree files written by the tests: one tree described once, written as .ctd (XML) or as
// .ctb (SQLite) with the documented layout, so that both readers face the same content.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::test {

struct CherryObject {
    enum Kind { Anchor, Picture, File, Table, CodeBox };
    Kind kind = Anchor;
    qint64 offset = 0;
    QString anchor;
    QByteArray data;
    QString fileName;
    QString link;
    QList<QStringList> rows;  // header row first, as the user sees it
    QString code;
    QString syntax;
};

struct CherryNode {
    qint64 id = 0;
    QString name;
    QString syntax = QStringLiteral("custom-colors");
    QList<QPair<QString, QString>> runs;  // text, attributes as written in <rich_text ...>
    QList<CherryObject> objects;
    QList<CherryNode> children;

    // Adds a run; answers nothing, but moves the position the next object takes.
    CherryNode& run(const QString& text, const QString& attributes = {});
    // Adds an object at the current position.
    CherryNode& object(CherryObject object);
    qint64 position = 0;
};

QString cherryXml(const QList<CherryNode>& tops);
// Writes the tree as a .ctb; false when it could not.
bool writeCherryDatabase(const QString& path, const QList<CherryNode>& tops);

// A small PNG picture.
QByteArray pngBytes(int width, int height);

// The rich tree the import tests use: "Top" (formatting, links of every kind, an anchor, a
// picture, a file, a table and a code box) with children "Child" (an anchor after a character
// beyond the Basic Multilingual Plane, a link back) and "Code" (a python node).
QList<CherryNode> richFixture();

}  // namespace kv::test
